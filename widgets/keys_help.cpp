/*
 * Builds the help texts as HTML and shows them in a modal box sized to its text. KeysHelpText
 * walks the menu bar's actions as they are at the call, then appends the caller's sections to the
 * same table. ShowHelpBox lays the text out at a fixed width first, since the height it needs
 * follows from the wrapping.
 */
#include "widgets/keys_help.h"

#include "app/version.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Row(const QString& keys, const QString& what)
{
    // Both values go in with one arg() call, so a "%2" inside the keys is not taken for a
    // placeholder.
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
            // An action without a shortcut gets no row; iconText() falls back to the action's text
            // without its & mnemonic.
            if (!keys.isEmpty())
                rows += Row(keys.join(QStringLiteral(", ")), action->iconText());
        }
        // A menu that gave no rows gets no heading either.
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
    QDialog box(parent);
    box.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&box);
    auto* page = new QTextBrowser(&box);
    page->setHtml(text);
    page->setFrameShape(QFrame::NoFrame);
    QPalette colours = page->palette();
    // A text browser paints its page in Base; with the Window colour it blends into the dialog.
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    page->setPalette(colours);
    layout->addWidget(page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
    // Close has the reject role, so its click arrives as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    // Lines of about 70 characters and as tall as the text, but never beyond
    // what the screen offers: a longer text scrolls, and Close stays in view.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // With characters 8 pixels wide this is 560; a screen 800 wide would cap it at 720.
    const int width = std::min(page->fontMetrics().averageCharWidth() * 70, room.width() * 9 / 10);
    page->document()->setTextWidth(width);
    // The height the box needs besides the page: buttons, spacing and margins.
    const int chrome = buttons->sizeHint().height() + 3 * layout->spacing() + 4 * layout->contentsMargins().top();
    const int height = int(page->document()->size().height()) + 2 * page->frameWidth() + 8;
    // The scroll bar's width is added so that the text keeps the width it was measured at. On a
    // screen 600 high with 60 of chrome the page gets at most 480, and never a minimum below 60.
    page->setMinimumSize(width + page->verticalScrollBar()->sizeHint().width(),
                         std::max(60, std::min(height, room.height() * 9 / 10 - chrome)));
    box.exec();
}
