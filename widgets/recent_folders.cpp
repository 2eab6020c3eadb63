/*
 * Keeps the list under one settings key and turns it into menu entries. TRecentFolders holds only
 * the program's name and opens the settings anew for each call, so a menu shows the list as it was
 * when last filled.
 */
#include "widgets/recent_folders.h"

#include "widgets/program_settings.h"

#include <QAction>
#include <QDir>

namespace {

const char* const RecentKey = "recentFolders";

}  // namespace

QStringList WithRecentFolder(const QStringList& list, const QString& folder)
{
    // Cleaned before comparing, so "/data/run/" and "/data/run" count as one folder.
    const QString cleaned = QDir::cleanPath(folder);
    QStringList recent{cleaned};
    // The new folder already counts towards the limit of 8, so at most seven older ones follow.
    for (const QString& other : list)
        if (recent.size() < RecentFolderCount && !other.isEmpty() && QDir::cleanPath(other) != cleaned)
            recent << QDir::cleanPath(other);
    return recent;
}

QStringList TRecentFolders::List() const
{
    QStringList recent = ProgramSettings(program_)->value(RecentKey).toStringList();
    recent.removeAll(QString());
    return recent.mid(0, RecentFolderCount);
}

void TRecentFolders::Remember(const QString& folder) const
{
    ProgramSettings(program_)->setValue(RecentKey, WithRecentFolder(List(), folder));
}

void TRecentFolders::Forget() const { ProgramSettings(program_)->remove(RecentKey); }

void FillRecentMenu(QMenu& menu, const TRecentFolders& recent, const TRecentChoice& choice,
                    const std::function<void(const QString& folder)>& open)
{
    menu.clear();
    const QStringList folders = recent.List();
    if (folders.isEmpty())
        menu.addAction(QStringLiteral("No folder opened yet"))->setEnabled(false);
    for (int n = 0; n < folders.size(); ++n) {
        const QString& folder = folders[n];
        const bool usable = choice.Usable(folder);
        // "/data/a&b" in first place becomes "&1 /data/a&&b": the digit is the mnemonic, the
        // doubled & is drawn as one. The folder is filled in last, so a "%1" in its name stays.
        QString text = QString("&%1 %2").arg(n + 1).arg(QString(folder).replace('&', QStringLiteral("&&")));
        if (!usable)
            text += choice.Unusable;
        // Captured by value, as the action outlives this call and its list.
        QAction* action = menu.addAction(text, &menu, [open, folder] { open(folder); });
        action->setEnabled(usable && choice.Enabled);
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Clear the list"), &menu, [recent] { recent.Forget(); })->setEnabled(!folders.isEmpty());
}
