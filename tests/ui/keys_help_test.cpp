#include "widgets/keys_help.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// A help text longer than the screen scrolls inside a box that fits it, so
// that its Close button can be reached.
TEST(KeysHelpTest, ALongHelpFitsTheScreen)
{
    QString text = QStringLiteral("<table>");
    for (int row = 0; row < 200; ++row)
        text += QString("<tr><td><b>Ctrl+%1</b></td><td>what the key does</td></tr>").arg(row);
    text += QStringLiteral("</table>");
    QRect shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = box->frameGeometry();
            static_cast<QDialog*>(box)->reject();
        }
    });
    ShowHelpBox(nullptr, QStringLiteral("Keys and mouse"), text);
    ASSERT_FALSE(shown.isNull()) << "the box was not shown";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(shown.height(), screen.height());
    EXPECT_LE(shown.width(), screen.width());
}

}  // namespace
