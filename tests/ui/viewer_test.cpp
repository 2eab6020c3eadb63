// axismap-view: its export against the colours of the file values and the
// main picture, and its window on the offscreen platform: the readout, the
// profile, the keys, the reference points and the reload when a run
// rewrites the files.
#include "viewer/viewer_window.h"
#include "render/slice_export.h"

#include "app/run_sequence.h"
#include "core/folder_lock.h"
#include "core/work_state.h"
#include "output/map_picture.h"
#include "output/slice_files.h"
#include "support/drop_event.h"
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"
#include "render/colour_bar.h"
#include "render/map_readout.h"
#include "render/qimage_surface.h"
#include "widgets/recent_folders.h"
#include "widgets/viewer_instance.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QCategoryAxis>
#include <QValueAxis>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A grid whose values sit around the colour steps, with the ends of the
// ramp and the values no run writes but files may hold.
std::unique_ptr<TWorkState> TestGrid(int n, unsigned seed)
{
    auto state = std::make_unique<TWorkState>();
    state->GridSize = n;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-0.05, 0.6);
    const double specials[] = {0.25, 0.5, 99.9999, -0.02, -0.0, 1.0 / 255 / 2 * 3,
                               -std::numeric_limits<double>::infinity(), -1e40, 0.12345};
    std::size_t next = 0;
    for (auto& axis : state->ErrorGrid)
        for (auto& plane : axis)
            for (auto& line : plane)
                for (double& cell : line)
                    cell = random() % 5 == 0 ? specials[next++ % std::size(specials)] : value(random);
    return state;
}

// The slice files of the working folder of grid n, read plainly, each file
// once.
class TFileValues {
public:
    explicit TFileValues(int n) : n_(n) {}

    // The text of the value field of line (i, j).
    std::string Text(int axis, int k, int i, int j)
    {
        const std::string name = SliceFileName(axis, k);
        auto file = files_.find(name);
        if (file == files_.end())
            file = files_.emplace(name, Lines(FileText(name))).first;
        const std::string& line = file->second.at(std::size_t(i * n_ + j));
        return line.substr(line.find_first_not_of(' ', 7));
    }

    double Value(int axis, int k, int i, int j)
    {
        const std::string text = Text(axis, k, i, j);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    // The colour a map gives the value; row 3 takes X unless X < Y.
    QRgb Colour(int row, int k, int i, int j)
    {
        double value = 0;
        if (row < 3) {
            value = Value(row, k, i, j);
        } else {
            const double x = Value(AxisX, k, i, j), y = Value(AxisY, k, i, j);
            value = x >= y ? x : y;
        }
        const TRgb rgb = MapColor(std::isinf(value) ? std::copysign(1.0, value) : value);
        return qRgb(rgb.Red, rgb.Green, rgb.Blue);
    }

private:
    static std::vector<std::string> Lines(const std::string& bytes)
    {
        std::vector<std::string> lines;
        for (std::size_t pos = 0, end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2)
            lines.push_back(bytes.substr(pos, end - pos));
        return lines;
    }
    int n_;
    std::map<std::string, std::vector<std::string>> files_;
};

struct TProgramResult {
    int Exit = -1;
    std::string Errors;
};

TProgramResult RunViewerWithoutDisplay(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(AXISMAP_VIEWER), arguments);
    TProgramResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Errors = process.readAllStandardError().toStdString();
    return result;
}

TEST(ViewerExportTest, AtZoomOneTheBlockHoldsTheFileColours)
{
    TScratchFolder folder;
    const int n = 6;
    WriteSliceFiles(*TestGrid(n, 5));
    const QRect block = LayoutSlice(n, 1, SliceViewFont()).Block;
    for (const char* axis : {"X", "Y", "Z", "XY"}) {
        for (int k : {0, n - 1}) {
            SCOPED_TRACE(std::string(axis) + " slice " + std::to_string(k));
            const TProgramResult result = RunViewerWithoutDisplay(
                {QString::fromStdString(folder.Path().string()), "--axis", axis, "--slice", QString::number(k),
                 "--zoom", "1", "--export", "view.png"});
            ASSERT_EQ(result.Exit, 0) << result.Errors;
            EXPECT_EQ(result.Errors, "");
            const QImage image(QStringLiteral("view.png"));
            ASSERT_EQ(image.size(), LayoutSlice(n, 1, SliceViewFont()).Size);
            const int row = std::string(axis) == "XY" ? 3 : axis[0] - 'X';
            TFileValues files(n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    ASSERT_EQ(image.pixel(block.left() + i, block.top() + j), files.Colour(row, k, i, j))
                        << "i " << i << ", j " << j << ": " << files.Text(row % 3, k, i, j);
            // White around the block: nothing drawn over its edge.
            EXPECT_EQ(image.pixel(block.right() + 1, block.top()), qRgb(255, 255, 255));
            EXPECT_EQ(image.pixel(block.left(), block.bottom() + 1), qRgb(255, 255, 255));
        }
    }
}

TEST(ViewerExportTest, FailuresEndWithAMessage)
{
    TScratchFolder folder;
    fs::create_directory("empty");
    fs::create_directory("folder.png");
    fs::create_directory("results");
    fs::current_path("results");
    WriteSliceFiles(*TestGrid(4, 6));
    fs::current_path(folder.Path());
    const QString results = QString::fromStdString((folder.Path() / "results").string());
    fs::create_symlink("results/Input.txt", "to-input.png");
    fs::create_symlink("results/X001.txt", "to-slice.png");
    ASSERT_EQ(::mkfifo("pipe.png", 0600), 0);
    struct TCase {
        QStringList Arguments;
        int Exit;
        std::string Errors;
    } const cases[] = {
        {{"empty", "--export", "a.png"}, 1,
         "axismap-view: No slice files in " + (folder.Path() / "empty").string() +
             ". Name a folder of results, or run axismap-run there first.\n"},
        {{results, "--slice", "4", "--export", "a.png"}, 1,
         "axismap-view: Slice 4 is beyond the grid of " + results.toStdString() + ": its slices are 0 to 3.\n"},
        {{results, "--export", "no/such/folder/a.png"}, 2,
         "axismap-view: no folder 'no/such/folder' for '--export'\n"},
        // The folder's own files, also through a link, and what is no file.
        {{results, "--export", "to-input.png"}, 2, "axismap-view: 'to-input.png' would overwrite the folder's own Input.txt\n"},
        {{results, "--export", "to-slice.png"}, 2, "axismap-view: 'to-slice.png' would overwrite the folder's own X001.txt\n"},
        {{results, "--export", "pipe.png"}, 2, "axismap-view: 'pipe.png' is no ordinary file; '--export' needs one\n"},
        {{results, "--export", "a.png", "--axis", "Q"}, 2, "axismap-view: '--axis' takes X, Y, Z, XY or XYZ, not 'Q'\n"},
        {{results, "--export", "empty"}, 2, "axismap-view: '--export' needs a file name, not the folder 'empty'\n"},
        {{results, "--export", "folder.png"}, 2,
         "axismap-view: '--export' needs a file name, not the folder 'folder.png'\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TProgramResult result = RunViewerWithoutDisplay(c.Arguments);
        EXPECT_EQ(result.Exit, c.Exit);
        EXPECT_EQ(result.Errors.substr(0, c.Errors.size()), c.Errors);
        EXPECT_FALSE(fs::exists("a.png"));
    }
    // A malformed file is named with its line.
    fs::current_path("results");
    TScratchFolder::WriteFile("Y002.txt", "  0   0  0.0500\r\n  0   1  0.05\r\n");
    fs::current_path(folder.Path());
    const TProgramResult result = RunViewerWithoutDisplay({results, "--export", "a.png"});
    EXPECT_EQ(result.Exit, 1);
    EXPECT_EQ(result.Errors, "axismap-view: The results in " + results.toStdString() +
                                 " cannot be shown: Y002.txt line 2: no value field of four decimals in "
                                 "\"  0   1  0.05\".\n");
}

// Runs `input` in the working folder, as the window does; the work state it
// leaves.
std::unique_ptr<TWorkState> RunOn(const std::string& input, PixelSurface& picture)
{
    TScratchFolder::WriteFile("Input.txt", input);
    auto state = std::make_unique<TWorkState>();
    struct TQuiet final : StatusSink {
        void SetText(const std::string&) override {}
    } status;
    RunOnce(*state, status, picture);
    return state;
}

void RunOn(const std::string& input)
{
    TDiscardingSurface picture;
    RunOn(input, picture);
}

// The slices the window shows, exported, agree with its tiles pixel for
// pixel wherever the four decimals of the file keep the colour step.
TEST(ViewerExportTest, SlicesMatchTheMainPictureTiles)
{
    TScratchFolder folder;
    TQImageSurface picture;
    const auto state = RunOn("three points\n40\n0.02\n3\n0 0 0\n39 5 10\n10 39 36\n", picture);
    int compared = 0, kept = 0;
    TFileValues files(40);
    for (int row = 0; row < PictureRowCount; ++row) {
        for (int column = 0; column < MapColumns; ++column) {
            TViewerCommandLine line;
            line.Row = row;
            line.Slice = MapSliceStep * column;
            line.Zoom = 1;
            line.ExportFile = "tile.png";
            ASSERT_EQ(ExportSliceView(QString::fromStdString(folder.Path().string()), line), "");
            const QImage image(QStringLiteral("tile.png"));
            const QRect block = LayoutSlice(40, 1, SliceViewFont()).Block;
            for (int i = 0; i < 40; ++i) {
                for (int j = 0; j < 40; ++j) {
                    ++compared;
                    const int k = MapSliceStep * column;
                    const TRgb exact = MapColor(MapValue(*state, row, i, j, k));
                    if (qRgb(exact.Red, exact.Green, exact.Blue) != files.Colour(row, k, i, j))
                        continue;
                    ++kept;
                    ASSERT_EQ(image.pixel(block.left() + i, block.top() + j),
                              picture.Image().pixel(MapCellSize * column + i, MapCellSize * row + j))
                        << "row " << row << ", slice " << k << ", i " << i << ", j " << j;
                }
            }
        }
    }
    EXPECT_GT(kept, compared * 9 / 10);
}

// A point on the slice is marked where it lies; one half a unit off is not.
TEST(ViewerExportTest, ReferencePointsOnTheSliceAreMarked)
{
    TScratchFolder folder;
    const std::string input = "points\n10\n0.02\n2\n3 4 2.4\n7 7 2.6\n";
    RunOn(input);
    fs::remove("Input.txt");
    const QString path = QString::fromStdString(folder.Path().string());
    const TSliceChoice choice{AxisZ, 2, 8};
    const QImage plain = RenderSliceView(LoadResultFolder(path), choice);
    TScratchFolder::WriteFile("Input.txt", input);
    const TResultFolder withPoints = LoadResultFolder(path);
    ASSERT_EQ(withPoints.Points.size(), 2u);
    EXPECT_EQ(withPoints.Points[0].Position, "(3, 4, 2.4)");
    EXPECT_EQ(withPoints.InputNote, "");
    const QImage marked = RenderSliceView(withPoints, choice);
    ASSERT_EQ(marked.size(), plain.size());
    const QRect block = LayoutSlice(10, 8, SliceViewFont()).Block;
    const QPoint centre(block.left() + 3 * 8 + 4, block.top() + 4 * 8 + 4);
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == marked.pixel(x, y))
                continue;
            ++changed;
            ASSERT_LE(std::abs(x - centre.x()), 30) << x << ", " << y;
            ASSERT_LE(std::abs(y - centre.y()), 30) << x << ", " << y;
        }
    }
    EXPECT_GT(changed, 20);
    // At zoom 1 a marker would hide the cells: none is drawn.
    EXPECT_EQ(RenderSliceView(withPoints, {AxisZ, 2, 1}), RenderSliceView(LoadResultFolder(path), {AxisZ, 2, 1}));
}

// Points in the corners and along the edges of the slice, two of them side
// by side: where their numbers meet the tick labels and each other.
std::vector<TReferencePoint> EdgePoints(int n)
{
    const double last = n - 1;
    const double places[][2] = {{0, 0}, {last, 0}, {0, last}, {last, last}, {last / 2, 0}, {0, last / 2},
                                {last, last / 2}, {last / 2, last}, {1, 0}, {1, 1}, {last - 1, 0}};
    std::vector<TReferencePoint> points;
    for (const auto& [x, y] : places)
        if (x >= 0 && x <= last && y <= last)
            points.push_back({int(points.size()) + 1, x, y, 4, QString(), QString()});
    return points;
}

// The fonts views are laid out in: the saved view's, and the window's at a
// small and a large application font.
std::vector<QFont> ViewFonts()
{
    QFont small = SliceViewFont(), large = SliceViewFont();
    small.setPixelSize(9);
    large.setPixelSize(22);
    return {SliceViewFont(), small, large};
}

// The view saved, with its colour bar, or the window's map without it.
TSliceLayout LayoutOf(bool withBar, int n, int zoom, const QFont& font)
{
    return withBar ? LayoutSlice(n, zoom, font) : LayoutSliceMap(n, zoom, font);
}

// No text of the view overlaps another, the cells, the colour bar or its
// labels, or leaves the picture; the point numbers stay beside the block.
// So in the window's map, in any font.
TEST(ViewerLayoutTest, TextsNeverOverlap)
{
    for (const QFont& font : ViewFonts()) {
        for (bool withBar : {true, false}) {
            for (int n : {1, 2, 9, 10, 37, 51, 81, 99, 100}) {
                for (int zoom : {1, 2, 3, 4, 5, 6, 7, 8, 12, DefaultZoom(n)}) {
                    SCOPED_TRACE(testing::Message() << font.pixelSize() << " px, " << (withBar ? "view" : "map")
                                                    << ", grid " << n << ", zoom " << zoom);
                    const TSliceLayout layout = LayoutOf(withBar, n, zoom, font);
                    TResultFolder folder;
                    folder.Points = EdgePoints(n);
                    const std::vector<TViewText> texts = SliceViewTexts(layout, folder, {RowXY, 4, zoom});
                    const std::vector<TViewText> numbers = MarkerLabels(layout, folder.Points, 4, font);
                    EXPECT_EQ(numbers.size(), zoom >= MarkerZoom ? folder.Points.size() : 0u);
                    const QRect picture(QPoint(0, 0), layout.Size);
                    EXPECT_EQ(picture.contains(layout.BarLabels), withBar);
                    // Point numbers come last; on a block of a few lines, where
                    // eleven points share a few cells, they may have to cover each other.
                    const std::size_t firstNumber = texts.size() - numbers.size();
                    const bool crowded = n * zoom < std::max(100, 7 * QFontMetrics(font).height());
                    for (std::size_t a = 0; a < texts.size(); ++a) {
                        const TViewText& text = texts[a];
                        ASSERT_TRUE(picture.contains(text.Box)) << text.Text.toStdString();
                        ASSERT_FALSE(text.Box.intersects(layout.Bar) || text.Box.intersects(layout.BarLabels))
                            << text.Text.toStdString();
                        if (a >= firstNumber && crowded)
                            continue;
                        for (std::size_t b = a + 1; b < texts.size(); ++b)
                            ASSERT_FALSE(text.Box.intersects(texts[b].Box))
                                << '"' << text.Text.toStdString() << "\" and \"" << texts[b].Text.toStdString() << '"';
                    }
                    for (const TViewText& number : numbers)
                        ASSERT_TRUE(layout.MarkerArea.contains(number.Box)) << number.Text.toStdString();
                    for (const TViewText& text : TickLabels(layout, font))
                        ASSERT_FALSE(text.Box.intersects(layout.Block)) << text.Text.toStdString();
                }
            }
        }
    }
}

// The window's map has the saved view's parts where the view has them, and
// ends where the view's colour bar begins, or after its title.
TEST(ViewerLayoutTest, MapIsTheViewWithoutItsBar)
{
    for (const QFont& font : ViewFonts()) {
        for (int n : {1, 9, 81, 100}) {
            for (int zoom : {1, 3, 6, 32}) {
                SCOPED_TRACE(testing::Message() << font.pixelSize() << " px, grid " << n << ", zoom " << zoom);
                const TSliceLayout view = LayoutSlice(n, zoom, font), map = LayoutSliceMap(n, zoom, font);
                EXPECT_EQ(map.Title, view.Title);
                EXPECT_EQ(map.Block, view.Block);
                EXPECT_EQ(map.IName, view.IName);
                EXPECT_EQ(map.JName, view.JName);
                EXPECT_EQ(map.TickStep, view.TickStep);
                EXPECT_TRUE(map.Bar.isEmpty() && map.BarLabels.isEmpty());
                EXPECT_EQ(map.MarkerArea.left(), view.MarkerArea.left());
                EXPECT_EQ(map.MarkerArea.right(), view.MarkerArea.right());
                const QRect picture(QPoint(0, 0), map.Size);
                EXPECT_TRUE(picture.contains(map.MarkerArea) && picture.contains(map.Title));
                EXPECT_LE(map.Size.width(), std::max(view.Bar.left(), view.Title.right() + 1 + 8)) << "8: the margin";
                EXPECT_LE(map.Size.height(), view.Size.height());
            }
        }
    }
}

// The bar beside the window's map: level with the block and as long as the
// view's where its box has room; in a shorter box it moves up and shortens,
// never so far that its labels overlap, and never out of the box.
TEST(ViewerLayoutTest, ColourBarBesideTheMapFitsItsBox)
{
    for (const QFont& font : ViewFonts()) {
        for (int n : {1, 9, 81}) {
            for (int zoom : {1, 3, 6}) {
                SCOPED_TRACE(testing::Message() << font.pixelSize() << " px, grid " << n << ", zoom " << zoom);
                const TSliceLayout map = LayoutSliceMap(n, zoom, font), view = LayoutSlice(n, zoom, font);
                const QFontMetrics metrics(font);
                const int tickGap = metrics.height();
                const TBarLayout roomy = LayoutColourBar(map, 10000);
                EXPECT_EQ(roomy.Bar.top(), map.Block.top());
                EXPECT_EQ(roomy.Bar.size(), view.Bar.size());
                EXPECT_EQ(LayoutColourBar(map, roomy.Size.height()).Bar, roomy.Bar);
                for (int height = roomy.MinHeight; height <= roomy.Size.height(); ++height) {
                    const TBarLayout bar = LayoutColourBar(map, height);
                    ASSERT_GE(bar.Bar.top() - metrics.height() / 2, 0) << height;
                    ASSERT_LE(bar.Bar.bottom() + metrics.height() / 2, height) << height;
                    ASSERT_GE((bar.Bar.height() - 1) / int(ColourBarTicks().size() - 1), tickGap) << height;
                    ASSERT_LE(bar.Bar.right() + ColourBarLabelRoom(font, Qt::Vertical), bar.Size.width()) << height;
                }
            }
        }
    }
}

// The first zoom: the largest up to the one of about 500 pixels at which
// the map fits its room, or 1.
TEST(ViewerLayoutTest, FitZoomIsTheLargestThatFits)
{
    const QFont font = SliceViewFont();
    struct TCase {
        int Grid;
        QSize Room;
        int Zoom;
    } const cases[] = {
        {81, {2000, 2000}, 6},  {100, {2000, 2000}, 5}, {10, {2000, 2000}, 32}, {81, {1, 1}, 1},
        {100, {300, 200}, 1},   {81, {866, 310}, 2},    {81, {866, 330}, 3},    {9, {300, 300}, 25},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitZoom(c.Grid, c.Room, font), c.Zoom) << "grid " << c.Grid << " in " << c.Room.width() << " x "
                                                          << c.Room.height();
    for (int n : {1, 9, 40, 81, 100}) {
        for (int side = 50; side <= 1200; side += 25) {
            const QSize room(side + 200, side);
            const int zoom = FitZoom(n, room, font);
            SCOPED_TRACE(testing::Message() << "grid " << n << " in " << room.width() << " x " << room.height());
            const auto fits = [&](int z) {
                const QSize size = LayoutSliceMap(n, z, font).Size;
                return size.width() <= room.width() && size.height() <= room.height();
            };
            EXPECT_TRUE(zoom == 1 || fits(zoom));
            EXPECT_TRUE(zoom == DefaultZoom(n) || !fits(zoom + 1));
            EXPECT_LE(zoom, DefaultZoom(n));
        }
    }
}

// The view draws its texts where the layout says: beyond the cells, their
// tick marks, the markers and the colour bar, every pixel that is not white
// lies in a text's box.
TEST(ViewerLayoutTest, InkOnlyWhereTheLayoutPutsIt)
{
    TScratchFolder scratch;
    for (int n : {81, 100, 12}) {
        WriteSliceFiles(*TestGrid(n, 20));
        TScratchFolder::WriteFile("Input.txt", "none\n" + std::to_string(n) + "\n0.02\n0\n");
        TResultFolder folder = LoadResultFolder(QString::fromStdString(scratch.Path().string()));
        ASSERT_EQ(folder.Slices.Status, TSliceFolderStatus::Read);
        folder.Points = EdgePoints(n);
        for (int zoom : {1, 3, 4, 6}) {
            SCOPED_TRACE(testing::Message() << "grid " << n << ", zoom " << zoom);
            const TSliceChoice choice{RowXY, 4, zoom};
            const QImage view = RenderSliceView(folder, choice);
            const TSliceLayout layout = LayoutSlice(n, zoom, SliceViewFont());
            ASSERT_EQ(view.size(), layout.Size);
            // The cells, their tick marks and the rings of the markers on
            // the edge cells, which reach a few pixels out.
            std::vector<QRect> drawn{layout.Block.adjusted(-6, -6, 6, 6), layout.Bar, layout.BarLabels};
            for (const TViewText& text : SliceViewTexts(layout, folder, choice))
                drawn.push_back(text.Box.adjusted(-1, 0, 1, 0));  // glyphs may reach a pixel out
            int stray = 0;
            for (int y = 0; y < view.height(); ++y)
                for (int x = 0; x < view.width(); ++x)
                    if (view.pixel(x, y) != qRgb(255, 255, 255) &&
                        std::none_of(drawn.begin(), drawn.end(), [&](const QRect& r) { return r.contains(x, y); }))
                        ++stray;
            EXPECT_EQ(stray, 0);
        }
    }
}

// The cell that device pixel (x, y) of a picture of `layout` at `ratio`
// lies in whole, if any: one that straddles two may have either colour.
std::optional<QPoint> CellOfDevicePixel(const TSliceLayout& layout, double ratio, int x, int y)
{
    const auto cellOf = [&](int from, int left) -> std::optional<int> {
        const double start = from / ratio - left, end = (from + 1) / ratio - left;
        const int cell = int(std::floor(start / layout.Zoom));
        if (start < 0 || cell >= layout.GridSize || end > (cell + 1) * layout.Zoom + 1e-9)
            return std::nullopt;
        return cell;
    };
    const std::optional<int> i = cellOf(x, layout.Block.left()), j = cellOf(y, layout.Block.top());
    if (!i || !j)
        return std::nullopt;
    return QPoint(*i, *j);
}

// Device pixels of the block of a picture at any ratio that lie in one cell
// and do not have the file colour of their cell, or that have a colour no
// cell has: a blend.
int OffColourPixels(const QImage& picture, const TSliceLayout& layout, int row, int k)
{
    TFileValues files(layout.GridSize);
    std::set<QRgb> colours{qRgb(255, 255, 255)};
    for (int i = 0; i < layout.GridSize; ++i)
        for (int j = 0; j < layout.GridSize; ++j)
            colours.insert(files.Colour(row, k, i, j));
    const double ratio = picture.devicePixelRatio();
    const QRect block((QRectF(layout.Block).topLeft() * ratio).toPoint(), (QSizeF(layout.Block.size()) * ratio).toSize());
    int off = 0;
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x) {
            const QRgb colour = picture.pixel(x, y);
            const auto cell = CellOfDevicePixel(layout, ratio, x, y);
            off += cell ? colour != files.Colour(row, k, cell->x(), cell->y()) : !colours.contains(colour);
        }
    }
    return off;
}

// The window's map painted at a device pixel ratio: its cells, magnified by
// the painter, have the colours of the file values in every device pixel,
// and its ink lies where the layout puts it, as the saved view's does.
TEST(ViewerLayoutTest, MapPaintedAtAnyPixelRatio)
{
    TScratchFolder scratch;
    for (int n : {81, 12}) {
        WriteSliceFiles(*TestGrid(n, 20));
        TResultFolder folder = LoadResultFolder(QString::fromStdString(scratch.Path().string()));
        ASSERT_EQ(folder.Slices.Status, TSliceFolderStatus::Read);
        for (int zoom : {1, 3, 6}) {
            for (double ratio : {1.0, 1.5, 2.0}) {
                SCOPED_TRACE(testing::Message() << "grid " << n << ", zoom " << zoom << ", ratio " << ratio);
                const TSliceChoice choice{RowXY, 4, zoom};
                const TSliceLayout layout = LayoutSliceMap(n, zoom, SliceViewFont());
                const auto paint = [&](const std::vector<TReferencePoint>& points) {
                    QImage picture((QSizeF(layout.Size) * ratio).toSize(), QImage::Format_RGB32);
                    picture.setDevicePixelRatio(ratio);
                    picture.fill(Qt::white);
                    QPainter painter(&picture);
                    DrawSliceMap(painter, layout, SliceImage(folder.Slices.Grid, choice.Row, choice.Slice), points,
                                 choice);
                    return picture;
                };
                EXPECT_EQ(OffColourPixels(paint({}), layout, choice.Row, choice.Slice), 0);

                folder.Points = EdgePoints(n);
                const QImage marked = paint(folder.Points);
                std::vector<QRectF> drawn{QRectF(layout.Block.adjusted(-6, -6, 6, 6))};
                for (const TViewText& text : SliceViewTexts(layout, folder, choice))
                    drawn.push_back(QRectF(text.Box.adjusted(-1, 0, 1, 0)));
                int stray = 0;
                for (int y = 0; y < marked.height(); ++y)
                    for (int x = 0; x < marked.width(); ++x)
                        if (marked.pixel(x, y) != qRgb(255, 255, 255) &&
                            std::none_of(drawn.begin(), drawn.end(), [&](const QRectF& r) {
                                return r.contains((x + 0.5) / ratio, (y + 0.5) / ratio);
                            }))
                            ++stray;
                EXPECT_EQ(stray, 0);
                folder.Points.clear();
            }
        }
    }
}

// Sets the time Input.txt was last written, `seconds` after X000.txt's.
void SaveInputAt(int seconds)
{
    fs::last_write_time("Input.txt", fs::last_write_time("X000.txt") + std::chrono::seconds(seconds));
}

const std::string RunInput = "room\n12\n0.02\n4\n0 0 0\n11 0 5\n0 11 8   north\n6 6 11\n";
const std::string MovedPoint = "room\n12\n0.02\n4\n0 0 0\n11 0 5\n0 11 8   north\n6 5 11\n";
const std::string ChangedNote =
    " The points marked are those of Input.txt now, not those of these maps.";

// Whether the points drawn are those the maps were computed from: the
// values at a sample of cells, computed again from Input.txt, against the
// files' texts; the times say only whether it was saved after them.
TEST(ViewerInputNoteTest, SaysWhenInputTxtDoesNotBelongToTheResults)
{
    TScratchFolder folder;
    RunOn(RunInput);
    const QString path = QString::fromStdString(folder.Path().string());
    EXPECT_EQ(LoadResultFolder(path).InputNote, "");

    // Saved again unchanged (or touched): its points still give these maps.
    SaveInputAt(60);
    EXPECT_EQ(LoadResultFolder(path).InputNote, "");

    // A point moved after the run.
    TScratchFolder::WriteFile("Input.txt", MovedPoint);
    SaveInputAt(60);
    const std::string edited = LoadResultFolder(path).InputNote.toStdString();
    EXPECT_TRUE(edited.starts_with("Input.txt was changed after these results were computed: at ")) << edited;
    EXPECT_NE(edited.find(" cells checked differ)."), std::string::npos) << edited;
    EXPECT_TRUE(edited.ends_with(ChangedNote)) << edited;
    ASSERT_EQ(LoadResultFolder(path).Points.size(), 4u);

    // The same, but older than the files (a copied folder): it does not match.
    SaveInputAt(-60);
    EXPECT_TRUE(LoadResultFolder(path).InputNote.startsWith("Input.txt does not match these results: at "));

    // Another error scale gives other values too.
    TScratchFolder::WriteFile("Input.txt", "room\n12\n0.03\n4\n0 0 0\n11 0 5\n0 11 8\n6 6 11\n");
    EXPECT_TRUE(LoadResultFolder(path).InputNote.startsWith("Input.txt was changed after these results"));

    // An input a run fails on.
    TScratchFolder::WriteFile("Input.txt", "room\n12\n0.02\n2\n1e5120 0 0\n1 1 1\n");
    EXPECT_EQ(LoadResultFolder(path).InputNote.toStdString(),
              "Input.txt was changed after these results were computed: a run on it fails (Invalid floating point "
              "operation.)." + ChangedNote);

    // Another grid size, and an input that does not read.
    TScratchFolder::WriteFile("Input.txt", "room\n10\n0.02\n0\n");
    EXPECT_EQ(LoadResultFolder(path).InputNote,
              "Input.txt asks for grid 10 but the slice files hold grid 12: its points may not belong to these results.");
    TScratchFolder::WriteFile("Input.txt", "room\n12\n0,02\n0\n");
    const TResultFolder unread = LoadResultFolder(path);
    EXPECT_EQ(unread.InputNote, "Input.txt line 3: '0,02' is not a real number: its decimal mark is a point, as 0.02. No reference points are marked.");
    EXPECT_TRUE(unread.Points.empty());
}

// The headless export says the same on standard error, and still exports.
TEST(ViewerInputNoteTest, TheExportWarnsOfAnInputEditedAfterTheRun)
{
    TScratchFolder folder;
    RunOn(RunInput);
    const QString path = QString::fromStdString(folder.Path().string());
    const QStringList arguments = {path, "--zoom", "4", "--export", "view.png"};
    TProgramResult result = RunViewerWithoutDisplay(arguments);
    EXPECT_EQ(result.Exit, 0);
    EXPECT_EQ(result.Errors, "");

    TScratchFolder::WriteFile("Input.txt", MovedPoint);
    SaveInputAt(60);
    result = RunViewerWithoutDisplay(arguments);
    EXPECT_EQ(result.Exit, 0);
    EXPECT_EQ(result.Errors, "axismap-view: warning: " + LoadResultFolder(path).InputNote.toStdString() + "\n");
    EXPECT_TRUE(fs::exists("view.png"));
}

// Slice files of a larger grid left beside the results: the window notes
// them, and so does the export, which shows only the grid's own slices.
TEST(ViewerExportTest, SaysWhichSliceFilesOfALargerGridItIgnores)
{
    TScratchFolder folder;
    RunOn("room\n5\n0.02\n2\n0 0 0\n4 4 4\n");
    RunOn("room\n3\n0.02\n2\n0 0 0\n2 2 2\n");
    const QString path = QString::fromStdString(folder.Path().string());
    const std::string note = "axismap-view: warning: Ignored 6 slice files of slice 3 and beyond: the grid is 3 (from "
                             "X000.txt), they are left from an earlier run with a larger grid.\n";
    TProgramResult result = RunViewerWithoutDisplay({path, "--export", "view.png"});
    EXPECT_EQ(result.Exit, 0);
    EXPECT_EQ(result.Errors, note);
    EXPECT_TRUE(fs::exists("view.png"));
    result = RunViewerWithoutDisplay({path, "--slice", "4", "--export", "beyond.png"});
    EXPECT_EQ(result.Exit, 1);
    EXPECT_EQ(result.Errors,
              note + "axismap-view: Slice 4 is beyond the grid of " + path.toStdString() + ": its slices are 0 to 2.\n");
    EXPECT_FALSE(fs::exists("beyond.png"));
}

// --- The window --------------------------------------------------------------

class ViewerWindowTest : public testing::Test {
protected:
    void Open(const TViewerStart& start = {})
    {
        window_ = std::make_unique<TViewerWindow>(QString::fromStdString(folder_.Path().string()), start);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    TViewerWindow& Window() { return *window_; }
    QString Status() { return window_->statusBar()->currentMessage(); }

    void Hover(int i, int j)
    {
        const TSliceLayout& layout = window_->View()->Layout();
        const int zoom = window_->Choice().Zoom;
        const QPointF at(layout.Block.left() + i * zoom + zoom / 2, layout.Block.top() + j * zoom + zoom / 2);
        QMouseEvent move(QEvent::MouseMove, at, window_->View()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window_->View(), &move);
    }

    void Click(int i, int j)
    {
        const TSliceLayout& layout = window_->View()->Layout();
        const int zoom = window_->Choice().Zoom;
        QTest::mouseClick(window_->View(), Qt::LeftButton, {},
                          QPoint(layout.Block.left() + i * zoom + 1, layout.Block.top() + j * zoom + 1));
    }

    TScratchFolder folder_;
    std::unique_ptr<TViewerWindow> window_;
};

TEST_F(ViewerWindowTest, ValueUnderTheCursorIsTheFileText)
{
    const int n = 8;
    WriteSliceFiles(*TestGrid(n, 8));
    Open({AxisY, 5, 4});
    TFileValues files(n);
    EXPECT_EQ(Window().Choice().Row, AxisY);
    EXPECT_EQ(Window().Choice().Slice, 5);
    for (auto [i, j] : {std::pair{0, 0}, {7, 0}, {3, 6}, {7, 7}}) {
        Hover(i, j);
        EXPECT_EQ(Status(), QStringLiteral("Y, slice 5, i %1, j %2: ").arg(i).arg(j) +
                                QString::fromStdString(files.Text(AxisY, 5, i, j)));
    }
    Window().SetRow(3);
    Hover(2, 1);
    const QString x = QString::fromStdString(files.Text(AxisX, 5, 2, 1));
    const QString y = QString::fromStdString(files.Text(AxisY, 5, 2, 1));
    const QString larger = files.Value(AxisX, 5, 2, 1) >= files.Value(AxisY, 5, 2, 1) ? x : y;
    EXPECT_EQ(Status(), "Larger of X and Y, slice 5, i 2, j 1: " + larger + " (X " + x + ", Y " + y + ")");
}

// The cursor stays where it is while keys change what lies under it: the
// status bar reads the new slice, axis or zoom at once, or nothing when the
// cursor is over no cell any more.
TEST_F(ViewerWindowTest, ReadoutFollowsWhatIsShownUnderAStillCursor)
{
    const int n = 8;
    WriteSliceFiles(*TestGrid(n, 18));
    Open({AxisX, 5, 4});
    const auto readout = [&](int row, int k, int i, int j) {
        return CellReadoutOf(Window().Folder().Slices.Grid, row, i, j, k);
    };
    Hover(6, 2);
    ASSERT_EQ(Status(), readout(AxisX, 5, 6, 2));
    struct TStep {
        QKeyCombination Keys;
        int Row, Slice;
    } const steps[] = {
        {Qt::Key_Right, AxisX, 6},
        {Qt::CTRL | Qt::Key_2, AxisY, 6},
        {Qt::Key_Home, AxisY, 0},
        {Qt::CTRL | Qt::Key_5, RowXYZ, 0},
        {Qt::Key_End, RowXYZ, 7},
        {Qt::CTRL | Qt::Key_4, RowXY, 7},
        {Qt::Key_Left, RowXY, 6},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(QKeySequence(step.Keys).toString().toStdString());
        QTest::keyClick(&Window(), step.Keys.key(), step.Keys.keyboardModifiers());
        ASSERT_EQ(Window().Choice().Row, step.Row);
        ASSERT_EQ(Window().Choice().Slice, step.Slice);
        EXPECT_EQ(Status(), readout(step.Row, step.Slice, 6, 2));
    }
    // The cursor is 26 pixels right of the block's left edge and 10 below
    // its top: over cell (5, 2) at zoom 5, over no cell at zoom 3 (i 8 of
    // a grid of 8) nor at zoom 1.
    Window().SetZoom(5);
    EXPECT_EQ(Status(), readout(RowXY, 6, 5, 2));
    Window().SetZoom(3);
    EXPECT_EQ(Status(), "");
    Window().SetZoom(5);
    EXPECT_EQ(Status(), readout(RowXY, 6, 5, 2));
    Window().SetZoom(1);
    EXPECT_EQ(Status(), "");
}

TEST_F(ViewerWindowTest, KeysReachEverySlice)
{
    WriteSliceFiles(*TestGrid(14, 9));
    Open();
    struct TStep {
        Qt::Key Key;
        int Slice;
    } const steps[] = {
        {Qt::Key_Right, 1},   {Qt::Key_Right, 2},  {Qt::Key_Left, 1},  {Qt::Key_PageUp, 11},
        {Qt::Key_PageUp, 13}, {Qt::Key_Right, 13}, {Qt::Key_Home, 0},  {Qt::Key_Left, 0},
        {Qt::Key_End, 13},    {Qt::Key_PageDown, 3}, {Qt::Key_PageDown, 0},
    };
    for (const TStep& step : steps) {
        QTest::keyClick(&Window(), step.Key);
        EXPECT_EQ(Window().Choice().Slice, step.Slice) << QKeySequence(step.Key).toString().toStdString();
        EXPECT_EQ(Window().Slider()->value(), step.Slice);
        EXPECT_EQ(Window().SliceBox()->value(), step.Slice);
    }
    Window().SliceBox()->setValue(9);
    EXPECT_EQ(Window().Choice().Slice, 9);
    Window().Slider()->setValue(4);
    EXPECT_EQ(Window().Choice().Slice, 4);
    EXPECT_EQ(Window().SliceBox()->value(), 4);
}

TEST_F(ViewerWindowTest, ProfileThroughAClickedCell)
{
    const int n = 9;
    auto grid = TestGrid(n, 10);
    WriteSliceFiles(*grid);
    Open({AxisX, 4, 6});
    Click(2, 7);
    TFileValues files(n);
    ASSERT_EQ(Window().Profile()->Cell(), QPoint(2, 7));
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        QList<QPointF> expected;
        for (int k = 0; k < n; ++k) {
            const double value = files.Value(axis, k, 2, 7);
            if (std::isfinite(value))
                expected.append(QPointF(k, value));
        }
        EXPECT_EQ(Window().Profile()->Line(axis)->points(), expected);
    }
    const QList<QPointF> mark = Window().Profile()->SliceMark()->points();
    ASSERT_EQ(mark.size(), 2);
    EXPECT_EQ(mark[0].x(), 4);
    // The mark runs from the bottom of the scale to its top.
    const auto* values = static_cast<QValueAxis*>(Window().Profile()->chart()->axes(Qt::Vertical).front());
    EXPECT_EQ(mark[0].y(), values->min());
    EXPECT_EQ(mark[1].y(), values->max());
    // Nine slices are nine dots on each line, which a grid of one needs.
    EXPECT_TRUE(Window().Profile()->Line(AxisX)->pointsVisible());
    QTest::keyClick(&Window(), Qt::Key_Right);
    EXPECT_EQ(Window().Profile()->SliceMark()->points()[0].x(), 5);
}

// A slice at the cap ("no spread") would flatten every other value into the
// bottom line: the scale fits the others, and the title names the capped ones.
TEST_F(ViewerWindowTest, ProfileScaleLeavesTheCapAboveTheChart)
{
    const int n = 9;
    auto grid = std::make_unique<TWorkState>();
    grid->GridSize = n;
    for (auto& axis : grid->ErrorGrid)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    axis[i][j][k] = 0.1 + 0.01 * k;
    grid->ErrorGrid[AxisZ][2][7][8] = 99.9999;
    WriteSliceFiles(*grid);
    Open({AxisX, 4, 6});
    Click(2, 7);
    const auto* values = static_cast<QValueAxis*>(Window().Profile()->chart()->axes(Qt::Vertical).front());
    EXPECT_LT(values->max(), 99.0);
    EXPECT_EQ(Window().Profile()->Line(AxisZ)->points().back(), QPointF(8, 99.9999));
    EXPECT_TRUE(Window().Profile()->chart()->title().endsWith("above the chart: Z at k 8"))
        << Window().Profile()->chart()->title().toStdString();
}

// The k axis labels both ends, with even steps between, never crowded: for
// every grid size.
TEST(ViewerProfileTest, SliceAxisLabelsTheFirstAndTheLastSlice)
{
    for (int n = 1; n <= MaxGridSize; ++n) {
        SCOPED_TRACE(testing::Message() << "grid " << n);
        const std::vector<int> ticks = SliceTicks(n);
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.front(), 0);
        EXPECT_EQ(ticks.back(), n - 1);
        EXPECT_LE(ticks.size(), 12u);
        if (ticks.size() < 2)
            continue;
        const int step = ticks[1] - ticks[0];
        EXPECT_TRUE(step == 1 || step == 2 || step == 5 || step == 10) << step;
        for (std::size_t t = 1; t + 1 < ticks.size(); ++t)
            EXPECT_EQ(ticks[t] - ticks[t - 1], step);
        const int lastGap = ticks.back() - ticks[ticks.size() - 2];
        EXPECT_GT(2 * lastGap, step);
        EXPECT_LE(2 * lastGap, 3 * step);
    }
    TProfileChart chart;
    chart.Clear(21);
    auto* slices = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).front());
    ASSERT_NE(slices, nullptr);
    EXPECT_EQ(slices->categoriesLabels(),
              QStringList({"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}));
    EXPECT_EQ(slices->endValue("20"), 20);
    EXPECT_EQ(slices->max(), 20);
}

TEST_F(ViewerWindowTest, ReloadsWhenARunRewritesTheFiles)
{
    WriteSliceFiles(*TestGrid(6, 11));
    Open({AxisZ, 4, 7});
    auto next = TestGrid(6, 12);
    next->ErrorGrid[AxisZ][1][2][4] = 0.4321;
    WriteSliceFiles(*next);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window().Folder().Slices.Grid.Text(AxisZ, 1, 2, 4) == std::string_view("0.4321"); }, 10000));
    EXPECT_EQ(Window().Choice().Row, AxisZ);
    EXPECT_EQ(Window().Choice().Slice, 4);
    EXPECT_EQ(Window().Choice().Zoom, 7);

    // A smaller grid: the slice is kept where it still exists.
    auto smaller = TestGrid(3, 13);
    WriteSliceFiles(*smaller);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Folder().Slices.Grid.GridSize() == 3; }, 10000));
    EXPECT_EQ(Window().Choice().Slice, 2);
    EXPECT_EQ(Window().Slider()->maximum(), 2);
    EXPECT_EQ(Window().Choice().Zoom, 7);
    EXPECT_TRUE(Status().contains("Ignored 9 slice files")) << Status().toStdString();
}

// The status bar says which files a reload found written, and nothing of
// them once another folder is opened.
TEST_F(ViewerWindowTest, ReloadSaysWhichFilesChanged)
{
    fs::create_directory("broken");
    TScratchFolder::WriteFile("broken/X000.txt", "  0   0 0,0500\r\n");
    RunOn(RunInput);
    Open();
    struct TStep {
        const char* What;
        std::function<void()> Change;
        QString Status;
    } const steps[] = {
        {"Input.txt edited", [] { TScratchFolder::WriteFile("Input.txt", MovedPoint); },
         "Reloaded: Input.txt changed; the slice files did not."},
        {"slice files written", [] { WriteSliceFiles(*TestGrid(12, 30)); },
         "Reloaded: the slice files were rewritten."},
        {"a run", [] { RunOn(RunInput); }, "Reloaded: the slice files were rewritten, and Input.txt changed."},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == step.Status; }, 10000)) << Status().toStdString();
    }
    Window().OpenFolder(QString::fromStdString((folder_.Path() / "broken").string()));
    ASSERT_FALSE(Window().ShowsResults());
    EXPECT_EQ(Status(), "") << Status().toStdString();
}

// A screen reader hears what each part is, not only its value; the slice
// map also which slice it shows.
TEST_F(ViewerWindowTest, EveryPartHasAnAccessibleName)
{
    WriteSliceFiles(*TestGrid(6, 2));
    Open({AxisZ, 4, {}});
    const struct {
        QWidget* Part;
        const char* Name;
    } parts[] = {
        {Window().findChild<QComboBox*>(), "Axis"},
        {Window().Slider(), "Slice"},
        {Window().SliceBox(), "Slice number"},
        {Window().View(), "Slice map"},
        {Window().ColourBar(), "Colour scale"},
        {Window().PointList(), "Reference points"},
        {Window().Profile(), "Profile along k"},
    };
    for (const auto& part : parts) {
        ASSERT_NE(part.Part, nullptr) << part.Name;
        EXPECT_EQ(part.Part->accessibleName(), part.Name);
    }
    EXPECT_EQ(Window().View()->accessibleDescription(), "Z, slice 4 of grid 6");
    Window().SetRow(AxisX);
    EXPECT_EQ(Window().View()->accessibleDescription(), "X, slice 4 of grid 6");
}

// Slice files of grid n written into `folder`, as a run there writes them.
void WriteSliceFilesIn(const fs::path& folder, int n)
{
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    WriteSliceFiles(*TestGrid(n, unsigned(n)));
    fs::current_path(before);
}

// A folder removed or renamed for a while has lost its watch: the viewer says
// it is gone, and follows it again once it is back.
TEST_F(ViewerWindowTest, FollowsItsFolderAgainOnceItIsBack)
{
    const fs::path results = folder_.Path() / "results";
    const struct {
        const char* Case;
        std::function<void()> Away, Back;
    } cases[] = {
        {"removed and made again", [&] { fs::remove_all(results); }, [&] { fs::create_directory(results); }},
        // A run in the folder renamed: its files, watched, are written.
        {"renamed and back",
         [&] {
             fs::rename(results, "away");
             WriteSliceFilesIn("away", 2);
         },
         [&] { fs::rename("away", results); }},
        // Moved aside and made anew, as a script keeps the last results:
        // the watch stays on the folder moved aside, which sees nothing.
        {"moved aside and made anew",
         [&] {
             fs::remove_all("aside");
             fs::rename(results, "aside");
         },
         [&] { fs::create_directory(results); }},
    };
    fs::create_directory(results);
    WriteSliceFilesIn(results, 3);
    Open();
    Window().OpenFolder(QString::fromStdString(results.string()));
    ASSERT_TRUE(Window().ShowsResults());
    int n = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        c.Away();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Status().contains("The folder is gone"); }, 10000))
            << Status().toStdString();
        EXPECT_EQ(Status(), "Not reloaded: The folder is gone (removed or renamed); it is read again once it is "
                            "back. The view shows the results read before.");
        c.Back();
        WriteSliceFilesIn(results, ++n);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Folder().Slices.Grid.GridSize() == n; }, 10000))
            << Status().toStdString();
        EXPECT_TRUE(Window().ShowsResults());
        // And it keeps following it.
        WriteSliceFilesIn(results, ++n);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Folder().Slices.Grid.GridSize() == n; }, 10000));
    }
}

// A viewer asked again for the folder it shows reads it again, whether or
// not its watch has seen a change yet.
TEST_F(ViewerWindowTest, AskedAgainForItsFolderItReadsItAgain)
{
    WriteSliceFiles(*TestGrid(4, 3));
    Open();
    WriteSliceFiles(*TestGrid(6, 4));
    const std::optional<QString> shown = Window().FollowRequest({folder_.Path().string(), "--slice", "5"});
    EXPECT_EQ(shown, "X 5");
    EXPECT_EQ(Window().Folder().Slices.Grid.GridSize(), 6);
}

TEST_F(ViewerWindowTest, FolderWithoutResultsOrWithABrokenFile)
{
    Open();
    EXPECT_FALSE(Window().ShowsResults());
    EXPECT_EQ(Window().Message()->text(), "No slice files in " + QString::fromStdString(folder_.Path().string()) +
                                              ". Open a folder of results (Ctrl+O) or run axismap there.");
    EXPECT_TRUE(Window().Message()->isVisible());

    // Results appear: the viewer notices by itself, and the slice gets its
    // share of the height as at a start on results (while the message
    // showed, its pane had none).
    WriteSliceFiles(*TestGrid(40, 14));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().ShowsResults(); }, 10000));
    EXPECT_FALSE(Window().Message()->isVisible());
    auto* split = qobject_cast<QSplitter*>(Window().Profile()->parentWidget());
    ASSERT_NE(split, nullptr);
    EXPECT_GE(split->sizes()[0], split->sizes()[1]);

    TScratchFolder::WriteFile("Z001.txt", "  0   0  0.0500\r\n  0   1 0.0500\r\n");
    Window().OpenFolder(QString::fromStdString(folder_.Path().string()));
    EXPECT_EQ(Window().Message()->text(), "The results in " + QString::fromStdString(folder_.Path().string()) +
                                              " cannot be shown: Z001.txt line 2: no value field of four "
                                              "decimals in \"  0   1 0.0500\".");
}

// File > Open recent: the folders whose results were shown, newest first;
// one whose results are gone is shown but not offered.
TEST_F(ViewerWindowTest, OpenRecentOffersTheResultsShownLast)
{
    const TRecentFolders recent(QStringLiteral("axismap-view"));
    recent.Forget();
    Open();
    EXPECT_TRUE(recent.List().isEmpty()) << "a folder without results is not remembered";
    for (const char* name : {"first", "second"}) {
        fs::create_directory(name);
        const fs::path before = fs::current_path();
        fs::current_path(name);
        WriteSliceFiles(*TestGrid(4, 3));
        fs::current_path(before);
        Window().OpenFolder(QString::fromStdString((folder_.Path() / name).string()));
    }
    const QString first = QString::fromStdString((folder_.Path() / "first").string());
    const QString second = QString::fromStdString((folder_.Path() / "second").string());
    EXPECT_EQ(recent.List(), (QStringList{second, first}));
    QMenu* menu = nullptr;
    for (QMenu* m : Window().findChildren<QMenu*>())
        if (m->title() == "Open &recent")
            menu = m;
    ASSERT_NE(menu, nullptr);
    fs::remove(folder_.Path() / "second" / "X000.txt");
    emit menu->aboutToShow();
    const QList<QAction*> entries = menu->actions();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "&1 " + second + " (no results there now)");
    EXPECT_FALSE(entries[0]->isEnabled());
    EXPECT_EQ(entries[1]->text(), "&2 " + first);
    entries[1]->trigger();
    EXPECT_EQ(Window().Folder().Path, first);
    EXPECT_TRUE(Window().ShowsResults());
}

// Help > Keys and mouse lists the menus' keys and the others; About gives
// the version.
TEST_F(ViewerWindowTest, HelpListsEveryKey)
{
    Open();
    QString title, text;
    Window().ShowHelp = [&](const QString& t, const QString& shown) {
        title = t;
        text = shown;
    };
    QAction* keys = nullptr;
    QAction* about = nullptr;
    for (QAction* action : Window().findChildren<QAction*>()) {
        if (action->text() == "&Keys and mouse")
            keys = action;
        if (action->text() == "&About axismap-view")
            about = action;
    }
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(keys->shortcut(), QKeySequence(Qt::Key_F1));
    keys->trigger();
    EXPECT_EQ(title, "Keys and mouse");
    for (const char* shown : {"Ctrl+O", "Ctrl+S", "Ctrl+1", "Ctrl+5", "Largest of X, Y and Z", "Zoom in", "F1",
                              "Page Up, Page Down", "Home, End", "Click a cell", "<b>P</b>",
                              "Through the cell under the pointer", "Shift+Left", "Shift+Down"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
    about->trigger();
    EXPECT_EQ(title, "About axismap-view");
    EXPECT_TRUE(text.contains(QString("axismap-view ") + AXISMAP_VERSION));
}

// A folder (or a slice file) from a file manager opens as Open folder does.
TEST_F(ViewerWindowTest, AFolderDroppedOnTheWindowOpens)
{
    Open();
    EXPECT_FALSE(Window().ShowsResults());
    fs::create_directory("results");
    const fs::path before = fs::current_path();
    fs::current_path("results");
    WriteSliceFiles(*TestGrid(8, 4));
    fs::current_path(before);
    const QString results = QString::fromStdString((folder_.Path() / "results").string());
    EXPECT_TRUE(DropUrls(Window(), {QUrl::fromLocalFile(results + "/Y003.txt")}));
    EXPECT_TRUE(Window().ShowsResults());
    EXPECT_EQ(Window().Folder().Path, results);
    EXPECT_FALSE(DropUrls(Window(), {QUrl("https://example.org/results")}));
}

// A run holds each file exclusively while it writes it: the viewer waits
// for it instead of failing.
TEST_F(ViewerWindowTest, WaitsForAFileHeldByItsWriter)
{
    WriteSliceFiles(*TestGrid(3, 17));
    const int fd = ::open("Y001.txt", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Open({AxisY, 1, {}});
    EXPECT_FALSE(Window().ShowsResults());
    EXPECT_EQ(Window().Message()->text(), "Waiting for the run writing the results in " +
                                              QString::fromStdString(folder_.Path().string()) +
                                              " to finish: Y001.txt is being written.");
    ::close(fd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().ShowsResults(); }, 10000));
    EXPECT_EQ(Window().Choice().Row, AxisY);
    EXPECT_EQ(Window().Choice().Slice, 1);
}

// While a run holds its folder the viewer reads nothing: its reading would
// hold a slice file the run is about to write. It reads once the run ends,
// and lets the folder go when it has read it.
TEST_F(ViewerWindowTest, ReadsTheFolderOnlyWhileNoRunIsAtWorkThere)
{
    WriteSliceFiles(*TestGrid(3, 17));
    std::optional<TFolderLock> run = TFolderLock::Take("", {});
    Open({AxisY, 1, {}});
    EXPECT_FALSE(Window().ShowsResults());
    EXPECT_EQ(Window().Message()->text(), "Waiting for the run writing the results in " +
                                              QString::fromStdString(folder_.Path().string()) +
                                              " to finish: another program is at work on the folder's files.");
    run.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().ShowsResults(); }, 10000));

    run = TFolderLock::Take("", {});
    auto next = TestGrid(3, 18);
    next->ErrorGrid[AxisY][1][2][0] = 0.4321;
    WriteSliceFiles(*next);
    Window().Reload();
    EXPECT_NE(Window().Folder().Slices.Grid.Text(AxisY, 1, 2, 0), std::string_view("0.4321")) << "read during the run";
    run.reset();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window().Folder().Slices.Grid.Text(AxisY, 1, 2, 0) == std::string_view("0.4321"); }, 10000));
    EXPECT_TRUE(TFolderLock::Take("", [] { ADD_FAILURE() << "the viewer still holds the folder"; }).Held());
}

// A folder the viewer may not open to lock (no read permission) is read as
// it is, as before the lock was shared: even while a run holds it.
TEST(ViewerExportTest, AFolderItMayNotLockIsReadAsItIs)
{
    TScratchFolder scratch;
    fs::create_directory("closed");
    fs::current_path("closed");
    WriteSliceFiles(*TestGrid(3, 19));
    fs::current_path(scratch.Path());
    // A copy that nobody may start: the build may lie in root's home.
    const std::string viewer = (scratch.Path() / "axismap-view").string();
    fs::copy_file(AXISMAP_VIEWER, viewer);
    for (const auto& [name, mode] : {std::pair{".", 0777}, {"closed", 0333}, {viewer.c_str(), 0755}})
        ASSERT_EQ(::chmod(name, mode), 0);
    const std::optional<TFolderLock> run = TFolderLock::Take("closed", {});
    ASSERT_TRUE(run->Held());
    const TRunnerResult exported = RunProgram(viewer, {"closed", "--export", "view.png"}, [] {
        ForgetDisplay();
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(120);
    });
    EXPECT_EQ(exported.ExitCode, 0) << exported.Stderr;
    EXPECT_TRUE(fs::exists("view.png"));
}

TEST_F(ViewerWindowTest, StartBeyondTheGridAndPointsOnAndOffTheSlice)
{
    WriteSliceFiles(*TestGrid(5, 15));
    TScratchFolder::WriteFile("Input.txt",
                              "pts\n5\n0.02\n3\n1 1 4   north-west corner\n2 3 0\tby\tthe door \n-3 2 4.5\n");
    Open({AxisX, 24, 5});
    EXPECT_EQ(Window().Choice().Slice, 4);
    EXPECT_TRUE(Status().startsWith("Slice 24 is beyond grid 5 of these results; showing slice 4."))
        << Status().toStdString();
    QStringList lines;
    for (int row = 0; row < Window().PointList()->count(); ++row)
        lines << Window().PointList()->item(row)->text();
    EXPECT_EQ(lines, QStringList({"On slice 4 (marked)", "1  (1, 1, 4) \"north-west corner\"",
                                  "3  (-3, 2, 4.5), outside the grid", "Elsewhere", "2  (2, 3, 0) \"by the door\""}));
}

TEST_F(ViewerWindowTest, SavedImageIsTheView)
{
    WriteSliceFiles(*TestGrid(7, 16));
    Open({AxisY, 3, 5});
    Window().SaveImage("saved.png");
    EXPECT_EQ(QImage("saved.png").convertToFormat(QImage::Format_RGB32),
              RenderSliceView(Window().Folder(), Window().Choice()));
    EXPECT_THROW(Window().SaveImage("no/such/folder/saved.png"), std::runtime_error);
    // In the format the name asks for, as --export saves; a name that asks
    // for none a writer knows is refused, not written as PNG data.
    Window().SaveImage("saved.jpg");
    EXPECT_EQ(FileText("saved.jpg").substr(0, 3), "\xFF\xD8\xFF");
    Window().SaveImage("saved.bmp");
    EXPECT_EQ(FileText("saved.bmp").substr(0, 2), "BM");
    for (const char* refused : {"saved", "saved.gif"}) {
        EXPECT_THROW(Window().SaveImage(refused), std::runtime_error) << refused;
        EXPECT_FALSE(fs::exists(refused)) << refused;
    }
}

// The Save image dialog offers no extension that SaveImage would refuse.
TEST_F(ViewerWindowTest, SaveDialogOffersOnlyFormatsItWrites)
{
    WriteSliceFiles(*TestGrid(3, 16));
    Open();
    const QString images = SaveImageFilter().section(QStringLiteral(";;"), 0, 0);
    QStringList offered;
    const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    for (const QRegularExpressionMatch& match : pattern.globalMatch(images))
        offered << match.captured(1);
    ASSERT_TRUE(offered.startsWith(QStringLiteral("png"))) << images.toStdString();
    for (const QString& extension : offered) {
        const QString name = QStringLiteral("offered.") + extension;
        EXPECT_NO_THROW(Window().SaveImage(name)) << name.toStdString();
        EXPECT_GT(QFileInfo(name).size(), 0) << name.toStdString();
    }
}

// A name typed without an extension is saved as PNG, as the name the
// dialog suggests; one with an extension no writer knows is refused.
TEST_F(ViewerWindowTest, SaveImageWithoutAnExtensionSavesAPng)
{
    WriteSliceFiles(*TestGrid(3, 16));
    Open();
    QString answer = QStringLiteral("named");
    Window().AskImageName = [&](const QString& suggested) {
        EXPECT_TRUE(suggested.endsWith(QStringLiteral("X-slice-000.png"))) << suggested.toStdString();
        return answer;
    };
    QAction* save = nullptr;
    for (QAction* action : Window().findChildren<QAction*>())
        if (action->shortcut() == QKeySequence(QKeySequence::Save))
            save = action;
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_EQ(QImageReader(QStringLiteral("named.png")).format(), "png");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("named")));
    answer.clear();  // Cancel
    save->trigger();
}

// The window fits the screen's room for windows, and the profile keeps a
// plot tall enough to read; it grows with the window once the slice is
// whole.
TEST_F(ViewerWindowTest, FitsTheScreenWithAReadableProfile)
{
    WriteSliceFiles(*TestGrid(100, 21));
    Open();
    const QRect available = Window().screen()->availableGeometry();
    EXPECT_TRUE(available.contains(Window().frameGeometry()))
        << Window().frameGeometry().height() << " pixels tall on a screen of " << available.height();
    Click(10, 20);
    const auto plotHeight = [&] { return Window().Profile()->chart()->plotArea().height(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return plotHeight() > 0; }, 5000));
    const double opened = plotHeight();
    EXPECT_GE(opened, 150);
    // Dragged down to its least height, the plot still reads.
    auto* split = qobject_cast<QSplitter*>(Window().Profile()->parentWidget());
    ASSERT_NE(split, nullptr);
    const int least = Window().Profile()->minimumHeight();
    split->setSizes({split->height() - split->handleWidth() - least, least});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window().Profile()->height() == Window().Profile()->minimumHeight(); }, 5000));
    QTest::qWait(100);  // the chart lays itself out on its next events
    EXPECT_GE(plotHeight(), 100) << "with the profile " << Window().Profile()->height() << " pixels tall";
    // Tall enough for the whole slice and more, the window makes the
    // profile taller.
    const double smallest = plotHeight();
    Window().resize(Window().width(), Window().height() + 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plotHeight() >= smallest + 250; }, 5000)) << plotHeight();
}

// The slice gets the height first, in a small window and a large one, at a
// zoom that needs more than the window has and one that needs less; the
// profile takes the rest. A share the user drags stays.
TEST_F(ViewerWindowTest, SliceGetsTheHeightFirst)
{
    WriteSliceFiles(*TestGrid(40, 24));
    Open({AxisY, 0, 32});
    auto* split = qobject_cast<QSplitter*>(Window().Profile()->parentWidget());
    ASSERT_NE(split, nullptr);
    const auto sliceShown = [&] { return Window().View()->visibleRegion().boundingRect().height(); };
    const auto profile = [&] { return Window().Profile()->height(); };

    // Small: half each, which shows rows enough to read at zoom 32.
    Window().resize(640, 460);
    ASSERT_TRUE(QTest::qWaitFor([&] { return split->height() < 400; }, 5000));
    EXPECT_GE(split->sizes()[0], split->sizes()[1]);
    EXPECT_GE(sliceShown() - Window().View()->Layout().Block.top(), 3 * 32);
    // Large: the profile keeps its roomy height, the slice the rest.
    Window().resize(1600, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return split->height() > 800; }, 5000));
    EXPECT_LE(profile(), 260);
    EXPECT_GE(split->sizes()[0], 2 * split->sizes()[1]);
    // A slice that needs less is shown whole, and the profile takes the rest.
    Window().SetZoom(12);
    EXPECT_EQ(sliceShown(), Window().View()->height());
    EXPECT_GT(profile(), 300);

    // Dragged by the user, the share stays at another zoom.
    const QList<int> shared = split->sizes();
    QSplitterHandle* handle = split->handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(handle->width() / 2, 1));
    QTest::mouseMove(handle, QPoint(handle->width() / 2, -100));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(handle->width() / 2, -100));
    const QList<int> dragged = split->sizes();
    ASSERT_NE(dragged, shared);
    Window().SetZoom(32);
    EXPECT_EQ(split->sizes(), dragged);
}

// Device pixels of a picture's box, at ratio 2, that differ from another
// of the same logical pixel: none where a 1x picture was blown up.
int FinerThanLogicalPixels(const QImage& picture, const QRect& box)
{
    int finer = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb first = picture.pixel(2 * x, 2 * y);
            finer += picture.pixel(2 * x + 1, 2 * y) != first || picture.pixel(2 * x, 2 * y + 1) != first ||
                     picture.pixel(2 * x + 1, 2 * y + 1) != first;
        }
    }
    return finer;
}

// On a screen of a device pixel ratio above 1 the map is drawn at the
// screen's pixels: its texts as fine as they allow, its cells in the file
// colours in every device pixel.
TEST_F(ViewerWindowTest, MapIsSharpAtAnyDevicePixelRatio)
{
    WriteSliceFiles(*TestGrid(9, 34));
    Open({AxisY, 2, 6});
    const TSliceLayout& layout = Window().View()->Layout();
    for (double ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage picture((QSizeF(Window().View()->size()) * ratio).toSize(), QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
        Window().View()->render(&picture);
        EXPECT_EQ(OffColourPixels(picture, layout, AxisY, 2), 0);
        if (ratio != 2.0)
            continue;
        EXPECT_GT(FinerThanLogicalPixels(picture, layout.Title), 20) << "the title";
        EXPECT_GT(FinerThanLogicalPixels(picture, layout.IName), 5) << "i →";
    }
}

// Sets the application's font while it lives, as a desktop's font setting
// does, and the one before it back after.
class TApplicationFont {
public:
    explicit TApplicationFont(int pixels)
    {
        QFont font = before_;
        font.setPixelSize(pixels);
        QApplication::setFont(font);
    }
    ~TApplicationFont() { QApplication::setFont(before_); }

private:
    QFont before_ = QApplication::font();
};

// The map's texts and the colour bar's labels are in the application's
// font, at its size: at the start, and when it changes while the window is
// open.
TEST_F(ViewerWindowTest, SliceTextsFollowTheApplicationFont)
{
    WriteSliceFiles(*TestGrid(9, 33));
    const auto textHeight = [&] { return Window().View()->Layout().Title.height(); };
    for (int pixels : {12, 20, 9}) {
        SCOPED_TRACE(testing::Message() << pixels << " px");
        const TApplicationFont font(pixels);
        Open({AxisX, 0, 6});
        const int lineHeight = QFontMetrics(QApplication::font()).height();
        EXPECT_EQ(Window().View()->Layout().Font.pixelSize(), pixels);
        EXPECT_EQ(textHeight(), lineHeight);
        EXPECT_EQ(Window().View()->Layout().Font.family(), QApplication::font().family());
    }
    Open({AxisX, 0, 6});
    const int before = textHeight();
    {
        const TApplicationFont larger(24);
        ASSERT_TRUE(QTest::qWaitFor([&] { return textHeight() == QFontMetrics(QApplication::font()).height(); }, 5000))
            << textHeight();
        EXPECT_GE(Window().ColourBar()->minimumWidth(), QFontMetrics(QApplication::font()).horizontalAdvance("≥ 0.5"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return textHeight() == before; }, 5000));
}

// Whether all of `widget` is in view in its window.
bool WhollyShown(const QWidget& widget) { return widget.visibleRegion().boundingRect() == widget.rect(); }

// Resizes the window and lets it lay itself out.
void ResizeWindow(QWidget& window, QSize size)
{
    window.resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == size; }, 5000));
    QTest::qWait(20);
}

// Until a zoom is chosen the window shows the whole slice and its colour
// bar at the largest zoom its room allows, up to the one of about 500
// pixels, and never below 1: in a small window, a large one, and again
// after; a zoom chosen by key or command line stays through every size.
TEST_F(ViewerWindowTest, FirstZoomFitsTheRoomAndAChosenOneStays)
{
    WriteSliceFiles(*TestGrid(81, 32));
    Open();
    struct TStep {
        QSize Window;
        int Zoom;
        bool WholeMap;
    } const steps[] = {
        {{784, 552}, 1, true}, {{1600, 1150}, 6, true}, {{1280, 690}, 3, true},
        {{1000, 720}, 3, true}, {{420, 400}, 1, false},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(testing::Message() << step.Window.width() << " x " << step.Window.height());
        ResizeWindow(Window(), step.Window);
        EXPECT_EQ(Window().Choice().Zoom, step.Zoom);
        EXPECT_TRUE(WhollyShown(*Window().ColourBar()));
        EXPECT_EQ(WhollyShown(*Window().View()), step.WholeMap)
            << Window().View()->visibleRegion().boundingRect().height() << " of " << Window().View()->height()
            << " rows shown";
    }
    // One step more does not fit, and stays as chosen.
    ResizeWindow(Window(), {1000, 720});
    QTest::keyClick(&Window(), Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_EQ(Window().Choice().Zoom, 4);
    EXPECT_FALSE(WhollyShown(*Window().View()));
    for (QSize size : {QSize(1600, 1150), QSize(420, 400)}) {
        ResizeWindow(Window(), size);
        EXPECT_EQ(Window().Choice().Zoom, 4);
    }
    window_.reset();
    Open({AxisX, 0, 9});
    ResizeWindow(Window(), {1600, 1150});
    EXPECT_EQ(Window().Choice().Zoom, 9);
}

// The colour bar stands beside the map's scroll area: in view with all its
// labels however far the map is scrolled.
TEST_F(ViewerWindowTest, ColourBarStaysInViewWhileTheMapScrolls)
{
    WriteSliceFiles(*TestGrid(40, 35));
    Open({AxisX, 0, 32});
    auto* scroll = qobject_cast<QScrollArea*>(Window().View()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    const TColourBarWidget& bar = *Window().ColourBar();
    for (QScrollBar* scrollBar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()}) {
        scrollBar->setValue(scrollBar->maximum());
        EXPECT_TRUE(WhollyShown(bar));
        const int half = QFontMetrics(Window().View()->Layout().Font).height() / 2;
        EXPECT_TRUE(bar.rect().contains(bar.Bar().adjusted(0, -half, ColourBarLabelRoom(bar.font(), Qt::Vertical), half)))
            << bar.height();
    }
}

// The list of points is reached by Tab, and as wide as its longest line
// where the window has room; where it has not, a line cut short has its
// whole text as tooltip.
TEST_F(ViewerWindowTest, PointListIsReachedByTabAndFitsItsLines)
{
    WriteSliceFiles(*TestGrid(12, 36));
    TScratchFolder::WriteFile("Input.txt", "pts\n12\n0.02\n3\n0 0 5   south-west corner, 3.5 m up\n"
                                           "11 11 5   north-east corner, 3.5 m up, by the loading door\n3 3 3\n");
    Open();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Window().findChild<QComboBox*>()->setFocus();
    for (int press = 0; press < 12 && QApplication::focusWidget() != Window().PointList(); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Window().PointList());
    // The line moved to stays current on another slice, where it is
    // under another heading.
    Window().PointList()->setCurrentRow(Window().PointList()->count() - 1);
    ASSERT_NE(Window().PointList()->currentItem(), nullptr);
    const QString current = Window().PointList()->currentItem()->text();
    const int row = Window().PointList()->currentRow();
    ASSERT_TRUE(current.startsWith("3  ")) << current.toStdString();
    Window().SetSlice(3);
    ASSERT_NE(Window().PointList()->currentItem(), nullptr);
    EXPECT_EQ(Window().PointList()->currentItem()->text(), current);
    EXPECT_NE(Window().PointList()->currentRow(), row);

    const QListWidget& list = *Window().PointList();
    const auto cutShort = [&] {
        QStringList cut;
        for (int row = 0; row < list.count(); ++row) {
            const QListWidgetItem& item = *list.item(row);
            if (QFontMetrics(item.font()).horizontalAdvance(item.text()) > list.viewport()->width() - 6)
                cut << item.text();
        }
        return cut;
    };
    ResizeWindow(Window(), {1400, 700});
    EXPECT_EQ(cutShort(), QStringList()) << list.width() << " pixels wide";
    ResizeWindow(Window(), {640, 500});
    const QStringList cut = cutShort();
    EXPECT_FALSE(cut.isEmpty()) << list.width() << " pixels wide";
    for (int row = 0; row < list.count(); ++row)
        EXPECT_TRUE(!cut.contains(list.item(row)->text()) || list.item(row)->toolTip() == list.item(row)->text())
            << list.item(row)->text().toStdString();
}

// P opens the profile through the cell under the pointer, or without one
// the middle cell; Shift and the arrows move its cell as a crosshair, which
// stays in the grid and in view, and the status bar reads it.
TEST_F(ViewerWindowTest, ProfileOpensAndMovesByKeys)
{
    const int n = 40;
    WriteSliceFiles(*TestGrid(n, 37));
    Open({AxisX, 4, 32});
    struct TStep {
        QKeyCombination Keys;
        int Times;
        QPoint Cell;
    } const steps[] = {
        {Qt::Key_P, 1, {20, 20}},
        {Qt::SHIFT | Qt::Key_Left, 1, {19, 20}},
        {Qt::SHIFT | Qt::Key_Up, 2, {19, 18}},
        {Qt::SHIFT | Qt::Key_Down, 1, {19, 19}},
        {Qt::SHIFT | Qt::Key_Right, 3, {22, 19}},
        {Qt::Key_P, 1, {22, 19}},  // the cell of the profile open
        {Qt::SHIFT | Qt::Key_Left, 30, {0, 19}},
        {Qt::SHIFT | Qt::Key_Down, 30, {0, n - 1}},
        {Qt::SHIFT | Qt::Key_Right, 50, {n - 1, n - 1}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(QKeySequence(step.Keys).toString().toStdString() + " x" + std::to_string(step.Times));
        for (int press = 0; press < step.Times; ++press)
            QTest::keyClick(&Window(), step.Keys.key(), step.Keys.keyboardModifiers());
        ASSERT_EQ(Window().Profile()->Cell(), step.Cell);
        EXPECT_EQ(Status(), CellReadoutOf(Window().Folder().Slices.Grid, AxisX, step.Cell.x(), step.Cell.y(), 4));
        const QRect& block = Window().View()->Layout().Block;
        const QRect square(block.topLeft() + step.Cell * 32, QSize(32, 32));
        EXPECT_TRUE(Window().View()->visibleRegion().boundingRect().contains(square));
    }
    // Another slice or axis: the status bar reads the cell there, until the
    // pointer is over the slice.
    QTest::keyClick(&Window(), Qt::Key_Right);
    EXPECT_EQ(Status(), CellReadoutOf(Window().Folder().Slices.Grid, AxisX, n - 1, n - 1, 5));
    QTest::keyClick(&Window(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(Status(), CellReadoutOf(Window().Folder().Slices.Grid, AxisY, n - 1, n - 1, 5));
    Window().SetZoom(6);
    Hover(7, 2);
    EXPECT_EQ(Status(), CellReadoutOf(Window().Folder().Slices.Grid, AxisY, 7, 2, 5));
    QTest::keyClick(&Window(), Qt::Key_P);
    EXPECT_EQ(Window().Profile()->Cell(), QPoint(7, 2));
    QTest::keyClick(&Window(), Qt::Key_Left);
    EXPECT_EQ(Status(), CellReadoutOf(Window().Folder().Slices.Grid, AxisY, 7, 2, 4));

    // Nothing to profile in a folder without results.
    fs::create_directory("empty");
    Window().OpenFolder(QString::fromStdString((folder_.Path() / "empty").string()));
    for (Qt::Key key : {Qt::Key_P, Qt::Key_Left})
        QTest::keyClick(&Window(), key, key == Qt::Key_P ? Qt::NoModifier : Qt::ShiftModifier);
    EXPECT_EQ(Window().Profile()->Cell(), std::nullopt);
}

// Closed and opened again, the window comes back where it was left, at its
// size; the first time it fits the screen.
TEST_F(ViewerWindowTest, ComesBackWhereItWasLeft)
{
    WriteSliceFiles(*TestGrid(4, 3));
    Open();
    const QRect fitted = Window().geometry();
    const QRect left(30, 20, fitted.width() - 60, fitted.height() - 50);
    Window().setGeometry(left);
    // Closed as a window manager closes it; the application stays.
    QCloseEvent close;
    QApplication::sendEvent(&Window(), &close);
    ASSERT_TRUE(close.isAccepted());
    window_.reset();
    Open();
    EXPECT_EQ(Window().geometry(), left);
}

// --- One viewer per folder -----------------------------------------------------

// What the open viewer of `folder` shows ("XY 8"), or "" when none answers.
std::string ShownBy(const QString& folder)
{
    return AskViewerOf(folder, {folder.toStdString()}, 5000).value_or(QString()).toStdString();
}

// Waits until a viewer answers for `folder`, or `viewer` ends.
bool Answers(const QString& folder, const QProcess& viewer)
{
    return QTest::qWaitFor([&] { return !ShownBy(folder).empty() || viewer.state() == QProcess::NotRunning; }, 30000) &&
           viewer.state() == QProcess::Running;
}

// A second axismap-view on a folder that a viewer shows hands what it was
// asked for to that viewer and ends; only one viewer runs, showing it.
TEST(ViewerInstanceTest, SecondViewerOnAFolderShowsItsTileInTheFirst)
{
    TScratchFolder scratch;
    fs::create_directory("other");
    fs::current_path("other");
    WriteSliceFiles(*TestGrid(5, 23));
    fs::current_path(scratch.Path());
    WriteSliceFiles(*TestGrid(12, 22));
    const QString path = QString::fromStdString(scratch.Path().string());
    QProcess first;
    first.start(QStringLiteral(AXISMAP_VIEWER), {path, "--axis", "Y", "--slice", "2"});
    ASSERT_TRUE(Answers(path, first)) << first.readAllStandardError().toStdString();
    EXPECT_EQ(ShownBy(path), "Y 2");

    struct TCase {
        QStringList Arguments;
        std::string Shown;
    } const cases[] = {
        {{path, "--axis", "XY", "--slice", "9"}, "XY 9"},
        {{path + "/.", "--slice", "40", "--zoom", "3"}, "XY 11"},  // another name; beyond the grid: the last slice
        {{"--axis", "XYZ"}, "XYZ 11"},                             // the working folder
        {{"other/..", "--axis", "Z", "--slice", "0"}, "Z 0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QProcess second;
        second.start(QStringLiteral(AXISMAP_VIEWER), c.Arguments);
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(first.state(), QProcess::Running);
        EXPECT_EQ(ShownBy(path), c.Shown);
    }

    // Another folder has a viewer of its own; a bad request is refused.
    const QString other = path + "/other";
    QProcess third;
    third.start(QStringLiteral(AXISMAP_VIEWER), {other, "--slice", "3"});
    ASSERT_TRUE(Answers(other, third));
    EXPECT_EQ(ShownBy(other), "X 3");
    EXPECT_EQ(ShownBy(path), "Z 0");
    EXPECT_EQ(AskViewerOf(path, {path.toStdString(), "--axis", "W"}, 5000), std::nullopt);
    EXPECT_EQ(AskViewerOf(path, {other.toStdString()}, 5000), std::nullopt) << "asked for another folder";
    EXPECT_EQ(ShownBy(path), "Z 0");

    for (QProcess* viewer : {&first, &third}) {
        viewer->terminate();
        ASSERT_TRUE(viewer->waitForFinished(30000));
    }
    EXPECT_EQ(ShownBy(path), "") << "a viewer that ended answers no more";
}

}  // namespace
