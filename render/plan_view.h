// One of the planner's three views of a room, drawn in metres: a slice of
// a map row, the room and its region outlined, the anchors projected and
// named (solid within half a step of the slice), the crosshair that sets
// the other views' slices, and where to add an anchor.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

enum class TViewSide { Above, Front, Side };
inline constexpr std::array<TViewSide, 3> ViewSides = {TViewSide::Above, TViewSide::Front, TViewSide::Side};

// The room's axes (0 x, 1 y, 2 z) a view shows left to right (Across) and
// bottom to top (Up), and the one it looks along (Depth): from above x and
// y; from the front, looking north along y, x and z; from the side,
// looking west along x, y and z.
struct TViewAxes {
    int Across, Up, Depth;
};
TViewAxes AxesOf(TViewSide side);
// "From above".
QString ViewName(TViewSide side);

// Metres (across, up) on screen: Scale pixels per metre, the room's corner
// at Origin, up towards the top.
struct TViewFrame {
    double Scale = 1;
    QPointF Origin;

    QPointF ToPixel(QPointF metres) const;
    QPointF ToMetres(QPointF pixel) const;
    bool operator==(const TViewFrame&) const = default;
};

// The frame that shows `room` (across, up metres) whole in `area`, with
// room for the axis numbers.
TViewFrame FittedFrame(QSizeF room, const QRectF& area);
// The frame that shows the metres from `low` to `high` (across, up) whole.
TViewFrame FittedFrame(QPointF low, QPointF high, const QRectF& area);
// The pixels the title and the axis numbers take beside a room's outline,
// across and up.
QSizeF ViewMargins();

// How the three views share `views` pixels: the view from above's part of
// the height, over the front view beside the side view, and the front
// view's part of the width. All three show the room at the largest scale
// at which they all fit; height that scale leaves over goes to the view
// from above, up to what its own width allows.
struct TViewShares {
    double Above = 0.58, Front = 0.62;
};
TViewShares ViewShares(const std::array<double, 3>& room, QSizeF views);

struct TViewMarker {
    QPointF At;  // metres
    QString Name;
    QString Number;  // "3": the name's stand-in where there is no room for it
    bool Solid = false;     // within half a step of the slice
    bool Selected = false;
    bool Weakest = false;
};

// A mount candidate of the overlay of where to add, coloured by how much an
// anchor added there would help the goal.
struct TViewSpot {
    QPointF At;  // metres
    QRgb Colour = 0;
    bool Best = false;
    int Candidate = -1;  // in the overlay's list
};

// What a view draws, in metres (across, up).
struct TViewScene {
    TViewSide Side = TViewSide::Above;
    QString Title;        // "From above, z = 1.25 m"
    QSizeF Room;
    QRectF Region;        // left = least across, top = least up
    QImage Map;           // one pixel per grid point, its top row the highest
    QRectF MapArea;       // the metres the map covers: its cells centred on their points
    QString MapNote;      // said where there is no map: "z = 3 m lies outside the region"
    QPointF Crosshair;
    double SpotSize = 0;  // metres: the overlay's spots are squares this wide
    std::vector<TViewSpot> Spots;
    std::vector<TViewMarker> Anchors;
};

// The frame that shows the scene's room and every anchor whole: an anchor
// a slip put outside the room is the one to be seen.
TViewFrame FittedFrame(const TViewScene& scene, const QRectF& area);

// Where the view writes its axes' titles ("x (m)" beyond the last number
// along the bottom, the upright one left of the numbers): the boxes their
// texts take, in pixels.
struct TAxisTitles {
    QRectF Across, Up;
};
TAxisTitles AxisTitleBoxes(const TViewFrame& frame, const TViewScene& scene, const QFont& font);

// The anchors' names as the view draws them: each box (pixels) with its
// lines and the marker they name. A box lies nearer its own marker than any
// other, off the title, the axes' numbers and titles, the markers and the
// other boxes; markers with names for which no such place is found get
// their numbers, or nothing.
struct TPlacedNames {
    QRectF Box;
    QStringList Texts;
    QPointF Marker;
};
std::vector<TPlacedNames> PlaceAnchorNames(const QRect& area, const TViewFrame& frame, const TViewScene& scene,
                                           const QFont& font);

// Draws the view into `area` (clipped to it).
void DrawView(QPainter& painter, const QRect& area, const TViewFrame& frame, const TViewScene& scene,
              const QFont& font);

// The marker radius in pixels, and the anchor whose marker is at `pixel`
// (the nearest within the radius and a little more), or -1.
inline constexpr double MarkerRadius = 6;
int MarkerAt(const TViewFrame& frame, const TViewScene& scene, QPointF pixel);
// The overlay's spot at `pixel` (the nearest within a few pixels), or -1.
int SpotAt(const TViewFrame& frame, const TViewScene& scene, QPointF pixel);
