// Every edit of a layout as a step of the undo stack. A step is pushed
// only once the edit is known to work: each redo and undo then succeeds,
// and an undo gives back the anchor's line exactly as it was.
#pragma once

#include "plan_window/plan_document.h"

#include <QUndoCommand>

#include <vector>

// An anchor moved to `to`.
class TMoveAnchorCommand : public QUndoCommand {
public:
    TMoveAnchorCommand(TPlanDocument& document, int index, const TPoint3& to, const QString& text,
                       QUndoCommand* parent = nullptr);
    // A move made already, by a drag from `from`: the first redo leaves it.
    static TMoveAnchorCommand* Made(TPlanDocument& document, int index, const TPoint3& from, const QString& text);
    void redo() override;
    void undo() override;

private:
    TPlanDocument& document_;
    int index_;
    TPoint3 from_, to_;
    bool skipRedo_ = false;
};

// An anchor added at `index` (or put back there).
class TInsertAnchorCommand : public QUndoCommand {
public:
    TInsertAnchorCommand(TPlanDocument& document, int index, const TInputPoint& point, const QString& text);
    void redo() override;
    void undo() override;

private:
    TPlanDocument& document_;
    int index_;
    TInputPoint point_;
};

class TRemoveAnchorCommand : public QUndoCommand {
public:
    TRemoveAnchorCommand(TPlanDocument& document, int index);
    void redo() override;
    void undo() override;

private:
    TPlanDocument& document_;
    int index_;
    TInputPoint point_;
};

class TRenameAnchorCommand : public QUndoCommand {
public:
    TRenameAnchorCommand(TPlanDocument& document, int index, const TInputLineRest& rest);
    void redo() override;
    void undo() override;

private:
    TPlanDocument& document_;
    int index_;
    TInputLineRest from_, to_;
};

// Anchors moved at once (Improve layout): one step.
QUndoCommand* MoveAnchorsCommand(TPlanDocument& document, const std::vector<TPoint3>& to, const QString& text);

// A new anchor's line: named `name`.
TInputPoint NewPoint(const TPoint3& grid, const std::string& name);
// "anchor 3" or its name.
QString AnchorLabel(const TLayoutEditor& layout, int index);
