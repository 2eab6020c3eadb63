/*
 * A line edit and a button that fills it: the line alone holds the folder, so typed and chosen
 * ones are read the same way.
 */
#include "plan_window/folder_field.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

TFolderField::TFolderField(const QString& folder, const QString& title, QWidget* parent) : QWidget(parent)
{
    line_ = new QLineEdit(folder, this);
    auto* choose = new QPushButton(QStringLiteral("Choose…"), this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(line_);
    row->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, [this, title] {
        const QString chosen = QFileDialog::getExistingDirectory(this, title, line_->text());
        // A cancelled chooser returns an empty string, and the typed text then stays.
        if (!chosen.isEmpty())
            line_->setText(chosen);
    });
}
