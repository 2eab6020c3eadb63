// The plan a window edits: its folder, the layout with its evaluator, and
// the figures, which follow every edit. Undoable edits go through
// edit_commands.h; this is what they change.
#pragma once

#include "plan/layout_editor.h"
#include "plan/row_figures.h"

#include <QString>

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
    // edit calls Changed once the figures follow it.
    TOutcome<void> Move(int index, const TPoint3& grid);
    TOutcome<void> Insert(int index, const TInputPoint& point);
    void Remove(int index);
    void SetRest(int index, const TInputLineRest& rest);
    std::function<void()> Changed;

    // Writes Input.txt with the title, the other lines and the anchors'
    // names, and Room.toml where it is missing (a Room.toml that is there
    // keeps its comments: nothing in the window changes it). What it told:
    // a note for the status bar, or why it failed.
    TOutcome<QString> Save();

private:
    TPlanDocument(QString folder, TLayoutEditor layout);
    void Follow();

    QString folder_;
    TLayoutEditor layout_;
    TRowFiguresCounter counter_;
    TRowFigures figures_;
    bool inputMissing_ = false;
    int savedGridSize_ = 0;  // in Input.txt as last read or written
};
