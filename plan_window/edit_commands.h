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

// An anchor added at `index`, or taken away from there: each is the
// other's undo, and a line taken away comes back as it was.
class TAnchorListCommand : public QUndoCommand {
public:
    static TAnchorListCommand* Add(TPlanDocument& document, int index, const TInputPoint& point, const QString& text,
                                   QUndoCommand* parent = nullptr);
    static TAnchorListCommand* Remove(TPlanDocument& document, int index);
    void redo() override;
    void undo() override;

private:
    TAnchorListCommand(TPlanDocument& document, int index, const TInputPoint& point, bool adding,
                       const QString& text, QUndoCommand* parent);
    void Put();
    void Take();

    TPlanDocument& document_;
    int index_;
    TInputPoint point_;
    bool adding_;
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

// The room's region, mounts or goal changed.
class TRoomCommand : public QUndoCommand {
public:
    TRoomCommand(TPlanDocument& document, const TRoomSettings& settings);
    void redo() override;
    void undo() override;

private:
    TPlanDocument& document_;
    TRoomSettings from_, to_;
};

// Anchors moved at once (Improve layout): one step.
QUndoCommand* MoveAnchorsCommand(TPlanDocument& document, const std::vector<TPoint3>& to, const QString& text);

// Anchors added at once after the last (Paste anchors): one step.
QUndoCommand* AppendAnchorsCommand(TPlanDocument& document, const std::vector<TNamedAnchor>& anchors,
                                   const QString& text);

// A new anchor's line: named `name`.
TInputPoint NewPoint(const TPoint3& grid, const std::string& name);
// "anchor 3" or its name.
QString AnchorLabel(const TLayoutEditor& layout, int index);
