// An anchor dragged in the planner's window with the X server's own mouse
// events: the figures follow, and they are what the kernel computes for the
// layout where the anchor was dropped. With the server's keys alone, Tab
// reaches a view, whose keys move the crosshair and zoom, and Insert adds
// there. The window, closed and opened again, comes back where it was left.
#include "plan_window/plan_window.h"

#include "plan/layout.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QProcess>
#include <QTest>

#include <array>
#include <bit>
#include <chrono>
#include <thread>

namespace {

// Compares bit patterns, so it is stricter than ==: 0.0 and -0.0 differ, while a NaN equals
// another with the same bits.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Keeps the window responsive for at least ms milliseconds; a plain sleep would leave its events
// waiting. The short sleep in each pass keeps the loop from spinning.
void ProcessEventsFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Runs xdotool with `commands` while the window handles what it does.
bool XdoTool(const QStringList& commands)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), commands);
    if (!tool.waitForStarted(10000))
        return false;
    // The window lives in this process, so blocking until xdotool ends would hold back every step
    // of the drag until after the button is released.
    while (tool.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The last mouse events may still be on their way from the X server when the tool exits.
    ProcessEventsFor(300);
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

TEST(PlanWindowUnderX, DraggedAnchorMovesTheFiguresAsTheKernelSays)
{
    TScratchFolder scratch;
    TScratchFolder::WriteFile("Room.toml", "[room]\nsize = [12.0, 8.0, 4.0]\nstep = 0.5\n"
                                           "[region]\nmin = [0.0, 0.0, 0.5]\nmax = [12.0, 8.0, 2.0]\n");
    // Anchors are in grid steps of 0.5 m: 24 16 is the corner at 12 m, 8 m, and d at 12 8 8 starts
    // at 6 m, 4 m.
    TScratchFolder::WriteFile("Input.txt", "Drag test\n25\n0.02\n4\n0 0 7 a\n24 0 7 b\n24 16 7 c\n12 8 8 d\n");
    TPlanWindow window(QString::fromStdString(scratch.Path().string()));
    ASSERT_NE(window.Document(), nullptr);
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ProcessEventsFor(500);

    // Held by value, so it still has the old figures after the drag.
    const TRowFigures before = window.Document()->Figures();
    TRoomView* view = window.View(TViewSide::Above);
    // xdotool takes screen positions, so metres go to view pixels and then to global ones.
    const QPoint from = view->mapToGlobal(view->Frame().ToPixel(view->Scene().Anchors[3].At).toPoint());
    const QPoint to = view->mapToGlobal(view->Frame().ToPixel({3.0, 6.5}).toPoint());
    QStringList commands = {"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()),
                            "sleep", "0.2", "mousedown", "1"};
    // Multiplying before dividing makes the last step, s = 8, land exactly on the drop point.
    for (int s = 1; s <= 8; ++s) {
        const QPoint at = from + (to - from) * s / 8;
        commands << "sleep" << "0.05" << "mousemove" << QString::number(at.x()) << QString::number(at.y());
    }
    commands << "sleep" << "0.2" << "mouseup" << "1";
    ASSERT_TRUE(XdoTool(commands));

    const TLayoutEditor& layout = window.Document()->Layout();
    EXPECT_EQ(layout.Anchor(3).Grid, (TPoint3{6, 13, 8})) << "dropped at 3 m, 6.5 m, its height kept";
    // Eight moves with the button held make one undo step.
    EXPECT_EQ(window.UndoStack()->count(), 1);
    const TOutcome<TRegionValues> kernel = TRegionValues::Compute(layout.Room(), layout.Input());
    ASSERT_TRUE(kernel.Ok());
    const TRowFigures& now = window.Document()->Figures();
    for (int row = 0; row < MapRowCount; ++row) {
        const TFigures wanted = FiguresOfRow(kernel.Value(), row, layout.Room().Goal.Threshold);
        const TValueStatistics &a = now[std::size_t(row)].Values, &b = wanted.Values;
        EXPECT_TRUE(SameBits(a.Min, b.Min) && SameBits(a.Median, b.Median) && SameBits(a.P95, b.P95) &&
                    SameBits(a.Max, b.Max) && a.AtOrBelow == b.AtOrBelow)
            << MapRowInfo(row).Word;
    }
    // Without this, a drag that left the figures as they were could pass the comparison above.
    EXPECT_FALSE(SameBits(now[RowXYZ].Values.P95, before[RowXYZ].Values.P95)) << "the drag changed the goal";
    EXPECT_EQ(window.Figures()->GoalLabel()->text(), GoalLine(layout.Room().Goal, now, nullptr));
    // A fixed answer, so that a question about the unsaved drag needs nobody to click.
    window.AskUnsaved = [] { return TPlanWindow::TUnsavedAnswer::Discard; };
}

// A keyboard and no mouse: back from the panel with Shift+Tab to the view
// from above, its crosshair moved with the arrows, an anchor added there.
TEST(PlanWindowUnderX, TheKeysAloneMoveTheCrosshairAndAddThere)
{
    TScratchFolder scratch;
    TScratchFolder::WriteFile("Room.toml", "[room]\nsize = [12.0, 8.0, 4.0]\nstep = 0.5\n");
    TScratchFolder::WriteFile("Input.txt", "Key test\n25\n0.02\n1\n0 0 7 a\n");
    TPlanWindow window(QString::fromStdString(scratch.Path().string()));
    ASSERT_NE(window.Document(), nullptr);
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(XdoTool({"windowfocus", "--sync", QString::number(window.winId())}));
    window.RowBox()->setFocus();
    window.SetSlices({10, 10, 4});
    TRoomView* above = window.View(TViewSide::Above);
    const double scale = above->Frame().Scale;

    ASSERT_TRUE(XdoTool({"key", "--delay", "60", "shift+Tab", "shift+Tab", "shift+Tab"}));
    EXPECT_EQ(QApplication::focusWidget(), above);
    ASSERT_TRUE(XdoTool({"key", "--delay", "60", "Right", "Right", "Up", "plus", "Page_Up", "Insert"}));
    EXPECT_EQ(window.Slices(), (std::array<int, 3>{12, 11, 5}));
    EXPECT_DOUBLE_EQ(above->Frame().Scale, scale * 1.25);
    ASSERT_EQ(window.Document()->Layout().AnchorCount(), 2);
    EXPECT_EQ(window.Document()->Layout().Anchor(1).Grid, (TPoint3{12, 11, 5}));
    window.AskUnsaved = [] { return TPlanWindow::TUnsavedAnswer::Discard; };
}

// Opens the plan's window, puts it at `place` and closes it as a window
// manager would; returns where it opened.
QRect OpenedThenLeftAt(const QString& folder, const QRect& place)
{
    TPlanWindow window(folder);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    const QRect opened = window.geometry();
    window.setGeometry(place);
    ProcessEventsFor(300);
    QCloseEvent close;
    QApplication::sendEvent(&window, &close);
    return opened;
}

// A place and a size on the X server's screen, not the one the window
// first takes, kept when it closes and given back when it opens again;
// one left half off the screen comes back whole on it.
TEST(PlanWindowUnderX, ComesBackWhereItWasLeft)
{
    TScratchFolder scratch;
    TScratchFolder::WriteFile("Room.toml", "[room]\nsize = [12.0, 8.0, 4.0]\nstep = 0.5\n");
    TScratchFolder::WriteFile("Input.txt", "Place test\n25\n0.02\n1\n0 0 7 a\n");
    const QString folder = QString::fromStdString(scratch.Path().string());
    const QRect left(120, 90, 1300, 820), off(1400, 900, 1100, 700);
    EXPECT_NE(OpenedThenLeftAt(folder, left), left) << "the first time, a place of its own";
    EXPECT_EQ(OpenedThenLeftAt(folder, off), left);
    TPlanWindow window(folder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ProcessEventsFor(300);
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.geometry())) << window.geometry().x() << "," << window.geometry().y();
    EXPECT_EQ(window.size(), off.size());
}

}  // namespace
