// Where a plan view writes the anchors' names: each must read as its own
// marker's, never beside another, on crowded walls as in a plain hall.
#include "render/plan_scene.h"
#include "render/plan_view.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

double DistanceTo(const QRectF& box, QPointF point)
{
    const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

TViewMarker Marker(double across, double up, const std::string& name, int number)
{
    TViewMarker marker;
    marker.At = {across, up};
    marker.Number = QString::number(number);
    marker.Name = QString::fromStdString(name);
    return marker;
}

struct TViewCase {
    const char* What;
    QSizeF Room;
    QRect Area;
    std::vector<TViewMarker> Anchors;
};

std::vector<TViewCase> ViewCases()
{
    std::vector<TViewCase> cases;
    // A hall of 10 x 4 m seen from the side: two corners one behind the
    // other at 3.5 m, a wall anchor at 2.5 m under them, the ceiling's
    // middle, and two at the far wall.
    cases.push_back({"hall from the side", {10, 4}, {0, 0, 520, 180},
                     {Marker(0, 3.5, "south-west corner, 3.5 m up", 1), Marker(0, 3.5, "north-west corner, 3.5 m up", 2),
                      Marker(0, 2.5, "south wall, middle, 2.5 m up", 5), Marker(5, 4, "ceiling, centre", 6),
                      Marker(10, 3.5, "south-east corner, 3.5 m up", 3), Marker(10, 3.5, "north-east corner, 3.5 m up", 4)}});
    // Fifty anchors crowding two walls and the ceiling.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> along(0, 20), up(1, 4);
    TViewCase crowded{"fifty on the walls", {20, 4}, {0, 0, 620, 200}, {}};
    for (int a = 0; a < 50; ++a) {
        const double x = a % 3 == 0 ? 0 : a % 3 == 1 ? 20 : along(rng);
        const double z = a % 3 == 2 ? 4 : up(rng);
        crowded.Anchors.push_back(Marker(x, z, "anchor number " + std::to_string(a + 1), a + 1));
    }
    cases.push_back(crowded);
    // The warehouse seen from the front in a small window: the names at the
    // middle of the room have little room but the axis titles'.
    cases.push_back({"warehouse from the front, small", {20, 4}, {0, 0, 355, 285},
                     {Marker(0, 3.5, "south-west corner, 3.5 m up", 1), Marker(20, 3.5, "south-east corner, 3.5 m up", 2),
                      Marker(20, 3.5, "north-east corner, 3.5 m up", 3), Marker(0, 3.5, "north-west corner, 3.5 m up", 4),
                      Marker(10, 2.5, "south wall, middle, 2.5 m up", 5), Marker(10, 4, "ceiling, centre", 6)}});
    return cases;
}

TEST(PlanViewTest, EveryNameLiesNearestItsOwnMarkerAndClearOfTheOthers)
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const TViewCase& c : ViewCases()) {
        SCOPED_TRACE(c.What);
        TViewScene scene;
        scene.Side = TViewSide::Side;
        scene.Room = c.Room;
        scene.Title = "From the side, x = 10 m";
        scene.Anchors = c.Anchors;
        const TViewFrame frame = FittedFrame(c.Room, c.Area);
        const std::vector<TPlacedNames> placed = PlaceAnchorNames(c.Area, frame, scene, font);
        const TAxisTitles titles = AxisTitleBoxes(frame, scene, font);
        ASSERT_FALSE(placed.empty());
        for (std::size_t n = 0; n < placed.size(); ++n) {
            const TPlacedNames& p = placed[n];
            SCOPED_TRACE(p.Texts.join(" / ").toStdString());
            EXPECT_TRUE(QRectF(c.Area).contains(p.Box));
            EXPECT_FALSE(p.Box.intersects(titles.Across)) << "over the axis title along the bottom";
            EXPECT_FALSE(p.Box.intersects(titles.Up)) << "over the upright axis title";
            for (const TViewMarker& other : c.Anchors) {
                const QPointF at = frame.ToPixel(other.At);
                if (std::hypot(at.x() - p.Marker.x(), at.y() - p.Marker.y()) > 2) {
                    EXPECT_LT(DistanceTo(p.Box, p.Marker), DistanceTo(p.Box, at)) << "nearer " << other.Number.toStdString();
                }
            }
            for (std::size_t m = n + 1; m < placed.size(); ++m)
                EXPECT_FALSE(p.Box.intersects(placed[m].Box)) << placed[m].Texts.join(" / ").toStdString();
        }
    }
}

// In a plain hall every anchor gets its name, those at one place one list.
TEST(PlanViewTest, APlainHallNamesEveryAnchor)
{
    const TViewCase hall = ViewCases().front();
    TViewScene scene;
    scene.Side = TViewSide::Side;
    scene.Room = hall.Room;
    scene.Anchors = hall.Anchors;
    const QRect wide(0, 0, 900, 300);
    const std::vector<TPlacedNames> placed =
        PlaceAnchorNames(wide, FittedFrame(hall.Room, wide), scene, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QStringList names;
    for (const TPlacedNames& p : placed)
        names << p.Texts;
    names.sort();
    QStringList expected;
    for (const TViewMarker& marker : hall.Anchors)
        expected << marker.Name;
    expected.sort();
    EXPECT_EQ(names, expected);
}

// A change against the baseline reads as the figures beside it do: in
// decimals, with two digits where it is below the fourth.
TEST(PlanViewTest, ChangesReadInDecimals)
{
    const struct {
        double Change;
        const char* Text;
    } cases[] = {
        {0.0123, "+0.0123"}, {-0.5, "\u22120.5000"}, {0, "0.0000"}, {3.5e-05, "+0.000035"}, {-2.5e-06, "\u22120.0000025"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeText(c.Change).toStdString(), QString::fromUtf8(c.Text).toStdString()) << c.Change;
}

// The three views share the window so that none is drawn smaller than the
// largest scale at which all three fit, whatever the room's shape: a hall,
// a cube, a tower, a corridor.
TEST(PlanViewTest, EveryViewGetsTheScaleAtWhichAllThreeFit)
{
    const QSizeF views(975, 850);
    const QSizeF margins = ViewMargins();
    for (const std::array<double, 3> room : {std::array<double, 3>{20, 10, 4}, {10, 10, 10}, {2, 3, 12}, {60, 2, 3},
                                             {5, 40, 3}, {8, 6, 2.5}}) {
        SCOPED_TRACE(::testing::Message() << room[0] << " x " << room[1] << " x " << room[2]);
        const double common =
            std::min({(views.width() - margins.width()) / room[0],
                      (views.width() - 2 * margins.width()) / (room[0] + room[1]),
                      (views.height() - 2 * margins.height()) / (room[1] + room[2])});
        const TViewShares shares = ViewShares(room, views);
        const double aboveHeight = views.height() * shares.Above, belowHeight = views.height() - aboveHeight;
        const double frontWidth = views.width() * shares.Front;
        const TViewFrame above = FittedFrame({room[0], room[1]}, QRectF(0, 0, views.width(), aboveHeight));
        const TViewFrame front = FittedFrame({room[0], room[2]}, QRectF(0, 0, frontWidth, belowHeight));
        const TViewFrame side =
            FittedFrame({room[1], room[2]}, QRectF(0, 0, views.width() - frontWidth, belowHeight));
        for (const TViewFrame& frame : {above, front, side})
            EXPECT_GE(frame.Scale, 0.9 * common) << "above " << above.Scale << ", front " << front.Scale << ", side "
                                                  << side.Scale << ", all three fit at " << common;
    }
}

}  // namespace
