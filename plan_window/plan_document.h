// The plan a window edits: its folder, the layout with its evaluator, and
// the figures, which follow every edit. Undoable edits go through
// edit_commands.h; this is what they change.
#pragma once

#include "plan/layout_editor.h"
#include "plan/row_figures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TPlanDocument {
public:
    // Reads Input.txt and Room.toml of `folder` (absolute). A folder with a
    // Room.toml and no Input.txt opens with no anchors, to be saved.
    static TOutcome<std::unique_ptr<TPlanDocument>> Load(const QString& folder);

    const QString& Folder() const { return folder_; }
    QString InputPath() const;
    QString RoomPath() const;
    const TLayoutEditor& Layout() const { return layout_; }
    const TRoom& Room() const { return layout_.Room(); }
    const TRowFigures& Figures() const { return figures_; }
    // Input.txt was missing: saving writes it.
    bool InputMissing() const { return inputMissing_; }

    // The edits, each refused with why and then changing nothing. Every
    // edit calls Changed once the figures follow it, saying whether the
    // values changed (not for a name).
    TOutcome<void> Move(int index, const TPoint3& grid);
    TOutcome<void> Insert(int index, const TInputPoint& point);
    void Remove(int index);
    void SetRest(int index, const TInputLineRest& rest);
    std::function<void(bool valuesChanged)> Changed;
    // The room's settings but its size and step (which Input.txt's grid
    // units depend on): the region, the mounts, the goal. Calls
    // RoomChanged, then Changed.
    TOutcome<void> SetRoom(const TRoomSettings& settings);
    std::function<void()> RoomChanged;

    // Writes Input.txt with the title, the other lines and the anchors'
    // names, and Room.toml where it is missing or the room was changed (a
    // Room.toml that is there and still says the room keeps its comments).
    // What it told: a note for the status bar, or why it failed.
    TOutcome<QString> Save();
    // Saves the plan in another folder (absolute; made if missing), both
    // files, and goes on there. A Room.toml that still says the room is
    // copied as it is, comments and all. The same folder: Save.
    TOutcome<QString> SaveAs(const QString& folder);

    // Both files' contents in brief (a hash; empty: missing), equal while
    // neither changes.
    struct TDiskState {
        QByteArray Input, Room;
        bool operator==(const TDiskState&) const = default;
    };
    TDiskState DiskState() const;
    // The plan's files that another program wrote, replaced or removed
    // since this document last read or wrote them ("Input.txt",
    // "Room.toml"), as `now` finds them, so that a save does not silently
    // write over them.
    QStringList ChangedOnDisk(const TDiskState& now) const;

private:
    TPlanDocument(QString folder, TLayoutEditor layout);
    void Follow();
    TOutcome<QString> WriteTo(const QString& folder);
    // The Room.toml text to save in `folder`, or none to leave the one
    // there as it is.
    std::optional<std::string> RoomTextFor(const QString& folder) const;
    // The folder's Room.toml where it is still as the window read it.
    std::optional<std::string> RoomTextAsRead() const;

    QString folder_;
    TLayoutEditor layout_;
    TRowFiguresCounter counter_;
    TRowFigures figures_;
    bool inputMissing_ = false;
    int savedGridSize_ = 0;  // in Input.txt as last read or written
    TRoomSettings savedRoom_;  // in Room.toml as last read or written
    TDiskState known_;  // as last read or written
};
