#include "widgets/keys_help.h"

#include "app/version.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QStringList>

namespace {

QString Row(const QString& keys, const QString& what)
{
    return QString("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>").arg(keys.toHtmlEscaped(), what.toHtmlEscaped());
}

QString Heading(const QString& title) { return QString("<tr><td colspan=2><br><i>%1</i></td></tr>").arg(title); }

}  // namespace

QString KeysHelpText(const QMenuBar& menus, const std::vector<TKeysSection>& more)
{
    QString text = QStringLiteral("<table>");
    for (QAction* menu : menus.actions()) {
        if (menu->menu() == nullptr)
            continue;
        QString rows;
        for (QAction* action : menu->menu()->actions()) {
            QStringList keys;
            for (const QKeySequence& sequence : action->shortcuts())
                keys << sequence.toString(QKeySequence::NativeText);
            if (!keys.isEmpty())
                rows += Row(keys.join(QStringLiteral(", ")), action->iconText());
        }
        if (!rows.isEmpty())
            text += Heading(menu->text().remove('&')) + rows;
    }
    for (const TKeysSection& section : more) {
        text += Heading(section.Title.toHtmlEscaped());
        for (const auto& [keys, what] : section.Rows)
            text += Row(keys, what);
    }
    return text + QStringLiteral("</table>");
}

QString AboutText(const QString& program, const QString& what)
{
    return QString("<p><b>%1 %2</b></p>%3<p>The manual: <tt>man %1</tt>.</p>")
        .arg(program, QString::fromLatin1(AxismapVersion), what);
}

void ShowHelpBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Close, parent);
    box.setTextFormat(Qt::RichText);
    box.exec();
}
