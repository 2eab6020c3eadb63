/*
 * Reads a room size, a step and a folder from text fields and hands them back once NewPlan takes
 * the size and step. ShowStep previews the resulting grid as either field changes, while Answer
 * makes the full check and shows why it refuses. OK closes the dialog only when Answer succeeds,
 * and AskNewPlan then calls Answer again to fetch the values. The plan NewPlan returns serves as
 * preview and check only; nothing is written to the folder here.
 */
#include "plan_window/new_plan_dialog.h"

#include "core/number_syntax.h"
#include "plan/new_plan.h"
#include "plan/room.h"
#include "plan/layout_editor.h"
#include "plan_window/plan_window_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

TNewPlanDialog::TNewPlanDialog(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New plan"));
    auto* form = new QFormLayout;
    size_ = new QLineEdit(this);
    size_->setPlaceholderText(QStringLiteral("20x10x4"));
    size_->setToolTip(QStringLiteral("The room's length (x), width (y) and height (z) in metres, as 20x10x4"));
    step_ = new QLineEdit(this);
    step_->setPlaceholderText(QStringLiteral("default"));
    step_->setToolTip(QStringLiteral("Metres between grid points. Empty: the finest of 0.01, 0.02, 0.025, 0.05, "
                                     "0.1 ... at which the room fits in 100 grid points"));
    stepNote_ = new QLabel(this);
    folder_ = new TFolderField(folder, QStringLiteral("Folder of the new plan"), this);
    folder_->Line()->setAccessibleName(QStringLiteral("Folder of the new plan"));
    form->addRow(QStringLiteral("Room size (m):"), size_);
    form->addRow(QStringLiteral("Step (m):"), step_);
    form->addRow(QString(), stepNote_);
    form->addRow(QStringLiteral("Folder:"), folder_);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #c01010"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    // accept is virtual, so this connection reaches TNewPlanDialog::accept and its check, though
    // it names the base class.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(size_, &QLineEdit::textChanged, this, [this] { ShowStep(); });
    connect(step_, &QLineEdit::textChanged, this, [this] { ShowStep(); });
    ShowStep();
}

void TNewPlanDialog::ShowStep()
{
    const TOutcome<TPoint3> size = RoomSizeOfText(size_->text().trimmed().toStdString());
    // A size still half typed only clears the note; the complaint waits for OK.
    if (!size) {
        stepNote_->clear();
        return;
    }
    const std::optional<double> step = MetresOfText(step_->text().toStdString());
    // An empty step asks NewPlan for its default. A step that does not read is nullopt as well, so
    // the preview shows the default for it too; Answer tells the two apart.
    const TOutcome<TNewPlan> plan = NewPlan(size.Value(), step_->text().trimmed().isEmpty() ? std::nullopt : step);
    if (!plan) {
        stepNote_->setText(InTheDialogsWords(plan.Why()));
        return;
    }
    stepNote_->setText(QString("%1 m per grid unit, grid size %2")
                           .arg(QString::fromStdString(MetresText(*plan.Value().Room.Step)))
                           .arg(plan.Value().Input.GridSize));
}

std::optional<TNewPlanAnswer> TNewPlanDialog::Answer()
{
    // Shows the reason and returns the nullopt, so that each check below can end in one return.
    auto refuse = [this](const QString& why) -> std::optional<TNewPlanAnswer> {
        problem_->setText(why);
        return std::nullopt;
    };
    const TOutcome<TPoint3> size = RoomSizeOfText(size_->text().trimmed().toStdString());
    if (!size)
        return refuse(QString::fromStdString(size.Why()));
    TNewPlanAnswer answer;
    answer.Size = size.Value();
    if (!step_->text().trimmed().isEmpty()) {
        answer.Step = MetresOfText(step_->text().toStdString());
        // Written as "not above 0" so that NaN, which compares false with everything, is refused
        // along with 0 and negative numbers.
        if (!answer.Step || !(*answer.Step > 0)) {
            // Where the text with decimal points reads as a number above 0, the message quotes it:
            // 0,5 is answered with "as 0.5". For others, such as -1, the example is 0.25.
            const std::optional<std::string> points = WithDecimalPoints(step_->text().trimmed().toStdString());
            const std::optional<double> meant = points ? MetresOfText(*points) : std::nullopt;
            const bool comma = meant && *meant > 0;
            return refuse(QStringLiteral("The step must be a number of metres above 0, %1")
                              .arg(comma ? "with a decimal point, as " + QString::fromStdString(*points)
                                         : QStringLiteral("as 0.25")));
        }
    }
    // Size and step can each be well formed and still not make a plan together, so NewPlan judges
    // the pair.
    if (const TOutcome<TNewPlan> plan = NewPlan(answer.Size, answer.Step); !plan)
        return refuse(InTheDialogsWords(plan.Why()));
    answer.Folder = folder_->Folder();
    if (answer.Folder.isEmpty())
        return refuse(QStringLiteral("Choose the folder to make the plan in"));
    return answer;
}

void TNewPlanDialog::accept()
{
    // On a refusal the dialog stays open with the reason that Answer has put in problem_.
    if (Answer())
        QDialog::accept();
}

std::optional<TNewPlanAnswer> AskNewPlan(QWidget* parent, const QString& folder)
{
    TNewPlanDialog dialog(folder, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The fields outlive exec and still hold the texts that accept has just passed.
    return dialog.Answer();
}
