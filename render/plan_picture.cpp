/*
 * Lays out and paints a plan as one image: a title, the views from above and from the front in the
 * left column, and the scale bar with the figures over the side view in the right one. PlanPicture
 * first picks one scale for all three views, derives the column widths and row heights from it,
 * and then paints each part into its rectangle. DrawFigures fills what is left of the panel below
 * the bar, with the texts and changes that FigureCells and GoalLine prepare.
 */
#include "render/plan_picture.h"

#include "render/picture_font.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The largest picture: views at a scale that fits this, whatever the room.
constexpr double LargestWidth = 1500, LargestViewsHeight = 950;
// Margins FittedFrame leaves around a room (plan_view.cpp), and more.
constexpr double FrameWidth = 68, FrameHeight = 60;
constexpr int Gap = 8;
constexpr int PanelWidth = 520;
constexpr int BarHeight = 16;

QFont PictureFont(int pixels, bool bold = false)
{
    QFont font = SmallSansFont(bold);
    font.setPixelSize(pixels);
    return font;
}

// The figures' pixel size, 13 where every cell fits its column in bold,
// else as much smaller as they need (a negative scale's -14054.5551).
int FiguresPixels(const std::vector<std::array<TFigureCell, FigureColumns>>& cells, int room)
{
    // The width is measured in bold because the goal's row is drawn so. One size serves every
    // cell, which keeps the rows comparable. With 88 pixels of room and a widest text of 110, 13 *
    // 88 / 110 gives 10 pixels; below 7 the text is not shrunk further.
    constexpr int Pixels = 13, Smallest = 7;
    const QFontMetrics bold(PictureFont(Pixels, true));
    int widest = 0;
    for (const auto& row : cells)
        for (const TFigureCell& cell : row)
            widest = std::max({widest, bold.horizontalAdvance(cell.Text), bold.horizontalAdvance(cell.ChangeText)});
    if (widest <= room)
        return Pixels;
    return std::max(Smallest, Pixels * room / widest);
}

void DrawFigures(QPainter& painter, const QRect& area, const TGoal& goal, const TRowFigures& figures,
                 const TRowFigures* baseline)
{
    const QFont font = PictureFont(13);
    const QFontMetrics metrics(font);
    const int line = metrics.height() + 6;
    painter.setFont(PictureFont(14, true));
    painter.setPen(Qt::black);
    // Two lines high, as the goal line wraps when the baseline's score makes it too long for one.
    QRect goalBox(area.left(), area.top(), area.width(), 2 * line);
    painter.drawText(goalBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, GoalLine(goal, figures, baseline));
    const int top = area.top() + 2 * line + 4;
    // With a baseline each row has its changes on a line of its own.
    const int rowHeight = baseline != nullptr ? 2 * line - 4 : line;
    const int first = 48;
    const int column = (area.width() - first) / FigureColumns;
    painter.setFont(font);
    for (int c = 0; c < FigureColumns; ++c)
        painter.drawText(QRect(area.left() + first + c * column, top, column - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, FigureColumnTitle(c, goal.Threshold));
    const auto cells = FigureCells(figures, baseline);
    // The 4 pixels taken off the column here are the gap that the drawing below leaves between
    // columns; both have to use the same width for the fit to hold.
    const int pixels = FiguresPixels(cells, column - 4);
    for (int row = 0; row < MapRowCount; ++row) {
        const int y = top + line + row * rowHeight;
        painter.setFont(PictureFont(13, row == goal.Row));
        painter.setPen(Qt::black);
        painter.drawText(QRect(area.left(), y, first, line), Qt::AlignLeft | Qt::AlignVCenter, MapRowInfo(row).Word);
        painter.setFont(PictureFont(pixels, row == goal.Row));
        for (int c = 0; c < FigureColumns; ++c) {
            const TFigureCell& cell = cells[std::size_t(row)][std::size_t(c)];
            // Change tells better from worse, not down from up: a share that has grown carries -1
            // and is drawn green like an error that has fallen.
            painter.setPen(cell.Change < 0 ? QColor(0x00, 0x7A, 0x33) : cell.Change > 0 ? QColor(0xC0, 0x10, 0x10)
                                                                                        : QColor(Qt::black));
            painter.drawText(QRect(area.left() + first + c * column, y, column - 4, line),
                             Qt::AlignRight | Qt::AlignVCenter, cell.Text);
            // The change sits 6 pixels closer than a full line, which ends it 2 pixels above the
            // next row at the row height used with a baseline. An unchanged figure has no text
            // here and leaves the line blank.
            if (!cell.ChangeText.isEmpty())
                painter.drawText(QRect(area.left() + first + c * column, y + line - 6, column - 4, line),
                                 Qt::AlignRight | Qt::AlignVCenter, cell.ChangeText);
        }
    }
}

}  // namespace

// Takes a layout that must not be null; a null baseline leaves out the changes. For a room of 6 x
// 4 x 3 m the width allows (1500 - 520 - 136) / 10 = 84.4 pixels a metre and the height 830 / 7 =
// 118.6, so 84.4 is used. The left column is then 574 pixels wide and the right one 520, as the
// side view needs just 405.
QImage PlanPicture(const TPlanShown& shown, const TRowFigures& figures, const TRowFigures* baseline,
                   const QString& title)
{
    const TRoom& room = shown.Layout->Room();
    const double sx = room.Size[0], sy = room.Size[1], sz = room.Size[2];
    const double scale = std::min((LargestWidth - PanelWidth - 2 * FrameWidth) / (sx + sy),
                                  (LargestViewsHeight - 2 * FrameHeight) / (sy + sz));
    // The side view's width and the figures beside the view from above.
    const int leftWidth = int(sx * scale + FrameWidth), rightWidth = std::max(int(sy * scale + FrameWidth), PanelWidth);
    // The upper row is at least 260 pixels high, so that a shallow room still leaves space for the
    // bar and the figures beside its view.
    const int aboveHeight = std::max(int(sy * scale + FrameHeight), 260), lowHeight = int(sz * scale + FrameHeight);
    const int header = 36;
    const QSize size(leftWidth + Gap + rightWidth + 2 * Gap, header + aboveHeight + Gap + lowHeight + 2 * Gap);

    QImage picture(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is filled before anything is painted.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(PictureFont(16, true));
    painter.setPen(Qt::black);
    painter.drawText(QRect(Gap, Gap, size.width() - 2 * Gap, header - 4), Qt::AlignLeft | Qt::AlignVCenter, title);

    const QRect above(Gap, Gap + header, leftWidth, aboveHeight);
    // QRect's bottom() and right() are the last pixel inside, hence the 1 added before each gap.
    const QRect front(Gap, above.bottom() + 1 + Gap, leftWidth, lowHeight);
    const QRect side(above.right() + 1 + Gap, front.top(), rightWidth, lowHeight);
    const QRect panel(side.left(), above.top(), rightWidth, aboveHeight);
    const QFont viewFont = PictureFont(12);
    for (const auto& [viewSide, area] : {std::pair{TViewSide::Above, above}, std::pair{TViewSide::Front, front},
                                          std::pair{TViewSide::Side, side}}) {
        const TViewScene scene = SceneOf(shown, viewSide);
        DrawView(painter, area, FittedFrame(scene, QRectF(area)), scene, viewFont);
    }

    const TColourScale colours = ShownScale(shown);
    const QFont barFont = PictureFont(12);
    const int barRight = ScaleBarRightRoom(colours, barFont);
    // The width kept free on the right depends on the scale shown: the perceptual one needs room
    // for the cap's patch and label, which would otherwise run out of the panel.
    const QRect bar(panel.left() + 12, panel.top() + 8, panel.width() - 36 - barRight, BarHeight);
    DrawScaleBar(painter, bar, colours, barFont, Qt::black, ScaleCaption(shown));
    const int figuresTop = bar.bottom() + ScaleBarLabelHeight(barFont) + 16;
    DrawFigures(painter, QRect(panel.left() + 4, figuresTop, panel.width() - 8, panel.bottom() - figuresTop),
                room.Goal, figures, baseline);
    return picture;
}
