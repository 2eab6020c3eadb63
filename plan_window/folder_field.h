// A folder typed or chosen: a line to type it in (a folder that does not
// exist yet is made later) and Choose… for one that exists.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

class TFolderField : public QWidget {
public:
    // `title`: the chooser's.
    TFolderField(const QString& folder, const QString& title, QWidget* parent = nullptr);

    QLineEdit* Line() const { return line_; }
    QString Folder() const { return line_->text().trimmed(); }

private:
    QLineEdit* line_;
};
