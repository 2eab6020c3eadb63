// The planner window's baseline and suggestions: where to add, the best
// anchor, Improve layout and the weakest anchor, run as background work
// while the window stays live.
#include "plan_window/plan_window.h"
#include "plan_window/plan_window_text.h"

#include "output/shortest_number.h"
#include "plan/plan_folder.h"
#include "plan/robust.h"
#include "plan/suggest.h"
#include "plan_window/edit_commands.h"
#include "plan_window/improve_dialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Both scores are read by the one measure of `goal`, so the two sides of the arrow can be
// compared. The texts go into a single arg call, which fills the markers in one pass, so a percent
// sign in a text is not taken for a marker.
QString ScoreChange(const TGoal& goal, const TFigures& before, const TFigures& after)
{
    return QString("%1 %2 → %3")
        .arg(Text(GoalText(goal.Row, goal.Measure, goal.Threshold)), Text(ScoreText(ScoreOf(before, goal.Measure))),
             Text(ScoreText(ScoreOf(after, goal.Measure))));
}

// What Improve kept where it was, by the table's numbers, which names full
// of commas would not read as: "; anchors 1, 3 and 6 kept where they are".
QString KeptText(const std::vector<int>& kept)
{
    // Nothing kept gives an empty text, so a caller can append the result without a test; the
    // leading "; " is part of the other two.
    if (kept.empty())
        return {};
    if (kept.size() == 1)
        return QString("; anchor %1 kept where it is").arg(kept[0] + 1);
    // The indices count from 0 and the table from 1: kept {0, 2, 5} puts "1" and "3" in the joined
    // list and leaves 6 for after the "and".
    QStringList numbers;
    for (std::size_t k = 0; k + 1 < kept.size(); ++k)
        numbers << QString::number(kept[k] + 1);
    return QString("; anchors %1 and %2 kept where they are").arg(numbers.join(", ")).arg(kept.back() + 1);
}

// Which of `anchors` are among those kept: the same name and place, or a
// place or a name that only one anchor has on either side (one renamed or
// moved since).
std::vector<int> KeptNow(const std::vector<TNamedAnchor>& anchors, const std::vector<TNamedAnchor>& kept)
{
    // Counted rather than merely found, because a name or a place that two anchors share cannot
    // tell which of them was meant.
    const auto named = [](const std::vector<TNamedAnchor>& list, const std::string& name) {
        return std::count_if(list.begin(), list.end(), [&](const TNamedAnchor& a) { return a.Name == name; });
    };
    const auto placed = [](const std::vector<TNamedAnchor>& list, const TPoint3& grid) {
        return std::count_if(list.begin(), list.end(), [&](const TNamedAnchor& a) { return a.Grid == grid; });
    };
    std::vector<int> now;
    for (int a = 0; a < int(anchors.size()); ++a) {
        const TNamedAnchor& anchor = anchors[std::size_t(a)];
        // An exact match is enough by itself, even where its name or place is shared.
        const bool same = std::find(kept.begin(), kept.end(), anchor) != kept.end();
        // With two anchors now at one grid point and one kept there, the count on this side is 2,
        // so the place alone decides nothing.
        const bool samePlace = placed(anchors, anchor.Grid) == 1 && placed(kept, anchor.Grid) == 1;
        // An empty name is no name: without that test, a lone unnamed anchor on each side would
        // match wherever the two stand.
        const bool sameName = !anchor.Name.empty() && named(anchors, anchor.Name) == 1 && named(kept, anchor.Name) == 1;
        // One kept anchor can match two of now: with A kept at P, and since then A moved to Q and
        // B moved to P, A matches by name and B by place. ChooseAndImprove only offers these as
        // the first choice.
        if (same || samePlace || sameName)
            now.push_back(a);
    }
    return now;
}

}  // namespace

// The figures are those the document already has; BaselineFrom, whose layout is not the window's,
// has to count its own.
void TPlanWindow::KeepBaseline()
{
    if (!document_)
        return;
    baseline_ = std::make_unique<TBaseline>(document_->Layout(), document_->Figures());
    Note(QStringLiteral("Kept as the baseline: the figures show each change against it"));
    Refresh();
}

// All the refusals come before `baseline_` is assigned, so a call that returns false leaves the
// earlier baseline in place.
bool TPlanWindow::BaselineFrom(const QString& folder)
{
    if (!document_ || work_.Busy())
        return false;
    const TOutcome<TPlanFolder> other = LoadPlanFolder(folder.toStdString());
    if (!other) {
        Refuse("No baseline: " + Text(other.Why()));
        return false;
    }
    // Grid units mean the same place only in rooms of the same size and step.
    const TRoom& room = document_->Room();
    const TRoom& theirs = other.Value().Room;
    // Compared exactly, with no tolerance. A different region or goal does not refuse the plan,
    // since this plan's are used for both.
    if (theirs.Size != room.Size || theirs.Step != room.Step) {
        Refuse(QString("No baseline: the room in %1 is %2 at %3 m per grid unit, this plan's %4 at %5")
                   .arg(folder, Text(SizeText(theirs.Size)), Text(MetresText(theirs.Step)), Text(SizeText(room.Size)),
                        Text(MetresText(room.Step))));
        return false;
    }
    // The other plan's input is opened in this plan's room, not in its own, so that its figures
    // cover the same region.
    const TOutcome<TLayoutEditor> layout = TLayoutEditor::Open(room, other.Value().Input);
    if (!layout) {
        Refuse("No baseline: " + folder + "/Input.txt: " + Text(layout.Why()));
        return false;
    }
    TRowFiguresCounter counter;
    // Counted with this plan's threshold; with the other plan's, a change in the figures could
    // come from the goal and not from the anchors.
    baseline_ = std::make_unique<TBaseline>(layout.Value(), counter.Of(layout.Value().Evaluator(), room.Goal.Threshold));
    const double scale = other.Value().Input.ErrorScale, ours = document_->Layout().Input().ErrorScale;
    // Equal only when every bit is equal. A different error scale is no reason to refuse, but it
    // moves the figures by itself, so the note names both.
    const QString scales = std::bit_cast<std::uint64_t>(scale) == std::bit_cast<std::uint64_t>(ours)
                               ? QString()
                               : QString("; its error scale is %1, this plan's %2")
                                     .arg(Text(ShortestNumberText(scale)), Text(ShortestNumberText(ours)));
    Note(QString("Baseline: the plan in %1 (%2 anchors), over this plan's region and goal%3")
             .arg(folder)
             .arg(layout.Value().AnchorCount())
             .arg(scales));
    Refresh();
    return true;
}

// Without a baseline there is no difference to map, so the look, the action and the check box are
// all switched off together before the refresh.
void TPlanWindow::ClearBaseline()
{
    baseline_.reset();
    look_.Difference = false;
    Action(TPlanAction::DifferenceMap)->setChecked(false);
    differenceBox_->setChecked(false);
    Refresh();
}

// The wish is recorded first because StartOverlay returns at once without it. Switching off also
// stops the timer: left active, it would keep WaitForWork waiting.
void TPlanWindow::ShowWhereToAdd(bool shown)
{
    overlayWanted_ = shown;
    Action(TPlanAction::WhereToAdd)->setChecked(shown);
    if (shown) {
        answerStands_ = false;  // asked for now, so its note is wanted
        StartOverlay();
    } else {
        overlayTimer_.stop();
        overlayWork_.Cancel();
        overlay_.reset();
    }
    RefreshViews();
}

void TPlanWindow::StartOverlay()
{
    if (!document_ || !overlayWanted_)
        return;
    // Dropped before the search starts, so the views are not left with an overlay made for an
    // earlier layout.
    overlay_.reset();
    const TRoom room = document_->Room();
    // The worker has its own copy of the evaluator, apart from the document's, which may be edited
    // or replaced meanwhile. It is shared so that copying the closure does not copy the evaluator
    // again.
    auto evaluator = std::make_shared<const TEvaluator>(document_->Layout().Evaluator());
    // The search only computes; whatever touches the window is in the function it returns, as Qt
    // allows widgets to be used on the GUI thread alone.
    overlayWork_.Start([this, room, evaluator](const TProgress& progress) -> std::function<void()> {
        std::optional<TWhereToAdd> found = WhereToAdd(room, *evaluator, progress);
        return [this, found = std::move(found)] {
            if (!found)
                return;
            overlay_ = found;
            // The answer that changed the layout stays over the overlay
            // made for that layout.
            if (answerStands_) {
                RefreshViews();
                return;
            }
            // While other work runs, the note is left to it. Where no candidate is best (`Best`
            // below 0), the note stays cleared.
            if (!work_.Busy())
                note_->clear();
            if (found->Best >= 0) {
                const TCandidate& best = found->Candidates[std::size_t(found->Best)];
                const TGoal& goal = document_->Room().Goal;
                const QString place = Text(PositionMetresText(best.Metres));
                const QString score = Text(GoalText(goal.Row, goal.Measure, goal.Threshold)) + " " +
                                      Text(ScoreText(found->Scores[std::size_t(found->Best)]));
                const QString now = Text(ScoreText(found->Now));
                // Short, so that it stands beside the readout; the colours
                // said in full where the pointer asks.
                Note(QString("Where to add: best at %1, %2, now %3").arg(place, score, now));
                note_->setToolTip(QString("Where to add: the deeper a candidate's green, the more an anchor there "
                                          "would help. The best, ringed, is at %1: %2, against %3 now")
                                      .arg(place, score, now));
            }
            RefreshViews();
        };
    });
    RefreshActions();
}

// One work at a time: while one runs, the call does nothing and does not say so. A caller that has
// to know looks at `work_.Busy()` afterwards, as ViewResults does.
void TPlanWindow::StartWork(const QString& what, TBackgroundWork::TWork work, bool inPasses)
{
    if (work_.Busy())
        return;
    // The progress bar itself replaces %p with the percentage; QString::arg fills numbered markers
    // only, so %p also survives the later pass format.
    progress_->setFormat(inPasses ? what + QStringLiteral(", pass 1: %p %") : what + QStringLiteral(" %p %"));
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    // Improve's passes are counted, so the bar is not seen to lose its work
    // when it starts over.
    work_.Progressed = [this, what, passes = TPassProgress()](double done) mutable {
        if (!passes.Take(done))
            return;
        if (passes.Pass() > 1)
            progress_->setFormat(QString("%1, pass %2: %p %").arg(what).arg(passes.Pass()));
        // A fraction becomes whole percent, cut and not rounded: 0.376 shows as 37.
        progress_->setValue(int(passes.Done() * 100));
    };
    // Both callbacks are set before Start, so that even a work that ends at once finds them.
    work_.Ended = [this] { WorkEnded(); };
    work_.Start(std::move(work));
    RefreshActions();
}

// The checks come before the copies, so nothing is copied for a work that could not start. `work`
// gets the room and input as they were at the start, and returns what is to be done to the window.
void TPlanWindow::WorkOnLayout(const QString& what, TLayoutWork work, bool inPasses)
{
    if (!document_ || work_.Busy())
        return;
    // The worker reads copies of the room and the input, never the
    // window's.
    const TRoom room = document_->Room();
    const TInput input = document_->Layout().Input();
    StartWork(
        what, [room, input, work = std::move(work)](const TProgress& progress) { return work(room, input, progress); },
        inPasses);
}

// StartWork hooks this to the end of each work; it takes back the bar and the cancel button shown
// there.
void TPlanWindow::WorkEnded()
{
    viewAfterWrite_ = false;  // a write cancelled opens no viewer later
    progress_->hide();
    cancel_->hide();
    RefreshActions();
}

// The main work goes first: with both running, one call stops it and the overlay goes on until a
// later call. The layout needs no restoring, as the layout works change it only in the function
// they return.
void TPlanWindow::CancelWork()
{
    if (work_.Busy()) {
        work_.Cancel();
        Note(QStringLiteral("Cancelled: the layout is as it was"));
    } else if (overlayWork_.Busy()) {
        // Switched off rather than just cancelled, so that the wish is cleared too and the overlay
        // is not started again for it.
        ShowWhereToAdd(false);
        Note(QStringLiteral("Stopped working out where to add"));
    }
}

// Events are handled while waiting because the timer needs the event loop to fire. An active timer
// counts as work, since its overlay is still to come.
void TPlanWindow::WaitForWork()
{
    while (work_.Busy() || overlayWork_.Busy() || overlayTimer_.isActive()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short sleep keeps the loop from using a whole core when no events are pending.
        QThread::msleep(5);
    }
    // One more round for events posted as the last work ended.
    QCoreApplication::processEvents();
}

void TPlanWindow::AddBestAnchor()
{
    // Refused before the search, which could take a while and then have no room for its anchor.
    if (document_ && document_->Layout().AnchorCount() >= MaxRefPoints)
        return Refuse(QString("A layout holds at most %1 anchors").arg(MaxRefPoints));
    WorkOnLayout(QStringLiteral("Adding the best anchor"), [this](const TRoom& room, const TInput& input,
                                                                  const TProgress& progress) {
        TOutcome<TSuggestResult> result = Suggest(room, input, {.Add = 1}, progress);
        return std::function<void()>([this, result = std::move(result)] {
            if (!result)
                return Refuse(Text(result.Why()));
            if (result.Value().NoFreeCandidate)
                return Refuse(Text(NoFreeCandidateText(result.Value())));
            if (result.Value().Choices.empty())
                return;
            // Where and as suggest --add 1 names it.
            const TChoice& choice = result.Value().Choices.front();
            const std::string& name = choice.Name;
            // Pushing a command on the undo stack also carries it out, so the anchor is in the
            // layout from here on. With 4 anchors it goes in at index 4, the count becomes 5, and
            // the line below selects index 4.
            undo_->push(TAnchorListCommand::Add(*document_, document_->Layout().AnchorCount(),
                                                 NewPoint(choice.Candidate.Grid, name), "Add best anchor"));
            Select(document_->Layout().AnchorCount() - 1);
            QString added = QString("Added %1 at %2: %3")
                                .arg(Text(name), Text(PositionMetresText(choice.Candidate.Metres)),
                                     ScoreChange(result.Value().Goal, choice.Before, choice.After));
            // One anchor's directions have no spread, so nothing moves yet.
            if (document_->Layout().AnchorCount() < 2)
                added += QStringLiteral(" (every value stays 99.9999 until a second anchor)");
            else if (!choice.Improves)
                added += QStringLiteral(" (no place improves the goal here: this is the first free candidate)");
            // Said after the push, as an answer stands only until the next edit.
            Answer(added);
        });
    });
}

void TPlanWindow::ChooseAndImprove()
{
    if (!document_ || document_->Layout().AnchorCount() == 0 || work_.Busy())
        return;
    const TLayoutEditor& layout = document_->Layout();
    // The anchors kept last time are looked up again in the layout of now, as edits since may have
    // shifted their indices.
    const std::vector<int> offered = KeptNow(layout.Anchors(), kept_);
    std::optional<std::vector<int>> kept;
    if (AskKept) {
        kept = AskKept(offered);
    } else {
        QStringList anchors;
        for (int a = 0; a < layout.AnchorCount(); ++a)
            anchors << AnchorLabel(layout, a) + ": " + Text(PositionMetresText(layout.Metres(a)));
        const TGoal& goal = layout.Room().Goal;
        kept = AskAnchorsToKeep(this, Text(GoalText(goal.Row, goal.Measure, goal.Threshold)), anchors, offered);
    }
    // No value means the question was cancelled, and the remembered choice stays. An empty list is
    // an answer: keep none, and go on.
    if (!kept)
        return;
    // Remembered as anchors with name and place, not as indices, which is what lets KeptNow find
    // them after an edit.
    kept_.clear();
    for (int a : *kept)
        kept_.push_back(layout.Anchor(a));
    if (int(kept->size()) == layout.AnchorCount())
        return Answer(QStringLiteral("Nothing to move: ") + EveryAnchorKept);
    ImproveLayout(*kept);
}

void TPlanWindow::ImproveLayout(const std::vector<int>& kept)
{
    // Only an open plan without anchors is stopped here; no plan at all is left to WorkOnLayout,
    // which returns on it.
    if (document_ && document_->Layout().AnchorCount() == 0)
        return;
    WorkOnLayout(QStringLiteral("Improving the layout"), [this, kept](const TRoom& room, const TInput& input,
                                                                      const TProgress& progress) {
        TImproveOptions options;
        options.Kept = kept;
        TOutcome<TImproveResult> result = Improve(room, input, options, progress);
        return std::function<void()>([this, result = std::move(result)] {
            if (!result)
                return Refuse(Text(result.Why()));
            const TImproveResult& improved = result.Value();
            const TGoal& goal = improved.Goal;
            // No moves means nothing is pushed, so the undo history and the unsaved state stay as
            // they were.
            if (improved.Moves.empty()) {
                const std::string why = WhyNoMoveCanHelp(improved);
                return Answer(QString("No single move improves %1%2%3")
                                  .arg(Text(GoalText(goal.Row, goal.Measure, goal.Threshold)),
                                       Text(why.empty() ? "" : ": " + why),
                                       EveryAnchorIsKept(improved) ? "" : KeptText(improved.Kept)));
            }
            // All the moves go in as one command, so a single undo takes the whole improvement
            // back.
            undo_->push(MoveAnchorsCommand(*document_, improved.Anchors, QStringLiteral("Improve layout")));
            // From before the first move to after the last: moves scoring 5 to 4 and then 4 to 3
            // are told as 5 → 3.
            Answer(QString("Improve layout: %1 moves, %2%3")
                     .arg(improved.Moves.size())
                     .arg(ScoreChange(goal, improved.Moves.front().Before, improved.Moves.back().After))
                     .arg(KeptText(improved.Kept)));
        });
    }, true);
}

// This only reports: it pushes no command, so the plan does not become unsaved.
void TPlanWindow::FindWeakestAnchor()
{
    if (document_ && document_->Layout().AnchorCount() == 0)
        return;
    WorkOnLayout(QStringLiteral("Finding the weakest anchor"), [this](const TRoom& room, const TInput& input,
                                                                      const TProgress& progress) {
        TOutcome<TRobustResult> result = Robust(room, input, progress);
        return std::function<void()>([this, result = std::move(result)] {
            if (!result)
                return Refuse(Text(result.Why()));
            const TRobustResult& robust = result.Value();
            if (robust.Rows.empty())
                return;
            // The first row is taken as the weakest, so this relies on the order in which Robust
            // returns its rows.
            weakest_ = robust.Rows.front().Anchor;
            const TGoal& goal = robust.Goal;
            // One entry for each anchor, filled by anchor index and not by row order: rows for
            // anchors 2, 0, 1 write entries 2, 0 and 1. An anchor without a row keeps an empty
            // text.
            without_ = QStringList(document_->Layout().AnchorCount());
            for (const TRobustRow& row : robust.Rows)
                without_[row.Anchor] = Text(ScoreText(row.Score));
            withoutTip_ = QString("%1 when the anchor fails (is left out); with every anchor %2, as robust gives it")
                              .arg(Text(GoalText(goal.Row, goal.Measure, goal.Threshold)),
                                   Text(ScoreText(robust.AllScore)));
            Answer(QString("Weakest anchor: %1; without it %2 %3 (now %4)")
                     .arg(AnchorLabel(document_->Layout(), weakest_),
                          Text(GoalText(goal.Row, goal.Measure, goal.Threshold)),
                          Text(ScoreText(robust.Rows.front().Score)), Text(ScoreText(robust.AllScore))));
            Select(weakest_);
            Refresh();
        });
    });
}

