// The planner window's files: opening a plan, following what other
// programs do to its files, saving (as), the recent plans, and the results
// written and shown in the viewer.
#include "plan_window/plan_window.h"
#include "plan_window/plan_window_text.h"
#include "plan_window/anchor_table.h"

#include "app/command_line.h"
#include "app/input_warnings.h"
#include "app/run_report.h"
#include "core/folder_lock.h"
#include "core/work_state.h"
#include "output/pixel_surface.h"
#include "plan/layout.h"
#include "plan/mounts.h"
#include "plan/new_plan_folder.h"
#include "plan/plan_folder.h"
#include "plan/room_file.h"
#include "plan_window/save_as_dialog.h"
#include "widgets/dropped_folder.h"
#include "widgets/recent_folders.h"
#include "widgets/viewer_instance.h"

#include <QCommandLinkButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

TRecentFolders RecentPlans() { return TRecentFolders(PlanSettingsName()); }

// Whether `folder` holds `name`: Room.toml for a plan, X000.txt for results.
bool Holds(const QString& folder, const char* name) { return QFileInfo::exists(QDir(folder).filePath(name)); }
bool HoldsPlan(const QString& folder) { return Holds(folder, RoomFileName); }

class TSilentStatus final : public StatusSink {
public:
    void SetText(const std::string&) override {}
};

// Asks before a save writes over files, the button named for what it does;
// Cancel is the default.
bool AskOrCancel(QWidget* parent, const QString& question, const QString& doIt)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("axismap-plan"), question, QMessageBox::Cancel, parent);
    const QAbstractButton* yes = box.addButton(doIt, QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == yes;
}

// Every slip worth saying of the files just opened, the reader's warnings
// first.
QStringList SlipsInTheFiles(const TPlanDocument& document)
{
    const TRoom& room = document.Room();
    const TInput& input = document.Layout().Input();
    QStringList slips;
    for (const std::string& warning : InputReadingWarnings(input))
        slips << Text(warning);
    if (const std::optional<std::string> note = GridCoverageNote(room, input))
        slips << Text(*note) + "; the figures are of that grid, and Save writes that";
    if (const std::optional<std::string> scale = ErrorScaleNote(input.ErrorScale))
        slips << Text(*scale);
    if (const std::optional<std::string> outside = AnchorsOutsideShortNote(room, input))
        slips << Text("Input.txt: " + *outside + ": see the anchors table");
    if (const std::optional<std::string> mounts = MountsNote(room))
        slips << Text("Room.toml: " + *mounts);
    if (const std::optional<std::string> thin = ThinRegionNote(room))
        slips << Text("Room.toml: " + *thin);
    if (const std::optional<std::string> step = UnsetStepNote(room, input))
        slips << Text("Room.toml " + *step);
    if (const std::optional<std::string> threshold = ThresholdReachNote(room, input.ErrorScale))
        slips << Text("Room.toml: " + *threshold);
    if (document.InputMissing())
        slips << QStringLiteral("No Input.txt yet: Save writes one");
    return slips;
}

// glibc keeps what a large plan freed for the process; given back, a
// window that opens plan after plan stays the size of the plan it has.
void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

bool TPlanWindow::OpenFolder(const QString& folder) { return OpenPlan(folder, false); }

bool TPlanWindow::OpenPlan(const QString& folder, bool again, bool asked)
{
    // A folder that does not open is refused before anything is asked, so
    // that letting the changes go means the plan goes.
    TOutcome<std::unique_ptr<TPlanDocument>> loaded = TPlanDocument::Load(folder);
    if (!loaded) {
        ShowOpenProblem(folder, Text(loaded.Why()));
        return false;
    }
    const bool unsaved = document_ && !undo_->isClean();
    if (!asked && !AskToLetGo())
        return false;
    // Saved into the folder asked for: what was read there is old now.
    if (unsaved && undo_->isClean() && SameFolder(folder, document_->Folder())) {
        loaded = TPlanDocument::Load(folder);
        if (!loaded) {
            ShowOpenProblem(folder, Text(loaded.Why()));
            return false;
        }
    }
    openProblem_.clear();
    unopenedFolder_.clear();
    ClearNote();  // of the plan before
    if (!again)
        hovered_.reset();
    work_.Cancel();
    overlayWork_.Cancel();
    overlayTimer_.stop();
    // The plan read again keeps how it is seen where its room lets it.
    const bool sameRoom = again && document_ && loaded.Value()->Room().Size == document_->Room().Size &&
                          loaded.Value()->Room().Step == document_->Room().Step;
    TSeen seen{look_, document_ ? document_->Room().Goal.Row : -1, slices_, std::move(baseline_)};
    if (document_)
        document_->Changed = nullptr;
    undo_->clear();
    model_->Show(nullptr);  // the table lets go of the layout before it goes
    document_ = std::move(loaded).Value();
    document_->Changed = [this](bool valuesChanged) { LayoutChanged(valuesChanged); };
    document_->RoomChanged = [this] { RoomChanged(); };
    // The run of Write results works in the plan's folder, as the main
    // window does in its own.
    QDir::setCurrent(folder);
    const TRoom& room = document_->Room();
    overlay_.reset();
    weakest_ = -1;
    without_.clear();
    if (!again)
        kept_.clear();
    selected_ = -1;
    dragAnchor_ = -1;
    slices_ = MiddleSlices(room);
    candidates_ = MountCandidates(room);
    look_.Row = room.Goal.Row;
    look_.Difference = false;
    if (look_.Scale.Kind == TScaleKind::Perceptual)
        look_.Scale = PerceptualScale(document_->Layout().Input().ErrorScale);
    if (document_->InputMissing())
        undo_->resetClean();
    if (sameRoom) {
        SeeAsBefore(std::move(seen));
    } else {
        ShareSpace(size());
        for (TRoomView* view : views_)
            view->FitRoom();
    }
    rowBox_->setCurrentIndex(look_.Row);
    scaleBox_->setCurrentIndex(look_.Scale.Kind == TScaleKind::Perceptual ? 1 : 0);
    Action(TPlanAction::DifferenceMap)->setChecked(look_.Difference);
    pages_->setCurrentIndex(1);
    NoteSlipsInTheFiles();
    Refresh();
    if (overlayWanted_)
        StartOverlay();
    diskNoted_.reset();
    resultsOf_.clear();
    WatchFolder();
    if (!again)
        RecentPlans().Remember(folder);
    GiveBackFreedMemory();  // of the plan before
    return true;
}

void TPlanWindow::ShowOpenProblem(const QString& folder, const QString& why)
{
    openProblem_ = why;
    if (document_)
        return Refuse(openProblem_);
    unopenedFolder_ = QDir(folder).absolutePath();
    const bool empty = !HoldsPlan(folder) && !Holds(folder, "Input.txt");
    startText_->setText(empty ? QString("No plan in %1 yet.\nNew plan makes one: it asks for the room's size "
                                        "in metres and the grid's step.")
                                    .arg(folder)
                              : QString("The plan in %1 does not open:\n%2").arg(folder, openProblem_));
    FillStartRecent();
    pages_->setCurrentIndex(0);
}

// The baseline where the region is the same, the slices, and the axis
// chosen unless the goal's changed; the scale follows the error scale.
void TPlanWindow::SeeAsBefore(TSeen seen)
{
    const TRoom& room = document_->Room();
    if (seen.Baseline && seen.Baseline->Region() == room.Region)
        baseline_ = std::move(seen.Baseline);
    const TColourScale scale = look_.Scale;
    look_ = seen.Look;
    if (seen.Look.Scale.Kind == TScaleKind::Perceptual)
        look_.Scale = scale;
    if (room.Goal.Row != seen.GoalRow)
        look_.Row = room.Goal.Row;
    if (!baseline_)
        look_.Difference = false;
    for (int c = 0; c < 3; ++c)
        slices_[std::size_t(c)] = std::clamp(seen.Slices[std::size_t(c)], 0, RoomPointsAlong(room, c) - 1);
}

// The first slip, how many more there are, and all of them where the note
// is pointed at.
void TPlanWindow::NoteSlipsInTheFiles()
{
    const QStringList slips = SlipsInTheFiles(*document_);
    if (slips.isEmpty())
        return;
    // Said of the files as they are: it stands until the next edit, as an
    // answer does, so that it is read however long the plan is looked at.
    Answer(slips.size() == 1 ? slips.front() : QString("%1 (and %2 more)").arg(slips.front()).arg(slips.size() - 1));
    note_->setToolTip(slips.size() == 1 ? QString() : slips.join('\n'));
}

void TPlanWindow::WatchFolder()
{
    if (!folderWatcher_.files().isEmpty())
        folderWatcher_.removePaths(folderWatcher_.files());
    if (!folderWatcher_.directories().isEmpty())
        folderWatcher_.removePaths(folderWatcher_.directories());
    folderBackTimer_.stop();
    if (!document_)
        return;
    watchedFolder_ = IdentityOf(document_->Folder().toStdString());
    folderBackTimer_.start();
    // The folder sees a file replaced or made; the files, one written in
    // place.
    if (!folderWatcher_.addPath(document_->Folder()))
        return;  // removed or renamed away: the timer looks for it
    for (const QString& path : {document_->InputPath(), document_->RoomPath()})
        if (QFileInfo::exists(path))
            folderWatcher_.addPath(path);
}

void TPlanWindow::FilesChangedOnDisk()
{
    if (!document_)
        return;
    if (dragAnchor_ >= 0) {
        diskTimer_.start();  // after the drag
        return;
    }
    WatchFolder();  // a file replaced is watched anew
    const TPlanDocument::TDiskState now = document_->DiskState();
    const QStringList changed = document_->ChangedOnDisk(now);
    if (changed.isEmpty() || now == diskNoted_)
        return;  // a save of ours, the slice files, or said already
    diskNoted_ = now;
    const QString files = changed.join(QStringLiteral(" and "));
    QStringList gone;
    if (!document_->InputMissing() && !QFileInfo::exists(document_->InputPath()))
        gone << QStringLiteral("Input.txt");
    if (!QFileInfo::exists(document_->RoomPath()))
        gone << QString::fromLatin1(RoomFileName);
    // Undone back to what was saved, the window would show neither the
    // files nor an edit of them, and closing would not ask.
    if (!undo_->isClean())
        undo_->resetClean();
    if (!gone.isEmpty()) {
        // The window's plan is all that is left of it: kept, not emptied.
        Answer(QString("%1 removed from the folder by another program: Save writes the plan again")
                   .arg(gone.join(QStringLiteral(" and "))));
        return;
    }
    if (undo_->isClean() && !work_.Busy()) {
        // Nothing to lose: the plan as it is now on disk, seen as it was.
        const bool hadBaseline = baseline_ != nullptr;
        const bool hadHistory = undo_->count() > 0;
        if (!OpenPlan(document_->Folder(), true))
            return;  // why is in the status bar; the plan stays as it was
        diskNoted_ = document_->DiskState();
        QString note = files + QStringLiteral(" changed on disk: the window shows it as it is now");
        if (hadBaseline && !baseline_)
            note += QStringLiteral("; its region changed, so the baseline was let go");
        if (hadHistory)
            note += QStringLiteral("; its undo history is cleared");
        Answer(note);
        return;
    }
    Answer(QString("%1 changed on disk, by another program: Save asks before writing over it").arg(files));
}

// Whether Save may write: where another program changed the plan's files,
// only when asked to.
bool TPlanWindow::WriteOverChanges()
{
    const QStringList changed = document_->ChangedOnDisk(document_->DiskState());
    if (changed.isEmpty())
        return true;
    if (AskWriteOver)
        return AskWriteOver(changed);
    return AskOrCancel(this,
                       QString("%1 in %2 changed on disk since the window read or saved it, by another program. Save "
                               "the plan as the window has it all the same?")
                           .arg(changed.join(QStringLiteral(" and ")), document_->Folder()),
                       QStringLiteral("&Save"));
}

bool TPlanWindow::AskToLetGo()
{
    if (!document_ || undo_->isClean())
        return true;
    TUnsavedAnswer answer = TUnsavedAnswer::Cancel;
    if (AskUnsaved) {
        answer = AskUnsaved();
    } else {
        const QMessageBox::StandardButton button = QMessageBox::question(
            this, QStringLiteral("axismap-plan"),
            QString("The plan in %1 has changes that are not saved.").arg(document_->Folder()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        answer = button == QMessageBox::Save      ? TUnsavedAnswer::Save
                 : button == QMessageBox::Discard ? TUnsavedAnswer::Discard
                                                  : TUnsavedAnswer::Cancel;
    }
    switch (answer) {
    case TUnsavedAnswer::Save: return Save();
    case TUnsavedAnswer::Discard: return true;
    case TUnsavedAnswer::Cancel: return false;
    }
    return false;
}

bool TPlanWindow::Save()
{
    if (!document_)
        return false;
    if (!WriteOverChanges()) {
        Refuse(QStringLiteral("Not saved: the files on disk are as the other program left them"));
        return false;
    }
    const TOutcome<QString> saved = document_->Save();
    if (!saved) {
        Refuse("Not saved: " + Text(saved.Why()));
        return false;
    }
    Saved(saved.Value());
    return true;
}

bool TPlanWindow::SaveAs(const QString& folder)
{
    if (!document_ || work_.Busy())
        return false;
    if (SameFolder(folder, document_->Folder()))
        return Save();
    if (!ReplacePlanIn(folder)) {
        Refuse(QStringLiteral("Not saved: the plan in ") + folder + QStringLiteral(" stays as it was"));
        return false;
    }
    const TOutcome<QString> saved = document_->SaveAs(folder);
    if (!saved) {
        Refuse("Not saved: " + Text(saved.Why()));
        return false;
    }
    // Write results runs here from now on; the plan before stays on disk as
    // it was last saved.
    QDir::setCurrent(folder);
    resultsOf_.clear();
    WatchFolder();
    RecentPlans().Remember(folder);
    QString note = saved.Value();
    if (Holds(folder, "X000.txt"))
        note += QStringLiteral("; the slice files there are not this plan's until Write results");
    Saved(note);
    return true;
}

// Whether a plan in `folder` may be written over: where it holds one, only
// when asked to.
bool TPlanWindow::ReplacePlanIn(const QString& folder)
{
    QStringList there;
    for (const char* name : {"Input.txt", RoomFileName})
        if (Holds(folder, name))
            there << QString::fromLatin1(name);
    if (there.isEmpty())
        return true;
    if (AskReplacePlan)
        return AskReplacePlan(folder);
    const QString question =
        QString("%1 already holds %2. Replace them with this plan?").arg(folder, there.join(QStringLiteral(" and ")));
    return AskOrCancel(this, question, QStringLiteral("&Replace"));
}

void TPlanWindow::Saved(const QString& note)
{
    undo_->setClean();
    diskNoted_.reset();
    Note(note);
    noteOfSaved_ = true;
    RefreshTitle();
}

void TPlanWindow::NewPlan()
{
    if (work_.Busy())
        return;
    // Without a plan open, the folder the window was asked to open (or the
    // working folder) is offered where it lacks a room: New plan adds one.
    QString suggested;
    const QString asked = unopenedFolder_.isEmpty() ? QDir::currentPath() : unopenedFolder_;
    if (!document_ && !HoldsPlan(asked))
        suggested = asked;
    std::optional<TNewPlanAnswer> answer = AskNewPlan ? AskNewPlan(suggested) : ::AskNewPlan(this, suggested);
    if (!answer)
        return;
    // Asked before the folder is made, so that Cancel leaves no new folder.
    if (!AskToLetGo())
        return;
    // An Input.txt without its room gets the room, its anchors kept.
    const QString folder = QDir(answer->Folder).absolutePath();
    if (const TOutcome<TCreatedPlan> created = CreatePlanFolder(folder.toStdString(), answer->Size, answer->Step);
        !created)
        return Refuse(Text(created.Why()));
    OpenPlan(folder, false, true);
}

// The plans opened or saved last; one no longer there is shown, not offered.
void TPlanWindow::FillRecentMenu()
{
    ::FillRecentMenu(*recentMenu_, RecentPlans(),
                     {HoldsPlan, QStringLiteral(" (no plan there now)"), !work_.Busy()},
                     [this](const QString& folder) { OpenFolder(folder); });
}

// The recent plans still there, each a button that opens it.
void TPlanWindow::FillStartRecent()
{
    QLayout* list = startRecent_->layout();
    while (QLayoutItem* item = list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QStringList there;
    for (const QString& folder : RecentPlans().List())
        if (HoldsPlan(folder))
            there << folder;
    if (there.isEmpty())
        return;
    list->addWidget(new QLabel(QStringLiteral("Recent plans:"), startRecent_));
    for (const QString& folder : there) {
        auto* open = new QCommandLinkButton(FolderName(folder), folder, startRecent_);
        connect(open, &QPushButton::clicked, this, [this, folder] { OpenFolder(folder); });
        list->addWidget(open);
    }
}

void TPlanWindow::WriteResults()
{
    if (!document_ || work_.Busy())
        return;
    if (!undo_->isClean() || document_->InputMissing())
        if (!Save())
            return;
    const QString folder = document_->Folder();
    StartWork(QStringLiteral("Writing results"), [this, folder](const TProgress& progress) {
        // After an axismap-run at work in the folder, not between its files;
        // Cancel ends the wait, and then nothing is written.
        const TFolderLock lock = TFolderLock::Take(folder.toStdString(), {}, [&] { return !progress(0); });
        if (!progress(0))
            return std::function<void()>([] {});
        auto state = std::make_unique<TWorkState>();
        TSilentStatus status;
        TDiscardingSurface picture;
        TRunReport report;
        try {
            RunAndReport(*state, status, picture, {.PictureShown = false}, report);
        } catch (const std::exception& error) {
            if (report.FailureMessage.empty())
                report.FailureMessage = error.what();
            report.Failed = true;
        }
        return std::function<void()>([this, folder, report] {
            const bool view = std::exchange(viewAfterWrite_, false);
            if (report.Failed)
                return Refuse("Write results failed: " + Text(report.FailureMessage));
            resultsOf_ = document_->DiskState().Input;
            Note(QString("Wrote the results in %1: %2 slice files")
                     .arg(folder)
                     .arg(3 * document_->Layout().InputToSave().GridSize));
            if (view)
                OpenResultsInViewer();
        });
    });
}

void TPlanWindow::ViewResults()
{
    if (!document_ || work_.Busy())
        return;
    if (ResultsCurrent())
        return OpenResultsInViewer();
    viewAfterWrite_ = true;
    WriteResults();
    if (!work_.Busy())
        viewAfterWrite_ = false;  // not saved: nothing written, nothing to view
}

// Whether the folder's slice files are those Write results made from its
// Input.txt as it is now, with nothing unsaved.
bool TPlanWindow::ResultsCurrent() const
{
    return undo_->isClean() && !document_->InputMissing() && !resultsOf_.isEmpty() &&
           resultsOf_ == document_->DiskState().Input &&
           Holds(document_->Folder(), "X000.txt");
}

void TPlanWindow::OpenResultsInViewer()
{
    const QString folder = document_->Folder();
    const QStringList arguments = {folder, QStringLiteral("--axis"), QString::fromLatin1(AxisOption(look_.Row)),
                                   QStringLiteral("--slice"), QString::number(slices_[2])};
    if (const QString problem = ShowInViewer(folder, arguments, StartDetached, QStringLiteral("axismap-plan"));
        !problem.isEmpty())
        return Refuse(problem);
    Note(QString("The results in axismap-view: %1, slice %2 (z = %3 m)")
             .arg(QString::fromLatin1(AxisOption(look_.Row)))
             .arg(slices_[2])
             .arg(Text(MetresText(MetresOf(document_->Room(), {0, 0, double(slices_[2])})[2]))));
}

void TPlanWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFolder(event->mimeData()) && !work_.Busy())
        event->acceptProposedAction();
}

void TPlanWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> folder = DroppedFolder(event->mimeData());
    if (!folder || work_.Busy())
        return;
    event->acceptProposedAction();
    OpenFolder(*folder);
}
