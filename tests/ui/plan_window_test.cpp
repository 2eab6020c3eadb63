// axismap-plan's window on the offscreen platform: every edit and its undo
// and redo against the kernel's figures, the table's refusals, the saved
// Input.txt read back bit for bit, the baseline and its difference map,
// the suggestions against the engine and the command line, cancelling
// Improve while the window stays live, dragging with the mouse, closing
// with unsaved changes, New plan, Write results, and the program's export.
#include "plan_window/anchor_table.h"
#include "plan_window/improve_dialog.h"
#include "plan_window/new_plan_dialog.h"
#include "plan_window/plan_window.h"
#include "plan_window/plan_window_text.h"
#include "plan_window/room_dialog.h"
#include "plan_window/save_as_dialog.h"
#include "widgets/close_on_signals.h"
#include "widgets/dropped_folder.h"
#include "widgets/recent_folders.h"

#include "core/folder_lock.h"
#include "core/input_model.h"
#include "plan/layout.h"
#include "plan/robust.h"
#include "plan/room_file.h"
#include "plan/suggest.h"
#include "render/colour_scales.h"
#include "render/plan_scene.h"
#include "support/drop_event.h"
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QMessageBox>

#include <QFileInfo>

#include <bit>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <utility>

#include <unistd.h>

namespace fs = std::filesystem;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '"' << list.join("\", \"").toStdString() << '"'; }

// Lets a failed comparison of anchor lists show names and positions; the coordinates are in grid
// units, not metres.
inline std::ostream& operator<<(std::ostream& out, const TNamedAnchor& a)
{
    return out << "{" << a.Name << ": " << a.Grid[0] << " " << a.Grid[1] << " " << a.Grid[2] << "}";
}

namespace {

// A hall of 10 x 6 x 3 m at 0.5 m per grid unit, with its mounts on the
// walls from 1.5 m up and on the ceiling, and four named anchors; its
// files end in lines a run never reads, which a save keeps.
const char* const HallRoom =
    "# kept as written: the window never writes a Room.toml that is there\n"
    "[room]\nsize = [10.0, 6.0, 3.0]\nstep = 0.5\n\n"
    "[mounts]\nsurfaces = [\"walls\", \"ceiling\"]\nheight = [1.5, 3.0]\nspacing = 1.0\n";
// 21 grid points at 0.5 m reach from 0 to 10 m, the hall's longest side. The blanks before the
// names differ, three or six, and are part of what a save has to keep.
const char* const HallInput =
    "Test hall: four anchors\n"
    "21   grid points per axis\n"
    "0.02   error scale\n"
    "4   anchors\n"
    "0 0 5   south-west\n"
    "20 0 5      south-east\n"
    "20 12 5   north-east\n"
    "0 12 5   north-west\n"
    "# a note after the points\n";

// HallInput's points in grid units: x 20 is 10 m, y 12 is 6 m and z 5 is 2.5 m.
const std::vector<TNamedAnchor> HallAnchors = {
    {"south-west", {0, 0, 5}}, {"south-east", {20, 0, 5}}, {"north-east", {20, 12, 5}}, {"north-west", {0, 12, 5}}};

// Stricter than ==, which takes 0.0 and -0.0 for equal, and a NaN with the same bits counts as
// equal here.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Reading gives the same title, values (bit for bit), points and lines.
::testing::AssertionResult SameInput(const TInput& a, const TInput& b)
{
    // Comparing the number of points here is what lets the loop below index both lists. The Rest
    // texts are what follows the number on a line, so blanks and remarks count as well.
    if (a.Title != b.Title || a.GridSize != b.GridSize || !SameBits(a.ErrorScale, b.ErrorScale) ||
        a.RefCount != b.RefCount || a.Points.size() != b.Points.size() || a.Tail != b.Tail ||
        a.LineEnd != b.LineEnd || a.GridSizeRest.Text != b.GridSizeRest.Text ||
        a.ErrorScaleRest.Text != b.ErrorScaleRest.Text || a.RefCountRest.Text != b.RefCountRest.Text)
        return ::testing::AssertionFailure() << "the header, count or tail differ: '" << a.Title << "' "
                                             << a.RefCount << " against '" << b.Title << "' " << b.RefCount;
    for (std::size_t p = 0; p < a.Points.size(); ++p) {
        // A failure names the first point that differs, counted from 1, and its coordinate,
        // counted from 0 for x.
        for (int c = 0; c < 3; ++c)
            if (!SameBits(a.Points[p].Pos[std::size_t(c)], b.Points[p].Pos[std::size_t(c)]))
                return ::testing::AssertionFailure() << "point " << p + 1 << " coordinate " << c << ": "
                                                     << a.Points[p].Pos[std::size_t(c)] << " against "
                                                     << b.Points[p].Pos[std::size_t(c)];
        if (a.Points[p].Rest.Text != b.Points[p].Rest.Text)
            return ::testing::AssertionFailure() << "point " << p + 1 << ": '" << a.Points[p].Rest.Text
                                                 << "' against '" << b.Points[p].Rest.Text << "'";
    }
    return ::testing::AssertionSuccess();
}

// Bit for bit and without a tolerance: the window is expected to reach the very doubles that a
// fresh computation gives.
bool SameFigures(const TFigures& a, const TFigures& b)
{
    const TValueStatistics &x = a.Values, &y = b.Values;
    return x.Points == y.Points && SameBits(x.Min, y.Min) && SameBits(x.Median, y.Median) &&
           SameBits(x.P95, y.P95) && SameBits(x.Max, y.Max) && x.AtOrBelow == y.AtOrBelow;
}

// The window's figures are the kernel's for the layout it shows, and the
// panel says the goal's.
::testing::AssertionResult FiguresAreTheKernels(const TPlanWindow& window)
{
    const TLayoutEditor& layout = window.Document()->Layout();
    // Computed from nothing for the room and input the window holds now, so a figure that an edit
    // failed to bring up to date shows up as a difference.
    const TOutcome<TRegionValues> kernel = TRegionValues::Compute(layout.Room(), layout.Input());
    if (!kernel)
        return ::testing::AssertionFailure() << kernel.Why();
    const double threshold = layout.Room().Goal.Threshold;
    // The threshold is the goal's, because AtOrBelow depends on it; any other value would make
    // equal layouts look different.
    for (int row = 0; row < MapRowCount; ++row)
        if (!SameFigures(window.Document()->Figures()[std::size_t(row)], FiguresOfRow(kernel.Value(), row, threshold)))
            return ::testing::AssertionFailure() << "row " << MapRowInfo(row).Word << " differs from the kernel's";
    // Built with the baseline's figures when there is one, as the label then mentions them too.
    const QString goal = GoalLine(layout.Room().Goal, window.Document()->Figures(),
                                  window.Baseline() ? &window.Baseline()->Figures() : nullptr);
    if (window.Figures()->GoalLabel()->text() != goal)
        return ::testing::AssertionFailure()
               << "the panel says " << window.Figures()->GoalLabel()->text().toStdString();
    return ::testing::AssertionSuccess();
}

// Waits, with the events processed, until `done` holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 60000)
{
    // Uses the steady clock, which a change of the system time does not move. `done` is tested
    // first, so a condition that holds already returns at once, and one that never holds turns
    // this into a plain pause with events processed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class TPlanWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Open(HallRoom, HallInput); }

    void Open(const std::string& room, const std::string& input)
    {
        window_.reset();
        TScratchFolder::WriteFile("Room.toml", room);
        TScratchFolder::WriteFile("Input.txt", input);
        window_ = std::make_unique<TPlanWindow>(Folder());
        window_->AskUnsaved = [] { return TPlanWindow::TUnsavedAnswer::Discard; };
        window_->AskWriteOver = [](const QStringList&) { return true; };
        window_->AskKept = [](const std::vector<int>&) { return std::vector<int>{}; };
        ASSERT_NE(window_->Document(), nullptr) << window_->OpenProblem().toStdString();
    }

    QString Folder() const { return QString::fromStdString(scratch_.Path().string()); }
    std::vector<TNamedAnchor> Anchors() const { return window_->Document()->Layout().Anchors(); }
    const TRoom& Room() const { return window_->Document()->Room(); }
    TInput Input() const { return window_->Document()->Layout().Input(); }

    // Declared before window_, so it is made first and destroyed last: the folder is still there
    // while the window goes.
    TScratchFolder scratch_;
    std::unique_ptr<TPlanWindow> window_;
};

TEST_F(TPlanWindowTest, EditsFollowTheKernelAndUndoAndRedoStepByStep)
{
    using TColumn = TAnchorTableModel::TColumn;
    const struct {
        const char* What;
        std::function<bool(TPlanWindow&)> Edit;
        std::vector<TNamedAnchor> After;
    } steps[] = {
        {"x of the first anchor typed", [](TPlanWindow& w) { return w.EditCell(0, TColumn::XColumn, "1.5"); },
         {{"south-west", {3, 0, 5}}, HallAnchors[1], HallAnchors[2], HallAnchors[3]}},
        {"z typed with its unit", [](TPlanWindow& w) { return w.EditCell(2, TColumn::ZColumn, " 3 m"); },
         {{"south-west", {3, 0, 5}}, HallAnchors[1], {"north-east", {20, 12, 6}}, HallAnchors[3]}},
        {"renamed", [](TPlanWindow& w) { return w.EditCell(1, TColumn::NameColumn, "  south-east, high "); },
         {{"south-west", {3, 0, 5}}, {"south-east, high", {20, 0, 5}}, {"north-east", {20, 12, 6}}, HallAnchors[3]}},
        {"added at the crosshair",
         [](TPlanWindow& w) {
             w.SetSlices({10, 6, 4});
             return w.AddAnchor();
         },
         {{"south-west", {3, 0, 5}}, {"south-east, high", {20, 0, 5}}, {"north-east", {20, 12, 6}}, HallAnchors[3],
          {"anchor 5", {10, 6, 4}}}},
        {"duplicated beside the last grid point along x", [](TPlanWindow& w) { return w.DuplicateAnchor(2); },
         {{"south-west", {3, 0, 5}}, {"south-east, high", {20, 0, 5}}, {"north-east", {20, 12, 6}},
          {"north-east (copy)", {19, 12, 6}}, HallAnchors[3], {"anchor 5", {10, 6, 4}}}},
        {"deleted", [](TPlanWindow& w) { return w.DeleteAnchor(0); },
         {{"south-east, high", {20, 0, 5}}, {"north-east", {20, 12, 6}}, {"north-east (copy)", {19, 12, 6}},
          HallAnchors[3], {"anchor 5", {10, 6, 4}}}},
        {"moved", [](TPlanWindow& w) { return w.MoveAnchor(4, {10, 12, 6}); },
         {{"south-east, high", {20, 0, 5}}, {"north-east", {20, 12, 6}}, {"north-east (copy)", {19, 12, 6}},
          HallAnchors[3], {"anchor 5", {10, 12, 6}}}},
        {"pasted from a spreadsheet, two in one step",
         [](TPlanWindow& w) {
             QGuiApplication::clipboard()->setText("name\tx (m)\ty (m)\tz (m)\ndoor\t1\t2\t3\n\t4.5\t5\t1\n");
             return w.PasteAnchors();
         },
         {{"south-east, high", {20, 0, 5}}, {"north-east", {20, 12, 6}}, {"north-east (copy)", {19, 12, 6}},
          HallAnchors[3], {"anchor 5", {10, 12, 6}}, {"door", {2, 4, 6}}, {"anchor 7", {9, 10, 2}}}},
    };
    const TInput original = Input();
    ASSERT_TRUE(FiguresAreTheKernels(*window_));
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_EQ(window_->windowTitle(), QFileInfo(Folder()).fileName() + "[*] — axismap-plan");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        ASSERT_TRUE(step.Edit(*window_));
        EXPECT_EQ(Anchors(), step.After);
        EXPECT_TRUE(FiguresAreTheKernels(*window_));
        EXPECT_TRUE(window_->isWindowModified());
    }
    QUndoStack& undo = *window_->UndoStack();
    ASSERT_EQ(undo.count(), int(std::size(steps)));
    for (std::size_t s = std::size(steps); s-- > 0;) {
        SCOPED_TRACE(std::string("undo ") + steps[s].What);
        window_->Action(TPlanAction::Undo)->trigger();
        EXPECT_EQ(Anchors(), s > 0 ? steps[s - 1].After : HallAnchors);
        EXPECT_TRUE(FiguresAreTheKernels(*window_));
    }
    // Undone, every line is back as it was read, and nothing is unsaved.
    EXPECT_TRUE(SameInput(Input(), original));
    EXPECT_FALSE(window_->isWindowModified());
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("redo ") + step.What);
        window_->Action(TPlanAction::Redo)->trigger();
        EXPECT_EQ(Anchors(), step.After);
        EXPECT_TRUE(FiguresAreTheKernels(*window_));
    }
}

TEST_F(TPlanWindowTest, TheTableRefusesWhatIsNoPlaceInTheRoom)
{
    using TColumn = TAnchorTableModel::TColumn;
    const struct {
        int Column;
        QString Text;
        const char* Why;
    } cases[] = {
        {TColumn::XColumn, "abc", "x must be a number of metres, as 2.5, not 'abc'"},
        {TColumn::XColumn, "", "x must be a number of metres"},
        {TColumn::XColumn, "2,5", "x must be a number of metres with a decimal point, as 2.5, not '2,5'"},
        {TColumn::XColumn, "2,5.1", "x must be a number of metres, as 2.5, not '2,5.1'"},
        {TColumn::YColumn, "1e999", "y must be a number of metres"},
        {TColumn::ZColumn, "nan", "z must be a number of metres"},
        {TColumn::XColumn, "10.5", "x must lie within the room, from 0 to 10 m"},
        {TColumn::YColumn, "-0.5", "y must lie within the room, from 0 to 6 m"},
        {TColumn::ZColumn, "3.01", "z must lie within the room, from 0 to 3 m"},
    };
    QAbstractItemModel* model = window_->AnchorTable()->model();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // As the table's editor hands its text over.
        EXPECT_FALSE(model->setData(model->index(1, c.Column), c.Text, Qt::EditRole));
        EXPECT_EQ(Anchors(), HallAnchors);
        EXPECT_EQ(window_->UndoStack()->count(), 0);
        EXPECT_TRUE(window_->NoteLabel()->text().contains(c.Why)) << window_->NoteLabel()->text().toStdString();
    }
    // The room's walls are inside it; the table shows metres. The edit
    // answers the refusals before it.
    EXPECT_TRUE(model->setData(model->index(1, TColumn::YColumn), "6", Qt::EditRole));
    EXPECT_EQ(window_->NoteLabel()->text(), "");
    EXPECT_EQ(Anchors()[1].Grid, (TPoint3{20, 12, 5}));
    EXPECT_EQ(model->data(model->index(1, TColumn::YColumn), Qt::DisplayRole).toString(), "6");
    EXPECT_EQ(model->data(model->index(1, TColumn::ZColumn), Qt::DisplayRole).toString(), "2.5");
}

// An anchor the file puts outside the room (a slip in grid units): the
// table marks the coordinate, and the others can still be typed while the
// one outside is brought in.
TEST_F(TPlanWindowTest, AnAnchorOutsideTheRoomIsMarkedAndBroughtIn)
{
    using TColumn = TAnchorTableModel::TColumn;
    std::string input = HallInput;
    input.replace(input.find("20 0 5"), 6, "30 0 5");
    Open(HallRoom, input);
    QAbstractItemModel* model = window_->AnchorTable()->model();
    const auto marked = [&](int row, int column) { return model->data(model->index(row, column), Qt::BackgroundRole).isValid(); };
    EXPECT_TRUE(marked(1, TColumn::XColumn));
    EXPECT_EQ(model->data(model->index(1, TColumn::XColumn), Qt::ToolTipRole).toString(),
              "Outside the room: x must lie within the room, from 0 to 10 m");
    EXPECT_FALSE(marked(1, TColumn::YColumn));
    EXPECT_FALSE(marked(0, TColumn::XColumn));
    // Seen too: every view takes it in with the room as it opens, and
    // again at Ctrl+0 after a zoom.
    window_->resize(1400, 900);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const auto allInSight = [&]() -> ::testing::AssertionResult {
        for (TViewSide side : ViewSides) {
            const TRoomView* view = window_->View(side);
            const QSizeF room = view->Scene().Room;
            std::vector<QPointF> seen = {{0, 0}, {room.width(), room.height()}};
            for (const TViewMarker& anchor : view->Scene().Anchors)
                seen.push_back(anchor.At);
            for (const QPointF& metres : seen)
                if (!QRectF(view->rect()).contains(view->Frame().ToPixel(metres)))
                    return ::testing::AssertionFailure() << ViewName(side).toStdString() << " leaves out ("
                                                         << metres.x() << ", " << metres.y() << ") m";
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(allInSight());
    window_->View(TViewSide::Above)->ZoomAbout({100, 100}, 3.0);
    window_->Action(TPlanAction::FitViews)->trigger();
    EXPECT_TRUE(allInSight());

    ASSERT_TRUE(model->setData(model->index(1, TColumn::YColumn), "2", Qt::EditRole))
        << window_->NoteLabel()->text().toStdString();
    EXPECT_EQ(Anchors()[1].Grid, (TPoint3{30, 4, 5}));
    EXPECT_FALSE(model->setData(model->index(1, TColumn::XColumn), "12", Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(1, TColumn::XColumn), "10", Qt::EditRole));
    EXPECT_EQ(Anchors()[1].Grid, (TPoint3{20, 4, 5}));
    EXPECT_FALSE(marked(1, TColumn::XColumn));
    EXPECT_EQ(window_->NoteLabel()->text(), "") << "the refusal before is answered";
    for (TViewSide side : ViewSides)
        EXPECT_EQ(window_->View(side)->Frame(),
                  FittedFrame(window_->View(side)->Scene().Room, QRectF(window_->View(side)->rect())))
            << "with every anchor inside, the room fills the view";
}

// Slips in the files that the plan still opens with are said as it opens
// (an error scale that turns the figures about, walls without a row of
// candidates, anchors at one place), and the second also when a change of
// the room makes it.
TEST_F(TPlanWindowTest, SlipsInTheFilesAreSaid)
{
    const struct {
        bool InRoom;  // else in Input.txt
        const char* From;
        const char* To;
        const char* Note;  // its start
    } cases[] = {
        {false, "0.02   error", "0   error", "Input.txt's error scale is 0: every value is 0"},
        {true, "height = [1.5, 3.0]", "height = [4.0, 5.0]", "Room.toml: mounts.height 4 to 5 m takes in no row"},
        {true, "spacing = 1.0\n", "spacing = 1.0\n[goal]\nmeasure = \"share\"\nthreshold = 1e-9\n",
         "Room.toml: the goal's threshold 1e-09 lies below every value a layout can have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        std::string room = HallRoom, input = HallInput;
        std::string& text = c.InRoom ? room : input;
        text.replace(text.find(c.From), std::strlen(c.From), c.To);
        Open(room, input);
        EXPECT_TRUE(window_->NoteLabel()->text().startsWith(c.Note)) << window_->NoteLabel()->text().toStdString();
    }
    // How Input.txt was read, as the runner warns of it: the first said,
    // every one of them where the note is pointed at.
    std::string input = HallInput;
    input.replace(input.find("20 12 5"), 7, "20 0 5");
    input.replace(input.find("0 12 5"), 6, "0 0 5");
    Open(HallRoom, input);
    const QString first = "Input.txt line 7: reference point 3 lies at (20, 0, 5), where reference point 2 on line 6 "
                          "lies: it adds nothing to the spread";
    EXPECT_EQ(window_->NoteLabel()->text(), first + " (and 1 more)");
    EXPECT_EQ(window_->NoteLabel()->toolTip(),
              first + "\nInput.txt line 8: reference point 4 lies at (0, 0, 5), where reference point 1 on line 5 "
                      "lies: it adds nothing to the spread");
    // Every slip counts, whichever check found it: an anchor outside the
    // room too.
    std::string outside = input;
    outside.replace(outside.find("20 0 5   north-east"), 6, "50 0 5");
    Open(HallRoom, outside);
    EXPECT_EQ(window_->NoteLabel()->text(),
              "Input.txt line 8: reference point 4 lies at (0, 0, 5), where reference point 1 on line 5 lies: it "
              "adds nothing to the spread (and 1 more)");
    EXPECT_EQ(window_->NoteLabel()->toolTip(),
              "Input.txt line 8: reference point 4 lies at (0, 0, 5), where reference point 1 on line 5 lies: it "
              "adds nothing to the spread\nInput.txt: anchor 3 lies outside the room of 10 x 6 x 3 m: see the "
              "anchors table");
    // It stands, as an answer, until the next edit.
    Open(HallRoom, input);
    ASSERT_TRUE(window_->MoveAnchor(0, {2, 2, 5}));
    EXPECT_EQ(window_->NoteLabel()->text(), "");
    Open(HallRoom, input);
    window_->Action(TPlanAction::CopyAnchors)->trigger();
    EXPECT_EQ(window_->NoteLabel()->toolTip(), "") << "the next note has none";

    // And when the Room dialog's change leaves the walls without a row.
    Open(HallRoom, HallInput);
    TRoomSettings settings = Room().Settings;
    settings.Height = std::array<double, 2>{4.0, 5.0};
    ASSERT_TRUE(window_->ChangeRoom(settings));
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("Room: mounts.height 4 to 5 m takes in no row"))
        << window_->NoteLabel()->text().toStdString();
}

// Delete takes the anchor chosen, never the row a table makes current when
// it takes the focus without a row being chosen.
// The places to hand on: every anchor's name and metres, as a spreadsheet
// pastes them.
TEST_F(TPlanWindowTest, CopyAnchorsGivesTheirPlacesInMetres)
{
    ASSERT_TRUE(window_->EditCell(1, TAnchorTableModel::NameColumn, "south\teast"));
    window_->Action(TPlanAction::CopyAnchors)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "anchor\tname\tx (m)\ty (m)\tz (m)\n"
                                                     "1\tsouth-west\t0\t0\t2.5\n"
                                                     "2\tsouth east\t10\t0\t2.5\n"
                                                     "3\tnorth-east\t10\t6\t2.5\n"
                                                     "4\tnorth-west\t0\t6\t2.5\n");
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("Copied the 4 anchors'")) << window_->NoteLabel()->text().toStdString();
    Open(HallRoom, "No anchors\n21\n0.02\n0\n");
    EXPECT_FALSE(window_->Action(TPlanAction::CopyAnchors)->isEnabled());
}

// The figures copied are the panel's, a line for each axis; with a
// baseline its figures follow.
TEST_F(TPlanWindowTest, CopyFiguresGivesThePanelsFiguresForASpreadsheet)
{
    window_->KeepBaseline();
    ASSERT_TRUE(window_->MoveAnchor(0, {4, 2, 5}));
    window_->Action(TPlanAction::CopyFigures)->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 13) << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(lines[0], window_->Figures()->GoalLabel()->text());
    EXPECT_EQ(lines[1], "axis\tmin\tmedian\tp95\tmax\tshare ≤ 0.1");
    const QTableWidget* table = window_->Figures()->Table();
    const auto baseline = FigureCells(window_->Baseline()->Figures(), nullptr);
    for (int row = 0; row < MapRowCount; ++row) {
        QStringList now{MapRowInfo(row).Word}, before{QString(MapRowInfo(row).Word) + " (baseline)"};
        for (int c = 0; c < FigureColumns; ++c) {
            now << table->item(row, c)->text().section('\n', 0, 0);
            before << baseline[std::size_t(row)][std::size_t(c)].Text;
        }
        EXPECT_EQ(lines[2 + row], now.join('\t'));
        EXPECT_EQ(lines[7 + row], before.join('\t'));
    }
    EXPECT_EQ(lines[12], "");
}

// Anchors copied from one plan paste into another; a list with a place
// that is not in the room pastes nothing and says which line.
TEST_F(TPlanWindowTest, PastedAnchorsComeFromAnotherPlanOrAreRefusedWithTheLine)
{
    window_->Action(TPlanAction::CopyAnchors)->trigger();
    Open(HallRoom, "No anchors yet\n21\n0.02\n0\n");
    window_->Action(TPlanAction::PasteAnchors)->trigger();
    EXPECT_EQ(Anchors(), HallAnchors);
    EXPECT_EQ(window_->Selected(), 0);
    EXPECT_EQ(window_->NoteLabel()->text(), "Pasted 4 anchors, numbers 1 to 4");
    EXPECT_TRUE(FiguresAreTheKernels(*window_));
    window_->Action(TPlanAction::Undo)->trigger();
    EXPECT_EQ(window_->NoteLabel()->text(), "") << "the note spoke of the step undone";
    window_->Action(TPlanAction::Redo)->trigger();
    EXPECT_EQ(Anchors(), HallAnchors);

    QGuiApplication::clipboard()->setText("door\t1\t2\t3\npost\t11\t2\t3\n");
    EXPECT_FALSE(window_->PasteAnchors());
    EXPECT_EQ(window_->NoteLabel()->text(), "Nothing pasted: line 2 (post): x must lie within the room, from 0 to 10 m");
    EXPECT_EQ(Anchors(), HallAnchors);
    EXPECT_EQ(window_->UndoStack()->count(), 1);

    // Where to add, worked out anew for the anchors pasted, leaves what the
    // paste said standing.
    window_->ShowWhereToAdd(true);
    ASSERT_TRUE(WaitFor([&] { return window_->Overlay() != nullptr; }));
    QGuiApplication::clipboard()->setText("door\t1\t2\t3\n");
    ASSERT_TRUE(window_->PasteAnchors());
    ASSERT_TRUE(WaitFor([&] { return window_->Overlay() != nullptr; }));
    EXPECT_EQ(window_->NoteLabel()->text(), "Pasted 1 anchor, number 5")
        << window_->NoteLabel()->text().toStdString();
}

// The colours chosen are those the next window opens in; the perceptual
// scale fitted to the plan it opens.
// The perceptual bar starts at the power of ten at or below the least value
// a layout can have, 2.5 x the error scale, so no decade of it stays unused.
TEST(PlanColourScaleTest, PerceptualScaleStartsBelowTheLeastValue)
{
    const struct {
        double ErrorScale, Low;
    } cases[] = {{0.02, 0.01},  {0.05, 0.1},  {0.4, 0.1}, {0.0, 0.001}, {0.004, 0.001},
                 // 0.04 / 0.4 may come out a hair below 0.1.
                 {0.04, 0.01}, {-0.04, 0.01}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PerceptualScale(c.ErrorScale).Low, c.Low) << c.ErrorScale;
}

TEST_F(TPlanWindowTest, OpensInTheColoursChosenLast)
{
    EXPECT_EQ(window_->Look().Scale.Kind, TScaleKind::MapRamp);
    emit window_->ScaleBox()->activated(1);
    Open(HallRoom, "Coarser\n21\n0.5\n1\n0 0 5\n");
    EXPECT_EQ(window_->ScaleBox()->currentIndex(), 1);
    EXPECT_EQ(window_->Look().Scale.Kind, TScaleKind::Perceptual);
    EXPECT_EQ(window_->Look().Scale.Low, PerceptualScale(0.5).Low);
    emit window_->ScaleBox()->activated(0);
    Open(HallRoom, HallInput);
    EXPECT_EQ(window_->ScaleBox()->currentIndex(), 0);
    EXPECT_EQ(window_->Look().Scale.Kind, TScaleKind::MapRamp);
}

TEST_F(TPlanWindowTest, DeleteTakesOnlyTheChosenAnchor)
{
    QTableView* table = window_->AnchorTable();
    table->selectionModel()->setCurrentIndex(table->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    EXPECT_FALSE(window_->Action(TPlanAction::DeleteAnchor)->isEnabled());
    window_->Action(TPlanAction::DeleteAnchor)->trigger();
    EXPECT_EQ(Anchors(), HallAnchors);

    table->selectRow(2);
    ASSERT_TRUE(window_->Action(TPlanAction::DeleteAnchor)->isEnabled());
    window_->Action(TPlanAction::DeleteAnchor)->trigger();
    EXPECT_EQ(Anchors(), (std::vector<TNamedAnchor>{HallAnchors[0], HallAnchors[1], HallAnchors[3]}));
    // Undone, the anchor is back and chosen again only if chosen anew.
    window_->Action(TPlanAction::Undo)->trigger();
    EXPECT_EQ(Anchors(), HallAnchors);
    table->clearSelection();
    EXPECT_FALSE(window_->Action(TPlanAction::DeleteAnchor)->isEnabled());
}

// An anchor the window adds is named after its row, as a pasted one is,
// so that "anchor 1" means one anchor.
TEST_F(TPlanWindowTest, AddedAnchorsAreNamedAfterTheirNumber)
{
    Open(HallRoom, std::string(HallInput).replace(std::string(HallInput).find("north-west"), 10, "anchor 1"));
    window_->Action(TPlanAction::AddAnchor)->trigger();
    window_->Action(TPlanAction::DuplicateAnchor)->trigger();
    window_->Action(TPlanAction::AddAnchor)->trigger();
    window_->Select(0);
    window_->Action(TPlanAction::DuplicateAnchor)->trigger();
    std::vector<std::string> names;
    for (const TNamedAnchor& anchor : Anchors())
        names.push_back(anchor.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"south-west", "south-west (copy)", "south-east", "north-east",
                                               "anchor 1", "anchor 5", "anchor 6", "anchor 7"}));
}

TEST_F(TPlanWindowTest, SavedFilesReadBackBitForBit)
{
    using TColumn = TAnchorTableModel::TColumn;
    ASSERT_TRUE(window_->EditCell(0, TColumn::XColumn, "3.3"));  // 6.6 grid units
    ASSERT_TRUE(window_->EditCell(1, TColumn::YColumn, "0.123456789"));
    ASSERT_TRUE(window_->EditCell(2, TColumn::NameColumn, "Nordost – oben, 2 m"));
    ASSERT_TRUE(window_->DeleteAnchor(3));
    window_->SetSlices({4, 5, 6});
    ASSERT_TRUE(window_->AddAnchor());
    ASSERT_TRUE(window_->isWindowModified());

    window_->Action(TPlanAction::Save)->trigger();
    EXPECT_FALSE(window_->isWindowModified());
    const TInputReading read = ReadInputFile("Input.txt");
    ASSERT_EQ(read.Failure, nullptr);
    EXPECT_TRUE(SameInput(read.Input, Input()));
    EXPECT_EQ(read.Input.Title, "Test hall: four anchors");
    EXPECT_EQ(read.Input.Tail, "# a note after the points\n");
    EXPECT_EQ(PointName(read.Input.Points[2]), "Nordost – oben, 2 m");
    EXPECT_EQ(read.Input.Points[1].Rest.Text, "      south-east") << "a line not renamed keeps its blanks";
    EXPECT_EQ(FileText("Room.toml"), HallRoom);
    // What is saved is what the window showed: its figures are the file's.
    const TOutcome<TRegionValues> saved = TRegionValues::Compute(Room(), read.Input);
    ASSERT_TRUE(saved.Ok());
    EXPECT_TRUE(SameFigures(window_->Document()->Figures()[RowXYZ], FiguresOfRow(saved.Value(), RowXYZ, 0.1)));
    // "Saved" goes with the next edit, as the title's '*' comes back.
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("Saved ")) << window_->NoteLabel()->text().toStdString();
    ASSERT_TRUE(window_->EditCell(0, TColumn::NameColumn, "renamed after saving"));
    EXPECT_EQ(window_->NoteLabel()->text(), "") << window_->NoteLabel()->text().toStdString();

    // A room without its Input.txt opens with no anchors, unsaved; Save
    // writes one that reads back.
    window_.reset();
    fs::remove("Input.txt");
    window_ = std::make_unique<TPlanWindow>(Folder());
    ASSERT_NE(window_->Document(), nullptr);
    EXPECT_TRUE(window_->isWindowModified());
    EXPECT_EQ(window_->Document()->Layout().AnchorCount(), 0);
    ASSERT_TRUE(window_->Save());
    const TInputReading fresh = ReadInputFile("Input.txt");
    ASSERT_EQ(fresh.Failure, nullptr);
    EXPECT_TRUE(SameInput(fresh.Input, Input()));
    EXPECT_EQ(fresh.Input.GridSize, 21);
}

TEST(RecentFoldersTest, NewestFirstOnceAndAtMostEight)
{
    const struct {
        QStringList Before;
        QString Folder;
        QStringList After;
    } cases[] = {
        {{}, "/a", {"/a"}},
        {{"/a", "/b"}, "/b", {"/b", "/a"}},
        {{"/a", "/b"}, "/b/./", {"/b", "/a"}},  // the same folder written otherwise
        {{"/a", "", "/b"}, "/c", {"/c", "/a", "/b"}},
        {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}, "/9", {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithRecentFolder(c.Before, c.Folder), c.After) << c.Folder.toStdString();
}

// File > Open recent: the plans opened and saved as, newest first; one no
// longer there is shown but not offered; an entry opens its plan.
TEST_F(TPlanWindowTest, OpenRecentOffersThePlansOpenedLast)
{
    TRecentFolders(QStringLiteral("axismap-plan")).Forget();
    auto entries = [&] {
        emit window_->RecentMenu()->aboutToShow();
        QStringList texts;
        for (QAction* action : window_->RecentMenu()->actions())
            if (!action->isSeparator())
                texts << action->text() + (action->isEnabled() ? "" : " [off]");
        return texts;
    };
    EXPECT_EQ(entries(), (QStringList{"No folder opened yet [off]", "&Clear the list [off]"}));
    Open(HallRoom, HallInput);
    const QString variant = Folder() + "/R&D hall";
    ASSERT_TRUE(window_->SaveAs(variant));
    EXPECT_EQ(entries(), (QStringList{"&1 " + Folder() + "/R&&D hall", "&2 " + Folder(), "&Clear the list"}));

    window_->RecentMenu()->actions()[1]->trigger();
    EXPECT_EQ(window_->Document()->Folder(), Folder());
    EXPECT_EQ(entries(), (QStringList{"&1 " + Folder(), "&2 " + Folder() + "/R&&D hall", "&Clear the list"}));

    fs::remove_all(scratch_.Path() / "R&D hall");
    EXPECT_EQ(entries()[1], "&2 " + Folder() + "/R&&D hall (no plan there now) [off]");

    // Without a plan, the start page offers those still there.
    fs::create_directory("empty");
    TPlanWindow start(Folder() + "/empty");
    ASSERT_EQ(start.Document(), nullptr);
    const QList<QPushButton*> offered = start.StartRecent()->findChildren<QPushButton*>();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0]->text(), QString::fromStdString(scratch_.Path().filename().string()));
    offered[0]->click();
    ASSERT_NE(start.Document(), nullptr);
    EXPECT_EQ(start.Document()->Folder(), Folder());

    window_->RecentMenu()->actions().back()->trigger();
    EXPECT_EQ(entries(), (QStringList{"No folder opened yet [off]", "&Clear the list [off]"}));
}

// The keys the README and the manual page give, each on its action (a
// key of the platform's own table, as Save as has, may be none without a
// desktop), and no key on two actions.
TEST_F(TPlanWindowTest, EveryActionHasTheKeyTheManualGives)
{
    const struct {
        TPlanAction Action;
        const char* Keys;
    } cases[] = {
        {TPlanAction::NewPlan, "Ctrl+N"},         {TPlanAction::Open, "Ctrl+O"},
        {TPlanAction::Save, "Ctrl+S"},            {TPlanAction::SaveAs, "Ctrl+Shift+S"},
        {TPlanAction::WriteResults, "Ctrl+R"},    {TPlanAction::ViewResults, "Ctrl+Shift+R"},
        {TPlanAction::ExportPicture, "Ctrl+E"},
        {TPlanAction::Quit, "Ctrl+Q"},            {TPlanAction::Undo, "Ctrl+Z"},
        {TPlanAction::Redo, "Ctrl+Shift+Z"},      {TPlanAction::Redo, "Ctrl+Y"},
        {TPlanAction::AddAnchor, "Ins"},          {TPlanAction::DuplicateAnchor, "Ctrl+D"},
        {TPlanAction::DeleteAnchor, "Del"},       {TPlanAction::CopyAnchors, "Ctrl+Shift+C"},
        {TPlanAction::PasteAnchors, "Ctrl+Shift+V"},
        {TPlanAction::FitViews, "Ctrl+0"},        {TPlanAction::DifferenceMap, "Ctrl+Shift+D"},
        {TPlanAction::KeepBaseline, "Ctrl+Shift+B"}, {TPlanAction::WhereToAdd, "Ctrl+Shift+A"},
        {TPlanAction::AddBest, "Ctrl+B"},         {TPlanAction::Improve, "Ctrl+I"},
        {TPlanAction::Weakest, "Ctrl+K"},         {TPlanAction::KeysHelp, "F1"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(window_->Action(c.Action)->shortcuts().contains(QKeySequence(QString::fromLatin1(c.Keys))))
            << c.Keys << " is not on action " << int(c.Action);
    // Help > Keys and mouse lists them all, with what the views do.
    QString title, help;
    window_->ShowHelp = [&](const QString& t, const QString& text) {
        title = t;
        help = text;
    };
    window_->Action(TPlanAction::KeysHelp)->trigger();
    EXPECT_EQ(title, "Keys and mouse");
    for (const auto& c : cases)
        EXPECT_TRUE(help.contains(QKeySequence(QString::fromLatin1(c.Keys)).toString(QKeySequence::NativeText)))
            << c.Keys;
    for (const char* action : {"Save as", "Copy the anchors' places in metres", "Undo", "Where to add"})
        EXPECT_TRUE(help.contains(QString(action).toHtmlEscaped())) << action;
    EXPECT_TRUE(help.contains("Shift while dragging"));
    window_->Action(TPlanAction::About)->trigger();
    EXPECT_EQ(title, "About axismap-plan");
    EXPECT_TRUE(help.contains(QString("axismap-plan ") + AXISMAP_VERSION));

    std::map<QString, int> actionOfKey;
    for (int a = 0; a < PlanActionCount; ++a)
        for (const QKeySequence& keys : window_->Action(TPlanAction(a))->shortcuts()) {
            const auto [at, fresh] = actionOfKey.emplace(keys.toString(), a);
            EXPECT_TRUE(fresh) << keys.toString().toStdString() << " is on actions " << at->second << " and " << a;
        }
}

// Tab keeps to the anchors' table's cells; Ctrl+Tab leaves it, both ways,
// as Help > Keys and mouse says.
TEST_F(TPlanWindowTest, CtrlTabLeavesTheAnchorTable)
{
    QString help;
    window_->ShowHelp = [&](const QString&, const QString& text) { help = text; };
    window_->Action(TPlanAction::KeysHelp)->trigger();
    EXPECT_TRUE(help.contains("Ctrl+Tab, Ctrl+Shift+Tab")) << help.toStdString();

    window_->show();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTableView* table = window_->AnchorTable();
    const struct {
        Qt::KeyboardModifiers Modifiers;
        bool Leaves;
    } cases[] = {{Qt::NoModifier, false}, {Qt::ShiftModifier, false},
                 {Qt::ControlModifier, true}, {Qt::ControlModifier | Qt::ShiftModifier, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Modifiers));
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 1));
        ASSERT_EQ(QApplication::focusWidget(), table);
        QTest::keyClick(table, c.Modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, c.Modifiers);
        EXPECT_EQ(QApplication::focusWidget() != table, c.Leaves);
        if (c.Modifiers == Qt::ControlModifier) {
            auto* next = qobject_cast<QPushButton*>(QApplication::focusWidget());
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->text(), "Add");
        }
    }
}

// Save as: a variant of the plan in a folder of its own, for compare, with
// the window going on there and the plan it came from left as saved.
TEST_F(TPlanWindowTest, SaveAsGoesOnInTheNewFolder)
{
    window_->show();
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::NameColumn, "moved along"));
    ASSERT_TRUE(window_->MoveAnchor(0, {4, 0, 5}));
    const fs::path variant = scratch_.Path() / "variants" / "hall 2";
    const QString variantFolder = QString::fromStdString(variant.string());
    window_->AskSaveFolder = [&] { return variantFolder; };
    window_->AskReplacePlan = [](const QString&) {
        ADD_FAILURE() << "asked to replace in a new folder";
        return false;
    };
    window_->Action(TPlanAction::SaveAs)->trigger();
    ASSERT_EQ(window_->Document()->Folder(), variantFolder) << window_->NoteLabel()->text().toStdString();
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_EQ(window_->windowTitle(), "hall 2[*] — axismap-plan");
    EXPECT_EQ(window_->NoteLabel()->text(), "Saved " + variantFolder + "/Input.txt and " + variantFolder + "/Room.toml");
    EXPECT_EQ(fs::current_path(), variant) << "Write results runs in the folder of the plan";
    EXPECT_EQ(FileText((scratch_.Path() / "Input.txt").string()), HallInput) << "the plan it came from is untouched";
    EXPECT_EQ(FileText((variant / "Room.toml").string()), HallRoom) << "a room as read goes along, comments and all";
    const TInputReading read = ReadInputFile((variant / "Input.txt").string());
    ASSERT_EQ(read.Failure, nullptr);
    EXPECT_TRUE(SameInput(read.Input, Input()));
    EXPECT_EQ(PointName(read.Input.Points[0]), "moved along");

    // From now on Save writes there, and the window watches there.
    ASSERT_TRUE(window_->EditCell(1, TAnchorTableModel::NameColumn, "second"));
    ASSERT_TRUE(window_->Save());
    EXPECT_NE(FileText((variant / "Input.txt").string()).find("second"), std::string::npos);
    EXPECT_EQ(FileText((scratch_.Path() / "Input.txt").string()), HallInput);
    std::string moved = FileText((variant / "Input.txt").string());
    moved.replace(moved.find("20 12 5"), 7, "10 12 5");
    TScratchFolder::WriteFile((variant / "Input.txt").string(), moved);
    ASSERT_TRUE(WaitFor([&] { return Anchors()[2].Grid == TPoint3{10, 12, 5}; }, 20000));

    // A room changed in the window is written as it is now.
    TRoomSettings settings = Room().Settings;
    settings.GoalMeasure = TMeasure::Worst;
    ASSERT_TRUE(window_->ChangeRoom(settings));
    const fs::path third = scratch_.Path() / "hall 3";
    ASSERT_TRUE(window_->SaveAs(QString::fromStdString(third.string())));
    const TOutcome<TRoom> room = ReadRoomFile((third / "Room.toml").string());
    ASSERT_TRUE(room.Ok()) << room.Why();
    EXPECT_TRUE(room.Value().Settings == settings);

    // A folder that holds a plan is replaced only when asked to; the window
    // stays where it was when not.
    ASSERT_TRUE(window_->EditCell(3, TAnchorTableModel::NameColumn, "fourth"));
    QString askedAbout;
    bool replace = false;
    window_->AskReplacePlan = [&](const QString& folder) {
        askedAbout = folder;
        return replace;
    };
    EXPECT_FALSE(window_->SaveAs(variantFolder));
    EXPECT_EQ(askedAbout, variantFolder);
    EXPECT_EQ(FileText((variant / "Input.txt").string()), moved);
    EXPECT_EQ(window_->Document()->Folder(), QString::fromStdString(third.string()));
    EXPECT_TRUE(window_->isWindowModified());
    replace = true;
    EXPECT_TRUE(window_->SaveAs(variantFolder));
    EXPECT_NE(FileText((variant / "Input.txt").string()).find("fourth"), std::string::npos);
    EXPECT_EQ(window_->Document()->Folder(), variantFolder);
    // The window's own question names its button for what it does, with
    // Cancel the default.
    const auto askReplace = std::exchange(window_->AskReplacePlan, nullptr);
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (const QAbstractButton* button : box->buttons())
            buttons << button->text();
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(window_->SaveAs(QString::fromStdString(third.string())));
    EXPECT_TRUE(buttons.contains("&Replace")) << buttons.join(", ").toStdString();
    window_->AskReplacePlan = askReplace;

    // The dialog offers a new folder beside the plan's; a name typed
    // without a path lies there too.
    auto answer = [](const QString& typed) {
        QTimer::singleShot(0, [typed] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* line = dialog->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            if (!typed.isEmpty())
                line->setText(typed);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        });
    };
    answer("");
    EXPECT_EQ(AskSaveAsFolder(window_.get(), variantFolder), variantFolder.chopped(1) + "3");
    answer("hall 9");
    EXPECT_EQ(AskSaveAsFolder(window_.get(), variantFolder), Folder() + "/variants/hall 9");
    answer(Folder() + "/elsewhere");
    EXPECT_EQ(AskSaveAsFolder(window_.get(), variantFolder), Folder() + "/elsewhere");

    // The folder offered is a new one beside the plan's, counting on.
    EXPECT_EQ(NextVariantFolder(variantFolder), variantFolder.chopped(1) + "3");
    fs::create_directory(scratch_.Path() / "hall 4");
    EXPECT_EQ(NextVariantFolder(QString::fromStdString(third.string())), Folder() + "/hall 5");
    EXPECT_EQ(NextVariantFolder(Folder() + "/plan/"), Folder() + "/plan-2");
    EXPECT_EQ(NextVariantFolder(Folder() + "/room 12b"), Folder() + "/room 12b-2");
    EXPECT_EQ(NextVariantFolder(Folder() + "/wh-2"), Folder() + "/wh-3");
    EXPECT_EQ(NextVariantFolder(Folder() + "/hall_7"), Folder() + "/hall_8");

    // Its own folder is a plain save; a folder that cannot be made is
    // refused with the plan still unsaved where it was.
    ASSERT_TRUE(window_->EditCell(3, TAnchorTableModel::NameColumn, "fifth"));
    askedAbout.clear();
    EXPECT_TRUE(window_->SaveAs(variantFolder + "/."));
    EXPECT_TRUE(askedAbout.isEmpty());
    EXPECT_NE(FileText((variant / "Input.txt").string()).find("fifth"), std::string::npos);
    ASSERT_TRUE(window_->EditCell(3, TAnchorTableModel::NameColumn, "sixth"));
    EXPECT_FALSE(window_->SaveAs(variantFolder + "/Input.txt/below"));
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("Not saved: ")) << window_->NoteLabel()->text().toStdString();
    EXPECT_EQ(window_->Document()->Folder(), variantFolder);
    EXPECT_TRUE(window_->isWindowModified());
}

TEST_F(TPlanWindowTest, TheBaselineShowsEachChangeAndTheDifferenceMap)
{
    window_->KeepBaseline();
    ASSERT_NE(window_->Baseline(), nullptr);
    // A copy, because the document's figures change with the edit below; `now` further down is a
    // reference to the changed ones.
    const TRowFigures before = window_->Document()->Figures();
    const std::vector<TNamedAnchor> kept = Anchors();
    // Moves the south-west anchor from x 0 to 10 grid units, the middle of the wall, far enough
    // for figures to change.
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::XColumn, "5"));
    ASSERT_TRUE(FiguresAreTheKernels(*window_));
    EXPECT_TRUE(window_->Figures()->GoalLabel()->text().contains("(baseline "));
    // The baseline has its own anchors and figures, which the edit must leave alone.
    EXPECT_EQ(window_->Baseline()->Anchors(), kept);
    for (int row = 0; row < MapRowCount; ++row)
        EXPECT_TRUE(SameFigures(window_->Baseline()->Figures()[std::size_t(row)], before[std::size_t(row)]));

    // Each figure that changed is coloured by which way it went.
    const TRowFigures& now = window_->Document()->Figures();
    for (int row = 0; row < MapRowCount; ++row) {
        // Column 2 holds the P95 figure.
        const QTableWidgetItem* p95 = window_->Figures()->Table()->item(row, 2);
        const double was = before[std::size_t(row)].Values.P95, is = now[std::size_t(row)].Values.P95;
        const QColor colour = p95->foreground().color();
        // A smaller error is an improvement and turns green, a larger one red. The colours'
        // channels are compared and not exact shades. An unchanged figure has no second line for
        // its difference.
        if (is < was)
            EXPECT_GT(colour.green(), colour.red()) << MapRowInfo(row).Word;
        else if (is > was)
            EXPECT_GT(colour.red(), colour.green()) << MapRowInfo(row).Word;
        else
            EXPECT_FALSE(p95->text().contains('\n'));
    }

    // The difference map: now less the baseline, on its own scale.
    TPlanLook look = window_->Look();
    look.Difference = true;
    window_->SetLook(look);
    EXPECT_EQ(window_->ScaleBar()->Scale().Kind, TScaleKind::Difference);
    const TViewScene scene = window_->View(TViewSide::Above)->Scene();
    const int k = window_->Slices()[2];
    // The edit changed one position and nothing else, so the present input with the old positions
    // put back is the baseline's input.
    TInput baselineInput = Input();
    for (std::size_t a = 0; a < kept.size(); ++a)
        baselineInput.Points[a].Pos = kept[a].Grid;
    const TOutcome<TRegionValues> nowValues = TRegionValues::Compute(Room(), Input());
    const TOutcome<TRegionValues> wasValues = TRegionValues::Compute(Room(), baselineInput);
    std::vector<double> nowRow, wasRow;
    // One value for each grid point of the region, for the row that the views show.
    nowValues.Value().RowValues(look.Row, nowRow);
    wasValues.Value().RowValues(look.Row, wasRow);
    const TGridBox& region = Room().Region;
    for (const auto& [i, j] : {std::pair{0, 0}, std::pair{10, 6}, std::pair{20, 12}, std::pair{3, 9}}) {
        // x runs slowest and z fastest. With 13 points in y and 7 in z, (10, 6) at height k is (10
        // * 13 + 6) * 7 + k = 952 + k. The hall's region starts at 0 on each axis, so no offset is
        // needed.
        const std::size_t p = (std::size_t(i) * std::size_t(region.Depth()) + std::size_t(j)) *
                                  std::size_t(region.Height()) + std::size_t(k);
        // Picture rows run downwards and y upwards: j = 12 is row 0 and j = 0 is row 12.
        const QRgb shown = scene.Map.pixel(i, int(region.High(1)) - j);
        // pixel() returns an opaque colour, so the alpha bits are set on the expected side as
        // well.
        EXPECT_EQ(shown, DifferenceScale().Colour(nowRow[p] - wasRow[p]) | 0xFF000000u) << i << " " << j;
    }

    // Let go, the views show the map again.
    window_->ClearBaseline();
    EXPECT_EQ(window_->Baseline(), nullptr);
    // Without a baseline there is nothing to subtract, so letting it go also switches the
    // difference look off.
    EXPECT_FALSE(window_->Look().Difference);
    EXPECT_FALSE(window_->Figures()->GoalLabel()->text().contains("baseline"));
}

// Another plan of the same room (a variant saved with Save as) as the
// baseline: its figures over this plan's region, the kernel's for its
// layout; a plan of another room is refused.
TEST_F(TPlanWindowTest, ABaselineFromAnotherPlanOfTheRoom)
{
    std::string variantInput = HallInput;
    variantInput.replace(variantInput.find("20 12 5"), 7, "10 12 5");
    fs::create_directory("variant");
    TScratchFolder::WriteFile("variant/Room.toml", HallRoom);
    TScratchFolder::WriteFile("variant/Input.txt", variantInput);
    const QString variant = Folder() + "/variant";
    window_->AskBaselineFolder = [&] { return variant; };
    window_->Action(TPlanAction::BaselineFromPlan)->trigger();
    ASSERT_NE(window_->Baseline(), nullptr) << window_->NoteLabel()->text().toStdString();
    EXPECT_EQ(window_->NoteLabel()->text(),
              "Baseline: the plan in " + variant + " (4 anchors), over this plan's region and goal");
    const TOutcome<TRegionValues> theirs = TRegionValues::Compute(Room(), ReadInputFile("variant/Input.txt").Input);
    ASSERT_TRUE(theirs.Ok());
    for (int row = 0; row < MapRowCount; ++row)
        EXPECT_TRUE(SameFigures(window_->Baseline()->Figures()[std::size_t(row)],
                                FiguresOfRow(theirs.Value(), row, Room().Goal.Threshold)))
            << MapRowInfo(row).Word;
    EXPECT_TRUE(FiguresAreTheKernels(*window_));
    EXPECT_EQ(Anchors(), HallAnchors) << "the plan itself is as it was";

    // Another error scale is said; another room, or no plan, is refused
    // and the baseline stays.
    std::string scaled = variantInput;
    scaled.replace(scaled.find("0.02"), 4, "0.05");
    TScratchFolder::WriteFile("variant/Input.txt", scaled);
    ASSERT_TRUE(window_->BaselineFrom(variant));
    EXPECT_TRUE(window_->NoteLabel()->text().endsWith("; its error scale is 0.05, this plan's 0.02"))
        << window_->NoteLabel()->text().toStdString();
    const TBaseline* kept = window_->Baseline();
    std::string wider = HallRoom;
    wider.replace(wider.find("10.0, 6.0"), 9, "12.0, 6.0");
    TScratchFolder::WriteFile("variant/Room.toml", wider);
    EXPECT_FALSE(window_->BaselineFrom(variant));
    EXPECT_EQ(window_->NoteLabel()->text(), "No baseline: the room in " + variant +
                                                " is 12 x 6 x 3 m at 0.5 m per grid unit, this plan's 10 x 6 x 3 m "
                                                "at 0.5");
    fs::create_directory("empty");
    EXPECT_FALSE(window_->BaselineFrom(Folder() + "/empty"));
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("No baseline: ")) << window_->NoteLabel()->text().toStdString();
    EXPECT_EQ(window_->Baseline(), kept);
}

// A note wider than its place in the status bar is drawn cut short in the
// middle, so that both ends stay readable; its text stays whole.
TEST_F(TPlanWindowTest, ALongNoteIsCutShortInTheMiddle)
{
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const QString folder = Folder() + "/" + QString(120, 'v') + "/variant";
    EXPECT_FALSE(window_->BaselineFrom(folder));
    QCoreApplication::processEvents();
    const TElidedLabel& note = *window_->NoteLabel();
    ASSERT_TRUE(note.text().startsWith("No baseline: ")) << note.text().toStdString();
    EXPECT_TRUE(note.text().contains(folder));
    const QString shown = note.Shown();
    EXPECT_NE(shown, note.text());
    EXPECT_TRUE(shown.startsWith("No baseline: ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(shown.back(), note.text().back());
    EXPECT_LE(note.fontMetrics().horizontalAdvance(shown), note.contentsRect().width());
    window_->SetSlices({1, 1, 1});
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::NameColumn, "short"));
    window_->KeepBaseline();
    EXPECT_EQ(note.Shown(), note.text()) << "a note that fits is drawn whole";
}

TEST_F(TPlanWindowTest, AddBestAnchorIsTheCommandLinesChoice)
{
    const TOutcome<TSuggestResult> engine = Suggest(Room(), Input(), {.Add = 1});
    ASSERT_TRUE(engine.Ok());
    const TPoint3 chosen = engine.Value().Choices.front().Candidate.Grid;

    // As the command line chooses for the saved folder.
    QProcess planner;
    planner.start(QStringLiteral(AXISMAP_PLANNER), {"suggest", "--add", "1", "--write", "chosen.txt", Folder()});
    ASSERT_TRUE(planner.waitForFinished(120000));
    ASSERT_EQ(planner.exitCode(), 0) << planner.readAllStandardError().toStdString();
    const TInputReading written = ReadInputFile("chosen.txt");
    ASSERT_EQ(written.Failure, nullptr);
    ASSERT_EQ(written.Input.Points.size(), 5u);
    EXPECT_EQ(written.Input.Points.back().Pos, chosen);

    // The overlay rings the same candidate.
    window_->ShowWhereToAdd(true);
    window_->WaitForWork();
    ASSERT_NE(window_->Overlay(), nullptr);
    EXPECT_EQ(window_->Overlay()->Candidates[std::size_t(window_->Overlay()->Best)].Grid, chosen);
    EXPECT_FALSE(window_->View(TViewSide::Above)->Scene().Spots.empty());

    window_->Action(TPlanAction::AddBest)->trigger();
    EXPECT_TRUE(window_->WorkRunning());
    window_->WaitForWork();
    ASSERT_EQ(Anchors().size(), 5u);
    EXPECT_EQ(Anchors().back(), (TNamedAnchor{"suggested 1", chosen}));
    EXPECT_TRUE(FiguresAreTheKernels(*window_));
    EXPECT_EQ(window_->UndoStack()->count(), 1);
    // The overlay follows the new layout, and what was added stays said
    // over it until the next edit.
    window_->WaitForWork();
    ASSERT_NE(window_->Overlay(), nullptr);
    const TOutcome<TSuggestResult> next = Suggest(Room(), Input(), {.Add = 1});
    EXPECT_EQ(window_->Overlay()->Candidates[std::size_t(window_->Overlay()->Best)].Grid,
              next.Value().Choices.front().Candidate.Grid);
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("Added suggested 1 at ")) << window_->NoteLabel()->text().toStdString();
    window_->Action(TPlanAction::Undo)->trigger();
    EXPECT_EQ(Anchors(), HallAnchors);
    window_->WaitForWork();
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("Where to add")) << window_->NoteLabel()->text().toStdString();
}

TEST_F(TPlanWindowTest, ImproveAndWeakestAnchorAreTheEngines)
{
    const TOutcome<TImproveResult> improved = Improve(Room(), Input(), {});
    ASSERT_TRUE(improved.Ok());
    ASSERT_FALSE(improved.Value().Moves.empty());
    window_->ImproveLayout();
    window_->WaitForWork();
    for (std::size_t a = 0; a < HallAnchors.size(); ++a)
        EXPECT_EQ(Anchors()[a].Grid, improved.Value().Anchors[a]);
    EXPECT_EQ(window_->UndoStack()->count(), 1) << "every move of Improve is one step";
    EXPECT_TRUE(FiguresAreTheKernels(*window_));

    const TOutcome<TRobustResult> robust = Robust(Room(), Input());
    ASSERT_TRUE(robust.Ok());
    window_->FindWeakestAnchor();
    window_->WaitForWork();
    EXPECT_EQ(window_->Weakest(), robust.Value().Rows.front().Anchor);
    EXPECT_EQ(window_->Selected(), window_->Weakest());
    const TViewScene scene = window_->View(TViewSide::Front)->Scene();
    EXPECT_TRUE(scene.Anchors[std::size_t(window_->Weakest())].Weakest);
    // The table gives every anchor's loss, as robust does.
    const QAbstractItemModel* table = window_->AnchorTable()->model();
    ASSERT_EQ(table->columnCount(), TAnchorTableModel::ColumnCount + 1);
    EXPECT_EQ(table->headerData(TAnchorTableModel::WithoutColumn, Qt::Horizontal).toString(), "without it");
    for (const TRobustRow& row : robust.Value().Rows)
        EXPECT_EQ(table->index(row.Anchor, TAnchorTableModel::WithoutColumn).data().toString().toStdString(),
                  ScoreText(row.Score));
    EXPECT_FALSE(table->flags(table->index(0, TAnchorTableModel::WithoutColumn)) & Qt::ItemIsEditable);

    // Marked for this layout only, and said of it only.
    ASSERT_TRUE(window_->NoteLabel()->text().startsWith("Weakest anchor: "));
    window_->Action(TPlanAction::Undo)->trigger();
    EXPECT_EQ(Anchors(), HallAnchors);
    EXPECT_EQ(window_->Weakest(), -1);
    EXPECT_EQ(window_->NoteLabel()->text(), "");
    EXPECT_EQ(table->columnCount(), TAnchorTableModel::ColumnCount);
}

// Typing into the table while it shows the losses: the first edit lets
// them go, and Tab still goes on to the next cell, whose edit is taken.
TEST_F(TPlanWindowTest, TheTableTypesOnWhenItsLossesGo)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.startsWith("QAbstractItemView"))
            warnings << text;
    });
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->FindWeakestAnchor();
    window_->WaitForWork();
    QTableView* table = window_->AnchorTable();
    ASSERT_EQ(table->model()->columnCount(), TAnchorTableModel::ColumnCount + 1);
    table->setCurrentIndex(table->model()->index(0, TAnchorTableModel::XColumn));
    table->edit(table->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("1.5");
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "Tab opens the next cell";
    editor->setText("2");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    qInstallMessageHandler(before);
    EXPECT_EQ(Anchors()[0].Grid, (TPoint3{3, 4, 5}));
    EXPECT_EQ(table->model()->columnCount(), TAnchorTableModel::ColumnCount);
    EXPECT_EQ(warnings, QStringList{});
}

// Anchors already mounted stay where they are, as with improve --keep;
// the choice is offered again next time.
TEST_F(TPlanWindowTest, ImproveKeepsTheAnchorsChosenAsTheCommandLineDoes)
{
    const TOutcome<TImproveResult> improved = Improve(Room(), Input(), {.Kept = {0, 2}});
    ASSERT_TRUE(improved.Ok());
    ASSERT_FALSE(improved.Value().Moves.empty());
    std::vector<int> offered = {9};
    std::optional<std::vector<int>> answer = std::vector<int>{0, 2};
    window_->AskKept = [&](const std::vector<int>& kept) {
        offered = kept;
        return answer;
    };
    window_->Action(TPlanAction::Improve)->trigger();
    window_->WaitForWork();
    EXPECT_EQ(offered, std::vector<int>{});
    EXPECT_EQ(Anchors()[0], HallAnchors[0]);
    EXPECT_EQ(Anchors()[2], HallAnchors[2]);
    for (std::size_t a = 0; a < HallAnchors.size(); ++a)
        EXPECT_EQ(Anchors()[a].Grid, improved.Value().Anchors[a]);
    EXPECT_TRUE(window_->NoteLabel()->text().endsWith("; anchors 1 and 3 kept where they are"))
        << window_->NoteLabel()->text().toStdString();
    ASSERT_EQ(window_->UndoStack()->count(), 1);

    // The choice follows the anchors, not the rows: south-east deleted,
    // north-east is the second row.
    answer = std::nullopt;
    window_->Action(TPlanAction::Improve)->trigger();
    EXPECT_FALSE(window_->WorkRunning()) << "cancelled, nothing is done";
    EXPECT_EQ(offered, (std::vector<int>{0, 2}));
    ASSERT_TRUE(window_->DeleteAnchor(1));
    window_->Action(TPlanAction::Improve)->trigger();
    EXPECT_EQ(offered, (std::vector<int>{0, 1}));
    // A kept anchor renamed is still the one mounted there.
    ASSERT_TRUE(window_->EditCell(1, TAnchorTableModel::NameColumn, "NE post"));
    window_->Action(TPlanAction::Improve)->trigger();
    EXPECT_EQ(offered, (std::vector<int>{0, 1}));
    answer = std::vector<int>{0, 1, 2};
    window_->Action(TPlanAction::Improve)->trigger();
    EXPECT_FALSE(window_->WorkRunning()) << "no search for what may not move";
    EXPECT_EQ(window_->NoteLabel()->text(), "Nothing to move: every anchor is kept where it is");
    EXPECT_EQ(window_->UndoStack()->count(), 3) << "Improve, the delete and the rename";
}

// The dialog lists every anchor, those kept last checked, and gives back
// the ones checked.
TEST(ImproveDialogTest, GivesTheAnchorsChecked)
{
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* list = QApplication::activeModalWidget()->findChild<QListWidget*>();
        for (int a = 0; a < list->count(); ++a)
            shown << list->item(a)->text() + (list->item(a)->checkState() == Qt::Checked ? " [x]" : "");
        list->item(0)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Unchecked);
        // Return in the list is Improve.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
    });
    const std::optional<std::vector<int>> kept =
        AskAnchorsToKeep(nullptr, "XYZ p95", {"door: 0 m, 0 m, 2 m", "post", "ceiling"}, {1, 2});
    EXPECT_EQ(shown, (QStringList{"1  door: 0 m, 0 m, 2 m", "2  post [x]", "3  ceiling [x]"}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, (std::vector<int>{0, 1}));
}

// One anchor alone gives 99.9999 wherever it is: Improve finds no move
// and says why.
TEST_F(TPlanWindowTest, ImproveOnOneAnchorSaysWhyNoMoveHelps)
{
    Open(HallRoom, "One anchor\n21\n0.02\n1\n0 0 5   alone\n");
    window_->Action(TPlanAction::Improve)->trigger();
    window_->WaitForWork();
    EXPECT_EQ(window_->NoteLabel()->text(),
              "No single move improves XYZ p95: one anchor alone gives 99.9999 everywhere, wherever it is");
    EXPECT_EQ(window_->UndoStack()->count(), 0);
}

// A hall with thousands of candidates, where one round of Improve takes
// many seconds.
TEST_F(TPlanWindowTest, CancellingImproveLeavesTheLayoutAndTheWindowLive)
{
    Open("[room]\nsize = [40.0, 40.0, 10.0]\nstep = 0.5\n[mounts]\nsurfaces = [\"walls\", \"ceiling\", \"inside\"]\n"
         "spacing = 1.0\n",
         "Big hall\n81\n0.02\n4\n0 0 10\n80 0 20\n80 80 10\n0 80 20\n");
    window_->show();
    const std::vector<TNamedAnchor> before = Anchors();
    window_->Action(TPlanAction::Improve)->trigger();
    ASSERT_TRUE(window_->WorkRunning());
    EXPECT_TRUE(window_->Progress()->isVisibleTo(window_.get()));
    EXPECT_EQ(window_->Progress()->format(), "Improving the layout, pass 1: %p %") << "counted in passes from the first";
    EXPECT_TRUE(window_->CancelButton()->isVisibleTo(window_.get()));
    // Edits wait; looking does not.
    EXPECT_FALSE(window_->Action(TPlanAction::AddAnchor)->isEnabled());
    EXPECT_FALSE(window_->EditCell(0, TAnchorTableModel::XColumn, "3"));
    EXPECT_FALSE(window_->AddAnchor());
    for (int k = 0; k < 5; ++k) {
        window_->SetSlices({10, 20, k});
        QCoreApplication::processEvents();
        EXPECT_TRUE(window_->View(TViewSide::Above)->Scene().Title.contains(QString("z = %1 m").arg(k * 0.5)));
    }
    TPlanLook look = window_->Look();
    look.Row = RowX;
    window_->SetLook(look);
    EXPECT_EQ(window_->RowBox()->currentIndex(), int(RowX));
    ASSERT_TRUE(window_->WorkRunning()) << "the round ended before it could be cancelled";

    QTest::mouseClick(window_->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(window_->WorkRunning());
    EXPECT_FALSE(window_->Progress()->isVisibleTo(window_.get()));
    // Whatever the worker finds after the cancel is dropped.
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(Anchors(), before);
    EXPECT_EQ(window_->UndoStack()->count(), 0);
    EXPECT_FALSE(window_->Action(TPlanAction::CancelWork)->isEnabled()) << "Escape is the views' again";
    EXPECT_TRUE(window_->AddAnchor()) << "edits work again";

    // Escape cancels too, wherever the focus is.
    window_->Action(TPlanAction::Improve)->trigger();
    ASSERT_TRUE(window_->WorkRunning());
    window_->AnchorTable()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window_->WorkRunning());
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("Cancelled")) << window_->NoteLabel()->text().toStdString();
}

// Where to add on a hall of many candidates takes a while: Escape stops it
// as turning it off does, and either way its progress leaves the status
// bar. While an anchor is dragged, Escape stays the drag's.
TEST_F(TPlanWindowTest, WhereToAddStopsAtEscapeAndTakesItsNoteAlong)
{
    const char* const manyCandidates = "[room]\nsize = [40.0, 40.0, 10.0]\nstep = 0.5\n[mounts]\n"
                                       "surfaces = [\"walls\", \"ceiling\"]\nspacing = 0.25\n";
    const char* const input = "Big hall\n81\n0.02\n4\n0 0 10\n80 0 20\n80 80 10\n0 80 20\n";
    const auto working = [&] { return window_->NoteLabel()->text().startsWith("Working out where to add"); };
    const struct {
        const char* How;
        std::function<void()> Stop;
        const char* Note;
    } cases[] = {
        {"Escape", [&] { QTest::keyClick(window_->View(TViewSide::Above), Qt::Key_Escape); },
         "Stopped working out where to add"},
        {"turned off", [&] { window_->Action(TPlanAction::WhereToAdd)->trigger(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        Open(manyCandidates, input);
        window_->resize(1400, 900);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->View(TViewSide::Above)->setFocus();
        window_->ShowWhereToAdd(true);
        ASSERT_TRUE(WaitFor(working, 20000));
        EXPECT_TRUE(window_->Action(TPlanAction::CancelWork)->isEnabled());
        c.Stop();
        EXPECT_FALSE(window_->Action(TPlanAction::WhereToAdd)->isChecked());
        EXPECT_FALSE(window_->Action(TPlanAction::CancelWork)->isEnabled()) << "Escape is the views' again";
        EXPECT_EQ(window_->NoteLabel()->text(), c.Note);
        WaitFor([] { return false; }, 300);  // what the stopped work still reports is dropped
        EXPECT_EQ(window_->NoteLabel()->text(), c.Note);
    }

    // Worked out again while an anchor is held still in a drag.
    window_->ShowWhereToAdd(true);
    TRoomView* view = window_->View(TViewSide::Above);
    const std::vector<TNamedAnchor> before = Anchors();
    const QPoint from = view->Frame().ToPixel(view->Scene().Anchors[0].At).toPoint();
    const QPoint to = view->Frame().ToPixel({10.0, 10.0}).toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    ASSERT_NE(Anchors(), before);
    ASSERT_TRUE(WaitFor([&] { return window_->Action(TPlanAction::CancelWork)->isEnabled(); }, 20000));
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    EXPECT_EQ(Anchors(), before) << "the drag was put back";
    EXPECT_TRUE(window_->Action(TPlanAction::WhereToAdd)->isChecked()) << "and Where to add goes on";
}

TEST_F(TPlanWindowTest, DraggingAnAnchorFollowsTheMouse)
{
    window_->resize(1400, 900);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    TRoomView* view = window_->View(TViewSide::Above);
    auto markerOf = [&](int anchor) {
        return view->Frame().ToPixel(view->Scene().Anchors[std::size_t(anchor)].At).toPoint();
    };
    auto moveTo = [&](QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(view, &move);
    };
    // The north-east anchor (20, 12) to the point 3.5 m, 2 m in steps.
    const QPoint from = markerOf(2);
    const QPoint to = view->Frame().ToPixel({3.5, 2.0}).toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int s = 1; s <= 10; ++s) {
        moveTo(from + (to - from) * s / 10);
        EXPECT_TRUE(FiguresAreTheKernels(*window_)) << "step " << s;
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    EXPECT_EQ(Anchors()[2], (TNamedAnchor{"north-east", {7, 4, 5}}));
    EXPECT_EQ(window_->UndoStack()->count(), 1);
    window_->Action(TPlanAction::Undo)->trigger();
    EXPECT_EQ(Anchors(), HallAnchors);

    // Escape puts it back and leaves no step.
    QTest::mousePress(view, Qt::LeftButton, {}, markerOf(0));
    moveTo(to);
    EXPECT_NE(Anchors()[0], HallAnchors[0]);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    EXPECT_EQ(Anchors(), HallAnchors);
    EXPECT_EQ(window_->UndoStack()->index(), 0);
    EXPECT_TRUE(window_->UndoStack()->canRedo()) << "the drag undone is still there to redo";

    // With Shift, from the front, onto the nearest mount candidate: the
    // wall at y = 0 keeps its y, the front view's depth.
    TRoomView* front = window_->View(TViewSide::Front);
    const QPoint start = front->Frame().ToPixel(front->Scene().Anchors[0].At).toPoint();
    const QPoint wall = front->Frame().ToPixel({4.3, 2.2}).toPoint();
    QTest::mousePress(front, Qt::LeftButton, {}, start);
    QMouseEvent shifted(QEvent::MouseMove, wall, front->mapToGlobal(wall), Qt::NoButton, Qt::LeftButton,
                        Qt::ShiftModifier);
    QApplication::sendEvent(front, &shifted);
    QTest::mouseRelease(front, Qt::LeftButton, Qt::ShiftModifier, wall);
    EXPECT_EQ(Anchors()[0], (TNamedAnchor{"south-west", {8, 0, 4}})) << "the wall candidate at 4 m, 2 m";

    // A click away from the anchors moves the crosshair, and so the other
    // views' slices.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->Frame().ToPixel({2.5, 4.0}).toPoint());
    EXPECT_EQ(window_->Slices()[0], 5);
    EXPECT_EQ(window_->Slices()[1], 8);
    EXPECT_TRUE(window_->View(TViewSide::Front)->Scene().Title.startsWith("From the front, y = 4 m"));
    EXPECT_TRUE(window_->View(TViewSide::Side)->Scene().Title.startsWith("From the side, x = 2.5 m"));
    // The readout under the cursor: the grid point and every axis's value.
    QTest::mouseMove(view, view->Frame().ToPixel({2.5, 4.0}).toPoint());
    const QString readout = window_->ReadoutLabel()->text();
    EXPECT_TRUE(readout.contains("grid 5 8 ")) << readout.toStdString();
    const std::optional<std::array<double, MapRowCount>> values =
        RowValuesAt(window_->Document()->Layout().Evaluator(), {5, 8, window_->Slices()[2]});
    ASSERT_TRUE(values.has_value());
    EXPECT_TRUE(readout.contains(QString("XYZ %1").arg(QString::fromStdString(ValueText((*values)[RowXYZ])))))
        << readout.toStdString();
    // Over an anchor the readout names it first; beyond the walls it gives
    // no values of the nearest grid point.
    const auto hover = [&](QPointF metres) {
        const QPoint at = view->Frame().ToPixel(metres).toPoint();
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(view, &move);
    };
    hover({10.0, 6.0});
    EXPECT_TRUE(window_->ReadoutLabel()->text().startsWith("anchor 3: north-east   x "))
        << window_->ReadoutLabel()->text().toStdString();
    // A name that is its number is said once.
    ASSERT_TRUE(window_->EditCell(2, TAnchorTableModel::NameColumn, "anchor 3"));
    hover({10.0, 6.0});
    EXPECT_TRUE(window_->ReadoutLabel()->text().startsWith("anchor 3   x ")) << window_->ReadoutLabel()->text().toStdString();
    window_->Action(TPlanAction::Undo)->trigger();
    // Under a still cursor it follows the layout: an undo takes the
    // anchor from under it, and the point's values are the layout's now.
    hover({4.0, 0.0});
    EXPECT_TRUE(window_->ReadoutLabel()->text().startsWith("anchor 1: south-west"))
        << window_->ReadoutLabel()->text().toStdString();
    window_->Action(TPlanAction::Undo)->trigger();
    EXPECT_FALSE(window_->ReadoutLabel()->text().startsWith("anchor")) << window_->ReadoutLabel()->text().toStdString();
    hover({2.5, 4.0});
    const std::optional<std::array<double, MapRowCount>> undone =
        RowValuesAt(window_->Document()->Layout().Evaluator(), {5, 8, window_->Slices()[2]});
    ASSERT_TRUE(undone.has_value());
    ASSERT_NE(ValueText((*undone)[RowXYZ]), ValueText((*values)[RowXYZ])) << "the undo changes the point's value";
    window_->Action(TPlanAction::Redo)->trigger();
    EXPECT_TRUE(window_->ReadoutLabel()->text().contains(
        QString("XYZ %1").arg(QString::fromStdString(ValueText((*values)[RowXYZ])))))
        << window_->ReadoutLabel()->text().toStdString();
    hover({2.5, 7.0});
    EXPECT_TRUE(window_->ReadoutLabel()->text().endsWith("outside the room")) << window_->ReadoutLabel()->text().toStdString();
}

// Without a mouse: Tab goes through the three views, then the panel; a
// click gives a view the focus too, and the view with it is framed. Help
// > Keys and mouse says what their keys do.
TEST_F(TPlanWindowTest, TheViewsTakeTheFocusAndShowIt)
{
    QString help;
    window_->ShowHelp = [&](const QString&, const QString& text) { help = text; };
    window_->Action(TPlanAction::KeysHelp)->trigger();
    for (const char* keys : {"Tab, a click", "Arrow keys", "Page Up, Page Down", "Ctrl+=, Ctrl+-", "Shift+arrow keys",
                             "Escape while dragging"})
        EXPECT_TRUE(help.contains(QString(keys).toHtmlEscaped())) << keys;

    window_->resize(1400, 900);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    TRoomView* above = window_->View(TViewSide::Above);
    above->setFocus();
    const std::vector<QWidget*> chain = {window_->View(TViewSide::Front), window_->View(TViewSide::Side),
                                         window_->RowBox(), window_->ScaleBox(), window_->AnchorTable()};
    for (QWidget* next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
    }
    window_->RowBox()->setFocus();
    QTest::keyClick(window_->RowBox(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window_->View(TViewSide::Side));

    window_->RowBox()->setFocus();
    QTest::mouseClick(above, Qt::LeftButton, {}, above->Frame().ToPixel({5.0, 3.0}).toPoint());
    EXPECT_EQ(QApplication::focusWidget(), above);

    // The frame: the highlight colour along the edges, only with the focus.
    const auto edge = [&](TRoomView* view) {
        const QImage image = view->grab().toImage();
        return std::array<QRgb, 2>{image.pixel(1, image.height() / 2), image.pixel(image.width() / 2, 1)};
    };
    const QRgb highlight = above->palette().color(QPalette::Highlight).rgb();
    EXPECT_EQ(edge(above), (std::array<QRgb, 2>{highlight, highlight}));
    const std::array<QRgb, 2> unfocused = edge(window_->View(TViewSide::Front));
    EXPECT_NE(unfocused[0], highlight);
    EXPECT_NE(unfocused[1], highlight);
}

// Arrow keys move the crosshair a grid point within the view's plane, Page
// Up and Page Down its slice; the other views follow as for a click, and
// the readout gives the crosshair's point.
TEST_F(TPlanWindowTest, TheViewKeysMoveTheCrosshairAndTheSlice)
{
    window_->resize(1400, 900);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    using TSlices = std::array<int, 3>;
    const TSlices middle = {5, 5, 3};
    const struct {
        TViewSide Side;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        TSlices From, Wanted;
    } cases[] = {
        {TViewSide::Above, Qt::Key_Right, {}, middle, {6, 5, 3}},
        {TViewSide::Above, Qt::Key_Left, {}, middle, {4, 5, 3}},
        {TViewSide::Above, Qt::Key_Up, {}, middle, {5, 6, 3}},
        {TViewSide::Above, Qt::Key_Down, Qt::KeypadModifier, middle, {5, 4, 3}},
        {TViewSide::Front, Qt::Key_Right, {}, middle, {6, 5, 3}},
        {TViewSide::Front, Qt::Key_Up, {}, middle, {5, 5, 4}},
        {TViewSide::Side, Qt::Key_Right, {}, middle, {5, 6, 3}},
        {TViewSide::Side, Qt::Key_Down, {}, middle, {5, 5, 2}},
        {TViewSide::Above, Qt::Key_PageUp, {}, middle, {5, 5, 4}},
        {TViewSide::Front, Qt::Key_PageDown, {}, middle, {5, 4, 3}},
        {TViewSide::Side, Qt::Key_PageUp, {}, middle, {6, 5, 3}},
        // At the walls it stays in the room.
        {TViewSide::Above, Qt::Key_Right, {}, {20, 0, 3}, {20, 0, 3}},
        {TViewSide::Above, Qt::Key_Down, {}, {20, 0, 3}, {20, 0, 3}},
        {TViewSide::Side, Qt::Key_Up, {}, {5, 5, 6}, {5, 5, 6}},
        // With Ctrl an arrow is not the view's.
        {TViewSide::Above, Qt::Key_Right, Qt::ControlModifier, middle, middle},
    };
    const double step = Room().Step;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Side) << " key " << c.Key << " from " << c.From[0] << " "
                                        << c.From[1] << " " << c.From[2]);
        window_->SetSlices(c.From);
        QTest::keyClick(window_->View(c.Side), c.Key, c.Modifiers);
        EXPECT_EQ(window_->Slices(), c.Wanted);
        for (TViewSide side : ViewSides) {
            const TViewAxes axes = AxesOf(side);
            EXPECT_EQ(window_->View(side)->Scene().Crosshair,
                      QPointF(c.Wanted[std::size_t(axes.Across)] * step, c.Wanted[std::size_t(axes.Up)] * step))
                << "view " << int(side);
        }
    }
    window_->SetSlices(middle);
    QTest::keyClick(window_->View(TViewSide::Front), Qt::Key_Left);
    const QString readout = window_->ReadoutLabel()->text();
    EXPECT_TRUE(readout.startsWith("x 2.00 m, y 2.50 m, z 1.50 m   grid 4 5 3")) << readout.toStdString();
}

// + (or =) and -, with Ctrl or not, zoom about the crosshair; Shift with
// the arrows pans, 0 fits the room again.
TEST_F(TPlanWindowTest, TheViewKeysZoomPanAndFit)
{
    window_->resize(1400, 900);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->SetSlices({6, 4, 3});
    TRoomView* view = window_->View(TViewSide::Above);
    const double shiftX = view->width() * 0.1, shiftY = view->height() * 0.1;
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        double Zoom;
        QPointF Panned;  // pixels, at the same scale
    } cases[] = {
        {Qt::Key_Plus, Qt::ShiftModifier, 1.25, {}},  {Qt::Key_Plus, Qt::KeypadModifier, 1.25, {}},
        {Qt::Key_Equal, {}, 1.25, {}},                {Qt::Key_Equal, Qt::ControlModifier, 1.25, {}},
        {Qt::Key_Minus, {}, 1 / 1.25, {}},            {Qt::Key_Minus, Qt::ControlModifier, 1 / 1.25, {}},
        {Qt::Key_Right, Qt::ShiftModifier, 1, {-shiftX, 0}}, {Qt::Key_Left, Qt::ShiftModifier, 1, {shiftX, 0}},
        {Qt::Key_Up, Qt::ShiftModifier, 1, {0, shiftY}},     {Qt::Key_Down, Qt::ShiftModifier, 1, {0, -shiftY}},
        {Qt::Key_Minus, Qt::AltModifier, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.Key << " modifiers " << int(c.Modifiers));
        view->FitRoom();
        const TViewFrame before = view->Frame();
        const QPointF crosshair = before.ToPixel(view->Scene().Crosshair);
        QTest::keyClick(view, c.Key, c.Modifiers);
        const TViewFrame after = view->Frame();
        EXPECT_DOUBLE_EQ(after.Scale, before.Scale * c.Zoom);
        const QPointF moved = after.ToPixel(view->Scene().Crosshair) - crosshair;
        EXPECT_NEAR(moved.x(), c.Panned.x(), 1e-9);
        EXPECT_NEAR(moved.y(), c.Panned.y(), 1e-9);
        EXPECT_EQ(window_->Slices(), (std::array<int, 3>{6, 4, 3})) << "the crosshair stays";
    }
    QTest::keyClick(view, Qt::Key_0);
    EXPECT_EQ(view->Frame(), FittedFrame(view->Scene().Room, QRectF(view->rect())));

    // Zoomed in, the crosshair moved by the keys stays in sight.
    for (int k = 0; k < 12; ++k)
        QTest::keyClick(view, Qt::Key_Plus);
    for (int k = 0; k < 14; ++k) {
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down);
        EXPECT_TRUE(QRectF(view->rect()).contains(view->Frame().ToPixel(view->Scene().Crosshair))) << "step " << k;
    }
    EXPECT_EQ(window_->Slices(), (std::array<int, 3>{20, 0, 3}));
}

// The anchors' table with the focus frames its current cell, dark on the
// selected row's highlight; without the focus no cell is framed.
TEST_F(TPlanWindowTest, TheTablesCurrentCellIsFramedWhileItHasTheFocus)
{
    window_->show();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTableView* table = window_->AnchorTable();
    const QModelIndex current = table->model()->index(1, TAnchorTableModel::XColumn);
    const QModelIndex beside = table->model()->index(1, TAnchorTableModel::YColumn);
    const auto framed = [&](const QModelIndex& cell) {
        const QImage image = table->viewport()->grab().toImage();
        const QRect box = table->visualRect(cell);
        return qGray(image.pixel(box.left() + 1, box.center().y())) < 64 &&
               qGray(image.pixel(box.center().x(), box.bottom() - 1)) < 64;
    };
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "with the focus" : "without");
        table->setFocus();
        table->setCurrentIndex(current);
        ASSERT_EQ(window_->Selected(), 1);
        if (!focused)
            window_->RowBox()->setFocus();
        EXPECT_EQ(framed(current), focused);
        EXPECT_FALSE(framed(beside));
    }
}

// The readout of what lies under the pointer is never cut for the note of
// where to add: the note takes what room is left, and has the whole line
// again once the pointer leaves the views.
TEST_F(TPlanWindowTest, TheReadoutKeepsItsRoomBesideTheNote)
{
    window_->ShowWhereToAdd(true);
    window_->WaitForWork();
    const TElidedLabel& note = *window_->NoteLabel();
    ASSERT_TRUE(note.text().startsWith("Where to add")) << note.text().toStdString();
    EXPECT_TRUE(note.toolTip().contains("green")) << "what the colours say, where the pointer asks";
    const QLabel& readout = *window_->ReadoutLabel();
    for (const int width : {1500, 970}) {
        SCOPED_TRACE(width);
        window_->resize(width, 800);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        QCoreApplication::processEvents();
        // Over a candidate, where the readout is longest.
        TRoomView* view = window_->View(TViewSide::Above);
        ASSERT_FALSE(view->Scene().Spots.empty());
        const QPoint at = view->Frame().ToPixel(view->Scene().Spots[view->Scene().Spots.size() / 2].At).toPoint();
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(view, &move);
        QCoreApplication::processEvents();
        ASSERT_TRUE(readout.toolTip().startsWith("with an anchor at ")) << readout.toolTip().toStdString();
        EXPECT_EQ(readout.text().toStdString(), readout.toolTip().toStdString()) << "cut short";
        EXPECT_TRUE(note.width() == 0 || note.geometry().left() > readout.geometry().right());

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view, &leave);
        QCoreApplication::processEvents();
        EXPECT_TRUE(readout.text().isEmpty());
        EXPECT_EQ(note.Shown(), note.text());
    }
}

TEST_F(TPlanWindowTest, ClosingWithUnsavedChangesAsks)
{
    using TAnswer = TPlanWindow::TUnsavedAnswer;
    // Cancel keeps the window open and the file as it was, Discard closes without writing, Save
    // writes and then closes.
    const struct {
        TAnswer Answer;
        bool Closes;
        bool Saved;
    } cases[] = {{TAnswer::Cancel, false, false}, {TAnswer::Discard, true, false}, {TAnswer::Save, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Answer));
        // A fresh window and fresh files for each answer, since the case before leaves either an
        // edited layout or a changed Input.txt.
        Open(HallRoom, HallInput);
        window_->show();
        ASSERT_TRUE(window_->EditCell(3, TAnchorTableModel::NameColumn, "renamed"));
        int asked = 0;
        window_->AskUnsaved = [&] {
            ++asked;
            return c.Answer;
        };
        // close() returns whether the window agreed to close.
        EXPECT_EQ(window_->close(), c.Closes);
        EXPECT_EQ(asked, 1);
        // The rename makes the saved text differ from HallInput, so a difference in the file
        // stands for a save.
        EXPECT_EQ(FileText("Input.txt") != HallInput, c.Saved);
    }
    // Nothing unsaved: nothing asked.
    Open(HallRoom, HallInput);
    window_->AskUnsaved = [] {
        ADD_FAILURE() << "asked with nothing unsaved";
        // Should the question come up after all, Cancel also makes the close below fail.
        return TPlanWindow::TUnsavedAnswer::Cancel;
    };
    EXPECT_TRUE(window_->close());
}

// The plan's folder removed or renamed away for a while (its files
// written meanwhile), then back, as a script may make it anew: the window
// follows it again.
TEST_F(TPlanWindowTest, AFolderGoneForAWhileIsFollowedOnceBack)
{
    const fs::path folder = scratch_.Path(), away = folder.string() + "-away";
    const auto write = [](const fs::path& file, const std::string& text) {
        TScratchFolder::WriteFile(file.string(), text);
    };
    const struct {
        const char* How;
        std::function<void(const std::string& input)> Go, ComeBack;
    } cases[] = {
        {"removed and made anew", [&](const std::string&) { fs::remove_all(folder); },
         [&](const std::string& input) {
             fs::create_directory(folder);
             write(folder / "Room.toml", HallRoom);
             write(folder / "Input.txt", input);
         }},
        {"renamed away and back",
         [&](const std::string& input) {
             fs::rename(folder, away);
             write(away / "Input.txt", input);
         },
         [&](const std::string&) { fs::rename(away, folder); }},
        // Moved aside and made anew, nothing written meanwhile: the watch
        // stays on the folder moved aside, which sees nothing.
        {"moved aside and made anew",
         [&](const std::string&) {
             fs::remove_all(away);
             fs::rename(folder, away);
         },
         [&](const std::string& input) {
             fs::create_directory(folder);
             write(folder / "Room.toml", HallRoom);
             write(folder / "Input.txt", input);
         }},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        Open(HallRoom, HallInput);
        std::string input = HallInput;
        input.replace(input.find("20 12 5"), 7, "10 12 " + std::to_string(++round));
        c.Go(input);
        ASSERT_TRUE(WaitFor([&] { return window_->NoteLabel()->text().contains("removed"); }, 20000));
        c.ComeBack(input);
        ASSERT_TRUE(WaitFor([&] { return Anchors()[2].Grid == TPoint3{10, 12, double(round)}; }, 20000));
        // And on from there.
        input.replace(input.find("0 12 5"), 6, "0 10 5");
        write(folder / "Input.txt", input);
        ASSERT_TRUE(WaitFor([&] { return Anchors()[3].Grid == TPoint3{0, 10, 5}; }, 20000));
    }
}

// Ctrl+C in the terminal the window was started from, a kill, the terminal
// closed: the window closes as when the user closes it, asking first where
// changes are not saved.
TEST_F(TPlanWindowTest, ASignalClosesTheWindowAsTheUserWould)
{
    using TAnswer = TPlanWindow::TUnsavedAnswer;
    const struct {
        int Signal;
        bool Edited;
        TAnswer Answer;
        bool Closes;
    } cases[] = {
        {SIGINT, true, TAnswer::Cancel, false},
        {SIGTERM, true, TAnswer::Discard, true},
        {SIGHUP, true, TAnswer::Save, true},
        {SIGINT, false, TAnswer::Cancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.Signal << (c.Edited ? ", edited" : ""));
        Open(HallRoom, HallInput);
        window_->show();
        if (c.Edited) {
            ASSERT_TRUE(window_->EditCell(3, TAnchorTableModel::NameColumn, "renamed"));
        }
        int asked = 0;
        window_->AskUnsaved = [&] {
            ++asked;
            return c.Answer;
        };
        const TCloseOnSignals closeOnSignals([this] { window_->close(); });
        ASSERT_EQ(std::raise(c.Signal), 0);
        ASSERT_TRUE(WaitFor([&] { return asked > 0 || !window_->isVisible(); }, 20000));
        EXPECT_EQ(!window_->isVisible(), c.Closes);
        EXPECT_EQ(asked, c.Edited ? 1 : 0);
        EXPECT_EQ(FileText("Input.txt") != HallInput, c.Answer == TAnswer::Save);
    }
}

// Another program (a text editor, axismap-plan suggest --in-place) writes
// the plan's files while the window is open: a window with nothing unsaved
// shows them as they are now; one with changes says so, and Save asks
// before writing over them.
TEST_F(TPlanWindowTest, FilesChangedByAnotherProgramAreShownOrAskedAbout)
{
    window_->resize(1400, 900);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->KeepBaseline();
    window_->SetSlices({3, 4, 2});
    window_->View(TViewSide::Above)->ZoomAbout({200, 150}, 2.0);
    const TViewFrame zoomed = window_->View(TViewSide::Above)->Frame();
    std::string moved = HallInput;
    moved.replace(moved.find("20 12 5"), 7, "10 12 5");
    TScratchFolder::WriteFile("Input.txt", moved);  // in place
    ASSERT_TRUE(WaitFor([&] { return Anchors()[2].Grid == TPoint3{10, 12, 5}; }, 20000));
    EXPECT_EQ(window_->NoteLabel()->text(), "Input.txt changed on disk: the window shows it as it is now");
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_TRUE(FiguresAreTheKernels(*window_));
    // Seen as it was: the baseline (the region is the same), the slices
    // and the zoom stay.
    EXPECT_NE(window_->Baseline(), nullptr);
    EXPECT_EQ(window_->Slices(), (std::array<int, 3>{3, 4, 2}));
    EXPECT_EQ(window_->View(TViewSide::Above)->Frame(), zoomed);
    // A region changed on disk lets the baseline go, and says so.
    TScratchFolder::WriteFile("Room.toml", std::string(HallRoom) + "[region]\nmin = [0.0, 0.0, 1.0]\n");
    ASSERT_TRUE(WaitFor([&] { return window_->Baseline() == nullptr; }, 20000));
    EXPECT_EQ(window_->NoteLabel()->text(), "Room.toml changed on disk: the window shows it as it is now; its region "
                                            "changed, so the baseline was let go");
    EXPECT_EQ(window_->Document()->Room().Region.Low(2), 2);
    // Read again, the window's edits made before cannot be undone: said.
    ASSERT_TRUE(window_->EditCell(1, TAnchorTableModel::NameColumn, "east"));
    ASSERT_TRUE(window_->Save());
    moved.replace(moved.find("south-east"), 10, "south-east!");
    TScratchFolder::WriteFile("Input.txt", moved);
    ASSERT_TRUE(WaitFor([&] { return Anchors()[1].Name == "south-east!"; }, 20000));
    EXPECT_EQ(window_->NoteLabel()->text(),
              "Input.txt changed on disk: the window shows it as it is now; its undo history is cleared");
    EXPECT_FALSE(window_->UndoStack()->canUndo());

    // With a change in the window, the command line's suggestion (written
    // through a new file that takes the name) is said, not shown.
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::NameColumn, "renamed"));
    QProcess planner;
    planner.start(QStringLiteral(AXISMAP_PLANNER), {"suggest", "--add", "1", "--in-place", Folder()});
    ASSERT_TRUE(planner.waitForFinished(120000));
    ASSERT_EQ(planner.exitCode(), 0) << planner.readAllStandardError().toStdString();
    const std::string suggested = FileText("Input.txt");
    ASSERT_TRUE(WaitFor([&] { return window_->NoteLabel()->text().contains("by another program"); }, 20000));
    EXPECT_EQ(window_->NoteLabel()->text(),
              "Input.txt changed on disk, by another program: Save asks before writing over it");
    EXPECT_EQ(Anchors().size(), 4u);
    EXPECT_EQ(Anchors()[0].Name, "renamed");
    // Undone back to what was saved, the window shows neither the file nor
    // an edit of it: still unsaved, so that closing asks.
    window_->Action(TPlanAction::Undo)->trigger();
    EXPECT_EQ(Anchors()[0].Name, "south-west");
    EXPECT_TRUE(window_->isWindowModified());
    window_->Action(TPlanAction::Redo)->trigger();

    QStringList asked;
    bool writeOver = false;
    window_->AskWriteOver = [&](const QStringList& files) {
        asked = files;
        return writeOver;
    };
    EXPECT_FALSE(window_->Save());
    EXPECT_EQ(asked, QStringList{"Input.txt"});
    EXPECT_EQ(FileText("Input.txt"), suggested) << "cancelled: the other program's file stays";
    EXPECT_TRUE(window_->isWindowModified());
    writeOver = true;
    asked.clear();
    EXPECT_TRUE(window_->Save());
    EXPECT_EQ(asked, QStringList{"Input.txt"});
    EXPECT_NE(FileText("Input.txt").find("renamed"), std::string::npos);
    // The window's own save is no change by another program.
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::NameColumn, "renamed again"));
    asked.clear();
    EXPECT_TRUE(window_->Save());
    EXPECT_TRUE(asked.isEmpty());

    // Room.toml too, when the window has changes of its own.
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::NameColumn, "renamed once more"));
    TScratchFolder::WriteFile("Room.toml", std::string(HallRoom) + "[goal]\nmeasure = \"worst\"\n");
    EXPECT_TRUE(window_->Save());
    EXPECT_EQ(asked, QStringList{"Room.toml"});

    // A file removed leaves the plan in the window, to be saved again.
    fs::remove(scratch_.Path() / "Input.txt");
    ASSERT_TRUE(WaitFor([&] { return window_->NoteLabel()->text().contains("removed"); }, 20000));
    EXPECT_EQ(window_->NoteLabel()->text(),
              "Input.txt removed from the folder by another program: Save writes the plan again");
    EXPECT_EQ(Anchors().size(), 4u);
    asked.clear();
    EXPECT_TRUE(window_->Save());
    EXPECT_EQ(asked, QStringList{"Input.txt"});
    EXPECT_NE(FileText("Input.txt").find("renamed once more"), std::string::npos);
}

TEST_F(TPlanWindowTest, NewPlanMakesTheFolderAndOpensIt)
{
    const QString folder = Folder() + "/new hall";
    window_->AskNewPlan = [&](const QString&) { return std::optional<TNewPlanAnswer>({{8, 5, 3}, 0.25, folder}); };
    window_->Action(TPlanAction::NewPlan)->trigger();
    ASSERT_EQ(window_->Document()->Folder(), folder);
    EXPECT_EQ(window_->windowTitle(), "new hall[*] — axismap-plan");
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_EQ(window_->Document()->Layout().AnchorCount(), 0);
    EXPECT_EQ(window_->Document()->Room().Step, 0.25);
    EXPECT_EQ(window_->Document()->Layout().Input().GridSize, 33);
    // Opening a plan makes its folder the working folder, where Write
    // results runs.
    EXPECT_TRUE(fs::exists(scratch_.Path() / "new hall/Room.toml"));
    EXPECT_TRUE(fs::exists(scratch_.Path() / "new hall/Input.txt"));

    // A plan is never made over one.
    window_->AskNewPlan = [&](const QString&) {
        return std::optional<TNewPlanAnswer>({{4, 4, 3}, std::nullopt, Folder()});
    };
    window_->Action(TPlanAction::NewPlan)->trigger();
    EXPECT_EQ(window_->Document()->Folder(), folder);
    EXPECT_TRUE(window_->NoteLabel()->text().contains("exists already")) << window_->NoteLabel()->text().toStdString();
    EXPECT_EQ(FileText((scratch_.Path() / "Input.txt").string()), HallInput);

    // Unsaved changes are asked about before the folder is made: Cancel
    // leaves none, and the answer is asked once.
    window_->Action(TPlanAction::AddAnchor)->trigger();
    ASSERT_TRUE(window_->isWindowModified());
    int asked = 0;
    TPlanWindow::TUnsavedAnswer answer = TPlanWindow::TUnsavedAnswer::Cancel;
    window_->AskUnsaved = [&] {
        ++asked;
        return answer;
    };
    window_->AskNewPlan = [&](const QString&) {
        return std::optional<TNewPlanAnswer>({{4, 4, 3}, std::nullopt, Folder() + "/second"});
    };
    window_->Action(TPlanAction::NewPlan)->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fs::exists(scratch_.Path() / "second"));
    EXPECT_EQ(window_->Document()->Folder(), folder);
    answer = TPlanWindow::TUnsavedAnswer::Discard;
    window_->Action(TPlanAction::NewPlan)->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window_->Document()->Folder(), Folder() + "/second");
}

// A window asked to open a folder that holds only an Input.txt offers that
// folder to New plan, whatever the working folder, and the room is added
// beside the anchors.
TEST_F(TPlanWindowTest, NewPlanOffersTheFolderThatHadNoRoom)
{
    window_.reset();
    fs::create_directories("elsewhere");
    fs::create_directories("anchors only");
    fs::rename("Input.txt", "anchors only/Input.txt");
    fs::current_path("elsewhere");
    const QString asked = Folder() + "/anchors only";
    window_ = std::make_unique<TPlanWindow>(asked);
    ASSERT_EQ(window_->Document(), nullptr);
    QString offered;
    window_->AskNewPlan = [&](const QString& folder) {
        offered = folder;
        return std::optional<TNewPlanAnswer>({{20, 12, 6}, 1.0, folder});
    };
    window_->Action(TPlanAction::NewPlan)->trigger();
    EXPECT_EQ(offered, asked);
    ASSERT_NE(window_->Document(), nullptr) << window_->NoteLabel()->text().toStdString();
    EXPECT_EQ(window_->Document()->Folder(), asked);
    EXPECT_EQ(window_->Document()->Layout().AnchorCount(), int(HallAnchors.size()));
    EXPECT_TRUE(fs::exists(scratch_.Path() / "anchors only/Room.toml"));
    EXPECT_FALSE(fs::exists(scratch_.Path() / "elsewhere/Room.toml"));
}

// The dialogs tell Room.toml's problems with their own fields and without
// the file's way of writing a value.
TEST(PlanWindowTextTest, RoomProblemsInTheDialogsWords)
{
    const struct {
        const char* File;
        const char* Dialog;
    } cases[] = {
        {"region.max: must not lie below region.min; along z it does ([20, 10, 2] below [0, 0, 3])",
         "Region To: must not lie below Region From; along z it does ([20, 10, 2] below [0, 0, 3])"},
        {"mounts.height: must be two heights in metres, the lower first, e.g. [2.0, 4.0]",
         "On walls: must be two heights in metres, the lower first"},
        {"mounts.surfaces: must list one or more of \"walls\", e.g. [\"walls\", \"ceiling\"] (x)",
         "Surfaces: must list one or more of \"walls\" (x)"},
        {"room.step: a room of 20 x 10 x 4 m needs 201 grid points", "Step: a room of 20 x 10 x 4 m needs 201 grid points"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InTheDialogsWords(c.File).toStdString(), c.Dialog);
}

// On a screen too low for its fields (scaled, or with a large font) the
// dialog's fields scroll, so that OK stays on the screen.
TEST_F(TPlanWindowTest, TheRoomDialogFitsALowScreen)
{
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPixelSize(40);
    QApplication::setFont(large);
    TRoomDialog dialog(Room());
    QApplication::setFont(before);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(dialog.sizeHint().height(), screen.height());
    EXPECT_LE(dialog.minimumSizeHint().height(), screen.height());
}

// A screen reader tells the fields apart by their accessible names, and
// hears the goal's figure, not only its name.
TEST_F(TPlanWindowTest, FieldsHaveNamesOfTheirOwnForAScreenReader)
{
    TRoomDialog room(Room());
    TNewPlanDialog newPlan(Folder());
    const std::vector<std::pair<const QWidget*, QString>> named = {
        {room.RegionField(0, 0), "Region from x (m)"}, {room.RegionField(0, 1), "Region from y (m)"},
        {room.RegionField(0, 2), "Region from z (m)"}, {room.RegionField(1, 0), "Region to x (m)"},
        {room.RegionField(1, 1), "Region to y (m)"},   {room.RegionField(1, 2), "Region to z (m)"},
        {room.HeightField(0), "On walls from height (m)"}, {room.HeightField(1), "On walls up to height (m)"},
        {newPlan.FolderField(), "Folder of the new plan"},
    };
    for (const auto& [widget, name] : named)
        EXPECT_EQ(widget->accessibleName(), name);
    const QLabel* goal = window_->Figures()->GoalLabel();
    EXPECT_EQ(goal->accessibleDescription(), goal->text());
    EXPECT_TRUE(goal->text().contains("p95")) << goal->text().toStdString();
}

TEST_F(TPlanWindowTest, TheRoomsRegionMountsAndGoalChangeAsOneStep)
{
    // The dialog: what its fields say, checked as Room.toml is.
    TRoomDialog dialog(Room());
    // The keys start in the first field.
    QWidget* first = dialog.nextInFocusChain();
    while (first != &dialog && !(first->focusPolicy() & Qt::TabFocus))
        first = first->nextInFocusChain();
    EXPECT_EQ(first, dialog.RegionField(0, 0));
    EXPECT_EQ(dialog.Settings(), Room().Settings) << "nothing changed, nothing set";
    dialog.RegionField(0, 2)->setText("0.5");
    dialog.RegionField(1, 2)->setText("2");
    dialog.HeightField(0)->setText("2");
    dialog.SurfaceBox(TSurface::Ceiling)->setChecked(false);
    dialog.MeasureBox()->setCurrentIndex(3);  // share
    dialog.ThresholdField()->setText("0.15");
    const std::optional<TRoomSettings> settings = dialog.Settings();
    ASSERT_TRUE(settings.has_value()) << dialog.ProblemLabel()->text().toStdString();
    EXPECT_EQ(settings->RegionMin, (TPoint3{0, 0, 0.5}));
    EXPECT_EQ(settings->Surfaces, std::vector<TSurface>{TSurface::Walls});
    EXPECT_EQ(settings->GoalMeasure, TMeasure::Share);
    EXPECT_FALSE(settings->GoalRow.has_value()) << "a key left as it was stays unset";
    dialog.RegionField(1, 0)->setText("12");
    EXPECT_FALSE(dialog.Settings().has_value());
    // Told in the dialog's words, not the file's keys.
    EXPECT_TRUE(dialog.ProblemLabel()->text().startsWith("Region To: must be three lengths in metres within the room"))
        << dialog.ProblemLabel()->text().toStdString();
    // A decimal comma is shown what to type instead.
    dialog.RegionField(1, 0)->setText("9,5");
    EXPECT_FALSE(dialog.Settings().has_value());
    EXPECT_EQ(dialog.ProblemLabel()->text(), "Region To x must be a number of metres with a decimal point, as 9.5");
    dialog.RegionField(1, 0)->setText("10");
    dialog.RegionField(1, 2)->setText("0.25");
    EXPECT_FALSE(dialog.Settings().has_value());
    EXPECT_TRUE(dialog.ProblemLabel()->text().startsWith("Region To: must not lie below Region From; along z it does"))
        << dialog.ProblemLabel()->text().toStdString();

    // In the window: the region and the figures follow, as one undo step.
    ASSERT_TRUE(window_->ChangeRoom(*settings));
    EXPECT_EQ(Room().Region, (TGridBox{0, 20, 0, 12, 1, 4}));
    EXPECT_EQ(Room().Goal.Measure, TMeasure::Share);
    EXPECT_TRUE(FiguresAreTheKernels(*window_));
    EXPECT_TRUE(window_->isWindowModified());
    window_->Action(TPlanAction::Undo)->trigger();
    EXPECT_EQ(Room().Region, (TGridBox{0, 20, 0, 12, 0, 6}));
    EXPECT_TRUE(FiguresAreTheKernels(*window_));
    EXPECT_FALSE(window_->isWindowModified());
    window_->Action(TPlanAction::Redo)->trigger();

    // A save that cannot be done whole writes nothing: Room.toml keeps what
    // it said while Input.txt is a folder, no file to replace.
    const std::string roomBefore = FileText("Room.toml");
    fs::rename("Input.txt", "Input.kept");
    fs::create_directory("Input.txt");
    EXPECT_FALSE(window_->Save());
    EXPECT_EQ(FileText("Room.toml"), roomBefore);
    EXPECT_TRUE(window_->isWindowModified());
    fs::remove("Input.txt");
    fs::rename("Input.kept", "Input.txt");

    // Saved, Room.toml says the new room; before, it was left as written.
    ASSERT_TRUE(window_->Save());
    const TOutcome<TRoom> read = ReadRoomFile("Room.toml");
    ASSERT_TRUE(read.Ok()) << read.Why();
    EXPECT_EQ(read.Value().Settings, *settings);
    EXPECT_TRUE(FileText("Room.toml").starts_with("# kept as written")) << "the file's comments stay";
}

TEST_F(TPlanWindowTest, WriteResultsMakesTheRunInTheFolder)
{
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::ZColumn, "2"));
    // An axismap-run at work in the folder is waited for, not written
    // between; a cancel while waiting writes nothing, then or later.
    std::optional<TFolderLock> otherRun = TFolderLock::Take("", {});
    window_->Action(TPlanAction::WriteResults)->trigger();
    WaitFor([] { return false; }, 200);
    window_->CancelWork();
    otherRun.reset();
    WaitFor([] { return false; }, 500);
    EXPECT_FALSE(fs::exists("X000.txt")) << "written after the cancel";
    otherRun = TFolderLock::Take("", {});
    window_->Action(TPlanAction::WriteResults)->trigger();
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(fs::exists("X000.txt")) << "written while another run held the folder";
    otherRun.reset();
    window_->WaitForWork();
    EXPECT_FALSE(window_->isWindowModified()) << "saved before the run";
    ASSERT_TRUE(fs::exists("X000.txt")) << window_->NoteLabel()->text().toStdString();
    // The same files as axismap-run makes from the saved Input.txt.
    fs::create_directory("check");
    fs::copy_file("Input.txt", "check/Input.txt");
    const TRunnerResult run = RunRunner({}, [] { (void)chdir("check"); });
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    for (const char* name : {"X000.txt", "Y010.txt", "Z020.txt"})
        EXPECT_EQ(FileText(name), FileText(std::string("check/") + name)) << name;
}

// ---- the program ----

struct TProgramEnd {
    // -1 stands for a program that crashed, did not start or did not end in time, as no normal end
    // gives it.
    int Exit = -1;
    std::string Errors;
};

TProgramEnd RunPlanner(const QStringList& arguments, bool display = true)
{
    QProcess process;
    // With a display the process inherits the tests' environment untouched; otherwise it gets a
    // copy without the variables that name a display or a Qt platform.
    if (!display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral(AXISMAP_PLANNER), arguments);
    if (!process.waitForFinished(60000)) {
        // The second wait lets the killed process finish before its QProcess is destroyed; the
        // caller then gets the default result with status -1.
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

// View results: the viewer at the axis and the slice from above on view,
// the results written first where they are not those of the plan as saved.
TEST_F(TPlanWindowTest, ViewResultsWritesThemWhereNeededAndOpensTheViewer)
{
    std::vector<QStringList> started;
    bool startWorks = true;
    window_->StartDetached = [&](const QString& program, const QStringList& arguments, const QString& folder) {
        EXPECT_TRUE(program.endsWith("/axismap-view")) << program.toStdString();
        EXPECT_EQ(folder, Folder());
        started.push_back(arguments);
        return startWorks;
    };
    window_->SetSlices({3, 4, 2});
    window_->Action(TPlanAction::ViewResults)->trigger();
    window_->WaitForWork();
    ASSERT_EQ(started.size(), 1u) << window_->NoteLabel()->text().toStdString();
    EXPECT_EQ(started[0], (QStringList{Folder(), "--axis", "XYZ", "--slice", "2"}));
    EXPECT_EQ(window_->NoteLabel()->text(), "The results in axismap-view: XYZ, slice 2 (z = 1 m)");
    ASSERT_TRUE(fs::exists("Z020.txt"));

    // Results of the plan as saved are not written again (a file taken away
    // stays away).
    fs::remove("Y005.txt");
    TPlanLook look = window_->Look();
    look.Row = RowX;
    window_->SetLook(look);
    window_->Action(TPlanAction::ViewResults)->trigger();
    EXPECT_FALSE(window_->WorkRunning());
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], (QStringList{Folder(), "--axis", "X", "--slice", "2"}));
    EXPECT_FALSE(fs::exists("Y005.txt"));

    // An edit not saved: saved and written first.
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::ZColumn, "2"));
    window_->Action(TPlanAction::ViewResults)->trigger();
    window_->WaitForWork();
    EXPECT_FALSE(window_->isWindowModified());
    EXPECT_TRUE(fs::exists("Y005.txt"));
    EXPECT_EQ(started.size(), 3u);

    // Another program's Input.txt (read again, nothing unsaved) is not
    // what the results show.
    std::string moved = FileText("Input.txt");
    moved.replace(moved.find("20 12 5"), 7, "10 12 5");
    TScratchFolder::WriteFile("Input.txt", moved);
    ASSERT_TRUE(WaitFor([&] { return Anchors()[2].Grid == TPoint3{10, 12, 5}; }, 20000));
    fs::remove("Y005.txt");
    window_->Action(TPlanAction::ViewResults)->trigger();
    window_->WaitForWork();
    EXPECT_TRUE(fs::exists("Y005.txt"));

    // A write cancelled opens no viewer, then or after a later Write results.
    const std::size_t before = started.size();
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::NameColumn, "cancelled"));
    window_->Action(TPlanAction::ViewResults)->trigger();
    ASSERT_TRUE(window_->WorkRunning());
    window_->CancelWork();
    window_->WaitForWork();
    window_->Action(TPlanAction::WriteResults)->trigger();
    window_->WaitForWork();
    EXPECT_EQ(started.size(), before);

    startWorks = false;
    window_->Action(TPlanAction::ViewResults)->trigger();
    EXPECT_TRUE(window_->NoteLabel()->text().startsWith("Cannot start ")) << window_->NoteLabel()->text().toStdString();
}

TEST(DroppedFolderTest, TheFolderOrTheFolderOfAFile)
{
    const TScratchFolder scratch;
    const QString folder = QString::fromStdString(scratch.Path().string());
    fs::create_directory("plan");
    TScratchFolder::WriteFile("plan/Input.txt", "");
    const struct {
        QList<QUrl> Urls;
        std::optional<QString> Folder;
    } cases[] = {
        {{QUrl::fromLocalFile(folder + "/plan")}, folder + "/plan"},
        {{QUrl::fromLocalFile(folder + "/plan/Input.txt")}, folder + "/plan"},
        {{QUrl("https://example.org/plan"), QUrl::fromLocalFile(folder + "/gone"), QUrl::fromLocalFile(folder)},
         folder},
        {{QUrl("https://example.org/plan")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setUrls(c.Urls);
        EXPECT_EQ(DroppedFolder(&data), c.Folder) << c.Urls.size();
    }
    QMimeData text;
    text.setText(folder);
    EXPECT_EQ(DroppedFolder(&text), std::nullopt) << "a path as text is no folder dragged";
}

// A folder from a file manager opens as Open folder does, asking first
// about unsaved changes.
TEST_F(TPlanWindowTest, AFolderDroppedOnTheWindowOpens)
{
    fs::create_directory("other");
    TScratchFolder::WriteFile("other/Room.toml", HallRoom);
    TScratchFolder::WriteFile("other/Input.txt", HallInput);
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::NameColumn, "renamed"));
    window_->AskUnsaved = [] { return TPlanWindow::TUnsavedAnswer::Cancel; };
    DropUrls(*window_, {QUrl::fromLocalFile(Folder() + "/other/Room.toml")});
    EXPECT_EQ(window_->Document()->Folder(), Folder()) << "cancelled: the plan stays";
    window_->AskUnsaved = [] { return TPlanWindow::TUnsavedAnswer::Discard; };
    EXPECT_TRUE(DropUrls(*window_, {QUrl::fromLocalFile(Folder() + "/other")}));
    EXPECT_EQ(window_->Document()->Folder(), Folder() + "/other");
    EXPECT_FALSE(DropUrls(*window_, {QUrl("https://example.org/plan")}));
}

// A folder that does not open is refused with why before unsaved changes
// are asked about, however it is opened: letting them go would let go
// nothing, as the plan and its changes stay.
TEST_F(TPlanWindowTest, AFolderThatDoesNotOpenIsRefusedBeforeAnythingIsAsked)
{
    fs::create_directory("notaplan");
    TScratchFolder::WriteFile("notaplan/readme.txt", "not a plan\n");
    fs::create_directory("broken");
    TScratchFolder::WriteFile("broken/Room.toml", HallRoom);
    TScratchFolder::WriteFile("broken/Input.txt", "Broken\n21\nno scale\n");
    const QString notAPlan = Folder() + "/notaplan", broken = Folder() + "/broken";
    const struct {
        const char* How;
        std::function<void(TPlanWindow&)> Open;
    } ways[] = {
        {"Open folder", [&](TPlanWindow& w) {
             w.AskFolder = [&] { return notAPlan; };
             w.Action(TPlanAction::Open)->trigger();
         }},
        {"dropped", [&](TPlanWindow& w) { DropUrls(w, {QUrl::fromLocalFile(notAPlan)}); }},
        {"a recent plan that no longer reads", [&](TPlanWindow& w) {
             TRecentFolders(QStringLiteral("axismap-plan")).Remember(broken);
             emit w.RecentMenu()->aboutToShow();
             w.RecentMenu()->actions()[0]->trigger();
         }},
    };
    ASSERT_TRUE(window_->EditCell(0, TAnchorTableModel::NameColumn, "renamed"));
    window_->AskUnsaved = [] {
        ADD_FAILURE() << "asked about changes for a folder that does not open";
        return TPlanWindow::TUnsavedAnswer::Discard;
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.How);
        way.Open(*window_);
        EXPECT_EQ(window_->Document()->Folder(), Folder());
        EXPECT_EQ(Anchors()[0].Name, "renamed");
        EXPECT_TRUE(window_->isWindowModified());
        EXPECT_FALSE(window_->OpenProblem().isEmpty());
        EXPECT_EQ(window_->NoteLabel()->text(), window_->OpenProblem());
    }
    EXPECT_TRUE(window_->OpenProblem().contains("Input.txt")) << window_->OpenProblem().toStdString();

    // Saved on the way to its own folder, the plan opens as saved.
    window_->AskUnsaved = [] { return TPlanWindow::TUnsavedAnswer::Save; };
    EXPECT_TRUE(window_->OpenFolder(Folder()));
    EXPECT_EQ(Anchors()[0].Name, "renamed");
    EXPECT_FALSE(window_->isWindowModified());
}

// A picture exported from the window is refused where it would replace one
// of the plan's own files, also through a link; elsewhere it is written.
TEST_F(TPlanWindowTest, ExportPictureKeepsThePlansOwnFiles)
{
    fs::create_symlink("Input.txt", "plan.png");
    const std::string input = FileText("Input.txt");
    window_->AskPictureFile = [] { return QStringLiteral("plan.png"); };
    window_->Action(TPlanAction::ExportPicture)->trigger();
    EXPECT_TRUE(FileText("Input.txt") == input) << "Input.txt written over";
    EXPECT_TRUE(window_->NoteLabel()->text().contains("would overwrite the folder's own Input.txt"))
        << window_->NoteLabel()->text().toStdString();
    window_->AskPictureFile = [] { return QStringLiteral("drawn.png"); };
    window_->Action(TPlanAction::ExportPicture)->trigger();
    EXPECT_TRUE(QImage(QStringLiteral("drawn.png")).width() > 0) << window_->NoteLabel()->text().toStdString();
}

// A plan file that is a FIFO is refused as it is found, when it takes the
// place of the open plan's file and on opening: the window never waits for
// a writer.
TEST_F(TPlanWindowTest, AFifoForAPlanFileHoldsNothing)
{
    for (const char* name : {"Input.txt", "Room.toml"}) {
        SCOPED_TRACE(name);
        const auto saysFifo = [&](const QString& text) {
            return text.contains(QString(name) + ": a FIFO has this name");
        };
        fs::rename(name, std::string(name) + ".kept");
        ASSERT_EQ(::mkfifo(name, 0600), 0);
        EXPECT_TRUE(WaitFor([&] { return saysFifo(window_->NoteLabel()->text()); }, 20000))
            << window_->NoteLabel()->text().toStdString();
        EXPECT_EQ(Anchors(), HallAnchors) << "the plan stays as it was";
        fs::remove(name);
        fs::rename(std::string(name) + ".kept", name);

        fs::create_directory("fifo");
        for (const char* other : {"Input.txt", "Room.toml"})
            fs::copy_file(other, fs::path("fifo") / other);
        fs::remove(fs::path("fifo") / name);
        ASSERT_EQ(::mkfifo((fs::path("fifo") / name).c_str(), 0600), 0);
        const std::string fifo = fs::absolute("fifo").string();
        EXPECT_FALSE(window_->OpenFolder(QString::fromStdString(fifo)));
        EXPECT_TRUE(saysFifo(window_->OpenProblem())) << window_->OpenProblem().toStdString();
        fs::remove_all("fifo");
    }
}

TEST(PlanProgramTest, ExportsWithoutADisplayAndSaysWhenThereIsNone)
{
    TScratchFolder scratch;
    TScratchFolder::WriteFile("Room.toml", HallRoom);
    TScratchFolder::WriteFile("Input.txt", HallInput);
    fs::create_directory("empty");
    const QString folder = QString::fromStdString(scratch.Path().string());

    const TProgramEnd exported = RunPlanner({folder, "--export", "plan.png"}, false);
    EXPECT_EQ(exported.Exit, 0) << exported.Errors;
    EXPECT_EQ(exported.Errors, "");
    const QImage picture(QStringLiteral("plan.png"));
    EXPECT_GT(picture.width(), 800);
    EXPECT_GT(picture.height(), 400);

    // A slip in the files is said as the verbs say it, and drawn all the same.
    fs::create_directory("slip");
    TScratchFolder::WriteFile("slip/Room.toml", HallRoom);
    std::string input = HallInput;
    input.replace(input.find("0.02   error"), 4, "-0.02");
    TScratchFolder::WriteFile("slip/Input.txt", input);
    const TProgramEnd slipped = RunPlanner({"slip", "--export", "slip.png"}, false);
    EXPECT_EQ(slipped.Exit, 0) << slipped.Errors;
    EXPECT_TRUE(slipped.Errors.starts_with("axismap-plan: warning: slip/Input.txt's error scale is -0.02: "))
        << slipped.Errors;
    EXPECT_FALSE(QImage(QStringLiteral("slip.png")).isNull());

    const struct {
        QStringList Arguments;
        int Exit;
        const char* Says;
    } refusals[] = {
        {{folder}, 1, "axismap-plan: no display for the window"},
        {{"empty", "--export", "plan.png"}, 1, "Room.toml is missing"},
        {{"gone/hall", "--export", "plan.png"}, 1, "axismap-plan: gone/hall does not exist"},
        {{"plot"}, 2, "unknown verb 'plot'"},
        {{"missing", "--export", "plan.png"}, 2, "no folder of that name either"},
        {{folder, "--export", "plan.xyz"}, 2, "axismap-plan:"},
        {{"score", "--export", "plan.png"}, 2, "axismap-plan"},
        {{"--export", "plan.png", "score"}, 2, "give it without a verb"},
        {{folder, "score"}, 2, "the verb comes first"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.Arguments.join(' ').toStdString());
        const TProgramEnd end = RunPlanner(r.Arguments, false);
        EXPECT_EQ(end.Exit, r.Exit);
        EXPECT_NE(end.Errors.find(r.Says), std::string::npos) << end.Errors;
    }
    const TProgramEnd noDisplay = RunPlanner({folder}, false);
    EXPECT_EQ(std::count(noDisplay.Errors.begin(), noDisplay.Errors.end(), '\n'), 1) << noDisplay.Errors;
}

}  // namespace
