/*
 * Shows the layout editor's anchors as a Qt table, with an optional last column for what the
 * layout loses without each anchor. The model stores no coordinates: data reads them from the
 * editor on demand, and Show tells the views what changed. Edits go the other way, from setData to
 * the Edited callback. The view adds a delegate that frames the current cell and a way to leave
 * the table by keyboard.
 */
#include "plan_window/anchor_table.h"

#include <QBrush>
#include <QColor>
#include <QKeyEvent>
#include <QPainter>

TAnchorTableModel::TAnchorTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Keeps the pointer and not a copy, so the layout must live until Show is given another one or
// null. A new layout or row count resets the model; otherwise the smaller signals below leave an
// open cell editor alone.
void TAnchorTableModel::Show(const TLayoutEditor* layout, int weakest, const QStringList& without,
                             const QString& withoutTip)
{
    const int rows = layout == nullptr ? 0 : layout->AnchorCount();
    if (rows != rows_ || layout != layout_) {
        beginResetModel();
        layout_ = layout;
        rows_ = rows;
        weakest_ = weakest;
        without_ = without;
        withoutTip_ = withoutTip;
        endResetModel();
        return;
    }
    // The losses' column comes and goes on its own: a reset would close
    // the cell being typed into, whose edit is what lets them go.
    if (without.isEmpty() != without_.isEmpty()) {
        const bool adding = without_.isEmpty();
        if (adding)
            beginInsertColumns({}, WithoutColumn, WithoutColumn);
        else
            beginRemoveColumns({}, WithoutColumn, WithoutColumn);
        // Has to change between the begin and end calls, because columnCount derives the extra
        // column from without_ being empty or not.
        without_ = without;
        adding ? endInsertColumns() : endRemoveColumns();
    }
    weakest_ = weakest;
    without_ = without;
    withoutTip_ = withoutTip;
    // Without rows the last index would be row -1, so no cell change is announced. Otherwise all
    // cells are, as the old and new values are not compared.
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TAnchorTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TAnchorTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount + (without_.isEmpty() ? 0 : 1);
}

QVariant TAnchorTableModel::data(const QModelIndex& index, int role) const
{
    if (layout_ == nullptr || !index.isValid() || index.row() >= rows_)
        return {};
    const int anchor = index.row();
    if (index.column() == WithoutColumn) {
        // The list of losses may be shorter than the table; rows beyond it stay blank.
        if (role == Qt::DisplayRole)
            return anchor < without_.size() ? without_[anchor] : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole)
            return withoutTip_;
        if (role == Qt::BackgroundRole && anchor == weakest_)
            return QBrush(QColor(0xFF, 0xD8, 0xD8));
        return {};
    }
    // Editing starts from the same text that is shown. Subtracting XColumn turns a column into the
    // axis 0, 1 or 2.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == NameColumn)
            return QString::fromStdString(layout_->Anchor(anchor).Name);
        return QString::fromStdString(MetresText(layout_->Metres(anchor)[std::size_t(index.column() - XColumn)]));
    }
    if (role == Qt::TextAlignmentRole && index.column() != NameColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A coordinate outside the room (as the file had it) is marked where
    // it can be typed anew.
    if (index.column() != NameColumn && (role == Qt::BackgroundRole || role == Qt::ToolTipRole)) {
        const int axis = index.column() - XColumn;
        if (const std::optional<std::string> problem =
                AxisPlaceProblem(layout_->Room(), axis, layout_->Metres(anchor)[std::size_t(axis)])) {
            if (role == Qt::BackgroundRole)
                return QBrush(QColor(0xFF, 0xC8, 0x80));
            return QString("Outside the room: %1").arg(QString::fromStdString(*problem));
        }
    }
    // A coordinate outside the room has returned above, so its orange mark and its tip win over
    // those of the weakest anchor.
    if (role == Qt::BackgroundRole && anchor == weakest_)
        return QBrush(QColor(0xFF, 0xD8, 0xD8));
    if (role == Qt::ToolTipRole && anchor == weakest_)
        return QStringLiteral("The weakest anchor: the layout loses most without it");
    return {};
}

QVariant TAnchorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Must precede the display role check, which would otherwise drop the tip.
    if (orientation == Qt::Horizontal && section == WithoutColumn && role == Qt::ToolTipRole)
        return withoutTip_;
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Indexed by section, so the titles must follow the order of the columns. The columnCount test
    // leaves out the last title while its column is hidden.
    static const char* const titles[] = {"Name", "x (m)", "y (m)", "z (m)", "without it"};
    return section >= 0 && section < columnCount() ? QString(titles[section]) : QVariant();
}

Qt::ItemFlags TAnchorTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (editable_ && index.column() != WithoutColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TAnchorTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The model changes nothing itself: the callback gets row, column and typed text, and its
    // answer tells the view whether the edit was taken. Without a callback every edit is refused.
    if (role != Qt::EditRole || !index.isValid() || !Edited)
        return false;
    return Edited(index.row(), index.column(), value.toString());
}

void TCurrentCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_HasFocus;  // the style's own faint mark
    QStyledItemDelegate::paint(painter, plain, index);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    constexpr int Frame = 2;
    // Saved and restored because the painter goes on to draw other cells with its own pen and
    // brush.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(option.palette.color(QPalette::Text), Frame));
    const QRectF cell = QRectF(option.rect);
    // A pen is centred on its path, so an inset of half its width, 1, keeps the frame inside the
    // cell.
    painter->drawRect(cell.adjusted(Frame / 2.0, Frame / 2.0, -Frame / 2.0, -Frame / 2.0));
    painter->setPen(QPen(option.palette.color(QPalette::Base), 1));
    // A thin line just within the frame, covering 2 to 3 from the edge. Being in the base colour
    // where the frame is in the text colour, it sets the frame off from a dark cell background.
    painter->drawRect(cell.adjusted(Frame + 0.5, Frame + 0.5, -Frame - 0.5, -Frame - 0.5));
    painter->restore();
}

TAnchorTableView::TAnchorTableView(QWidget* parent) : QTableView(parent)
{
    // setItemDelegate does not take ownership; the view as parent deletes the delegate.
    setItemDelegate(new TCurrentCellDelegate(this));
}

void TAnchorTableView::keyPressEvent(QKeyEvent* event)
{
    // Shift+Tab usually arrives as Key_Backtab, so both keys are tested. Without Ctrl they keep
    // their usual move between cells.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || !(event->modifiers() & Qt::ControlModifier))
        return QTableView::keyPressEvent(event);
    // Past the view's own Tab, which keeps to its cells.
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    QWidget::focusNextPrevChild(!back);
}
