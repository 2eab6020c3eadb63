/*
 * Turns values into colours and into places along a bar, for four kinds of scale, and draws that
 * bar with its numbers. Position puts a value at a place from 0 to 1, ColourAt colours a place,
 * and Colour joins the two, except that the map ramp asks MapColor about the value itself and the
 * cap has a grey of its own. DrawScaleBar paints through ColourAt and sets the ticks of ScaleTicks
 * on the same 0 to 1 measure, so numbers and colours agree. The logarithmic scales divide by Low,
 * which therefore has to lie above zero and below High.
 */
#include "render/colour_scales.h"

#include "app/input_check.h"
#include "core/value_rules.h"
#include "output/map_picture.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int TickLength = 4;
constexpr int LabelGap = 2;
constexpr int CapGap = 10;
constexpr int CapPatch = 16;

// viridis at nine even steps.
constexpr std::array<QRgb, 9> Viridis = {0x440154, 0x472D7B, 0x3B528B, 0x2C728E, 0x21908C,
                                         0x27AD81, 0x5DC863, 0xAADC32, 0xFDE725};
// BrBG reversed: much better (teal), no change (near white), much worse
// (brown).
constexpr std::array<QRgb, 11> Change = {0x003C30, 0x01665E, 0x35978F, 0x80CDC1, 0xC7EAE5, 0xF5F5F5,
                                         0xF6E8C3, 0xDFC27D, 0xBF812D, 0x8C510A, 0x543005};

// Greens: no gain to the most.
constexpr std::array<QRgb, 6> Greens = {0xF7FCF5, 0xC7E9C0, 0x74C476, 0x31A354, 0x006D2C, 0x00441B};

// Mixes the two stops around a position, channel by channel. With nine stops, position 0.3 becomes
// 2.4: stop 2 with four tenths of the way to stop 3. Holding the lower stop at N - 2 lets position
// 1 give the last stop exactly (fraction 1) without reading past the array.
template <std::size_t N>
QRgb Interpolated(const std::array<QRgb, N>& stops, double position)
{
    const double at = std::clamp(position, 0.0, 1.0) * double(N - 1);
    const std::size_t low = std::min(std::size_t(at), N - 2);
    const double f = at - double(low);
    auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
    const QRgb a = stops[low], b = stops[low + 1];
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

QRgb MapRampColour(double value)
{
    // MapColor doubles the value; beyond +-1 every colour is an end's.
    const TRgb rgb = MapColor(std::isnan(value) ? value : std::clamp(value, -1.0, 1.0));
    return qRgb(rgb.Red, rgb.Green, rgb.Blue);
}

// 0 to 1: where the size |value| lies between Low and High, logarithmically.
double LogPlace(double size, double low, double high)
{
    // Written as a negation so that NaN, as well as zero and negative sizes, ends here at 0 and
    // does not reach the logarithm.
    if (!(size > low))
        return 0;
    // From 0.001 to 100 is five powers of ten, so a size of 1 lies three of them up, at 0.6.
    return std::clamp(std::log10(size / low) / std::log10(high / low), 0.0, 1.0);
}

// Anything above the largest computed value counts as the cap too, infinity included; NaN does
// not, and gets the first colour.
bool IsCap(double value) { return value == CappedError || value > double(LargestComputedError); }

QString Number(double value)
{
    QString text = QString::number(value, 'g', 6);
    if (value < 0)
        text.replace(0, 1, QChar(0x2212));  // a minus sign, not a hyphen
    return text;
}

}  // namespace

QRgb CapColour() { return qRgb(0xA8, 0xA8, 0xA8); }

QRgb TColourScale::Colour(double value) const
{
    switch (Kind) {
    case TScaleKind::MapRamp: return MapRampColour(value);
    // The cap is tested before Position, which would clamp it to the top of viridis and make it
    // look like a very large computed error.
    case TScaleKind::Perceptual: return IsCap(value) ? CapColour() : ColourAt(Position(value));
    case TScaleKind::Difference:
    case TScaleKind::Gain: return ColourAt(Position(value));
    }
    return 0;
}

double TColourScale::Position(double value) const
{
    switch (Kind) {
    case TScaleKind::MapRamp: return std::isnan(value) ? 0 : std::clamp(value / MapRampEnd, 0.0, 1.0);
    case TScaleKind::Perceptual: return LogPlace(value, Low, High);
    case TScaleKind::Difference: {
        // Each direction has half the bar. Between 0.001 and 100, a change of 0.1 is at 0.4 of its
        // half: 0.7 when worse, 0.3 when better. Changes no larger than Low, and NaN, stay at 0.5,
        // the near white middle.
        const double place = LogPlace(std::fabs(value), Low, High) / 2;
        return value < 0 ? 0.5 - place : 0.5 + place;
    }
    case TScaleKind::Gain: return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    }
    return 0;
}

QRgb TColourScale::ColourAt(double position) const
{
    switch (Kind) {
    case TScaleKind::MapRamp: return MapRampColour(std::clamp(position, 0.0, 1.0) * MapRampEnd);
    case TScaleKind::Perceptual: return Interpolated(Viridis, position);
    case TScaleKind::Difference: return Interpolated(Change, position);
    case TScaleKind::Gain: return Interpolated(Greens, position);
    }
    return 0;
}

TColourScale MapRampScale() { return {TScaleKind::MapRamp, 0, MapRampEnd}; }

TColourScale PerceptualScale(double errorScale)
{
    // No value lies below the smallest a layout can give.
    const double least = SmallestValue(std::fabs(errorScale));
    double low = 0.001;
    // An error scale of 0.02 gives a least value of 0.05 and a start at 0.01. The factor just
    // under 1 settles exact powers of ten: a least value of 0.1 also starts at 0.01, whichever way
    // its last bit was rounded.
    if (std::isfinite(least) && least > 0)
        low = std::pow(10.0, std::floor(std::log10(least * (1 - 1e-9))));
    // The limits keep LogPlace's divisor usable: High / Low stays finite at the lower one, and at
    // the upper one its logarithm is still 1, not zero.
    return {TScaleKind::Perceptual, std::clamp(low, 1e-300, 10.0), 100};
}

TColourScale DifferenceScale() { return {TScaleKind::Difference, 0.001, 100}; }

std::vector<TScaleTick> ScaleTicks(const TColourScale& scale)
{
    std::vector<TScaleTick> ticks;
    switch (scale.Kind) {
    case TScaleKind::MapRamp:
        for (int t = 0; t <= 5; ++t) {
            const double value = MapRampEnd * t / 5;
            const QString label = t == 0 ? QStringLiteral("0") : QString::number(value, 'f', 1);
            // The last label says "≥" because Position clamps every larger value to this end.
            ticks.push_back({value / MapRampEnd, t == 5 ? QStringLiteral("≥ ") + label : label});
        }
        break;
    case TScaleKind::Perceptual:
        // The small allowance keeps the tick at High when repeated multiplication by ten has
        // rounded slightly above it.
        for (double value = scale.Low; value <= scale.High * 1.0001; value *= 10)
            ticks.push_back({scale.Position(value), Number(value)});
        break;
    case TScaleKind::Difference:
        // Every other power of ten both ways, and no change between.
        for (double size = scale.High; size >= scale.Low * 9.999; size /= 100)
            ticks.push_back({scale.Position(-size), Number(-size)});
        ticks.push_back({0.5, QStringLiteral("0")});
        // Mirrors the negative ticks about the middle, from the innermost out, and cuts the minus
        // sign off their labels. From 100 down to 0.001 the sizes are 100, 1 and 0.01, so the bar
        // gets seven ticks: three at 0, 0.2 and 0.4, zero at 0.5, and three at 0.6, 0.8 and 1.
        for (std::size_t t = ticks.size() - 1; t-- > 0;)
            ticks.push_back({1 - ticks[t].Position, ticks[t].Label.mid(1)});
        break;
    case TScaleKind::Gain:
        ticks = {{0, QStringLiteral("none")}, {1, QStringLiteral("most")}};
        break;
    }
    return ticks;
}

int ScaleBarLabelHeight(const QFont& font)
{
    // Two lines of text: the tick numbers, and the caption or "better" and "worse" below them.
    return TickLength + LabelGap + 2 * QFontMetrics(font).height();
}

int ScaleBarRightRoom(const TColourScale& scale, const QFont& font)
{
    // Tick labels are centred on their ticks, so the one at the bar's end reaches half its width
    // beyond it.
    if (scale.Kind != TScaleKind::Perceptual)
        return QFontMetrics(font).horizontalAdvance(QStringLiteral("0.5")) / 2;
    return CapGap + CapPatch + LabelGap + QFontMetrics(font).horizontalAdvance(QStringLiteral("99.9999 (cap)"));
}

void DrawScaleBar(QPainter& painter, const QRect& bar, const TColourScale& scale, const QFont& font,
                  const QColor& textColour, const QString& caption)
{
    const int length = bar.width();
    for (int p = 0; p < length; ++p) {
        // Dividing by length - 1 gives the first and the last pixel the exact end colours; a bar
        // one pixel long takes the first colour, as the division would be by zero.
        painter.setPen(QColor(scale.ColourAt(length > 1 ? double(p) / (length - 1) : 0)));
        painter.drawLine(bar.left() + p, bar.top(), bar.left() + p, bar.bottom());
    }
    painter.setFont(font);
    const QFontMetrics metrics(font);
    painter.setPen(textColour);
    const int labelTop = bar.bottom() + TickLength + LabelGap;
    for (const TScaleTick& tick : ScaleTicks(scale)) {
        const int x = bar.left() + int(std::lround(tick.Position * (length - 1)));
        painter.drawLine(x, bar.bottom() + 1, x, bar.bottom() + TickLength);
        const int width = metrics.horizontalAdvance(tick.Label);
        painter.drawText(QRect(x - width / 2, labelTop, width, metrics.height()), Qt::AlignCenter, tick.Label);
    }
    const QRect captionLine(bar.left(), labelTop + metrics.height(), length, metrics.height());
    if (scale.Kind == TScaleKind::Difference) {
        painter.drawText(captionLine, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("← better"));
        painter.drawText(captionLine, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("worse →"));
        painter.drawText(captionLine, Qt::AlignHCenter | Qt::AlignVCenter, caption);
    } else {
        painter.drawText(captionLine, Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    if (scale.Kind == TScaleKind::Perceptual) {
        const QRect patch(bar.right() + CapGap, bar.top(), CapPatch, bar.height());
        painter.fillRect(patch, QColor(CapColour()));
        // The box is far wider than the label so that it does not cut it; the room it really takes
        // is what ScaleBarRightRoom returns for this scale.
        painter.drawText(QRect(patch.right() + LabelGap + 1, bar.top(), 1000, bar.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("99.9999 (cap)"));
    }
}
