// New plan: the room's size and step and the folder to make it in.
#pragma once

#include "plan_window/folder_field.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <optional>

struct TNewPlanAnswer {
    std::array<double, 3> Size = {};  // metres
    std::optional<double> Step;       // metres; none: the default step
    QString Folder;
};

class TNewPlanDialog : public QDialog {
public:
    TNewPlanDialog(const QString& folder, QWidget* parent = nullptr);

    // Checks the fields: the answer, or nullopt with why shown.
    std::optional<TNewPlanAnswer> Answer();

    QLineEdit* SizeField() const { return size_; }
    QLineEdit* StepField() const { return step_; }
    QLineEdit* FolderField() const { return folder_->Line(); }

    void accept() override;

private:
    void ShowStep();

    QLineEdit* size_;
    QLineEdit* step_;
    TFolderField* folder_;
    QLabel* stepNote_;
    QLabel* problem_;
};

// Asks for a new plan; nullopt when cancelled.
std::optional<TNewPlanAnswer> AskNewPlan(QWidget* parent, const QString& folder);
