// The folders a program opened last, newest first, for File > Open recent:
// kept in the user's settings (~/.config/axismap/PROGRAM.conf, under
// $XDG_CONFIG_HOME where that is set).
#pragma once

#include <QMenu>
#include <QString>
#include <QStringList>

#include <functional>

inline constexpr int RecentFolderCount = 8;

// `list` with `folder` first, once, and at most RecentFolderCount folders.
QStringList WithRecentFolder(const QStringList& list, const QString& folder);

class TRecentFolders {
public:
    explicit TRecentFolders(QString program) : program_(std::move(program)) {}

    QStringList List() const;
    void Remember(const QString& folder) const;
    void Forget() const;

private:
    QString program_;
};

// What Open recent offers of a folder: whether it may be opened now, and
// what the menu adds to a folder that may not (" (no plan there now)").
struct TRecentChoice {
    std::function<bool(const QString& folder)> Usable;
    QString Unusable;
    bool Enabled = true;  // false: the window is busy, nothing is offered
};

// Fills `menu` with the recent folders, numbered, each opening through
// `open`, and "Clear the list".
void FillRecentMenu(QMenu& menu, const TRecentFolders& recent, const TRecentChoice& choice,
                    const std::function<void(const QString& folder)>& open);
