/*
 * Asks in a modal dialog which anchors stay, one checkable row for each, and turns the checks back
 * into indexes. A row's place in the list is its anchor's index both when filled and when read, so
 * the rows must stay in the order of `anchors`.
 */
#include "plan_window/improve_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

std::optional<std::vector<int>> AskAnchorsToKeep(QWidget* parent, const QString& goal, const QStringList& anchors,
                                                 const std::vector<int>& kept)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Improve layout"));
    auto* note = new QLabel(QString("Improve moves one anchor at a time to the mount candidate that improves %1 "
                                    "most, while a move helps. Check the anchors already mounted: they stay where "
                                    "they are.")
                                .arg(goal),
                            &dialog);
    note->setWordWrap(true);
    auto* list = new QListWidget(&dialog);
    for (int a = 0; a < int(anchors.size()); ++a) {
        auto* item = new QListWidgetItem(QString("%1  %2").arg(a + 1).arg(anchors[a]), list);
        // Neither selectable nor editable: a row can only be checked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // `kept` may be in any order; an index outside the list matches no row and so drops out of
        // the answer.
        const bool keep = std::find(kept.begin(), kept.end(), a) != kept.end();
        item->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QPushButton* improve = buttons->addButton(QStringLiteral("Improve"), QDialogButtonBox::AcceptRole);
    improve->setDefault(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(note);
    layout->addWidget(new QLabel(QStringLiteral("Keep where they are:"), &dialog));
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Grows by 22 for each anchor up to 12: 3 anchors give 306, 12 or more give 504.
    dialog.resize(460, 240 + 22 * std::min(int(anchors.size()), 12));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Ascending and without duplicates. Empty means accepted with none checked, which is not the
    // nullopt of a cancel.
    std::vector<int> chosen;
    for (int a = 0; a < list->count(); ++a)
        if (list->item(a)->checkState() == Qt::Checked)
            chosen.push_back(a);
    return chosen;
}
