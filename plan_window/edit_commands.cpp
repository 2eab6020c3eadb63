/*
 * Turns edits of a layout into undo steps that keep the state before and after and work through
 * TPlanDocument. A constructor reads the "before" from the document, so a step must be built while
 * the edit is still to be made, then pushed, as QUndoStack::push calls redo and so makes it; Made
 * is for a move already done. An index is a place in the list at that step's turn, and holds
 * because the stack undoes and redoes in order. Several edits become one step as children of a
 * plain QUndoCommand, redone first to last and undone last to first.
 */
#include "plan_window/edit_commands.h"

TMoveAnchorCommand::TMoveAnchorCommand(TPlanDocument& document, int index, const TPoint3& to, const QString& text,
                                       QUndoCommand* parent)
    : QUndoCommand(text, parent), document_(document), index_(index),
      from_(document.Layout().Point(index).Pos), to_(to)
{
}

TMoveAnchorCommand* TMoveAnchorCommand::Made(TPlanDocument& document, int index, const TPoint3& from,
                                             const QString& text)
{
    // After a drag the document already holds the end of the move, so that position serves as
    // `to`, and the from_ the constructor read there is replaced by the drag's start.
    auto* command = new TMoveAnchorCommand(document, index, document.Layout().Point(index).Pos, text);
    command->from_ = from;
    command->skipRedo_ = true;
    return command;
}

void TMoveAnchorCommand::redo()
{
    // The redo that comes with the push finds the anchor already in place and only clears the
    // flag; a redo after an undo moves it.
    if (skipRedo_) {
        skipRedo_ = false;
        return;
    }
    (void)document_.Move(index_, to_);
}

void TMoveAnchorCommand::undo() { (void)document_.Move(index_, from_); }

TAnchorListCommand::TAnchorListCommand(TPlanDocument& document, int index, const TInputPoint& point, bool adding,
                                       const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), document_(document), index_(index), point_(point), adding_(adding)
{
}

TAnchorListCommand* TAnchorListCommand::Add(TPlanDocument& document, int index, const TInputPoint& point,
                                            const QString& text, QUndoCommand* parent)
{
    return new TAnchorListCommand(document, index, point, true, text, parent);
}

TAnchorListCommand* TAnchorListCommand::Remove(TPlanDocument& document, int index)
{
    // The line and its label are read while the anchor is still there; undo puts this copy back at
    // the same index.
    return new TAnchorListCommand(document, index, document.Layout().Point(index), false,
                                  "Delete " + AnchorLabel(document.Layout(), index), nullptr);
}

void TAnchorListCommand::redo() { adding_ ? Put() : Take(); }

void TAnchorListCommand::undo() { adding_ ? Take() : Put(); }

void TAnchorListCommand::Put() { (void)document_.Insert(index_, point_); }

void TAnchorListCommand::Take() { document_.Remove(index_); }

TRenameAnchorCommand::TRenameAnchorCommand(TPlanDocument& document, int index, const TInputLineRest& rest)
    : QUndoCommand(QStringLiteral("Rename ") + AnchorLabel(document.Layout(), index)), document_(document),
      index_(index), from_(document.Layout().Point(index).Rest), to_(rest)
{
}

void TRenameAnchorCommand::redo() { document_.SetRest(index_, to_); }

void TRenameAnchorCommand::undo() { document_.SetRest(index_, from_); }

TRoomCommand::TRoomCommand(TPlanDocument& document, const TRoomSettings& settings)
    : QUndoCommand(QStringLiteral("Change the room")), document_(document), from_(document.Room().Settings),
      to_(settings)
{
}

void TRoomCommand::redo() { (void)document_.SetRoom(to_); }

void TRoomCommand::undo() { (void)document_.SetRoom(from_); }

QUndoCommand* MoveAnchorsCommand(TPlanDocument& document, const std::vector<TPoint3>& to, const QString& text)
{
    // Children belong to `all` through the parent argument and are deleted with it. An anchor
    // already in its place gets no child, so `all` can come back with childCount() 0.
    auto* all = new QUndoCommand(text);
    for (int a = 0; a < document.Layout().AnchorCount() && a < int(to.size()); ++a)
        if (document.Layout().Point(a).Pos != to[std::size_t(a)])
            new TMoveAnchorCommand(document, a, to[std::size_t(a)], text, all);
    return all;
}

QUndoCommand* AppendAnchorsCommand(TPlanDocument& document, const std::vector<TNamedAnchor>& anchors,
                                   const QString& text)
{
    auto* all = new QUndoCommand(text);
    // Nothing is inserted while the step is built, so the count is taken once: with 4 anchors,
    // three new ones get indexes 4, 5 and 6, and undo takes them away from 6 down to 4.
    const int first = document.Layout().AnchorCount();
    for (std::size_t a = 0; a < anchors.size(); ++a)
        TAnchorListCommand::Add(document, first + int(a), NewPoint(anchors[a].Grid, anchors[a].Name), text, all);
    return all;
}

TInputPoint NewPoint(const TPoint3& grid, const std::string& name)
{
    TInputPoint point;
    point.Pos = grid;
    point.Rest = RestNaming(name);
    return point;
}

QString AnchorLabel(const TLayoutEditor& layout, int index)
{
    const std::string name = layout.Anchor(index).Name;
    return name.empty() ? QString("anchor %1").arg(index + 1) : QString::fromStdString(name);
}
