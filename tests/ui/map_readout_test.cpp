// What the window says about its picture: the tooltip of every kind of
// pixel, read against the slice files the runs wrote, and START's tooltip;
// a double click on a tile asks for the viewer on that tile.
#include "window/main_window.h"

#include "core/work_state.h"
#include "output/slice_value_format.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "render/map_readout.h"
#include "widgets/viewer_instance.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The points lie inside every grid used here, so that no warning about them
// joins the ones a test expects.
std::string InputFor(const std::string& title, int grid, const std::string& scale)
{
    return title + "\n" + std::to_string(grid) + "\n" + scale + "\n3\n0 0 0\n9 0 3\n2 9 8\n";
}

// Closes each error box as soon as it opens and keeps its text.
class TBoxCloser {
public:
    TBoxCloser()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Texts.push_back(box->text());
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start();
    }
    std::vector<QString> Texts;

private:
    QTimer timer_;
};

// The value field of line (i, j) of a slice file of grid n, unpadded.
QString FileValue(const std::string& bytes, int n, int i, int j)
{
    const std::string line = bytes.substr(std::size_t(i * n + j) * 17, 15);
    return QString::fromStdString(line.substr(7)).trimmed();
}

void PressStart(TForm1& form)
{
    QTest::mouseClick(form.START, Qt::LeftButton);
    QCoreApplication::processEvents();
}

struct TPixelCase {
    const char* Name;
    int X, Y;
    QString Expected;
};

// Three runs in one folder: grid 24, then grid 10, then one that computes a
// new grid but fails writing its files, so the picture stays and the work
// state does not.
TEST(MapReadoutTest, TooltipOfEveryKindOfPixel)
{
    TScratchFolder folder;
    auto state = std::make_unique<TWorkState>();
    TForm1 form(*state);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString path = QDir::currentPath();
    TBoxCloser boxes;

    EXPECT_EQ(PictureTooltip(form.Image1->Record(), 5, 5), "");
    EXPECT_EQ(form.START->toolTip(),
              "Working folder: " + path + "\nInput.txt is expected at " + path + "/Input.txt.");

    TScratchFolder::WriteFile("Input.txt", InputFor("first, grid 24", 24, "0.02"));
    PressStart(form);
    const std::string firstX000 = FileText("X000.txt"), firstX020 = FileText("X020.txt");
    TScratchFolder::WriteFile("Input.txt", InputFor("second, grid 10", 10, "0.02"));
    PressStart(form);
    ASSERT_TRUE(boxes.Texts.empty());
    EXPECT_EQ(form.START->toolTip(),
              "Working folder: " + path + "\nInput: second, grid 10\n"
              "Warning: Input.txt line 2: grid size 10 is below 37: the picture's columns for slices 12 to 36 "
              "lie beyond the grid and show earlier or zero values\n"
              "Warning: X010.txt to X023.txt, Y010.txt to Y023.txt and Z010.txt to Z023.txt are from an "
              "earlier, larger grid: grid size 10 leaves them as they are");

    auto now = [](const char* file, int i, int j) { return FileValue(FileText(file), 10, i, j); };
    // Row 3 shows the larger of X and Y: Y unless X is at least Y.
    const QString x78 = now("X000.txt", 7, 8), y78 = now("Y000.txt", 7, 8);
    const QString larger78 = x78.toDouble() >= y78.toDouble() ? x78 : y78;
    const TPixelCase cases[] = {
        {"X tile", 3, 4, "X, slice 0, i 3, j 4: " + now("X000.txt", 3, 4)},
        {"Y tile", 240 + 5, 120 + 6, "Y, slice 8, i 5, j 6: " + now("Y008.txt", 5, 6)},
        {"Z tile", 120 + 9, 240, "Z, slice 4, i 9, j 0: " + now("Z004.txt", 9, 0)},
        {"larger of X and Y", 7, 360 + 8,
         "Larger of X and Y, slice 0, i 7, j 8: " + larger78 + " (X " + x78 + ", Y " + y78 + ")"},
        {"gap right of a tile", 115, 50, "Slice 0"},
        {"gap below a tile", 360 + 50, 120 + 110, "Slice 12"},
        {"label strip", 520, 505, "Slice 16"},
        {"slice beyond the grid, computed before", 600 + 3, 2,
         "X, slice 20, i 3, j 2: " + FileValue(firstX020, 24, 3, 2) +
             "\nSlice 20 is beyond grid 10: its value is from an earlier run."},
        {"slice beyond every grid", 960 + 3, 2,
         "X, slice 32, i 3, j 2: 0.0000\nSlice 32 is beyond grid 10: never computed."},
        {"i beyond the last grid", 15, 2,
         "X, slice 0, i 15, j 2: " + FileValue(firstX000, 24, 15, 2) +
             "\ni 15 is beyond grid 10: drawn by an earlier run with grid 24."},
        {"j beyond the last grid", 2, 20,
         "X, slice 0, i 2, j 20: " + FileValue(firstX000, 24, 2, 20) +
             "\nj 20 is beyond grid 10: drawn by an earlier run with grid 24."},
        {"both", 960 + 15, 2,
         "X, slice 32, i 15, j 2: 0.0000\ni 15 is beyond grid 10: drawn by an earlier run with grid 24."
         "\nSlice 32 is beyond grid 24: never computed."},
    };
    std::map<std::string, QString> before;
    for (const TPixelCase& c : cases) {
        EXPECT_EQ(PictureTooltip(form.Image1->Record(), c.X, c.Y), c.Expected) << c.Name;
        before[c.Name] = PictureTooltip(form.Image1->Record(), c.X, c.Y);
    }

    // The failed run changes the grid, the scale and every value, but draws
    // nothing: the tooltips still tell the picture as it is.
    const QImage picture = form.Image1->Picture().Image();
    std::filesystem::remove("X000.txt");
    std::filesystem::create_directory("X000.txt");
    TScratchFolder::WriteFile("Input.txt", InputFor("third, fails", 30, "0.5"));
    PressStart(form);
    ASSERT_EQ(boxes.Texts, std::vector<QString>{"File access denied."});
    EXPECT_EQ(state->GridSize, 30);
    EXPECT_EQ(form.Image1->Picture().Image(), picture);
    for (const TPixelCase& c : cases)
        EXPECT_EQ(PictureTooltip(form.Image1->Record(), c.X, c.Y), before[c.Name]) << c.Name;
    EXPECT_EQ(form.START->toolTip(),
              "Working folder: " + path + "\nInput: third, fails\n"
              "Warning: Input.txt line 2: grid size 30 is below 37: the picture's columns for slices 32 to 36 "
              "lie beyond the grid and show earlier or zero values\n"
              "X000.txt: a folder has this name\n"
              "The last run failed: File access denied. Press START to run again.");

    // The failed run did compute grid 30: a later, smaller run shows its
    // values at slice 28, which no drawing had shown before.
    std::filesystem::remove("X000.txt");
    TScratchFolder::WriteFile("Input.txt", InputFor("fourth, grid 10", 10, "0.02"));
    PressStart(form);
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(PictureTooltip(form.Image1->Record(), 840 + 3, 2),
              "X, slice 28, i 3, j 2: " + QString::fromStdString(SliceValueText(state->ErrorGrid[AxisX][3][2][28])).trimmed() +
                  "\nSlice 28 is beyond grid 10: its value is from an earlier run.");

    // The widget shows the same text in a real tooltip.
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 4), form.Image1->mapToGlobal(QPoint(3, 4)));
    QApplication::sendEvent(form.Image1, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), before["X tile"]);
    QToolTip::hideText();
}

TEST(MapReadoutTest, StartTooltipShowsTitlesAsTheyAre)
{
    TRunReport report;
    report.Folder = "/data/run";
    report.InputOpened = true;
    report.InputTitle = "<b>bold?</b> & more";
    report.Warnings = {"first warning", "second warning"};
    report.Failed = true;
    report.FailureWhere = "Input.txt line 3: '0,02' is not a real number";
    report.FailureMessage = "Invalid numeric input.";
    const QString text = StartTooltip("/data/run", &report);
    EXPECT_EQ(text, "Working folder: /data/run\nInput: <b>bold?</b> & more\nWarning: first warning\n"
                    "Warning: second warning\nInput.txt line 3: '0,02' is not a real number\n"
                    "The last run failed: Invalid numeric input. Press START to run again.");
    // Qt takes a first line that looks like markup for markup; the tooltip
    // shows the characters all the same.
    const QString markup = PlainTooltip("Working folder: /tmp/<b>\nInput: x & y");
    EXPECT_EQ(markup, "<p style='white-space:pre'>Working folder: /tmp/&lt;b&gt;<br>Input: x &amp; y</p>");
    EXPECT_EQ(PlainTooltip(text), text);
    report.InputOpened = false;
    report.Warnings.clear();
    report.FailureWhere.clear();
    report.FailureMessage = "File not found.";
    EXPECT_EQ(StartTooltip("/data/run", &report),
              "Working folder: /data/run\nInput.txt is expected at /data/run/Input.txt.\n"
              "The last run failed: File not found. Press START to run again.");
}

// The window, shown, in a scratch folder whose Input.txt asks for grid 12.
struct TGrid12Window {
    TGrid12Window()
    {
        TScratchFolder::WriteFile("Input.txt", InputFor("grid 12", 12, "0.02"));
        Form.show();
    }
    TScratchFolder Folder;
    std::unique_ptr<TWorkState> State = std::make_unique<TWorkState>();
    TForm1 Form{*State};
};

TEST(MapReadoutTest, DoubleClickOnATileOpensTheViewerThere)
{
    TGrid12Window window;
    TForm1& form = window.Form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct TStart {
        QString Program;
        QStringList Arguments;
        QString Folder;
    };
    std::vector<TStart> started;
    bool startWorks = true;
    form.StartDetached = [&](const QString& program, const QStringList& arguments, const QString& where) {
        started.push_back({program, arguments, where});
        return startWorks;
    };
    TBoxCloser boxes;
    PressStart(form);
    ASSERT_TRUE(boxes.Texts.empty());
    ASSERT_TRUE(form.Image1->Record().At(245, 126)) << "drawn";

    const QString path = QDir::currentPath();
    const QString viewer = QCoreApplication::applicationDirPath() + "/axismap-view";
    struct TCase {
        QPoint Pixel;
        QStringList Arguments;  // empty: no viewer
    } const cases[] = {
        {{240 + 5, 120 + 6}, {path, "--axis", "Y", "--slice", "8"}},
        {{1080 + 2, 360 + 11}, {path, "--axis", "XY", "--slice", "36"}},
        {{120 + 1, 240 + 1}, {path, "--axis", "Z", "--slice", "4"}},
        {{50, 50}, {}},    // a gap
        {{50, 505}, {}},   // the labels
    };
    for (const TCase& c : cases) {
        started.clear();
        QTest::mouseDClick(form.Image1, Qt::LeftButton, {}, c.Pixel);
        if (c.Arguments.isEmpty()) {
            EXPECT_TRUE(started.empty()) << c.Pixel.x() << ", " << c.Pixel.y();
            continue;
        }
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].Program, viewer);
        EXPECT_EQ(started[0].Arguments, c.Arguments);
        EXPECT_EQ(started[0].Folder, path);
    }

    startWorks = false;
    QTest::mouseDClick(form.Image1, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(boxes.Texts, std::vector<QString>{"Cannot start " + viewer + "."});
    EXPECT_EQ(form.START->text(), "START");
}

// A second double click on the same folder shows its tile in the viewer the
// first one opened, which comes to the front; no second viewer starts.
TEST(MapReadoutTest, SecondDoubleClickShowsTheTileInTheOpenViewer)
{
    TGrid12Window window;
    TForm1& form = window.Form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::vector<std::unique_ptr<QProcess>> viewers;
    form.StartDetached = [&](const QString& program, const QStringList& arguments, const QString& where) {
        auto& viewer = viewers.emplace_back(std::make_unique<QProcess>());
        viewer->setWorkingDirectory(where);
        viewer->start(program, arguments);
        return viewer->waitForStarted();
    };
    TBoxCloser boxes;
    PressStart(form);
    ASSERT_TRUE(boxes.Texts.empty());

    const QString path = QDir::currentPath();
    const auto shown = [&] { return AskViewerOf(path, {path.toStdString()}, 5000).value_or(QString()); };
    QTest::mouseDClick(form.Image1, Qt::LeftButton, {}, QPoint(240 + 5, 120 + 6));
    ASSERT_EQ(viewers.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown().isEmpty() || viewers[0]->state() == QProcess::NotRunning; },
                                30000));
    EXPECT_EQ(shown(), "Y 8");
    QTest::mouseDClick(form.Image1, Qt::LeftButton, {}, QPoint(120 + 1, 240 + 1));
    EXPECT_EQ(viewers.size(), 1u) << "a second viewer";
    EXPECT_EQ(shown(), "Z 4");
    EXPECT_TRUE(boxes.Texts.empty());

    // Once it is closed, the next double click starts a viewer again.
    viewers[0]->terminate();
    ASSERT_TRUE(viewers[0]->waitForFinished(30000));
    QTest::mouseDClick(form.Image1, Qt::LeftButton, {}, QPoint(1080 + 2, 360 + 11));
    ASSERT_EQ(viewers.size(), 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown().isEmpty() || viewers[1]->state() == QProcess::NotRunning; },
                                30000));
    EXPECT_EQ(shown(), "XY 11");  // slice 36 is beyond grid 12: the last
    viewers[1]->terminate();
    viewers[1]->waitForFinished(30000);
}

}  // namespace
