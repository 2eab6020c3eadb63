/*
 * Shows a layout's figures as a goal line above a table, and a colour scale as a bar. Both widgets
 * only display: the texts, changes and titles come from GoalLine, FigureCells and
 * FigureColumnTitle, and the bar is drawn by DrawScaleBar. TFiguresPanel::Show and Clear can
 * follow each other in either order, as Show makes the cells it finds missing and reuses the
 * others. TScaleBar keeps the scale and caption it was last given, for whenever Qt asks it to
 * paint.
 */
#include "plan_window/figures_panel.h"

#include "output/map_rows.h"
#include "render/plan_scene.h"

#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor BetterColour(0x00, 0x7A, 0x33);
const QColor WorseColour(0xC0, 0x10, 0x10);

constexpr int BarHeight = 14;
constexpr int BarMargin = 10;

}  // namespace

TFiguresPanel::TFiguresPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    goal_ = new QLabel(this);
    goal_->setWordWrap(true);
    // Shown literally: QLabel's automatic format could take a text with < in it for markup.
    goal_->setTextFormat(Qt::PlainText);
    QFont bold = goal_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    goal_->setFont(bold);
    goal_->setAccessibleName(QStringLiteral("Goal"));
    table_ = new QTableWidget(MapRowCount, FigureColumns, this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QStringList rows;
    for (int row = 0; row < MapRowCount; ++row)
        rows << MapRowInfo(row).Word;
    table_->setVerticalHeaderLabels(rows);
    table_->setAccessibleName(QStringLiteral("Figures"));
    // The size hint follows the contents and the fixed vertical policy holds the table to it,
    // which is why it can do without a vertical scroll bar.
    table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(goal_);
    layout->addWidget(table_);
    Clear();
}

void TFiguresPanel::Show(const TGoal& goal, const TRowFigures& now, const TRowFigures* baseline)
{
    goal_->setText(GoalLine(goal, now, baseline));
    goal_->setAccessibleDescription(goal_->text());  // the figure itself, where a reader hears only the name
    QStringList titles;
    for (int c = 0; c < FigureColumns; ++c)
        titles << FigureColumnTitle(c, goal.Threshold);
    table_->setHorizontalHeaderLabels(titles);
    const std::vector<std::array<TFigureCell, FigureColumns>> cells = FigureCells(now, baseline);
    for (int row = 0; row < MapRowCount; ++row) {
        for (int c = 0; c < FigureColumns; ++c) {
            const TFigureCell& cell = cells[std::size_t(row)][std::size_t(c)];
            QTableWidgetItem* item = table_->item(row, c);
            // Null at the first Show and again after Clear, since clearContents deletes the items.
            // The table owns those set here.
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table_->setItem(row, c, item);
            }
            // The change under the figure keeps the columns narrow.
            item->setText(cell.ChangeText.isEmpty() ? cell.Text : cell.Text + "\n" + cell.ChangeText);
            // A change below 0 counts as better. The text colour is set for no change too, or a
            // reused cell would keep the green or red of the Show before.
            item->setForeground(cell.Change < 0   ? BetterColour
                                : cell.Change > 0 ? WorseColour
                                                  : palette().color(QPalette::Text));
            // Set on each cell each time, so that the old row loses its bold when the goal moves
            // to another.
            QFont font = table_->font();
            font.setBold(row == goal.Row);
            item->setFont(font);
        }
    }
}

void TFiguresPanel::Clear()
{
    goal_->setText(QStringLiteral("No plan open"));
    goal_->setAccessibleDescription(goal_->text());
    table_->clearContents();
}

TScaleBar::TScaleBar(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(BarHeight + ScaleBarLabelHeight(font()) + 2 * BarMargin);
    setAccessibleName(QStringLiteral("Colour scale"));
}

void TScaleBar::Show(const TColourScale& scale, const QString& caption)
{
    scale_ = scale;
    caption_ = caption;
    update();
}

void TScaleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int right = ScaleBarRightRoom(scale_, font());
    // The bar starts 22 pixels in and leaves 22 plus `right` after it: at a width of 400 with
    // `right` 30 it is 326 long. In a narrow widget it stays at 40 and may run past that room.
    const QRect bar(BarMargin + 12, BarMargin, std::max(width() - 2 * BarMargin - 24 - right, 40), BarHeight);
    DrawScaleBar(painter, bar, scale_, font(), palette().color(QPalette::WindowText), caption_);
}
