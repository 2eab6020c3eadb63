/*
 * Works out a free folder name for a variant of the plan and asks for the folder to save it in.
 * The dialog starts from that name, selected whole so that typing replaces it, and its answer is
 * resolved against the folder that holds the plan, not the working folder. Nothing is created or
 * written here: the caller gets a path, or an empty string after Cancel.
 */
#include "plan_window/save_as_dialog.h"

#include "plan_window/folder_field.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

QString NextVariantFolder(const QString& folder)
{
    // cleanPath drops a trailing slash; with it, fileName() would be empty and the variant would
    // lose its name.
    const QFileInfo info(QDir::cleanPath(folder));
    QString stem = info.fileName();
    // No blank of our own: the folder is typed in shell commands next.
    QString apart = QStringLiteral("-");
    int number = 2;
    // At most six digits, so toInt() cannot overflow: "hall-2" counts on to "hall-3", but
    // "hall-1234567" does not match and becomes "hall-1234567-2".
    const QRegularExpressionMatch numbered =
        QRegularExpression(QStringLiteral("^(.*\\S)([ _-])(\\d{1,6})$")).match(stem);
    if (numbered.hasMatch()) {
        stem = numbered.captured(1);
        apart = numbered.captured(2);
        number = numbered.captured(3).toInt() + 1;
    }
    const QDir parent = info.dir();
    QString next;
    do
        next = parent.filePath(stem + apart + QString::number(number++));
    while (QFileInfo::exists(next));
    return next;
}

QString AskSaveAsFolder(QWidget* parent, const QString& folder)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Save as"));
    auto* field = new TFolderField(NextVariantFolder(folder), QStringLiteral("Save the plan in a folder"), &dialog);
    field->Line()->setMinimumWidth(360);
    field->Line()->setToolTip(QStringLiteral("A folder that does not exist yet is made"));
    auto* note = new QLabel(QStringLiteral("Input.txt and Room.toml go there; the window goes on with the plan there."),
                            &dialog);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Folder:"), field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // Save with an empty field does nothing, so an empty result can only mean Cancel.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (!field->Folder().isEmpty())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    field->Line()->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A name typed without a path lies beside the plan, as the one offered.
    return QFileInfo(QDir::cleanPath(folder)).dir().absoluteFilePath(QDir::fromNativeSeparators(field->Folder()));
}
