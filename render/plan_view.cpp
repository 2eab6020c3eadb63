/*
 * Paints one view of a room and finds which anchor marker lies under a pixel. Positions in the
 * scene are in metres, and a TViewFrame turns them into pixels, so DrawView and MarkerAt agree
 * only when they get the same frame and scene. FittedFrame makes such a frame from the room's size
 * and the area on screen. DrawView paints from back to front: ground, map, outlines, spots,
 * crosshair, axes, anchors and title, each step covering the ones before it. The helpers set their
 * own pens and brushes, as the painter's state carries over from one to the next.
 */
#include "render/plan_view.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Room around the room's outline for the title and the axis numbers.
constexpr double MarginLeft = 58, MarginRight = 40, MarginTop = 30, MarginBottom = 34;
constexpr int TickLength = 4;
constexpr double LeastTickGap = 48;  // pixels between numbered ticks
constexpr double LeastSpot = 4;      // pixels: the overlay's spots stay visible

const QColor Outside(0xE4, 0xE4, 0xE4);
const QColor RoomFloor(Qt::white);
const QColor Ink(0x20, 0x20, 0x20);
const QColor RegionLine(0x50, 0x50, 0x50);
const QColor CrosshairLine(0xE0, 0x70, 0x00);
const QColor SelectedRing(0xFF, 0x8C, 0x00);
const QColor WeakestRing(0xD0, 0x00, 0x00);

const char* const AxisLetters[] = {"x", "y", "z"};

// Metres between numbered ticks: the least of 1, 2, 2.5, 5 x 10^n that
// leaves LeastTickGap pixels between them.
double TickStep(double scale)
{
    // The lower bound on the scale keeps a scale of 0 from dividing by zero. At 100 pixels per
    // metre least is 0.48, so power starts at 0.1 and the step becomes 5 x 0.1 = 0.5. At 50 pixels
    // per metre least is 0.96, nothing up to 0.5 is enough, and the next power gives 1.
    const double least = LeastTickGap / std::max(scale, 1e-9);
    double power = std::pow(10.0, std::floor(std::log10(least)));
    for (;; power *= 10)
        for (double factor : {1.0, 2.0, 2.5, 5.0})
            if (factor * power >= least)
                return factor * power;
}

// Writes a tick's number without needless zeros: 2.5 gives "2.500" and then "2.5", and 10 gives
// "10.000" and then "10".
QString MetresLabel(double metres)
{
    QString text = QString::number(metres, 'f', 3);
    // The test for the point ends the trimming once the point itself is gone; without it "10"
    // would shrink on to "1".
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    // A tiny negative value prints as "-0.000", which the trimming turns into "-0".
    return text == "-0" ? QStringLiteral("0") : text;
}

// Up in metres is down in pixel rows, so the two corners come out with bottom and top swapped.
// normalized() restores a positive height, which the callers need for filling, clipping and edge
// positions.
QRectF PixelRect(const TViewFrame& frame, const QRectF& metres)
{
    const QPointF a = frame.ToPixel(metres.topLeft()), b = frame.ToPixel(metres.bottomRight());
    return QRectF(a, b).normalized();
}

void DrawAxes(QPainter& painter, const TViewFrame& frame, const TViewScene& scene, const QFont& font)
{
    const TViewAxes axes = AxesOf(scene.Side);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(Ink);
    // One step serves both axes, since a view has the same scale across and up.
    const double step = TickStep(frame.Scale);
    const QPointF corner = frame.ToPixel({0, 0});
    // The small allowance keeps the tick at the far wall when the sums round upwards: three steps
    // of 0.1 add up to 0.30000000000000004, which would miss a width of 0.3. The loops over the
    // height allow the same.
    for (double m = 0; m <= scene.Room.width() + step * 1e-6; m += step) {
        const QPointF at = frame.ToPixel({m, 0});
        painter.drawLine(at, at + QPointF(0, TickLength));
        const QString label = MetresLabel(m);
        const int width = metrics.horizontalAdvance(label);
        painter.drawText(QRectF(at.x() - width / 2.0, at.y() + TickLength + 1, width, metrics.height()),
                         Qt::AlignCenter, label);
    }
    for (double m = 0; m <= scene.Room.height() + step * 1e-6; m += step) {
        const QPointF at = frame.ToPixel({0, m});
        painter.drawLine(at, at - QPointF(TickLength, 0));
        const QString label = MetresLabel(m);
        // The box ends 2 pixels left of the tick and the text is aligned to its right edge, so
        // numbers of different lengths line up at the axis.
        painter.drawText(QRectF(at.x() - TickLength - 2 - 60, at.y() - metrics.height() / 2.0, 60, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    // The axes' letters beyond their last numbers, with the unit.
    const QPointF acrossEnd = frame.ToPixel({scene.Room.width(), 0});
    painter.drawText(QRectF(acrossEnd.x() + 6, corner.y() + TickLength + 1, 60, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString("%1 (m)").arg(AxisLetters[axes.Across]));
    // Upright, left of the numbers, at the middle of the room's height.
    const QPointF upMiddle = frame.ToPixel({0, scene.Room.height() / 2});
    // The widest number has to be known before the upright letter is placed, or the two could
    // overlap. This loop must therefore go through the same values as the one that draws the
    // numbers.
    int widest = 0;
    for (double m = 0; m <= scene.Room.height() + step * 1e-6; m += step)
        widest = std::max(widest, metrics.horizontalAdvance(MetresLabel(m)));
    painter.save();
    // The origin moves to the centre of the text before the turn, so the rectangle below is laid
    // out evenly around 0, 0 and the text reads from bottom to top. The save and restore around it
    // keep the turn from reaching later drawing.
    painter.translate(upMiddle.x() - TickLength - 6 - widest - metrics.height() / 2.0, upMiddle.y());
    painter.rotate(-90);
    painter.drawText(QRectF(-60, -metrics.height() / 2.0, 120, metrics.height()), Qt::AlignCenter,
                     QString("%1 (m)").arg(AxisLetters[axes.Up]));
    painter.restore();
}

void DrawSpots(QPainter& painter, const TViewFrame& frame, const TViewScene& scene)
{
    // Squares take four fifths of their nominal width. A spot of 0.5 m at 50 pixels per metre is
    // 20 pixels wide; one of 0.1 m at 20 pixels per metre would be 1.6 and is raised to 4.
    const double side = std::max(scene.SpotSize * frame.Scale * 0.8, LeastSpot);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    for (const TViewSpot& spot : scene.Spots) {
        const QPointF at = frame.ToPixel(spot.At);
        painter.setBrush(QColor(spot.Colour));
        painter.drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
    }
    // The rings get a pass of their own after all the squares, or a neighbouring square drawn
    // later could cover part of one.
    for (const TViewSpot& spot : scene.Spots) {
        if (!spot.Best)
            continue;
        const QPointF at = frame.ToPixel(spot.At);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Ink, 2));
        painter.drawEllipse(at, side / 2 + 5, side / 2 + 5);
    }
}

// A text on a box of white that lets the map show through, readable over
// any colour. (A stroked outline of the glyphs reads as well but costs a
// frame's worth of time for fifty names.)
void DrawBoxedText(QPainter& painter, QPointF baseline, const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The given point is where the letters stand, so the box starts one ascent above it. It
    // reaches one pixel past the text on either side.
    const QRectF box(baseline.x() - 1, baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text) + 2,
                     metrics.height());
    painter.fillRect(box, QColor(255, 255, 255, 190));
    painter.setFont(font);
    painter.setPen(Ink);
    painter.drawText(baseline, text);
}

// Rings go under the marker and have different radii, 12 pixels for the weakest and 9 for the
// selected against 6 for the marker itself, so an anchor that is both shows both.
void DrawMarker(QPainter& painter, const TViewFrame& frame, const TViewMarker& marker)
{
    const QPointF at = frame.ToPixel(marker.At);
    if (marker.Weakest) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(WeakestRing, 2, Qt::DashLine));
        painter.drawEllipse(at, MarkerRadius + 6, MarkerRadius + 6);
    }
    if (marker.Selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(SelectedRing, 3));
        painter.drawEllipse(at, MarkerRadius + 3, MarkerRadius + 3);
    }
    // A solid marker is dark with a white rim and a hollow one pale with a dark rim, so either
    // stands out from light and dark map colours alike.
    painter.setPen(QPen(marker.Solid ? Qt::white : Ink, 1.5));
    painter.setBrush(marker.Solid ? Ink : QColor(255, 255, 255, 200));
    painter.drawEllipse(at, MarkerRadius, MarkerRadius);
}

// The names of markers at one place, one under the other, beside them
// where they cover no names placed before: right or left, level with the
// marker, above or below it.
QRectF PlaceNames(const QRect& area, QPointF at, const QStringList& names, const QFont& font,
                  const std::vector<QRectF>& taken)
{
    const QFontMetrics metrics(font);
    double width = 0;
    for (const QString& name : names)
        width = std::max(width, double(metrics.horizontalAdvance(name)));
    const double height = metrics.height() * names.size();
    const double gap = MarkerRadius + 3;
    // Past 60% of the area's width the left side is tried first, as names on the right would soon
    // run out of the area. In an area from 0 to 500 that is beyond pixel 300.
    const bool leftFirst = at.x() > area.left() + area.width() * 0.6;
    const double right = at.x() + gap, left = at.x() - gap - width;
    const double level = at.y() - metrics.height() / 2.0, above = at.y() - gap - height, below = at.y() + gap;
    std::vector<QRectF> tries;
    // Six places in order of preference: both sides level with the marker, then both above, then
    // both below.
    for (double y : {level, above, below})
        for (double x : leftFirst ? std::array<double, 2>{left, right} : std::array<double, 2>{right, left})
            tries.emplace_back(x, y, width, height);
    // The first box that lies wholly inside the area and touches no taken one wins. toAlignedRect
    // rounds outwards, so a box sticking out by a fraction of a pixel counts as outside.
    for (const QRectF& box : tries)
        if (area.contains(box.toAlignedRect()) &&
            std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(box); }))
            return box;
    // With no free place the preferred one is used all the same: names may then overlap or be
    // clipped, but none is left out.
    return tries.front();
}

void DrawNames(QPainter& painter, const QRectF& box, const QStringList& names, const QFont& font)
{
    const QFontMetrics metrics(font);
    // Text is placed by its baseline, so the first line starts one ascent below the top of the
    // box. The line height matches the one PlaceNames reserved, which holds only while both get
    // the same font.
    double y = box.top() + metrics.ascent();
    for (const QString& name : names) {
        DrawBoxedText(painter, QPointF(box.left(), y), name, font);
        y += metrics.height();
    }
}

// Draws all markers, then groups those that coincide on screen, then places one list of names per
// group. Names come last so that no marker is painted over them.
void DrawAnchors(QPainter& painter, const QRect& area, const TViewFrame& frame, const TViewScene& scene,
                 const QFont& font)
{
    // Hollow markers first: those on the slice stay on top.
    for (bool solid : {false, true})
        for (const TViewMarker& marker : scene.Anchors)
            if (marker.Solid == solid)
                DrawMarker(painter, frame, marker);
    // Markers that fall on one place (anchors one above the other, seen
    // from above) share a list of names.
    std::vector<std::pair<QPoint, QStringList>> places;
    for (const TViewMarker& marker : scene.Anchors) {
        const QPoint at = frame.ToPixel(marker.At).toPoint();
        const QString name = marker.Weakest ? marker.Name + QStringLiteral(" (weakest)") : marker.Name;
        // A marker joins a place when its across and up distances from that place's first marker
        // add up to at most 2 pixels. The place keeps its first point, so a row of close markers
        // can't draw it along.
        auto place = std::find_if(places.begin(), places.end(), [&](const auto& p) {
            return (p.first - at).manhattanLength() <= 2;
        });
        if (place == places.end())
            places.push_back({at, {name}});
        else
            place->second << name;
    }
    // Every place's marker is entered before any name is placed, so names avoid markers whose own
    // names come later. A name's own marker doesn't block it, as the gap in PlaceNames is 3 pixels
    // more than the radius.
    std::vector<QRectF> taken;
    for (const auto& place : places)
        taken.emplace_back(place.first.x() - MarkerRadius, place.first.y() - MarkerRadius, 2 * MarkerRadius,
                           2 * MarkerRadius);
    // Places are served in the order of the scene's anchors, and each box joins the taken ones, so
    // earlier anchors get the better positions.
    for (const auto& [at, names] : places) {
        const QRectF box = PlaceNames(area, at, names, font, taken);
        taken.push_back(box);
        DrawNames(painter, box, names, font);
    }
}

}  // namespace

TViewAxes AxesOf(TViewSide side)
{
    switch (side) {
    case TViewSide::Above: return {0, 1, 2};
    case TViewSide::Front: return {0, 2, 1};
    case TViewSide::Side: return {1, 2, 0};
    }
    // Reached only with a value outside the enumeration; the view from above stands in.
    return {0, 1, 2};
}

QString ViewName(TViewSide side)
{
    switch (side) {
    case TViewSide::Above: return QStringLiteral("From above");
    case TViewSide::Front: return QStringLiteral("From the front");
    case TViewSide::Side: return QStringLiteral("From the side");
    }
    return {};
}

// Pixel rows grow downwards, so up is subtracted. With Origin (58, 305) and Scale 50, the point
// (2, 3) lands on pixel (158, 155). ToMetres is the exact reverse and must change along with this;
// it divides by Scale, which must not be 0.
QPointF TViewFrame::ToPixel(QPointF metres) const
{
    return {Origin.x() + metres.x() * Scale, Origin.y() - metres.y() * Scale};
}

QPointF TViewFrame::ToMetres(QPointF pixel) const
{
    return {(pixel.x() - Origin.x()) / Scale, (Origin.y() - pixel.y()) / Scale};
}

// A room of 10 x 5 m in an area of 598 x 364 pixels at 0, 0 leaves 500 x 300 inside the margins.
// The ratios are 50 and 60, so Scale is 50, and the room's lower left corner falls on (58, 305),
// with 25 spare pixels both above and below the room.
TViewFrame FittedFrame(QSizeF room, const QRectF& area)
{
    // At least one pixel is kept each way, so an area smaller than its margins still gives a
    // positive scale, which ToMetres relies on.
    const double width = std::max(area.width() - MarginLeft - MarginRight, 1.0);
    const double height = std::max(area.height() - MarginTop - MarginBottom, 1.0);
    // The smaller ratio makes both directions fit without stretching the room; the bounds guard
    // against a room of no size.
    const double scale = std::min(width / std::max(room.width(), 1e-9), height / std::max(room.height(), 1e-9));
    const double left = area.left() + MarginLeft + (width - room.width() * scale) / 2;
    const double bottom = area.top() + MarginTop + (height + room.height() * scale) / 2;
    return {scale, {left, bottom}};
}

void DrawView(QPainter& painter, const QRect& area, const TViewFrame& frame, const TViewScene& scene,
              const QFont& font)
{
    // Clip, pens, font and render hints all change below; the matching restore gives the caller
    // its painter back as it was.
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, Outside);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF room = PixelRect(frame, QRectF(0, 0, scene.Room.width(), scene.Room.height()));
    painter.fillRect(room, RoomFloor);
    if (!scene.Map.isNull()) {
        painter.save();
        // The map's cells are centred on their grid points, so its outer ones reach half a cell
        // past the region and could cross the walls. Intersecting keeps the clip to the area in
        // force, where a plain setClipRect would replace it.
        painter.setClipRect(room, Qt::IntersectClip);
        painter.drawImage(PixelRect(frame, scene.MapArea), scene.Map);
        painter.restore();
    } else if (!scene.MapNote.isEmpty()) {
        painter.setPen(QColor(0x70, 0x70, 0x70));
        painter.setFont(font);
        painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, scene.MapNote);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Without this the rectangles below would be filled with whatever brush the caller had set,
    // hiding the map.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(RegionLine, 1.5, Qt::DashLine));
    painter.drawRect(PixelRect(frame, scene.Region));
    painter.setPen(QPen(Ink, 2));
    painter.drawRect(room);
    DrawSpots(painter, frame, scene);

    painter.setPen(QPen(CrosshairLine, 1, Qt::DashDotLine));
    const QPointF cross = frame.ToPixel(scene.Crosshair);
    // The crosshair's lines end at the walls, leaving the axis numbers in the margins readable.
    painter.drawLine(QPointF(cross.x(), room.top()), QPointF(cross.x(), room.bottom()));
    painter.drawLine(QPointF(room.left(), cross.y()), QPointF(room.right(), cross.y()));

    DrawAxes(painter, frame, scene, font);
    DrawAnchors(painter, area, frame, scene, font);

    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Ink);
    painter.drawText(QRectF(area.left() + 6, area.top() + 4, area.width() - 12, MarginTop - 6),
                     Qt::AlignLeft | Qt::AlignVCenter, scene.Title);
    painter.restore();
}

int MarkerAt(const TViewFrame& frame, const TViewScene& scene, QPointF pixel)
{
    int found = -1;
    // A marker counts only when it is less than 9 pixels away, 3 more than its radius. From the
    // first hit on, this holds the smallest distance so far.
    double nearest = MarkerRadius + 3;
    for (std::size_t a = 0; a < scene.Anchors.size(); ++a) {
        const QPointF d = frame.ToPixel(scene.Anchors[a].At) - pixel;
        const double distance = std::hypot(d.x(), d.y());
        // Of markers on top of each other, the solid one, as it is drawn last.
        if (distance < nearest || (distance == nearest && found >= 0 && scene.Anchors[a].Solid)) {
            nearest = distance;
            found = int(a);
        }
    }
    return found;
}
