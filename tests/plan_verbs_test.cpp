// The planner's verbs against brute force on small rooms: every candidate
// and every layout run through the kernel, the figures taken by the
// summary's rules over the region's grid points.
#include "plan/compare.h"
#include "plan/layout.h"
#include "plan/robust.h"
#include "plan/room_file.h"
#include "plan/score.h"
#include "plan/suggest.h"
#include "support/plan_input.h"

#include "core/axis_error/axis_error.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"
#include "output/summary_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <sstream>

namespace {

// For texts the reader accepts: a refusal is recorded with its reason, but there is no other room
// to hand back.
TRoom RoomOf(const std::string& text)
{
    TOutcome<TRoom> room = ReadRoomText(text);
    EXPECT_TRUE(room.Ok()) << room.Why();
    return room.Value();
}

// The kernel's values of a row over the region.
class TBruteForce {
public:
    // Keeps its own copy of the room, so the argument need not outlive it, and one kernel state
    // that each computation overwrites.
    explicit TBruteForce(const TRoom& room) : room_(room), state_(std::make_unique<TWorkState>()) {}

    // Runs the kernel for the layout and picks one row's values over the region, with k running
    // fastest. The scale has to be the one the layout under test carries, or the two sides differ
    // for a reason that has nothing to do with the verb.
    std::vector<double> Row(const std::vector<TPoint3>& anchors, int row, double scale = 0.02)
    {
        // The whole grid is computed anew at each call, also when only the row changes. That keeps
        // the check simple and is affordable because the rooms are small.
        Compute(anchors, scale);
        std::vector<double> values;
        const TGridBox& r = room_.Region;
        // The bounds of a region are inclusive, hence <= on all three axes.
        for (int i = r.Low(0); i <= r.High(0); ++i)
            for (int j = r.Low(1); j <= r.High(1); ++j)
                for (int k = r.Low(2); k <= r.High(2); ++k)
                    values.push_back(MapValue(*state_, row, i, j, k));
        return values;
    }

    // Uses the room's own threshold for the count at or below. A comparison at another threshold
    // needs a TBruteForce built from a room that has it.
    TFigures Figures(const std::vector<TPoint3>& anchors, int row, double scale = 0.02)
    {
        std::vector<double> values = Row(anchors, row, scale);
        return {row, room_.Goal.Threshold, StatisticsOf(values, room_.Goal.Threshold)};
    }

    // Reduces the figures of the goal's row to the one score by which layouts are ranked, so the
    // reference and the verbs share the ordering rule of Better but not the way the values are
    // found.
    TScore Goal(const std::vector<TPoint3>& anchors)
    {
        return ScoreOf(Figures(anchors, room_.Goal.Row), room_.Goal.Measure);
    }

    // The first candidate with the best goal once added, as the verb must
    // choose it; where none improves the goal, the first where no anchor is.
    std::size_t BestAddition(const std::vector<TPoint3>& anchors, const std::vector<TCandidate>& candidates)
    {
        std::size_t best = 0;
        TScore bestScore;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            std::vector<TPoint3> more = anchors;
            more.push_back(candidates[c].Grid);
            const TScore score = Goal(more);
            // The first candidate sets the mark whatever its score; after it only a strictly
            // better one replaces it, so among equal scores the lowest index stays.
            if (c == 0 || Better(score, bestScore)) {
                best = c;
                bestScore = score;
            }
        }
        // The best addition counts only if it beats the layout as it stands. Otherwise all
        // candidates are equally useless, and the fallback below keeps a new anchor off a spot
        // that is already taken.
        if (Better(bestScore, Goal(anchors)))
            return best;
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (std::find(anchors.begin(), anchors.end(), candidates[c].Grid) == anchors.end())
                return c;
        // Reached only when every candidate position holds an anchor. The list must not be empty,
        // as callers use the result as an index.
        return best;
    }

    // The state of the last computation, whichever method asked for it: call Compute first and
    // read it before the next call.
    const TWorkState& State() const { return *state_; }

    void Compute(const std::vector<TPoint3>& anchors, double scale)
    {
        // The layout has to be set before the grid is computed, since the kernel takes anchors and
        // scale from the state.
        SetLayout(*state_, room_.GridSize, anchors, scale);
        ComputeErrorGrid(*state_);
    }

private:
    TRoom room_;
    std::unique_ptr<TWorkState> state_;
};

// Compares the statistics in the text form the CSV gives them, so equality here means equal
// output. The thresholds themselves are not compared, only the counts they lead to; the row must
// match as well.
bool SameFigures(const TFigures& a, const TFigures& b)
{
    return a.Row == b.Row && StatisticsFields(a.Values) == StatisticsFields(b.Values);
}

// Small rooms with their anchors (grid units), different goals and regions.
struct TPlanCase {
    const char* Room;
    // In grid units and not metres: 8 at a step of 0.25 m is 2 m up. They need not be whole, as
    // the 6.2 below shows.
    std::vector<TPoint3> Anchors;
};

// Later tests pick cases by index and rely on what they hold: case 0 is a room of 3 x 2 x 2 m with
// three anchors and the goal XYZ p95 at 0.1, case 3 has the goal Z share at or below 0.3. New
// cases belong at the end, and a change to these two alters texts expected further down.
const TPlanCase PlanCases[] = {
    {"[room]\nsize = [3, 2, 2]\nstep = 0.25\n[region]\nmin = [0.5, 0, 0.5]\nmax = [2.5, 2, 1.5]\n"
     "[mounts]\nheight = [1, 2]\nspacing = 0.5\n",
     {{0, 0, 8}, {12, 0, 6}, {6, 8, 8}}},
    {"[room]\nsize = [2, 2, 1.5]\nstep = 0.25\n[mounts]\nsurfaces = [\"ceiling\", \"walls\"]\nspacing = 0.5\n"
     "[goal]\naxis = \"X\"\nmeasure = \"worst\"\n",
     {{0, 4, 6}, {8, 4, 6}, {4, 0, 3}, {4, 8, 6.2}}},
    {"[room]\nsize = [2.5, 1.5, 1.25]\nstep = 0.25\n[region]\nmin = [0, 0, 0.25]\nmax = [2.5, 1.5, 0.75]\n"
     "[mounts]\nsurfaces = [\"floor\", \"inside\"]\nspacing = 0.75\n[goal]\naxis = \"XY\"\nmeasure = \"median\"\n",
     {{1, 1, 5}, {9, 2, 5}}},
    {"[room]\nsize = [2, 2, 2]\nstep = 0.5\n[mounts]\nspacing = 1\n"
     "[goal]\naxis = \"Z\"\nmeasure = \"share\"\nthreshold = 0.3\n",
     {{0, 0, 4}, {4, 4, 4}, {0, 4, 2}}},
};

// The search that skips exact ranks chooses what ranking every candidate
// chooses, on any number of threads, with every measure, also where many
// candidates tie (no anchor yet: 99.9999 everywhere), and with a score to
// beat.
TEST(PlanVerbsTest, BestWithAddedIsTheFirstOfTheBestScores)
{
    for (const TPlanCase& c : PlanCases) {
        const TRoom room = RoomOf(c.Room);
        // Filled in the order of the candidates, so an index into the scores is also an index into
        // the candidates.
        std::vector<TPoint3> positions;
        for (const TCandidate& candidate : MountCandidates(room))
            positions.push_back(candidate.Grid);
        // Goes up in twos, so a case with three anchors is tried with 0 and 2 and the one with
        // four also with all of them. The start at 0 is what brings in the ties over all
        // candidates.
        for (std::size_t anchors = 0; anchors <= c.Anchors.size(); anchors += 2) {
            const std::vector<TPoint3> layout(c.Anchors.begin(), c.Anchors.begin() + std::ptrdiff_t(anchors));
            const TOutcome<TEvaluator> evaluator = EvaluatorFor(room, PlanInputOf(layout));
            ASSERT_TRUE(evaluator.Ok()) << evaluator.Why();
            for (TMeasure measure : {TMeasure::P95, TMeasure::Median, TMeasure::Worst, TMeasure::Share}) {
                // Only the measure is exchanged; row and threshold stay the room's, so each case
                // is tried with four goals.
                TGoal goal = room.Goal;
                goal.Measure = measure;
                // The reference: every candidate scored in full on one thread, with no shortcuts
                // and no bound.
                const std::vector<TScore> scores = ScoresWithAdded(evaluator.Value(), positions, goal, 1, {}).value();
                const int expected = BestScore(scores);
                for (int threads : {1, 2, 3}) {
                    SCOPED_TRACE(std::string(c.Room) + ", " + std::to_string(anchors) + " anchors, measure " +
                                 std::to_string(int(measure)) + ", threads " + std::to_string(threads));
                    const std::optional<TBestCandidate> best = BestWithAdded(evaluator.Value(), positions, goal, threads, {});
                    ASSERT_TRUE(best.has_value());
                    EXPECT_EQ(best->Index, expected);
                    // Compared as bits, which allows no rounding at all and tells 0 from -0. A
                    // search whose result hung on how the work was split between threads would
                    // show here.
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(best->Score.Value),
                              std::bit_cast<std::uint64_t>(scores[std::size_t(expected)].Value));
                    EXPECT_EQ(best->Score.AtOrBelow, scores[std::size_t(expected)].AtOrBelow);
                    // Only what beats a given score counts: a middling one,
                    // and the best itself, which nothing beats.
                    for (const TScore& bound : {scores[scores.size() / 2], scores[std::size_t(expected)]}) {
                        // With a bound, only a strictly better score may be returned. Index -1 is
                        // the answer when nothing beats it, while the optional still holds a
                        // value. The second bound is the best score itself, so it must give -1
                        // every time.
                        const std::optional<TBestCandidate> beating =
                            BestWithAdded(evaluator.Value(), positions, goal, threads, {}, bound);
                        ASSERT_TRUE(beating.has_value());
                        EXPECT_EQ(beating->Index, Better(scores[std::size_t(expected)], bound) ? expected : -1);
                    }
                }
            }
        }
    }
}

// --add 1 finds a best candidate, --add 2 is the greedy sequence.
TEST(PlanVerbsTest, SuggestChoosesTheBestCandidateGreedily)
{
    for (const TPlanCase& c : PlanCases) {
        SCOPED_TRACE(c.Room);
        const TRoom room = RoomOf(c.Room);
        TBruteForce brute(room);
        const std::vector<TCandidate> candidates = MountCandidates(room);
        // The pair is the number of anchors to add and the number of threads. The two runs use
        // different thread counts, yet their first choices must agree.
        const TOutcome<TSuggestResult> one = Suggest(room, PlanInputOf(c.Anchors), {1, 2});
        const TOutcome<TSuggestResult> two = Suggest(room, PlanInputOf(c.Anchors), {2, 1});
        ASSERT_TRUE(one.Ok()) << one.Why();
        ASSERT_TRUE(two.Ok()) << two.Why();
        ASSERT_EQ(one.Value().Choices.size(), 1u);
        ASSERT_EQ(two.Value().Choices.size(), 2u);

        const std::size_t best = brute.BestAddition(c.Anchors, candidates);
        const TChoice& choice = one.Value().Choices[0];
        // Compared by position, against the first best candidate that trying them all gives.
        EXPECT_EQ(choice.Candidate.Metres, candidates[best].Metres);
        EXPECT_EQ(choice.Name, "suggested 1");
        std::vector<TPoint3> anchors = c.Anchors;
        // The figures before are those of the untouched layout; the ones after include the chosen
        // anchor, which is why it is added between the two checks.
        EXPECT_TRUE(SameFigures(choice.Before, brute.Figures(anchors, room.Goal.Row)));
        anchors.push_back(candidates[best].Grid);
        EXPECT_TRUE(SameFigures(choice.After, brute.Figures(anchors, room.Goal.Row)));

        // Searched with the first choice already in place. The verb picks one anchor at a time and
        // does not look for the best pair.
        const std::size_t second = brute.BestAddition(anchors, candidates);
        EXPECT_EQ(two.Value().Choices[0].Candidate.Metres, candidates[best].Metres);
        EXPECT_EQ(two.Value().Choices[1].Candidate.Metres, candidates[second].Metres);
        EXPECT_EQ(two.Value().Choices[1].Name, "suggested 2");
    }

    // A second suggest goes on from the names the first gave.
    const TRoom room = RoomOf(PlanCases[0].Room);
    TInput named = PlanInputOf(PlanCases[0].Anchors);
    // The highest number in use decides: 7 leads to 8. "suggested x" carries no number and must
    // neither count nor cause a refusal.
    named.Points[0].Rest = RestNaming("suggested 7");
    named.Points[1].Rest = RestNaming("suggested x");
    const TOutcome<TSuggestResult> next = Suggest(room, named, {1, 1});
    ASSERT_TRUE(next.Ok()) << next.Why();
    EXPECT_EQ(next.Value().Choices[0].Name, "suggested 8");
}

// A room little more than one step across, where the goal cannot tell the
// places of the first anchors apart: the choices must not pile up on one
// spot, and each tie is told.
TEST(PlanVerbsTest, SuggestWhereEveryCandidateTiesTakesFreePlacesAndSaysSo)
{
    // The long side sets the step: 1 m would need 121 points, so it is 2 m, and the 3 m sides are
    // left with two grid points each.
    const TRoom room = RoomOf("[room]\nsize = [120, 3, 3]\n");
    const TOutcome<TSuggestResult> result = Suggest(room, PlanInputOf({}), {3, 1});
    ASSERT_TRUE(result.Ok()) << result.Why();
    const std::vector<TChoice>& choices = result.Value().Choices;
    ASSERT_EQ(choices.size(), 3u);
    // Two anchors still tie everywhere; the third, away from them, helps.
    EXPECT_FALSE(choices[0].Improves);
    EXPECT_FALSE(choices[1].Improves);
    EXPECT_TRUE(choices[2].Improves);
    // Compares each pair once. Without the rule of the first free place, the tied choices would
    // all be the first candidate.
    for (std::size_t a = 0; a < choices.size(); ++a)
        for (std::size_t b = 0; b < a; ++b)
            EXPECT_NE(choices[a].Candidate.Grid, choices[b].Candidate.Grid) << a << " and " << b;
    const std::string text = SuggestText(room, result.Value());
    // The leading line break makes sure the remark stands at the start of a line of its own.
    EXPECT_NE(text.find("\nsuggested 2: no candidate improves XYZ p95, so it is the first free"), std::string::npos)
        << text;
    EXPECT_EQ(TiedChoicesText(Suggest(RoomOf(PlanCases[0].Room), PlanInputOf(PlanCases[0].Anchors), {1, 1}).Value()),
              "");

    // Four candidates in all: no fifth anchor lands where one already is.
    const TRoom few = RoomOf("[room]\nsize = [4, 3, 3]\nstep = 1\n[mounts]\nspacing = 50\n");
    // A spacing of 50 m exceeds every side, so 0 is the only multiple along each axis and just 4
    // candidates remain. Six are asked for: the verb gives the 4 and sets NoFreeCandidate, and
    // does not refuse the request.
    const TOutcome<TSuggestResult> full = Suggest(few, PlanInputOf({}), {6, 1});
    ASSERT_TRUE(full.Ok()) << full.Why();
    ASSERT_EQ(full.Value().Candidates, 4u);
    EXPECT_EQ(full.Value().Choices.size(), 4u);
    EXPECT_TRUE(full.Value().NoFreeCandidate);
    EXPECT_NE(SuggestText(few, full.Value())
                  .find("\nEvery one of the 4 mount candidates holds an anchor, so 4 were chosen of the 6 asked for"),
              std::string::npos)
        << SuggestText(few, full.Value());
    // With none free, none is chosen, and the table still gives the figures.
    std::vector<TPoint3> taken;
    // The four choices become the layout of the next run, which therefore starts with every
    // candidate taken.
    for (const TChoice& choice : full.Value().Choices)
        taken.push_back(choice.Candidate.Grid);
    const TOutcome<TSuggestResult> none = Suggest(few, PlanInputOf(taken), {1, 1});
    ASSERT_TRUE(none.Ok()) << none.Why();
    EXPECT_TRUE(none.Value().Choices.empty());
    EXPECT_TRUE(none.Value().NoFreeCandidate);
    EXPECT_NE(SuggestText(few, none.Value()).find("\nbefore  "), std::string::npos) << SuggestText(few, none.Value());
}

// Each row must equal a run of the kernel without that anchor, and the rows must be ordered by how
// much the loss hurts.
TEST(PlanVerbsTest, RobustEqualsRunsWithOneAnchorLeftOut)
{
    for (const TPlanCase& c : PlanCases) {
        SCOPED_TRACE(c.Room);
        const TRoom room = RoomOf(c.Room);
        TBruteForce brute(room);
        const TOutcome<TRobustResult> result = Robust(room, PlanInputOf(c.Anchors));
        ASSERT_TRUE(result.Ok()) << result.Why();
        ASSERT_EQ(result.Value().Rows.size(), c.Anchors.size());
        EXPECT_TRUE(SameFigures(result.Value().All, brute.Figures(c.Anchors, room.Goal.Row)));
        for (std::size_t n = 0; n < result.Value().Rows.size(); ++n) {
            const TRobustRow& row = result.Value().Rows[n];
            std::vector<TPoint3> fewer = c.Anchors;
            // Anchor is the index in the layout as given, not the place in the sorted rows, so it
            // is taken from a fresh copy of the full list each time.
            fewer.erase(fewer.begin() + row.Anchor);
            EXPECT_TRUE(SameFigures(row.Without, brute.Figures(fewer, room.Goal.Row))) << "anchor " << row.Anchor;
            if (n > 0) {
                const TRobustRow& before = result.Value().Rows[n - 1];
                // The order is worst first: the layout left by an earlier row may never be better
                // than that of a later one.
                EXPECT_FALSE(Better(before.Score, row.Score)) << "worst first";
                // Neither being better means a tie, and ties keep the order of the file. This
                // makes the listing the same from run to run.
                if (!Better(row.Score, before.Score)) {
                    EXPECT_LT(before.Anchor, row.Anchor) << "ties in file order";
                }
            }
        }
    }
}

// A layout without anchors has none that can fail, and says so instead of
// an empty list under its heading.
TEST(PlanVerbsTest, RobustWithoutAnchorsSaysThereIsNoneToLose)
{
    const TRoom room = RoomOf(PlanCases[0].Room);
    const TOutcome<TRobustResult> result = Robust(room, PlanInputOf({}));
    ASSERT_TRUE(result.Ok()) << result.Why();
    // Without anchors every value is the cap, so p95 reads 99.9999. The line about the missing
    // anchors replaces the list.
    EXPECT_EQ(RobustText({}, result.Value()), "XYZ p95 with every anchor: 99.9999\n"
                                              "No anchor can fail: the layout has none.\n");
}

// A table names an anchor by its number, and by its name where that says
// more.
TEST(PlanVerbsTest, AnchorsAreNamedOnceInTheTables)
{
    const struct {
        // Counts from 0 here and from 1 in the label. A name that equals the anchor's own label is
        // not repeated, but "anchor 3" on the eighth anchor is shown, since it would mislead if
        // left out. A tab in a name becomes a space and so cannot break the columns.
        int Anchor;
        const char* Name;
        const char* Label;
    } cases[] = {
        {0, "door", "anchor 1 (door)"}, {7, "", "anchor 8"}, {7, "anchor 8", "anchor 8"},
        {7, "anchor 3", "anchor 8 (anchor 3)"}, {1, "by\tthe door", "anchor 2 (by the door)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnchorLabel(c.Anchor, c.Name), c.Label);
}

// The CSV line of a row equals the summary's statistics of the kernel's
// values over the region; with the whole grid as region, the summary
// table's own "all" rows.
TEST(PlanVerbsTest, ScoreCsvIsTheSummaryOverTheRegion)
{
    for (const TPlanCase& c : PlanCases) {
        SCOPED_TRACE(c.Room);
        const TRoom room = RoomOf(c.Room);
        TBruteForce brute(room);
        const TInput input = PlanInputOf(c.Anchors);
        // Rooms and layouts go in by pointer, so both are named variables that live through the
        // call. The true asks for all rows and not the goal's alone.
        const TOutcome<TScoreBoard> board = ScoreLayouts({{&room, &input}}, {true});
        ASSERT_TRUE(board.Ok()) << board.Why();
        std::string expected = std::string(FiguresCsvHeader) + "\n";
        for (int row = 0; row < MapRowCount; ++row) {
            std::vector<double> values = brute.Row(c.Anchors, row);
            expected += std::string(MapRowInfo(row).Word) + "," +
                        StatisticsFields(StatisticsOf(values, room.Goal.Threshold)) + "," +
                        ShortestNumberText(room.Goal.Threshold) + "\n";
        }
        // The false leaves out the folder column, so the name given for the layout appears nowhere
        // in the text.
        EXPECT_EQ(ScoreBoardCsv({"a"}, board.Value(), false), expected);
    }

    // A cube room whose region is the whole grid.
    const TRoom room = RoomOf("[room]\nsize = [2, 2, 2]\nstep = 0.25\n");
    const std::vector<TPoint3> anchors = {{0, 0, 8}, {8, 0, 6}, {3, 8, 8}, {8, 8, 1}};
    // A scale other than 0.02, given to both sides, shows that the score takes it from the input.
    const TInput input = PlanInputOf(anchors, 0.03, room.GridSize);
    TBruteForce brute(room);
    // Computed directly and not through Row, which would run the kernel with its default scale
    // unless told otherwise and leave that in the state.
    brute.Compute(anchors, 0.03);
    std::istringstream summary(SummaryTable(brute.State(), room.Goal.Threshold));
    std::string expected = std::string(FiguresCsvHeader) + "\n";
    // Keeps the summary's lines whose second field is "all" and cuts that field out: a line
    // "X,all,125,..." becomes "X,125,...", which is the shape of the score's line without folders.
    for (std::string line; std::getline(summary, line);) {
        const std::size_t comma = line.find(',');
        if (line.compare(comma, 5, ",all,") == 0)
            expected += line.substr(0, comma) + line.substr(comma + 4) + "\n";
    }
    const TOutcome<TScoreBoard> board = ScoreLayouts({{&room, &input}}, {true});
    ASSERT_TRUE(board.Ok()) << board.Why();
    EXPECT_EQ(ScoreBoardCsv({"a"}, board.Value(), false), expected);
}

TEST(PlanVerbsTest, SeveralLayoutsBestFirst)
{
    const TRoom room = RoomOf(PlanCases[0].Room);
    const TInput weak = PlanInputOf({{0, 0, 8}, {1, 0, 8}});
    const TInput good = PlanInputOf(PlanCases[0].Anchors);
    const TInput same = PlanInputOf(PlanCases[0].Anchors);
    const TOutcome<TScoreBoard> board = ScoreLayouts({{&room, &weak}, {&room, &good}, {&room, &same}}, {});
    ASSERT_TRUE(board.Ok()) << board.Why();
    // Indices into the layouts as given, best first. The two equal layouts, 1 and 2, keep the
    // order they came in, and the weak one goes last.
    EXPECT_EQ(board.Value().Order, (std::vector<std::size_t>{1, 2, 0}));
    // One name holds a comma, so its field has to be quoted, or the line would have a column too
    // many.
    const std::string csv = ScoreBoardCsv({"weak", "good, too", "same"}, board.Value(), true);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), std::string("folder,") + FiguresCsvHeader);
    EXPECT_NE(csv.find("\n\"good, too\",XYZ,"), std::string::npos) << csv;
    EXPECT_EQ(OtherGoalNote({"weak", "good", "same"}, board.Value()), std::nullopt);

    // A room with a goal of its own is ranked and shown by the first's, so
    // that the columns (and the heading's threshold) hold for every line,
    // and the note says so.
    TRoom zShare = room;
    zShare.Goal = {.Row = RowZ, .Measure = TMeasure::Share, .Threshold = 0.3};
    const TOutcome<TScoreBoard> mixed = ScoreLayouts({{&room, &good}, {&zShare, &weak}}, {.AllRows = true});
    ASSERT_TRUE(mixed.Ok()) << mixed.Why();
    // The same layout scored on its own under the first room's goal. In the mixed board the second
    // layout must come out with exactly these figures.
    const TOutcome<TScoreBoard> alone = ScoreLayouts({{&room, &weak}}, {.AllRows = true});
    ASSERT_TRUE(alone.Ok()) << alone.Why();
    // Layouts keeps the order in which they were given; the ranking lives in Order alone, so index
    // 1 is the second room's whatever its rank.
    const TLayoutScore& shown = mixed.Value().Layouts[1];
    ASSERT_EQ(shown.Rows.size(), alone.Value().Layouts[0].Rows.size());
    for (std::size_t r = 0; r < shown.Rows.size(); ++r) {
        EXPECT_EQ(shown.Rows[r].Threshold, room.Goal.Threshold);
        EXPECT_EQ(shown.Rows[r].Values.AtOrBelow, alone.Value().Layouts[0].Rows[r].Values.AtOrBelow);
    }
    // The score too follows the first room's measure, p95, and not the share this room asks for.
    EXPECT_EQ(shown.Score.Value, alone.Value().Layouts[0].Score.Value);
    EXPECT_EQ(OtherGoalNote({"a", "b"}, mixed.Value()),
              "b's goal (Z share at or below 0.3) is not a's (XYZ p95, threshold 0.1): every folder is ranked and "
              "shown by a's");
    TRoom otherThreshold = room;
    otherThreshold.Goal.Threshold = 0.2;
    // The third layout has the first one's goal and goes unmentioned. With two others left, the
    // note joins them with "and" and says "are".
    const TOutcome<TScoreBoard> three =
        ScoreLayouts({{&room, &good}, {&zShare, &weak}, {&room, &same}, {&otherThreshold, &same}}, {});
    ASSERT_TRUE(three.Ok()) << three.Why();
    EXPECT_EQ(OtherGoalNote({"a", "b", "c", "d"}, three.Value()),
              "b's goal (Z share at or below 0.3) and d's goal (XYZ p95, threshold 0.2) are not a's (XYZ p95, "
              "threshold 0.1): every folder is ranked and shown by a's");
}

// The goal's column is as wide as its heading, however long the goal.
TEST(PlanVerbsTest, ScoreTableKeepsItsColumnsApart)
{
    const TRoom room = RoomOf(PlanCases[3].Room);  // Z share at or below 0.3
    const TInput layout = PlanInputOf(PlanCases[3].Anchors);
    for (const bool all : {false, true}) {
        const TOutcome<TScoreBoard> board = ScoreLayouts({{&room, &layout}}, {.AllRows = all});
        ASSERT_TRUE(board.Ok()) << board.Why();
        // Split inside a lambda called on the spot, so that the list of lines can be const.
        const std::vector<std::string> lines = [&] {
            std::vector<std::string> split;
            std::istringstream in(ScoreBoardText({"a"}, board.Value()));
            for (std::string line; std::getline(in, line);)
                split.push_back(line);
            return split;
        }();
        ASSERT_GE(lines.size(), 2u);
        const std::size_t axis = lines[0].find("axis");
        ASSERT_NE(axis, std::string::npos) << lines[0];
        // Only the text before the axis heading is searched, with two spaces after the goal's
        // name. The check fails if the long goal runs into the next column or starts anywhere but
        // at offset 8.
        EXPECT_EQ(lines[0].substr(0, axis).find("Z share at or below 0.3  "), 8u) << lines[0];
        for (std::size_t n = 1; n < lines.size(); ++n)
            EXPECT_NE(lines[n][axis], ' ') << "the axis column starts under its heading:\n" << lines[0] << "\n"
                                           << lines[n];
    }
}

// Wide values (a negative scale's, below -999) stay apart from the next
// column.
TEST(PlanVerbsTest, WideValuesKeepTheirColumnsApart)
{
    TFigures figures;
    figures.Row = RowXYZ;
    figures.Values = {.Points = 4, .Min = -14054.5551, .Median = -12009.9364, .P95 = -1802.7826, .Max = 99.9999,
                      .AtOrBelow = 3};
    // The columns are worst, p95, median and share; the minimum is not shown. 99.9999 is filled up
    // to ten characters, while the two longer values overrun their width and still get one space.
    // The share is 3 of 4 points, 0.7500.
    EXPECT_EQ(FiguresColumns(figures), "99.9999   -1802.7826 -12009.9364 0.7500");
    EXPECT_EQ(Padded("0.5000", 10), "0.5000    ");
    EXPECT_EQ(Padded("", 3), "   ");
}

// Columns line up as a terminal shows UTF-8: "Tür Süd" is seven wide.
TEST(PlanVerbsTest, ColumnsCountCharactersNotBytes)
{
    // Each ü takes two bytes in UTF-8, so this name has nine bytes and seven characters. Padding
    // by bytes would leave its column two places short.
    EXPECT_EQ(ShownWidth("Tür Süd"), 7u);
    EXPECT_EQ(Padded("Tür", 5), "Tür  ");
    EXPECT_EQ(Padded("ceiling", 3), "ceiling ") << "never glued to the next column";
    const TRoom room = RoomOf(PlanCases[3].Room);
    const TInput layout = PlanInputOf(PlanCases[3].Anchors);
    const TOutcome<TScoreBoard> board = ScoreLayouts({{&room, &layout}, {&room, &layout}}, {});
    ASSERT_TRUE(board.Ok()) << board.Why();
    std::istringstream in(ScoreBoardText({"Süd", "West"}, board.Value()));
    // Takes the width of each line up to its first digit or z, which is where the goal's value
    // starts in the two layout lines. The folder names must contain neither, or the search would
    // stop inside the name. The first entry is the heading's and is not compared.
    std::vector<std::size_t> goal;
    for (std::string line; std::getline(in, line);)
        goal.push_back(ShownWidth(line.substr(0, line.find_first_of("0123456789z"))));
    ASSERT_EQ(goal.size(), 3u);
    EXPECT_EQ(goal[1], goal[2]) << "the goal's column starts at the same place in both lines";
}

TEST(PlanVerbsTest, ImproveMovesWhileAMoveHelps)
{
    const TRoom room = RoomOf(PlanCases[0].Room);
    TBruteForce brute(room);
    const std::vector<TCandidate> candidates = MountCandidates(room);
    // Three anchors side by side in one upper corner: a poor layout on purpose, so that there is
    // something to improve.
    const std::vector<TPoint3> start = {{0, 0, 8}, {1, 0, 8}, {2, 0, 8}};
    const TOutcome<TImproveResult> result = Improve(room, PlanInputOf(start), {});
    ASSERT_TRUE(result.Ok()) << result.Why();
    ASSERT_FALSE(result.Value().Moves.empty());
    std::vector<TPoint3> anchors = start;
    TScore score = brute.Goal(anchors);
    for (const TMove& move : result.Value().Moves) {
        // Replays the moves in order. Each has to start where the anchor stood after the moves
        // before it, so a list that is out of order or has a gap fails here.
        EXPECT_EQ(move.From, anchors[std::size_t(move.Anchor)]);
        anchors[std::size_t(move.Anchor)] = move.To.Grid;
        const TScore after = brute.Goal(anchors);
        // Every move must be a strict gain. A move to an equal score could be undone by the next
        // one and the search might never end.
        EXPECT_TRUE(Better(after, score));
        EXPECT_TRUE(SameFigures(move.After, brute.Figures(anchors, room.Goal.Row)));
        score = after;
    }
    EXPECT_EQ(result.Value().Anchors, anchors);
    EXPECT_EQ(result.Value().End, TImproveEnd::NoBetterMove);
    // At the end no single move is better.
    for (std::size_t a = 0; a < anchors.size(); ++a) {
        // Tries each candidate for each anchor alone. The end is promised to be best only against
        // single moves; two anchors moved together might still do better, and that is not tested.
        for (const TCandidate& c : candidates) {
            std::vector<TPoint3> moved = anchors;
            moved[a] = c.Grid;
            EXPECT_FALSE(Better(brute.Goal(moved), score));
        }
    }
}

// Anchors kept where they are (already mounted) never move; the others move
// while a move of theirs helps, as brute force finds at the end.
TEST(PlanVerbsTest, ImproveKeepsTheAnchorsAskedFor)
{
    const TRoom room = RoomOf(PlanCases[0].Room);
    TBruteForce brute(room);
    const std::vector<TPoint3> start = {{0, 0, 8}, {1, 0, 8}, {2, 0, 8}};
    const TOutcome<TImproveResult> result = Improve(room, PlanInputOf(start), {.Kept = {2, 0, 2}});
    ASSERT_TRUE(result.Ok()) << result.Why();
    // The request listed 2, 0 and 2 again; the result holds each index once and in ascending
    // order.
    EXPECT_EQ(result.Value().Kept, (std::vector<int>{0, 2}));
    ASSERT_FALSE(result.Value().Moves.empty());
    for (const TMove& move : result.Value().Moves)
        EXPECT_EQ(move.Anchor, 1);
    const std::vector<TPoint3>& anchors = result.Value().Anchors;
    EXPECT_EQ(anchors[0], start[0]);
    EXPECT_EQ(anchors[2], start[2]);
    const TScore score = brute.Goal(anchors);
    // Only anchor 1 is tried here: the kept ones might well have a better place, but that is not
    // for the verb to use.
    for (const TCandidate& c : MountCandidates(room)) {
        std::vector<TPoint3> moved = anchors;
        moved[1] = c.Grid;
        EXPECT_FALSE(Better(brute.Goal(moved), score));
    }
    // The second name is empty, so the moved anchor appears by its number alone, while the kept
    // ones carry their names in brackets.
    EXPECT_TRUE(ImproveText(room, {"a", "", "c"}, result.Value()).starts_with(
        "Kept where they are: anchor 1 (a), anchor 3 (c)\nanchor 2: "));

    // Every anchor kept: nothing moves, and the table says why.
    const TOutcome<TImproveResult> all = Improve(room, PlanInputOf(start), {.Kept = {0, 1, 2}});
    ASSERT_TRUE(all.Ok()) << all.Why();
    EXPECT_TRUE(all.Value().Moves.empty());
    // Nothing was free to move, and the text has to give that as the reason and not claim that the
    // layout itself is at its best.
    EXPECT_NE(ImproveText(room, {}, all.Value()).find("No single move improves XYZ p95: every anchor is kept where it "
                                                       "is.\n"),
              std::string::npos);
    // One past the last index and one before the first. The message counts from 1, so they read as
    // anchor 4 and anchor 0.
    for (const int outside : {3, -1}) {
        const TOutcome<TImproveResult> refused = Improve(room, PlanInputOf(start), {.Kept = {0, outside}});
        ASSERT_FALSE(refused.Ok());
        EXPECT_EQ(refused.Why(), "the layout has 3 anchors, so there is no anchor " + std::to_string(outside + 1) +
                                     " to keep where it is");
    }
}

TEST(PlanVerbsTest, LongWorkStopsWhenAsked)
{
    const TRoom room = RoomOf(PlanCases[0].Room);
    const TInput input = PlanInputOf(PlanCases[0].Anchors);
    std::vector<double> reported;
    // Returning true lets the work go on. The callback appends without a lock, so it counts on the
    // reports coming one at a time, also with two threads; the checks below then want them in
    // rising order, above 0 and at most 1.
    const TOutcome<TSuggestResult> whole = Suggest(room, input, {2, 2}, [&](double done) {
        reported.push_back(done);
        return true;
    });
    ASSERT_TRUE(whole.Ok());
    EXPECT_FALSE(whole.Value().Stopped);
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_GT(reported.front(), 0);
    EXPECT_LE(reported.back(), 1);
    // A stop is asked for at once, whether the calling thread takes a
    // candidate or its many helpers take them all first.
    const TOutcome<TSuggestResult> suggest = Suggest(room, input, {2, 16}, [](double) { return false; });
    // A stop is no error: the outcome is Ok with Stopped set and the choices made so far, of which
    // there are none here. Callers must look at Stopped and not only at Ok.
    ASSERT_TRUE(suggest.Ok());
    EXPECT_TRUE(suggest.Value().Stopped);
    EXPECT_TRUE(suggest.Value().Choices.empty());
    const TOutcome<TImproveResult> improve = Improve(room, PlanInputOf({{0, 0, 8}, {1, 0, 8}, {2, 0, 8}}),
                                                     {.Threads = 16}, [](double) { return false; });
    ASSERT_TRUE(improve.Ok());
    EXPECT_EQ(improve.Value().End, TImproveEnd::Stopped);
    EXPECT_TRUE(improve.Value().Moves.empty());
}

// Work stopped before a move was found has not shown that no move helps,
// and improve's table must not claim it.
TEST(PlanVerbsTest, ImproveStoppedEarlyClaimsNothingItDidNotFind)
{
    const TRoom room = RoomOf(PlanCases[0].Room);
    for (const TImproveEnd end : {TImproveEnd::TimeLimit, TImproveEnd::Stopped}) {
        // Filled in by hand, since a real run cannot be made to hit its time limit at a chosen
        // moment. The text is made from the end, the goal and the empty list of moves.
        TImproveResult stopped;
        stopped.End = end;
        stopped.Goal = room.Goal;
        const std::string text = ImproveText(room, {}, stopped);
        EXPECT_EQ(text.find("No single move improves"), std::string::npos) << text;
        EXPECT_NE(text.find("Stopped"), std::string::npos) << text;
        EXPECT_NE(text.find("before a move that improves XYZ p95 was found"), std::string::npos) << text;
    }
    // Finished without a move: why, where no move could help.
    const struct {
        std::size_t Anchors;
        const char* Text;
    } finished[] = {
        {0, "No single move improves XYZ p95: the layout has no anchor to move (suggest adds some).\n"},
        {1, "No single move improves XYZ p95: one anchor alone gives 99.9999 everywhere, wherever it is.\n"},
        {3, "No single move improves XYZ p95.\n"},
    };
    for (const auto& f : finished) {
        TImproveResult result;
        result.Goal = room.Goal;
        // Only the number of anchors matters to the text, so their positions stay at the default.
        // End is left alone too, and its default has to mean a finished search.
        result.Anchors.resize(f.Anchors);
        EXPECT_EQ(ImproveText(room, {}, result), f.Text);
    }
}

// Improve reports each pass from 0 to 1 again; a report from a thread that
// lags behind must not move the bar back, nor count as a pass.
TEST(PlanVerbsTest, PassProgressCountsPassesAndKeepsToTheMostDone)
{
    const struct {
        double Done;
        // What Take returns: whether the report changed what is shown, so a late one can be
        // dropped without redrawing.
        bool News;
        int Pass;
        // The value on show after the report. A small drop, 0.6 to 0.55 or 1.0 to 0.6, is a late
        // report and leaves it unchanged; a fall from 1.0 to 0.1 or from 0.9 to 0.0 starts the
        // next pass and sets it back.
        double Shown;
    } reports[] = {
        {0.2, true, 1, 0.2}, {0.6, true, 1, 0.6}, {0.55, false, 1, 0.6}, {1.0, true, 1, 1.0},
        {0.6, false, 1, 1.0}, {0.1, true, 2, 0.1}, {0.05, false, 2, 0.1}, {0.9, true, 2, 0.9},
        {0.0, true, 3, 0.0},
    };
    // One object takes all the reports, so the table is a sequence: every line depends on the ones
    // above it.
    TPassProgress passes;
    for (const auto& r : reports) {
        SCOPED_TRACE(r.Done);
        EXPECT_EQ(passes.Take(r.Done), r.News);
        EXPECT_EQ(passes.Pass(), r.Pass);
        EXPECT_EQ(passes.Done(), r.Shown);
    }
}

TEST(PlanVerbsTest, RefusesWhatItCannotPlan)
{
    const TRoom room = RoomOf(PlanCases[0].Room);
    // A full layout of 50 anchors, all at one place, as the refusal goes by their number alone.
    std::vector<TPoint3> many(MaxRefPoints, TPoint3{1, 1, 1});
    EXPECT_EQ(Suggest(room, PlanInputOf(many), {1, 1}).Why(),
              "the layout has 50 anchors; adding 1 would make 51, more than the 50 a run takes (none can be added)");
    // The limit is on the sum: 3 + 50 = 53 is refused, although 50 alone would be allowed, and the
    // message gives the 47 that still fit.
    EXPECT_EQ(Suggest(room, PlanInputOf(PlanCases[0].Anchors), {50, 1}).Why(),
              "the layout has 3 anchors; adding 50 would make 53, more than the 50 a run takes (at most 47 can be "
              "added)");
    EXPECT_FALSE(Suggest(room, PlanInputOf(PlanCases[0].Anchors), {0, 1}).Ok());
    EXPECT_FALSE(Robust(room, PlanInputOf({{std::numeric_limits<double>::infinity(), 0, 0}})).Ok());
    EXPECT_FALSE(Robust(room, PlanInputOf(PlanCases[0].Anchors, 1e305)).Ok());
    // Wall heights of 3 to 4 m in a room 2 m high leave no candidate. Suggest must refuse this as
    // a whole and not return an empty list of choices.
    const TRoom noMounts = RoomOf("[room]\nsize = [2, 2, 2]\n[mounts]\nsurfaces = [\"walls\"]\nheight = [3, 4]\n");
    EXPECT_FALSE(Suggest(noMounts, PlanInputOf(PlanCases[0].Anchors), {1, 1}).Ok());
    // 3 m at 0.25 m is 12 steps and so needs 13 points; 12 points would end at 2.75 m.
    EXPECT_EQ(GridCoverageNote(room, PlanInputOf({}, 0.02, 13)), std::nullopt);
    EXPECT_EQ(GridCoverageNote(room, PlanInputOf({}, 0.02, 12)).value_or(""),
              "Input.txt's grid size 12 does not cover the room of 3 x 2 x 2 m at a step of 0.25 m: that takes 13");
    // Anchors on the walls are inside; one a step beyond is not.
    EXPECT_EQ(AnchorsOutsideNote(room, PlanInputOf({{0, 0, 0}, {12, 8, 8}})), std::nullopt);
    // Positions are turned back into metres for the message: 12.5 units of 0.25 m are 3.125 m,
    // past the wall at 3 m, while 8 units are 2 m and lie on it.
    EXPECT_EQ(AnchorsOutsideNote(room, PlanInputOf({{0, 0, 0}, {12.5, 8, 8}, {-1, 0, 0}})).value_or(""),
              "anchor 2 at 3.125 m, 2 m, 2 m and anchor 3 at -0.25 m, 0 m, 0 m lie outside the room of 3 x 2 x 2 m");
    // Three are named and the rest counted, unless one would be.
    const TInput fourOutside = PlanInputOf({{0, 0, 9}, {0, 9, 0}, {13, 0, 0}, {0, 0, -1}, {1, 1, 1}});
    // Four are outside and all four are named, since "1 more" would save nothing. The fifth anchor
    // lies inside and must not be counted.
    EXPECT_EQ(AnchorsOutsideNote(room, fourOutside),
              "anchor 1 at 0 m, 0 m, 2.25 m, anchor 2 at 0 m, 2.25 m, 0 m, anchor 3 at 3.25 m, 0 m, 0 m and anchor 4 "
              "at 0 m, 0 m, -0.25 m lie outside the room of 3 x 2 x 2 m");
    const TInput fiveOutside = PlanInputOf({{0, 0, 9}, {0, 9, 0}, {13, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 0, -2}});
    // With five outside, three are named and two counted. The limit is the same in the short note
    // below.
    EXPECT_EQ(AnchorsOutsideNote(room, fiveOutside),
              "anchor 1 at 0 m, 0 m, 2.25 m, anchor 2 at 0 m, 2.25 m, 0 m, anchor 3 at 3.25 m, 0 m, 0 m and 2 more "
              "lie outside the room of 3 x 2 x 2 m");
    EXPECT_EQ(AnchorsOutsideShortNote(room, PlanInputOf({{0, 0, 0}, {12.5, 8, 8}})),
              "anchor 2 lies outside the room of 3 x 2 x 2 m");
    EXPECT_EQ(AnchorsOutsideShortNote(room, fourOutside), "anchors 1, 2, 3 and 4 lie outside the room of 3 x 2 x 2 m");
    EXPECT_EQ(AnchorsOutsideShortNote(room, fiveOutside),
              "anchors 1, 2, 3 and 2 more lie outside the room of 3 x 2 x 2 m");
}

// A scale that is not positive and finite leaves "lower is better" behind:
// the planner says so, in words that name the scale as the file gives it.
TEST(PlanVerbsTest, ErrorScaleNoteSaysWhenFiguresLoseTheirSense)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        // Runs over both signs of zero and of infinity. 0 and -0 compare equal as numbers, but the
        // note shows the sign, as the file gives it. Very small and very large finite scales above
        // 0 get no note.
        double Scale;
        const char* Note;  // nullptr: none
    } cases[] = {
        {0.02, nullptr},
        {1e-300, nullptr},
        {1e303, nullptr},
        {0.0, "Input.txt's error scale is 0: every value is 0 where the directions spread, so layouts differ only "
              "where they do not"},
        {-0.0, "Input.txt's error scale is -0: every value is 0"},
        {-0.02, "Input.txt's error scale is -0.02: values are negative and lowest where the directions spread "
                "least, so a lower figure no longer means a better layout"},
        {-inf, "Input.txt's error scale is -inf: values are negative"},
        {inf, "Input.txt's error scale is inf: every value is 99.9999, whatever the layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scale);
        const std::optional<std::string> note = ErrorScaleNote(c.Scale);
        if (c.Note == nullptr) {
            EXPECT_EQ(note, std::nullopt);
            continue;
        }
        ASSERT_TRUE(note.has_value());
        // Only the start and the shared ending are fixed, so whatever stands between them may be
        // reworded without touching this test.
        EXPECT_TRUE(note->starts_with(c.Note)) << *note;
        EXPECT_TRUE(note->ends_with("; the planner's figures expect a finite scale above 0, such as 0.02")) << *note;
    }
}

// A share goal no layout can move, and a step that follows the room's size
// under anchors given in its grid units: both are said.
TEST(PlanVerbsTest, NotesOnTheGoalsThresholdAndAStepNotGiven)
{
    // The lowest value a layout can reach is 2.5 times the scale, so 0.05 at a scale of 0.02. A
    // share threshold of 0.05 can still be met, 0.0499 cannot, and at the cap of 99.9999 every
    // point counts. For p95 the threshold does not steer the goal, and with a negative scale that
    // lower limit does not hold, so neither gets a note.
    const struct {
        const char* Room;
        double Scale;
        const char* Note;  // nullptr: none
    } thresholds[] = {
        {"[room]\nsize = [3, 2, 2]\n[goal]\nmeasure = \"share\"\nthreshold = 0.05\n", 0.02, nullptr},
        {"[room]\nsize = [3, 2, 2]\n[goal]\nmeasure = \"share\"\nthreshold = 99.99\n", 0.02, nullptr},
        {"[room]\nsize = [3, 2, 2]\n[goal]\nmeasure = \"p95\"\nthreshold = 1e-9\n", 0.02, nullptr},
        {"[room]\nsize = [3, 2, 2]\n[goal]\nmeasure = \"share\"\nthreshold = 1e-9\n", -0.02, nullptr},
        {"[room]\nsize = [3, 2, 2]\n[goal]\nmeasure = \"share\"\nthreshold = 0.0499\n", 0.02,
         "the goal's threshold 0.0499 lies below every value a layout can have (from 0.0500, 2.5 x the error "
         "scale): every share is 0"},
        {"[room]\nsize = [3, 2, 2]\n[goal]\nmeasure = \"share\"\nthreshold = 99.9999\n", 0.02,
         "the goal's threshold 99.9999 is at or above the cap 99.9999: every share is 1"},
    };
    for (const auto& c : thresholds) {
        SCOPED_TRACE(c.Room);
        const std::optional<std::string> note = ThresholdReachNote(RoomOf(c.Room), c.Scale);
        if (c.Note == nullptr)
            EXPECT_EQ(note, std::nullopt);
        else
            EXPECT_EQ(note, c.Note);
    }
    const TInput anchors = PlanInputOf({{0, 0, 0}, {4, 4, 4}});
    // For 3 m a step of 0.025 m would need 121 points, so 0.05 m with 61 is taken. A longer room
    // could get a coarser step, and the same numbers in Input.txt would then mean other places.
    EXPECT_EQ(UnsetStepNote(RoomOf("[room]\nsize = [3, 2, 2]\n"), anchors),
              "gives no room.step, so 0.05 m is taken, the finest that fits the room; Input.txt's anchors are in grid "
              "units of it, so a change of the room's size may change the step and move every anchor: write step = "
              "0.05 under [room]");
    // The same step as the default, but written down: the note is about the missing key and not
    // about the value.
    EXPECT_EQ(UnsetStepNote(RoomOf("[room]\nsize = [3, 2, 2]\nstep = 0.05\n"), anchors), std::nullopt);
    EXPECT_EQ(UnsetStepNote(RoomOf("[room]\nsize = [3, 2, 2]\n"), PlanInputOf({})), std::nullopt)
        << "no anchor to move";
}

TEST(PlanVerbsTest, CompareGivesTheDifferencesAndWhatChanged)
{
    const TRoom room = RoomOf(PlanCases[0].Room);
    TBruteForce brute(room);
    const std::vector<TPoint3> a = {{0, 0, 8}, {1, 0, 8}, {2, 0, 8}};
    const std::vector<TPoint3> b = PlanCases[0].Anchors;
    const TOutcome<TComparison> comparison = CompareLayouts(room, PlanInputOf(a), room, PlanInputOf(b));
    ASSERT_TRUE(comparison.Ok()) << comparison.Why();
    const TComparison& c = comparison.Value();
    ASSERT_TRUE(c.SameGrid);
    const TGridBox& r = room.Region;
    for (int row = 0; row < MapRowCount; ++row) {
        // Both rows come from the same state one after the other; that works because Row returns
        // its values as a copy.
        const std::vector<double> va = brute.Row(a, row), vb = brute.Row(b, row);
        ASSERT_EQ(c.Difference[std::size_t(row)].size(), va.size());
        // Evaluator order k fastest; the difference map i fastest.
        for (int i = 0; i < int(r.Extent(0)); ++i)
            for (int j = 0; j < int(r.Extent(1)); ++j)
                for (int k = 0; k < int(r.Extent(2)); ++k) {
                    // p and q are the same point in the two orders. With a region of 9 x 9 x 5
                    // points, i = 1, j = 0, k = 2 is p = (1 * 9 + 0) * 5 + 2 = 47 among the
                    // evaluator's values and q = (2 * 9 + 0) * 9 + 1 = 163 in the map.
                    const std::size_t p = (std::size_t(i) * int(r.Extent(1)) + j) * int(r.Extent(2)) + k;
                    const std::size_t q = (std::size_t(k) * int(r.Extent(1)) + j) * int(r.Extent(0)) + i;
                    // B minus A, so a negative difference means a lower value in B. It is compared
                    // exactly, as both sides subtract the same doubles.
                    EXPECT_EQ(c.Difference[std::size_t(row)][q], vb[p] - va[p]);
                }
        EXPECT_TRUE(SameFigures(c.A[std::size_t(row)], brute.Figures(a, row)));
        EXPECT_TRUE(SameFigures(c.B[std::size_t(row)], brute.Figures(b, row)));
    }
    const std::string text = ComparisonText("line", "spread", c);
    EXPECT_NE(text.find("Better in B: "), std::string::npos) << text;
    // Over the same points a share's change is also given in points.
    const long long gained = c.B[RowX].Values.AtOrBelow - c.A[RowX].Values.AtOrBelow;
    // More than one point gained is needed for the text looked for below, which has a plus sign
    // and the plural.
    ASSERT_GT(gained, 1);
    EXPECT_NE(text.find("X share"), std::string::npos) << text;
    EXPECT_NE(text.find(" (+" + std::to_string(gained) + " points)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("XYZ p95"), std::string::npos) << text;

    // B's room with a threshold of its own: the shares are both at A's,
    // so that their difference means something.
    TRoom looser = room;
    looser.Goal.Threshold = 0.3;
    const TOutcome<TComparison> loose = CompareLayouts(room, PlanInputOf(a), looser, PlanInputOf(b));
    ASSERT_TRUE(loose.Ok()) << loose.Why();
    // The reference is built from A's room, so equal figures show that B's counts were taken at
    // 0.1 and not at its own 0.3.
    for (int row = 0; row < MapRowCount; ++row)
        EXPECT_TRUE(SameFigures(loose.Value().B[std::size_t(row)], brute.Figures(b, row)));
    const std::string looseText = ComparisonText("line", "spread", loose.Value());
    EXPECT_NE(looseText.find("at or below 0.1, A's threshold, in both (B's room says 0.3)\n"), std::string::npos)
        << looseText;

    const TRoom other = RoomOf("[room]\nsize = [3, 2, 2]\nstep = 0.5\n");
    const TOutcome<TComparison> apart = CompareLayouts(room, PlanInputOf(a), other, PlanInputOf(b));
    ASSERT_TRUE(apart.Ok());
    // Half the resolution has no point for point match, so SameGrid is false and there is no map
    // to write. The comparison itself still succeeds.
    EXPECT_FALSE(apart.Value().SameGrid);
    EXPECT_FALSE(WriteDifferenceVti("never.vti", apart.Value()).Ok());

    // A change too small for 4 decimals keeps its sign, as it is listed as
    // better or worse; only no change shows none.
    TComparison tiny = c;
    // Only these entries are overwritten; the rest stays from the real comparison. The fall of
    // 1e-9 disappears in four decimals, so both values print as 0.5000 and only the sign of
    // -0.0000 tells of it.
    tiny.A[RowXYZ].Values.P95 = 0.5;
    tiny.B[RowXYZ].Values.P95 = 0.5 - 1e-9;
    tiny.A[RowXYZ].Values.Median = 0.25;
    tiny.B[RowXYZ].Values.Median = 0.25 - 0.001;
    tiny.A[RowXYZ].Values.Max = tiny.B[RowXYZ].Values.Max = 0.75;
    const std::string tinyText = ComparisonText("a", "b", tiny);
    EXPECT_NE(tinyText.find("XYZ p95       0.5000      0.5000      -0.0000\n"), std::string::npos) << tinyText;
    EXPECT_NE(tinyText.find("XYZ worst     0.7500      0.7500      0.0000\n"), std::string::npos) << tinyText;
    EXPECT_NE(tinyText.find("Better in B: "), std::string::npos) << tinyText;
    // The first and the last place found differ only when the name occurs twice, once in the table
    // and once in the list of what got better.
    EXPECT_NE(tinyText.find("XYZ p95"), tinyText.rfind("XYZ p95")) << "XYZ p95 is also among the better";
    EXPECT_NE(tinyText.find("XYZ median    0.2500      0.2490      -0.0010\n"), std::string::npos) << tinyText;
}

}  // namespace
