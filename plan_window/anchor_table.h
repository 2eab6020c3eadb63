// The anchors as a table: name, x, y and z in metres, each cell editable,
// and once the weakest anchor is found, the goal's measure without each.
// What a cell's edit asks for goes to the window, which checks it and makes
// it an undoable step, or says why not.
#pragma once

#include "plan/layout_editor.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <optional>

class TAnchorTableModel : public QAbstractTableModel {
public:
    enum TColumn { NameColumn, XColumn, YColumn, ZColumn, ColumnCount, WithoutColumn = ColumnCount };

    explicit TAnchorTableModel(QObject* parent = nullptr);

    // Shows `layout` (null: nothing) as it is now; `without`, when not
    // empty, is each anchor's goal measure without it, in a column of its
    // own, described by `withoutTip`.
    void Show(const TLayoutEditor* layout, int weakest = -1, const QStringList& without = {},
              const QString& withoutTip = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // A cell edited to `text`: true when the edit was made.
    std::function<bool(int anchor, int column, const QString& text)> Edited;
    void SetEditable(bool editable) { editable_ = editable; }

private:
    const TLayoutEditor* layout_ = nullptr;
    int rows_ = 0;
    int weakest_ = -1;
    QStringList without_;
    QString withoutTip_;
    bool editable_ = true;
};

// Draws the current cell of a table that has the focus in a dark frame
// with a light line inside: seen on the selected row and off it, where the
// style would only tint it.
class TCurrentCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The table's view: Tab moves from cell to cell, as in a spreadsheet, and
// Ctrl+Tab (Ctrl+Shift+Tab) leaves it for the next (previous) control, the
// way out without a mouse. The cell Tab is at is framed.
class TAnchorTableView : public QTableView {
public:
    explicit TAnchorTableView(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
