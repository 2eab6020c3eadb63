#include "render/plan_view.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Room around the room's outline for the title and the axis numbers.
constexpr double MarginLeft = 58, MarginRight = 52, MarginTop = 30, MarginBottom = 34;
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

// The numbers along the room's two edges, where they are drawn: names of
// anchors keep off them.
struct TTickLabel {
    QPointF Tick;  // where the tick meets the room's edge
    QRectF Box;
    QString Text;
    Qt::Alignment Align;
};

std::vector<TTickLabel> TickLabels(const TViewFrame& frame, const TViewScene& scene, const QFont& font)
{
    const QFontMetrics metrics(font);
    const double step = TickStep(frame.Scale);
    // Where the room is shorter than a step along an axis (the height of a
    // flat hall), its far edge is numbered too, so the axis says more than 0.
    const double labelRoom = metrics.height() / std::max(frame.Scale, 1e-9);  // metres a label takes
    auto marks = [step, labelRoom](double extent) {
        std::vector<double> at;
        for (double m = 0; m <= extent + step * 1e-6; m += step)
            at.push_back(m);
        if (at.size() == 1 && extent >= labelRoom)
            at.push_back(extent);
        return at;
    };
    std::vector<TTickLabel> labels;
    for (double m : marks(scene.Room.width())) {
        const QPointF at = frame.ToPixel({m, 0});
        const QString label = MetresLabel(m);
        const int width = metrics.horizontalAdvance(label);
        labels.push_back({at, QRectF(at.x() - width / 2.0, at.y() + TickLength + 1, width, metrics.height()), label,
                          Qt::AlignCenter});
    }
    for (double m : marks(scene.Room.height())) {
        const QPointF at = frame.ToPixel({0, m});
        const QString label = MetresLabel(m);
        const int width = metrics.horizontalAdvance(label);
        labels.push_back({at,
                          QRectF(at.x() - TickLength - 2 - width, at.y() - metrics.height() / 2.0, width,
                                 metrics.height()),
                          label, Qt::AlignRight | Qt::AlignVCenter});
    }
    return labels;
}

// The axes' letters with the unit, beyond their last numbers: where each
// is written (the upright one around its centre) and the box its text takes.
struct TAxisTitleTexts {
    QString Across, Up;
    QRectF AcrossRect;  // drawn left-aligned in it
    QPointF UpCentre;
    double Height;      // of a line of the font
    TAxisTitles Boxes;
};

TAxisTitleTexts AxisTitleTexts(const TViewFrame& frame, const TViewScene& scene, const QFont& font,
                               const std::vector<TTickLabel>& ticks)
{
    const TViewAxes axes = AxesOf(scene.Side);
    const QFontMetrics metrics(font);
    TAxisTitleTexts titles;
    titles.Across = QString("%1 (m)").arg(AxisLetters[axes.Across]);
    titles.Up = QString("%1 (m)").arg(AxisLetters[axes.Up]);
    double acrossEnd = frame.ToPixel({scene.Room.width(), 0}).x(), widest = 0;
    for (const TTickLabel& tick : ticks) {
        if (tick.Align == Qt::AlignCenter)
            acrossEnd = std::max(acrossEnd, tick.Box.right());
        else
            widest = std::max(widest, tick.Box.width());
    }
    const double height = titles.Height = metrics.height();
    titles.AcrossRect = QRectF(acrossEnd + 6, frame.ToPixel({0, 0}).y() + TickLength + 1, 60, height);
    // Upright, left of the numbers, at the middle of the room's height.
    const QPointF upMiddle = frame.ToPixel({0, scene.Room.height() / 2});
    titles.UpCentre = {upMiddle.x() - TickLength - 6 - widest - height / 2.0, upMiddle.y()};
    const double acrossWidth = metrics.horizontalAdvance(titles.Across);
    const double upWidth = metrics.horizontalAdvance(titles.Up);
    titles.Boxes.Across = QRectF(titles.AcrossRect.topLeft(), QSizeF(acrossWidth, height));
    titles.Boxes.Up = QRectF(titles.UpCentre.x() - height / 2.0, titles.UpCentre.y() - upWidth / 2.0, height, upWidth);
    return titles;
}

void DrawAxes(QPainter& painter, const TViewFrame& frame, const TViewScene& scene, const QFont& font,
              const std::vector<TTickLabel>& ticks)
{
    painter.setFont(font);
    painter.setPen(Ink);
    for (const TTickLabel& tick : ticks) {
        // Along the bottom edge the ticks point down, along the left edge left.
        const bool across = tick.Align == Qt::AlignCenter;
        painter.drawLine(tick.Tick, tick.Tick + (across ? QPointF(0, TickLength) : QPointF(-TickLength, 0)));
        painter.drawText(tick.Box, tick.Align, tick.Text);
    }
    const TAxisTitleTexts titles = AxisTitleTexts(frame, scene, font, ticks);
    painter.drawText(titles.AcrossRect, Qt::AlignLeft | Qt::AlignVCenter, titles.Across);
    painter.save();
    painter.translate(titles.UpCentre);
    painter.rotate(-90);
    painter.drawText(QRectF(-60, -titles.Height / 2.0, 120, titles.Height), Qt::AlignCenter, titles.Up);
    painter.restore();
}

// The overlay's dots, small enough to leave the map seen between them.
double SpotSide(const TViewFrame& frame, const TViewScene& scene)
{
    return std::clamp(scene.SpotSize * frame.Scale * 0.45, LeastSpot, 14.0);
}

void DrawSpots(QPainter& painter, const TViewFrame& frame, const TViewScene& scene)
{
    const double side = SpotSide(frame, scene);
    painter.setPen(QPen(QColor(0, 0, 0, 110), 1));
    for (const TViewSpot& spot : scene.Spots) {
        const QPointF at = frame.ToPixel(spot.At);
        painter.setBrush(QColor(spot.Colour));
        painter.drawEllipse(at, side / 2, side / 2);
    }
}

// The best candidate's ring, drawn over the anchors' markers so that one
// beside an anchor stays seen.
void DrawBestRing(QPainter& painter, const TViewFrame& frame, const TViewScene& scene)
{
    const double side = SpotSide(frame, scene);
    for (const TViewSpot& spot : scene.Spots) {
        if (!spot.Best)
            continue;
        const QPointF at = frame.ToPixel(spot.At);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Ink, 2));
        painter.drawEllipse(at, std::max(side / 2 + 5, MarkerRadius + 4), std::max(side / 2 + 5, MarkerRadius + 4));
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

// The distance from a point to a box (0 inside it).
double DistanceTo(const QRectF& box, QPointF point)
{
    const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// The names of markers at one place, one under the other, beside them
// where they cover no names placed before and lie nearer their own marker
// than any other, so that no name reads as another's: right or left, level
// with the marker, above or below it, or at a corner. Nullopt where no
// place is free.
std::optional<QRectF> PlaceNames(const QRect& area, QPointF at, const QStringList& names, const QFont& font,
                                 const std::vector<QRectF>& taken, const std::vector<QPointF>& markers)
{
    const QFontMetrics metrics(font);
    double width = 0;
    for (const QString& name : names)
        width = std::max(width, double(metrics.horizontalAdvance(name)));
    const double height = metrics.height() * names.size();
    const double gap = MarkerRadius + 3;
    const bool leftFirst = at.x() > area.left() + area.width() * 0.6;
    const double right = at.x() + gap, left = at.x() - gap - width;
    const double centred = at.x() - width / 2;
    const double level = at.y() - height / 2.0, above = at.y() - gap - height, below = at.y() + gap;
    const std::array<double, 2> sides = leftFirst ? std::array<double, 2>{left, right} : std::array<double, 2>{right, left};
    std::vector<QRectF> boxes;
    for (double y : {level, above, below})
        for (double x : sides)
            boxes.emplace_back(x, y, width, height);
    for (double y : {above, below})
        boxes.emplace_back(centred, y, width, height);
    for (const QRectF& box : boxes) {
        const double own = DistanceTo(box, at);
        const auto nearer = [&](QPointF other) { return other != at && DistanceTo(box, other) <= own; };
        if (area.contains(box.toAlignedRect()) &&
            std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(box); }) &&
            std::none_of(markers.begin(), markers.end(), nearer))
            return box;
    }
    return std::nullopt;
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

void DrawAnchors(QPainter& painter, const TViewFrame& frame, const TViewScene& scene, const QFont& font,
                 const std::vector<TPlacedNames>& names)
{
    // Hollow markers first: those on the slice stay on top.
    for (bool solid : {false, true})
        for (const TViewMarker& marker : scene.Anchors)
            if (marker.Solid == solid)
                DrawMarker(painter, frame, marker);
    for (const TPlacedNames& placed : names)
        DrawNames(painter, placed.Box, placed.Texts, font);
}

// Where the title is written, top left, and the band its text takes.
QRectF TitleRect(const QRect& area) { return QRectF(area.left() + 6, area.top() + 4, area.width() - 12, MarginTop - 6); }

QRectF TitleBand(const QRect& area, const TViewScene& scene, const QFont& bold)
{
    return QFontMetricsF(bold)
        .boundingRect(TitleRect(area), Qt::AlignLeft | Qt::AlignVCenter, scene.Title)
        .adjusted(-4, -1, 4, 1);
}

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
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

QSizeF ViewMargins() { return {MarginLeft + MarginRight, MarginTop + MarginBottom}; }

TViewShares ViewShares(const std::array<double, 3>& room, QSizeF views)
{
    const double x = std::max(room[0], 1e-9), y = std::max(room[1], 1e-9), z = std::max(room[2], 1e-9);
    const QSizeF margins = ViewMargins();
    const double width = views.width(), height = views.height();
    // Scales in pixels per metre: of the view from above across its width,
    // of the two views below side by side, of the three views' heights.
    const double aboveAlone = (width - margins.width()) / x;
    const double below = (width - 2 * margins.width()) / (x + y);
    const double common = std::max(std::min(below, (height - 2 * margins.height()) / (y + z)), 1e-9);
    const double belowHeight = z * common + margins.height();
    const double aboveHeight = std::min(y * aboveAlone + margins.height(), height - belowHeight);
    TViewShares shares;
    shares.Above = std::clamp(aboveHeight / height, 0.2, 0.8);
    shares.Front = std::clamp((x * common + margins.width()) / (x * common + y * common + 2 * margins.width()), 0.25, 0.8);
    return shares;
}

TViewFrame FittedFrame(QSizeF room, const QRectF& area)
{
    return FittedFrame(QPointF(0, 0), QPointF(room.width(), room.height()), area);
}

TViewFrame FittedFrame(const TViewScene& scene, const QRectF& area)
{
    QPointF low(0, 0), high(scene.Room.width(), scene.Room.height());
    for (const TViewMarker& anchor : scene.Anchors) {
        low = {std::min(low.x(), anchor.At.x()), std::min(low.y(), anchor.At.y())};
        high = {std::max(high.x(), anchor.At.x()), std::max(high.y(), anchor.At.y())};
    }
    return FittedFrame(low, high, area);
}

TViewFrame FittedFrame(QPointF low, QPointF high, const QRectF& area)
{
    const double across = high.x() - low.x(), up = high.y() - low.y();
    const double width = std::max(area.width() - MarginLeft - MarginRight, 1.0);
    const double height = std::max(area.height() - MarginTop - MarginBottom, 1.0);
    const double scale = std::min(width / std::max(across, 1e-9), height / std::max(up, 1e-9));
    const double left = area.left() + MarginLeft + (width - across * scale) / 2 - low.x() * scale;
    const double bottom = area.top() + MarginTop + (height + up * scale) / 2 + low.y() * scale;
    return {scale, {left, bottom}};
}

TAxisTitles AxisTitleBoxes(const TViewFrame& frame, const TViewScene& scene, const QFont& font)
{
    return AxisTitleTexts(frame, scene, font, TickLabels(frame, scene, font)).Boxes;
}

std::vector<TPlacedNames> PlaceAnchorNames(const QRect& area, const TViewFrame& frame, const TViewScene& scene,
                                           const QFont& font)
{
    // Markers that fall on one place (anchors one above the other, seen
    // from above) share a list of names.
    struct TPlace {
        QPointF At;
        QStringList Names, Numbers;
    };
    std::vector<TPlace> places;
    for (const TViewMarker& marker : scene.Anchors) {
        const QPointF at = frame.ToPixel(marker.At);
        const QString name = marker.Weakest ? marker.Name + QStringLiteral(" (weakest)") : marker.Name;
        auto place = std::find_if(places.begin(), places.end(),
                                  [&](const TPlace& p) { return (p.At - at).manhattanLength() <= 2; });
        if (place == places.end()) {
            places.push_back({at, {name}, {marker.Number}});
        } else {
            place->Names << name;
            place->Numbers << marker.Number;
        }
    }
    // Names keep off the markers, the axes' numbers and titles and the
    // view's title.
    const std::vector<TTickLabel> ticks = TickLabels(frame, scene, font);
    const TAxisTitles titles = AxisTitleTexts(frame, scene, font, ticks).Boxes;
    std::vector<QRectF> taken = {TitleBand(area, scene, Bold(font)), titles.Across, titles.Up};
    for (const TTickLabel& tick : ticks)
        taken.push_back(tick.Box);
    std::vector<QPointF> markers;
    for (const TPlace& place : places) {
        taken.emplace_back(place.At.x() - MarkerRadius, place.At.y() - MarkerRadius, 2 * MarkerRadius,
                           2 * MarkerRadius);
        markers.push_back(place.At);
    }
    // Where the names find no free place, the anchors' numbers (as the
    // table numbers them) stand in; where those find none either, the
    // marker goes without, rather than under a heap of numbers or beside
    // another marker (the table and the readout still name it).
    std::vector<TPlacedNames> placed;
    for (const TPlace& place : places) {
        const QStringList numbers = {place.Numbers.join(QStringLiteral(", "))};
        std::optional<QRectF> box = PlaceNames(area, place.At, place.Names, font, taken, markers);
        const QStringList& shown = box ? place.Names : numbers;
        if (!box)
            box = PlaceNames(area, place.At, numbers, font, taken, markers);
        if (!box)
            continue;
        taken.push_back(*box);
        placed.push_back({*box, shown, place.At});
    }
    return placed;
}

void DrawView(QPainter& painter, const QRect& area, const TViewFrame& frame, const TViewScene& scene,
              const QFont& font)
{
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, Outside);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF room = PixelRect(frame, QRectF(0, 0, scene.Room.width(), scene.Room.height()));
    painter.fillRect(room, RoomFloor);
    if (!scene.Map.isNull()) {
        painter.save();
        painter.setClipRect(room, Qt::IntersectClip);
        painter.drawImage(PixelRect(frame, scene.MapArea), scene.Map);
        painter.restore();
    } else if (!scene.MapNote.isEmpty()) {
        painter.setPen(QColor(0x70, 0x70, 0x70));
        painter.setFont(font);
        painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, scene.MapNote);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(RegionLine, 1.5, Qt::DashLine));
    painter.drawRect(PixelRect(frame, scene.Region));
    painter.setPen(QPen(Ink, 2));
    painter.drawRect(room);
    DrawSpots(painter, frame, scene);

    painter.setPen(QPen(CrosshairLine, 1, Qt::DashDotLine));
    const QPointF cross = frame.ToPixel(scene.Crosshair);
    painter.drawLine(QPointF(cross.x(), room.top()), QPointF(cross.x(), room.bottom()));
    painter.drawLine(QPointF(room.left(), cross.y()), QPointF(room.right(), cross.y()));

    DrawAxes(painter, frame, scene, font, TickLabels(frame, scene, font));
    DrawAnchors(painter, frame, scene, font, PlaceAnchorNames(area, frame, scene, font));
    DrawBestRing(painter, frame, scene);

    // On a band of its own: a zoomed room reaches under it.
    const QFont bold = Bold(font);
    const QRectF title = TitleRect(area);
    const QRectF band = TitleBand(area, scene, bold);
    painter.setFont(bold);
    painter.fillRect(band, QColor(Outside.red(), Outside.green(), Outside.blue(), 220));
    painter.setPen(Ink);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, scene.Title);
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

int SpotAt(const TViewFrame& frame, const TViewScene& scene, QPointF pixel)
{
    int found = -1;
    double nearest = std::max(scene.SpotSize * frame.Scale / 2, 4.0);
    for (std::size_t s = 0; s < scene.Spots.size(); ++s) {
        const QPointF d = frame.ToPixel(scene.Spots[s].At) - pixel;
        if (const double distance = std::hypot(d.x(), d.y()); distance < nearest) {
            nearest = distance;
            found = int(s);
        }
    }
    return found;
}
