// The planner window: building it, the edits, the look and the slices,
// and following every change. Its files are in plan_window_files.cpp, its
// baseline and suggestions in plan_window_suggestions.cpp.
#include "plan_window/plan_window.h"
#include "plan_window/plan_window_text.h"

#include "core/file_beside.h"
#include "plan/anchor_list.h"
#include "plan/mounts.h"
#include "plan/layout.h"
#include "plan/plan_folder.h"
#include "plan_window/anchor_table.h"
#include "plan_window/edit_commands.h"
#include "plan_window/room_dialog.h"
#include "plan_window/save_as_dialog.h"
#include "render/picture_files.h"
#include "render/plan_picture.h"
#include "widgets/close_on_signals.h"
#include "widgets/keys_help.h"
#include "widgets/program_settings.h"
#include "widgets/window_geometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// For notes and refusals; an answer stops the timer and stays longer.
constexpr int NoteMs = 10000;
constexpr int DiskQuietMs = 250;  // the folder quiet this long before its files are looked at
constexpr int FolderBackMs = 1000;  // how often the folder's name is checked for another folder under it
constexpr int OverlayQuietMs = 300;  // the layout unchanged this long before the overlay is worked out
constexpr QSize PreferredSize(1500, 950);
// Whether the views were last shown in the perceptual colours.
const char* const PerceptualKey = "perceptualColours";

// Left squared: Drag compares distances with each other, and the order is the same without the
// root.
double DistanceSquared(const TPoint3& a, const TPoint3& b)
{
    double sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += (a[std::size_t(c)] - b[std::size_t(c)]) * (a[std::size_t(c)] - b[std::size_t(c)]);
    return sum;
}

}  // namespace

// The order of building matters. The undo stack comes first because the menus connect to it, the
// pages come before the menus because the anchor buttons are made there, and the buttons are tied
// to their actions once both exist. The folder is opened last, when the widgets that a refresh
// reaches are there.
TPlanWindow::TPlanWindow(const QString& folder)
{
    undo_ = new QUndoStack(this);
    // A note about saving stops being true once an edit takes the stack away from its clean state,
    // so it is cleared then; the title's modified mark follows in either direction.
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (!clean && noteOfSaved_)
            ClearNote();
        RefreshTitle();
    });
    // The index moves with each push, undo and redo, which is when Undo and Redo can become usable
    // or not.
    connect(undo_, &QUndoStack::indexChanged, this, [this] { RefreshActions(); });
    pages_ = new QStackedWidget(this);
    pages_->addWidget(BuildStartPage());
    pages_->addWidget(BuildPlanPage());
    setCentralWidget(pages_);
    BuildMenus();
    // The table's buttons look as their actions are: usable or not.
    for (TPlanAction a : {TPlanAction::AddAnchor, TPlanAction::DuplicateAnchor, TPlanAction::DeleteAnchor}) {
        connect(Action(a), &QAction::enabledChanged, AnchorButton(a), &QPushButton::setEnabled);
    }
    BuildStatusBar();
    // Single shot and started anew by each edit, so a run of quick edits leads to one overlay, 300
    // ms after the last of them.
    overlayTimer_.setSingleShot(true);
    overlayTimer_.setInterval(OverlayQuietMs);
    connect(&overlayTimer_, &QTimer::timeout, this, [this] { StartOverlay(); });
    diskTimer_.setSingleShot(true);
    // The same way, several files written in a row restart the wait, and the folder is looked at
    // once when it has gone quiet.
    diskTimer_.setInterval(DiskQuietMs);
    connect(&diskTimer_, &QTimer::timeout, this, [this] { FilesChangedOnDisk(); });
    connect(&folderWatcher_, &QFileSystemWatcher::directoryChanged, this, [this] { diskTimer_.start(); });
    folderBackTimer_.setInterval(FolderBackMs);
    // A watch holds on to the folder it was set on: one renamed away, or
    // removed, and made anew is found by what the name stands for.
    connect(&folderBackTimer_, &QTimer::timeout, this, [this] {
        // The name still leads to the folder being watched, so there is nothing to do until the
        // next tick.
        if (!document_ || IdentityOf(document_->Folder().toStdString()) == watchedFolder_)
            return;
        if (QFileInfo(document_->Folder()).isDir())
            QDir::setCurrent(document_->Folder());  // Write results runs there, not in the folder that went
        diskTimer_.start();
    });
    connect(&folderWatcher_, &QFileSystemWatcher::fileChanged, this, [this] { diskTimer_.start(); });
    noteTimer_.setSingleShot(true);
    connect(&noteTimer_, &QTimer::timeout, this, [this] {
        note_->clear();
        note_->setToolTip(QString());
    });
    // The overlay's progress shares the note label with other messages, so it gives way to the
    // main work and to an answer that still stands.
    overlayWork_.Progressed = [this](double done) {
        if (work_.Busy() || answerStands_)
            return;
        // Set on the label directly, since Note would start the timeout and reset the flag set
        // below. A fraction of 0.425 shows as 42 %.
        note_->setText(QString("Working out where to add… %1 %").arg(int(done * 100)));
        overlayProgressShown_ = true;
    };
    // Stopped or done, its progress goes with it.
    overlayWork_.Ended = [this] {
        // The flag is true just while the label holds the progress, as ShowNote resets it for any
        // other text. So a message that came in between is not wiped here.
        if (std::exchange(overlayProgressShown_, false))
            ClearNote();
        RefreshActions();
    };
    // At most 95 % of the screen in each direction: on a screen with 1366 by 768 available, 1500
    // by 950 becomes 1298 by 730.
    QSize size = PreferredSize;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.95);
    resize(size);
    // A restored window has its own size, and the splitters must be divided for that one.
    if (RestoreWindowGeometry(*this, PlanSettingsName()))
        size = this->size();
    // No plan is open yet, so this divides the views by the default shares.
    ShareSpace(size);
    setAcceptDrops(true);
    // The colours chosen last time; the perceptual scale is fitted to
    // each plan's error scale as it opens.
    if (ProgramSettings(PlanSettingsName())->value(PerceptualKey).toBool())
        look_.Scale = PerceptualScale(0.02);
    OpenFolder(folder);
    RefreshTitle();
    RefreshActions();
}

TPlanWindow::~TPlanWindow()
{
    // The widgets go after this part of the window: what they signal then
    // (the undo stack cleared, the selection let go) must not reach it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // Taken away before the jobs are cancelled, so that the end of a job cannot run the handlers
    // above on a window that is going.
    work_.Ended = nullptr;
    overlayWork_.Ended = nullptr;
    work_.Cancel();
    overlayWork_.Cancel();
    // The document's callback leads back into the window, so it is unhooked like the signals
    // above.
    if (document_)
        document_->Changed = nullptr;
    // The table measures its cells as it goes, after the plan has gone.
    model_->Show(nullptr);
}

// ---- building ----

QAction* TPlanWindow::MakeAction(TPlanAction which, const QString& text, const QKeySequence& keys,
                                 std::function<void()> handler)
{
    // The window is the action's parent and deletes it; the array below just points to it.
    auto* action = new QAction(text, this);
    if (!keys.isEmpty())
        action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    // Filed under its enum value, which is how Action finds it. A place stays null until its
    // action is made, and loops over the actions have to allow for that.
    actions_[std::size_t(which)] = action;
    return action;
}

// Makes each action once and puts it in a menu; the tool bar at the end takes the same actions, so
// enabling or renaming one shows in both places. Handlers mostly hand over to methods of the
// window, and those that ask for a folder, a file or settings do so here first.
void TPlanWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(MakeAction(TPlanAction::NewPlan, QStringLiteral("&New plan…"), QKeySequence::New,
                               [this] { NewPlan(); }));
    file->addAction(MakeAction(TPlanAction::Open, QStringLiteral("&Open folder…"), QKeySequence::Open, [this] {
        // A function set in AskFolder answers instead of the dialog. AskSaveFolder,
        // AskPictureFile, AskBaselineFolder and AskRoom work the same way for their questions.
        const QString folder = AskFolder
                                   ? AskFolder()
                                   : QFileDialog::getExistingDirectory(this, QStringLiteral("Open a plan's folder"),
                                                                       document_ ? document_->Folder() : QString());
        // Empty means the dialog was cancelled. Anything else is made absolute, as the document
        // requires of its folder.
        if (!folder.isEmpty())
            OpenFolder(QDir(folder).absolutePath());
    }));
    recentMenu_ = file->addMenu(QStringLiteral("Open &recent"));
    // Filled as it is about to open, so the list is current each time.
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    file->addAction(MakeAction(TPlanAction::Save, QStringLiteral("&Save"), QKeySequence::Save, [this] { Save(); }));
    file->addAction(MakeAction(TPlanAction::SaveAs, QStringLiteral("Save &as…"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] {
        if (!document_)
            return;
        const QString folder = AskSaveFolder ? AskSaveFolder() : AskSaveAsFolder(this, document_->Folder());
        if (!folder.isEmpty())
            SaveAs(QDir(folder).absolutePath());
    }));
    file->addAction(MakeAction(TPlanAction::WriteResults, QStringLiteral("&Write results"),
                               QKeySequence(QStringLiteral("Ctrl+R")), [this] { WriteResults(); }));
    file->addAction(MakeAction(TPlanAction::ViewResults, QStringLiteral("&View results in axismap-view"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+R")), [this] { ViewResults(); }));
    file->addAction(MakeAction(TPlanAction::ExportPicture, QStringLiteral("&Export picture…"),
                               QKeySequence(QStringLiteral("Ctrl+E")), [this] {
        if (!document_)
            return;
        const QString name = AskPictureFile
                                 ? AskPictureFile()
                                 : QFileDialog::getSaveFileName(this, QStringLiteral("Export picture"),
                                                                QDir(document_->Folder()).filePath("plan.png"),
                                                                QStringLiteral("Pictures (*.png *.jpg *.bmp)"));
        if (name.isEmpty())
            return;
        // The target is checked before the picture is drawn, and a refusal leaves the plan and the
        // file system as they were.
        if (const std::string problem = PictureTargetProblem(name.toStdString(), document_->Folder().toStdString());
            !problem.empty())
            return Refuse(Text(problem));
        // Drawn from the same Shown() as the views, so the picture has the window's slices, look,
        // selection and overlay, and the baseline's figures when there is one.
        const QImage picture = PlanPicture(Shown(), document_->Figures(),
                                           baseline_ ? &baseline_->Figures() : nullptr,
                                           FolderName(document_->Folder()) + ": " +
                                               Text(document_->Layout().Input().Title));
        if (const std::string problem = SavePicture(picture, name.toStdString()); !problem.empty())
            return Refuse(Text(problem));
        Note("Exported " + name);
    }));
    file->addSeparator();
    file->addAction(MakeAction(TPlanAction::Quit, QStringLiteral("&Quit"), QKeySequence(QStringLiteral("Ctrl+Q")),
                               [this] { close(); }));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* undo =
        MakeAction(TPlanAction::Undo, QStringLiteral("&Undo"), QKeySequence::Undo, [this] {
            // What the note said of the step undone holds no more.
            ClearNote();
            // After the note is cleared, so that a note raised while the window follows the undo,
            // such as RoomChanged's about the mounts, is not wiped with the old one.
            undo_->undo();
        });
    QAction* redo = MakeAction(TPlanAction::Redo, QStringLiteral("&Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                               [this] {
        ClearNote();
        undo_->redo();
    });
    // Replaces the one shortcut given above by two. The first counts as the action's main one and
    // is what the tool tip names.
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    // The stack's text is that of the step next in line, so the entry reads "Undo Add A5" after an
    // anchor named A5 was added, and plain "Undo" when nothing is left.
    connect(undo_, &QUndoStack::undoTextChanged, undo, [undo](const QString& text) {
        undo->setText(text.isEmpty() ? QStringLiteral("&Undo") : QStringLiteral("&Undo ") + text);
    });
    connect(undo_, &QUndoStack::redoTextChanged, redo, [redo](const QString& text) {
        redo->setText(text.isEmpty() ? QStringLiteral("&Redo") : QStringLiteral("&Redo ") + text);
    });
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(MakeAction(TPlanAction::AddAnchor, QStringLiteral("&Add anchor at the crosshair"),
                               QKeySequence(Qt::Key_Insert), [this] { AddAnchor(); }));
    edit->addAction(MakeAction(TPlanAction::DuplicateAnchor, QStringLiteral("D&uplicate anchor"),
                               QKeySequence(QStringLiteral("Ctrl+D")), [this] { DuplicateAnchor(selected_); }));
    edit->addAction(MakeAction(TPlanAction::DeleteAnchor, QStringLiteral("&Delete anchor"), QKeySequence::Delete,
                               [this] { DeleteAnchor(selected_); }));
    edit->addSeparator();
    edit->addAction(MakeAction(TPlanAction::CopyAnchors, QStringLiteral("&Copy the anchors' places in metres"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+C")), [this] { CopyAnchors(); }));
    edit->addAction(MakeAction(TPlanAction::PasteAnchors, QStringLiteral("&Paste anchors in metres"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+V")), [this] { PasteAnchors(); }));
    edit->addAction(MakeAction(TPlanAction::CopyFigures, QStringLiteral("Copy the &figures"), {},
                               [this] { CopyFigures(); }));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(MakeAction(TPlanAction::FitViews, QStringLiteral("&Fit the room"),
                               QKeySequence(QStringLiteral("Ctrl+0")), [this] {
        // Fits each of the three views by itself; the slices and the crosshair stay.
        for (TRoomView* v : views_)
            v->FitRoom();
    }));
    QAction* difference = MakeAction(TPlanAction::DifferenceMap, QStringLiteral("&Difference from the baseline"),
                                     QKeySequence(QStringLiteral("Ctrl+Shift+D")), [this] {
        TPlanLook look = look_;
        // Qt flips a checkable action before it signals the trigger, so this reads the new state.
        // SetLook may turn it off again when there is no baseline.
        look.Difference = Action(TPlanAction::DifferenceMap)->isChecked();
        SetLook(look);
    });
    difference->setCheckable(true);
    view->addAction(difference);

    QMenu* plan = menuBar()->addMenu(QStringLiteral("&Plan"));
    plan->addAction(MakeAction(TPlanAction::KeepBaseline, QStringLiteral("&Keep as baseline"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+B")), [this] { KeepBaseline(); }));
    plan->addAction(MakeAction(TPlanAction::BaselineFromPlan, QStringLiteral("Baseline from &another plan…"), {},
                               [this] {
        if (!document_)
            return;
        // The dialog starts in the folder above the plan's, where variants saved beside it are
        // found.
        const QString folder =
            AskBaselineFolder ? AskBaselineFolder()
                              : QFileDialog::getExistingDirectory(this, QStringLiteral("The plan to compare with"),
                                                                  QFileInfo(document_->Folder()).path());
        if (!folder.isEmpty())
            BaselineFrom(QDir(folder).absolutePath());
    }));
    Action(TPlanAction::BaselineFromPlan)->setToolTip(
        QStringLiteral("Another plan of the same room (a variant saved with Save as) as the baseline"));
    plan->addAction(MakeAction(TPlanAction::ClearBaseline, QStringLiteral("&Clear the baseline"), {},
                               [this] { ClearBaseline(); }));
    plan->addSeparator();
    QAction* where = MakeAction(TPlanAction::WhereToAdd, QStringLiteral("&Where to add"),
                                QKeySequence(QStringLiteral("Ctrl+Shift+A")),
                                [this] { ShowWhereToAdd(Action(TPlanAction::WhereToAdd)->isChecked()); });
    where->setCheckable(true);
    where->setToolTip(QStringLiteral("Colours each mount candidate by the goal's measure if an anchor were "
                                     "added there; the best is ringed"));
    plan->addAction(where);
    plan->addAction(MakeAction(TPlanAction::AddBest, QStringLiteral("Add &best anchor"),
                               QKeySequence(QStringLiteral("Ctrl+B")), [this] { AddBestAnchor(); }));
    plan->addAction(MakeAction(TPlanAction::Improve, QStringLiteral("&Improve layout…"),
                               QKeySequence(QStringLiteral("Ctrl+I")), [this] { ChooseAndImprove(); }));
    plan->addAction(MakeAction(TPlanAction::Weakest, QStringLiteral("Wea&kest anchor"),
                               QKeySequence(QStringLiteral("Ctrl+K")), [this] { FindWeakestAnchor(); }));
    // Only while work runs (Where to add's too), so that Escape is the
    // table's otherwise; a drag keeps it for itself.
    plan->addAction(MakeAction(TPlanAction::CancelWork, QStringLiteral("&Cancel the work"),
                               QKeySequence(Qt::Key_Escape), [this] { CancelWork(); }));
    plan->addSeparator();
    plan->addAction(MakeAction(TPlanAction::Room, QStringLiteral("&Room…"), {}, [this] {
        if (!document_)
            return;
        // No value means the dialog was cancelled. The settings are checked and made undoable in
        // ChangeRoom.
        const std::optional<TRoomSettings> settings =
            AskRoom ? AskRoom() : AskRoomSettings(this, document_->Room());
        if (settings)
            ChangeRoom(*settings);
    }));
    Action(TPlanAction::Room)->setToolTip(
        QStringLiteral("The region where positions are wanted, where anchors may be mounted, the goal"));
    BuildHelpMenu();

    QToolBar* tools = addToolBar(QStringLiteral("Plan"));
    // Qt tells tool bars apart by object name when a main window's state is saved and restored.
    tools->setObjectName(QStringLiteral("plan tools"));
    tools->setMovable(false);
    tools->addAction(Action(TPlanAction::Save));
    tools->addAction(Action(TPlanAction::Undo));
    tools->addAction(Action(TPlanAction::Redo));
    tools->addSeparator();
    for (TPlanAction a : {TPlanAction::Room, TPlanAction::KeepBaseline, TPlanAction::WhereToAdd,
                          TPlanAction::AddBest, TPlanAction::Improve, TPlanAction::Weakest})
        tools->addAction(Action(a));
    // The menu names what undo and redo would do; the tool bar's buttons
    // keep their words, so that the others stay where they are.
    undo->setIconText(QStringLiteral("Undo"));
    redo->setIconText(QStringLiteral("Redo"));
    // The text without its mnemonic mark and ellipsis, then the shortcut as the platform writes
    // it: "&Improve layout…" gives "Improve layout (Ctrl+I)".
    for (QAction* action : actions_)
        if (action != nullptr && !action->shortcut().isEmpty())
            action->setToolTip(action->text().remove('&').remove(QStringLiteral("…")) + " (" +
                               action->shortcut().toString(QKeySequence::NativeText) + ")");
}

// Both entries end in Help, which decides how the text is shown.
void TPlanWindow::BuildHelpMenu()
{
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(MakeAction(TPlanAction::KeysHelp, QStringLiteral("&Keys and mouse"), QKeySequence(Qt::Key_F1),
                               [this] { Help(QStringLiteral("Keys and mouse"), KeysAndMouseText()); }));
    help->addAction(MakeAction(TPlanAction::About, QStringLiteral("&About axismap-plan"), {}, [this] {
        Help(QStringLiteral("About axismap-plan"),
             AboutText(QStringLiteral("axismap-plan"),
                       QStringLiteral("<p>Plans where to put anchors in a room: every edit of the layout shows its "
                                      "effect on the maps and the figures at once.</p>"
                                      "<p>Every figure is the axis error that axismap-run computes at the grid points "
                                      "of the room's region: a figure of the layout's geometry, not a full error "
                                      "model.</p>")));
    }));
}

// The menu bar is handed over as it stands, while the rows below are written by hand. They have to
// be changed together with the key and mouse handling of the views and the table.
QString TPlanWindow::KeysAndMouseText() const
{
    return KeysHelpText(
        *menuBar(),
        {{QStringLiteral("In the views"),
          {{QStringLiteral("Click, drag"), QStringLiteral("Set the crosshair; the other views follow it")},
           {QStringLiteral("Drag an anchor"), QStringLiteral("Move it in the view's plane, its depth kept")},
           {QStringLiteral("Shift while dragging"), QStringLiteral("Keep it to the room's mount candidates")},
           {QStringLiteral("Escape while dragging"), QStringLiteral("Put it back where it was")},
           {QStringLiteral("Wheel"), QStringLiteral("Zoom about the cursor")},
           {QStringLiteral("Middle button drag"), QStringLiteral("Pan")},
           {QStringLiteral("Tab, a click"), QStringLiteral("Give a view the keys below; it is framed")},
           {QStringLiteral("Arrow keys"), QStringLiteral("Move the crosshair a grid step; the other views follow it")},
           {QStringLiteral("Page Up, Page Down"), QStringLiteral("The view's own slice, a step up or down")},
           {QStringLiteral("+ (or =), -, Ctrl+=, Ctrl+-"), QStringLiteral("Zoom about the crosshair")},
           {QStringLiteral("Shift+arrow keys"), QStringLiteral("Pan, to see more of what lies that way")},
           {QStringLiteral("0"), QStringLiteral("Show the whole room in this view (Ctrl+0: in every view)")}}},
         {QStringLiteral("In the anchors' table"),
          {{QStringLiteral("Double click a cell, F2"), QStringLiteral("Edit the anchor's name or place in metres")},
           {QStringLiteral("Tab, Shift+Tab"), QStringLiteral("The next or the previous cell")},
           {QStringLiteral("Ctrl+Tab, Ctrl+Shift+Tab"), QStringLiteral("Leave the table, forward or back")}}}});
}

// ShowHelp, when set, receives the title and text in place of the message box.
void TPlanWindow::Help(const QString& title, const QString& text)
{
    if (ShowHelp)
        return ShowHelp(title, text);
    ShowHelpBox(this, title, text);
}

// Shown when no plan is. It is built before the menus, so its buttons may not look up an action
// here, but only when they are clicked.
QWidget* TPlanWindow::BuildStartPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    startText_ = new QLabel(page);
    startText_->setWordWrap(true);
    startText_->setAlignment(Qt::AlignCenter);
    // Plain, so that a character such as < in the text is shown and not read as markup.
    startText_->setTextFormat(Qt::PlainText);
    auto* buttons = new QHBoxLayout;
    auto* newPlan = new QPushButton(QStringLiteral("New plan…"), page);
    auto* open = new QPushButton(QStringLiteral("Open folder…"), page);
    connect(newPlan, &QPushButton::clicked, this, [this] { NewPlan(); });
    // Goes through the menu's action, so asking for the folder and opening it are written once.
    connect(open, &QPushButton::clicked, this, [this] { Action(TPlanAction::Open)->trigger(); });
    buttons->addStretch();
    buttons->addWidget(newPlan);
    buttons->addWidget(open);
    buttons->addStretch();
    startRecent_ = new QWidget(page);
    // A layout constructed with a widget installs itself on it and belongs to it, so no pointer is
    // kept.
    new QVBoxLayout(startRecent_);
    layout->addStretch();
    layout->addWidget(startText_);
    layout->addLayout(buttons);
    layout->addSpacing(16);
    layout->addWidget(startRecent_, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

QWidget* TPlanWindow::BuildPlanPage()
{
    // Each view is stored under its side's enum value and given its callbacks before it is laid
    // out.
    for (TViewSide side : ViewSides) {
        views_[std::size_t(side)] = new TRoomView(side, this);
        ConnectView(views_[std::size_t(side)]);
    }
    // As drawings are laid out: the side view right of the front view, the
    // view from above over the front view.
    auto* low = new QSplitter(Qt::Horizontal);
    low->addWidget(View(TViewSide::Front));
    low->addWidget(View(TViewSide::Side));
    // Stretch factors divide the space gained or lost when the window is resized; the sizes to
    // start from are set in ShareSpace.
    low->setStretchFactor(0, 2);
    low->setStretchFactor(1, 1);
    auto* views = new QSplitter(Qt::Vertical);
    views->addWidget(View(TViewSide::Above));
    views->addWidget(low);
    views->setStretchFactor(0, 3);
    views->setStretchFactor(1, 2);
    auto* page = new QSplitter(Qt::Horizontal, this);
    page->addWidget(views);
    page->addWidget(BuildSidePanel());
    // Widening the window widens the views, while the panel keeps its width.
    page->setStretchFactor(0, 1);
    page->setStretchFactor(1, 0);
    // ShareSpace addresses these by position: 0 the page, 1 the views above each other, 2 the two
    // lower views.
    splitters_ = {page, views, low};
    // After the side panel is built, since the chain includes its boxes, table and buttons.
    ChainFocus();
    return page;
}

// Tab goes through the views as they are laid out, then down the panel.
void TPlanWindow::ChainFocus()
{
    const std::vector<QWidget*> chain = {View(TViewSide::Above), View(TViewSide::Front), View(TViewSide::Side),
                                         rowBox_, scaleBox_, differenceBox_, table_,
                                         AnchorButton(TPlanAction::AddAnchor),
                                         AnchorButton(TPlanAction::DuplicateAnchor),
                                         AnchorButton(TPlanAction::DeleteAnchor)};
    // Qt sets the order a pair at a time, each widget after the one before it, so the ten widgets
    // take nine calls, made from the front.
    for (std::size_t w = 1; w < chain.size(); ++w)
        setTabOrder(chain[w - 1], chain[w]);
}

// Makes the widgets and their connections first and lays them out at the end, from top to bottom.
// The boxes change the look through SetLook, which in turn sets the boxes, so each connection has
// to end that circle.
QWidget* TPlanWindow::BuildSidePanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    auto* look = new QHBoxLayout;
    rowBox_ = new QComboBox(panel);
    // Rows are added in order, so an item's index is its row number, and both the handler below
    // and SetLook use it as such.
    for (int row = 0; row < MapRowCount; ++row) {
        // "XY: larger of X and Y"; a single axis is its own name.
        const TMapRowInfo& info = MapRowInfo(row);
        // A row whose word and name are the same gets that one word, without a colon and a
        // repetition.
        rowBox_->addItem(QString(info.Word) == info.Name ? QString(info.Word)
                                                         : QString("%1: %2").arg(info.Word, info.Name));
    }
    rowBox_->setToolTip(QStringLiteral("The axis the views show"));
    scaleBox_ = new QComboBox(panel);
    scaleBox_->addItem(QStringLiteral("Map picture's colours"));
    scaleBox_->addItem(QStringLiteral("Perceptual, logarithmic"));
    scaleBox_->setToolTip(QStringLiteral("The map picture's ramp (0 red … 0.5 blue, as the main window shows), or "
                                         "a perceptual scale in steps of ten over every value, the cap in grey"));
    look->addWidget(new QLabel(QStringLiteral("Axis:"), panel));
    look->addWidget(rowBox_, 1);
    look->addWidget(scaleBox_, 1);
    auto* difference = new QCheckBox(QStringLiteral("Difference from the baseline"), panel);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so SetLook
    // can set the box without being called again.
    connect(rowBox_, &QComboBox::activated, this, [this](int row) {
        TPlanLook next = look_;
        next.Row = row;
        SetLook(next);
    });
    connect(scaleBox_, &QComboBox::activated, this, [this](int scale) {
        TPlanLook next = look_;
        // Item 0 is the map picture's ramp, item 1 the perceptual scale. The latter is fitted to
        // the error scale of the open plan, or to 0.02 without one.
        next.Scale =
            scale == 0 ? MapRampScale() : PerceptualScale(document_ ? document_->Layout().Input().ErrorScale : 0.02);
        SetLook(next);
        // Kept for the next start, where the constructor reads it back.
        ProgramSettings(PlanSettingsName())->setValue(PerceptualKey, scale == 1);
    });
    // The box also reports when SetLook sets it. It passes on a change just when the action
    // disagrees, so a click triggers the action once and the echo from SetLook stops here.
    connect(difference, &QCheckBox::toggled, this, [this](bool on) {
        if (Action(TPlanAction::DifferenceMap)->isChecked() != on)
            Action(TPlanAction::DifferenceMap)->trigger();
    });
    scaleBar_ = new TScaleBar(panel);
    figures_ = new TFiguresPanel(panel);
    model_ = new TAnchorTableModel(this);
    // The model hands typed text to EditCell, whose result tells it whether the edit was taken.
    model_->Edited = [this](int anchor, int column, const QString& text) { return EditCell(anchor, column, text); };
    table_ = new TAnchorTableView(panel);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The numbers as wide as they need, with room to type one anew, the
    // names the rest.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Six characters of a coordinate in the table's own font, plus 16 pixels of room.
    table_->horizontalHeader()->setMinimumSectionSize(table_->fontMetrics().horizontalAdvance(QStringLiteral("00.000")) + 16);
    // Section 0 holds the names; it overrides the mode set for the whole header, so this has to
    // come after it.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->setAccessibleName(QStringLiteral("Anchors"));
    // The row selected, not the current one: a table that takes the focus
    // makes its first row current without selecting it, and Delete must
    // not take an anchor nobody chose.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // While Refresh refills the table, the selection may be lost on the way; that is no choice
        // of the user's and must not change selected_.
        if (refreshingTable_)
            return;
        const QModelIndexList rows = table_->selectionModel()->selectedRows();
        // No row counts as -1, the value selected_ has for nothing chosen. When ShowSelectedRow
        // sets the row itself, the two are equal and Select is not called again.
        if (const int row = rows.isEmpty() ? -1 : rows.front().row(); row != selected_)
            Select(row);
    });
    auto* buttons = new QHBoxLayout;
    for (TPlanAction a : {TPlanAction::AddAnchor, TPlanAction::DuplicateAnchor, TPlanAction::DeleteAnchor}) {
        auto* button = new QPushButton(panel);
        static const char* const words[] = {"Add", "Duplicate", "Delete"};
        // Counts from AddAnchor, so Add, Duplicate and Delete must stay next to each other in the
        // enum, in the order of the words: 0, 1 and 2.
        button->setText(words[int(a) - int(TPlanAction::AddAnchor)]);
        // AnchorButton gives a reference into the window's own storage. It has to be filled before
        // ChainFocus and the constructor's connections use it.
        AnchorButton(a) = button;
        connect(button, &QPushButton::clicked, this, [this, a] { Action(a)->trigger(); });
        buttons->addWidget(button);
    }
    layout->addLayout(look);
    layout->addWidget(difference);
    layout->addWidget(scaleBar_);
    layout->addWidget(figures_);
    auto* anchors = new QLabel(QStringLiteral("Anchors"), panel);
    QFont bold = anchors->font();
    bold.setBold(true);
    anchors->setFont(bold);
    layout->addWidget(anchors);
    // The one widget with a stretch factor, so spare height goes to the table.
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    differenceBox_ = difference;
    return panel;
}

// The note is a label that belongs to the status line; the window writes to it through note_. The
// progress bar and Cancel start hidden and sit at the right end as permanent widgets.
void TPlanWindow::BuildStatusBar()
{
    statusLine_ = new TStatusLine(this);
    note_ = statusLine_->Note();
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setMinimumWidth(260);
    progress_->hide();
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] { CancelWork(); });
    statusBar()->addWidget(statusLine_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
}

// Hands a view the functions it calls for the mouse and the keys. Each carries the view's side
// along, because a point in metres has a meaning just together with the plane it was taken in.
void TPlanWindow::ConnectView(TRoomView* view)
{
    const TViewSide side = view->Side();
    view->CrosshairMoved = [this, side](QPointF metres) { MoveCrosshair(side, metres); };
    view->DragStarted = [this](int anchor) {
        dragAnchor_ = anchor;
        // Remembered before the first move, because a drag changes the document directly and
        // leaves no undo step. EndDrag needs this place to make one, or to go back.
        dragFrom_ = document_->Layout().Point(anchor).Pos;
        Select(anchor);
    };
    view->Dragged = [this, side](int anchor, QPointF metres, bool onMounts) { Drag(anchor, side, metres, onMounts); };
    view->DragEnded = [this](int anchor, bool cancelled) { EndDrag(anchor, cancelled); };
    view->Hovered = [this, side](std::optional<QPointF> metres) { Hover(side, metres); };
    view->SliceStepped = [this, side](int by) { StepSlice(side, by); };
    view->CrosshairStepped = [this, side](int across, int up) { StepCrosshair(side, across, up); };
}

// Most of the window to the views (ViewShares: all three at one scale as
// far as the room's shape allows); the panel as wide as its figures need.
void TPlanWindow::ShareSpace(QSize size)
{
    // 35 % of the width, but at most 520: a window 1500 wide gives the panel 520 and not 525, one
    // 1200 wide gives it 420 and the views 780.
    const int panel = std::min(520, size.width() * 35 / 100);
    const int views = size.width() - panel;
    // The views' height: the window's less its menus, tool bar and status bar.
    int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    // Size hints and not heights, since the window may not have been laid out yet.
    for (const QToolBar* tools : findChildren<QToolBar*>())
        chrome += tools->sizeHint().height();
    TViewShares shares;
    // The room's shape can be taken into account just with a plan open; otherwise the shares keep
    // their defaults. The height is held at 100 or more, so that a very low window still gives a
    // usable number.
    if (document_)
        shares = ViewShares(document_->Room().Size, QSizeF(views, std::max(size.height() - chrome, 100)));
    const double above = shares.Above, front = shares.Front;
    splitters_[0]->setSizes({views, panel});
    // The full height is used although the bars take part of it: a splitter scales the sizes it is
    // given to the space it has, so just their ratio counts. A share of 0.6 of 950 asks for 570
    // and 380.
    splitters_[1]->setSizes({int(size.height() * above), int(size.height() * (1 - above))});
    splitters_[2]->setSizes({int(views * front), int(views * (1 - front))});
}

// ---- edits ----

bool TPlanWindow::ChangeRoom(const TRoomSettings& settings)
{
    if (!document_ || work_.Busy())
        return false;
    // Checked before anything is pushed, so settings that are refused leave no step on the undo
    // stack.
    if (const std::optional<TRoomProblem> problem = RoomProblem(settings)) {
        Refuse(Text(problem->Key + ": " + problem->Why));
        return false;
    }
    // Confirming the dialog without a change is a success but no step, so the plan does not become
    // modified by it.
    if (settings == document_->Room().Settings)
        return true;
    // Pushing runs the command at once and gives it to the stack, so the room has already changed
    // when this returns.
    undo_->push(new TRoomCommand(*document_, settings));
    return true;
}

// Moves an anchor as one undoable step, for places typed in the table; a drag goes through Drag
// and EndDrag. True means the anchor is now at that place, including when it was there before;
// false means it was refused or cannot be edited now.
bool TPlanWindow::MoveAnchor(int anchor, const TPoint3& grid)
{
    if (!document_ || anchor < 0 || anchor >= document_->Layout().AnchorCount() || work_.Busy())
        return false;
    // The coordinates it moves along must lie in the room; one it keeps may
    // stay outside, where the file had it, until it is moved too.
    const TPoint3 metres = MetresOf(document_->Room(), grid), before = document_->Layout().Point(anchor).Pos;
    for (int c = 0; c < 3; ++c) {
        if (grid[std::size_t(c)] == before[std::size_t(c)])
            continue;
        if (const std::optional<std::string> problem = AxisPlaceProblem(document_->Room(), c, metres[std::size_t(c)])) {
            Refuse(Text(*problem));
            return false;
        }
    }
    // A move to the same place makes no step, so it neither clears Redo nor marks the plan as
    // modified.
    if (before == grid)
        return true;
    undo_->push(new TMoveAnchorCommand(*document_, anchor, grid, "Move " + AnchorLabel(document_->Layout(), anchor)));
    return true;
}

// The text is read into one of two kinds of edit, a place or a name, and the rest follows from
// which one it is. A false result means the layout is unchanged, with the reason in the status bar
// where the text itself was at fault.
bool TPlanWindow::EditCell(int anchor, int column, const QString& text)
{
    if (!document_ || anchor < 0 || anchor >= document_->Layout().AnchorCount() || work_.Busy())
        return false;
    const TOutcome<TAnchorEdit> edit = AnchorEditOfText(document_->Layout(), anchor, column, text.toStdString());
    if (!edit) {
        Refuse(Text(edit.Why()));
        return false;
    }
    // A typed place takes the same path as other moves, with the same check against the room and
    // the same kind of undo step.
    if (const TPoint3* grid = std::get_if<TPoint3>(&edit.Value()))
        return MoveAnchor(anchor, *grid);
    // The same name again keeps its line as it stands.
    TInputPoint renamed = document_->Layout().Point(anchor);
    renamed.Rest = std::get<TInputLineRest>(edit.Value());
    // Compared as names and not as line rests, so a text that gives the present name pushes
    // nothing and the line keeps its form.
    if (PointName(renamed) != document_->Layout().Anchor(anchor).Name)
        undo_->push(new TRenameAnchorCommand(*document_, anchor, renamed.Rest));
    return true;
}

// Appends an anchor at the crosshair, which is where the three slices meet, and selects it. A full
// layout is refused here with a message, since the action itself stays enabled then.
bool TPlanWindow::AddAnchor()
{
    if (!document_ || work_.Busy())
        return false;
    const TLayoutEditor& layout = document_->Layout();
    if (layout.AnchorCount() >= MaxRefPoints) {
        Refuse(QString("A layout holds at most %1 anchors").arg(MaxRefPoints));
        return false;
    }
    // Slices are whole grid indexes, so the new anchor lies exactly on a grid point.
    const TPoint3 grid = {double(slices_[0]), double(slices_[1]), double(slices_[2])};
    const std::string name = NumberedName(layout.Anchors(), layout.AnchorCount());
    undo_->push(TAnchorListCommand::Add(*document_, layout.AnchorCount(), NewPoint(grid, name),
                                         "Add " + Text(name)));
    // The push has already added the anchor, so the count is the new one: with four anchors
    // before, there are five now and index 4 is selected.
    Select(document_->Layout().AnchorCount() - 1);
    return true;
}

// The copy gets a name of its own and goes in right after its original, so the numbers of the
// anchors behind it go up by one.
bool TPlanWindow::DuplicateAnchor(int anchor)
{
    if (!document_ || anchor < 0 || anchor >= document_->Layout().AnchorCount() || work_.Busy())
        return false;
    const TLayoutEditor& layout = document_->Layout();
    if (layout.AnchorCount() >= MaxRefPoints) {
        Refuse(QString("A layout holds at most %1 anchors").arg(MaxRefPoints));
        return false;
    }
    // A step along x, where the room has it, so that the copy can be seen
    // and dragged apart.
    TPoint3 grid = layout.Point(anchor).Pos;
    // The last index is one less than the number of points. With 11 points it is 10: a copy of an
    // anchor at 9 goes to 10, a copy of one at 10 goes back to 9.
    const double lastX = RoomPointsAlong(layout.Room(), 0) - 1;
    grid[0] += grid[0] + 1 <= lastX ? 1 : -1;
    const std::string name = CopyName(layout.Anchors(), anchor);
    undo_->push(TAnchorListCommand::Add(*document_, anchor + 1, NewPoint(grid, name),
                                         "Duplicate " + AnchorLabel(layout, anchor)));
    Select(anchor + 1);
    return true;
}

// Removes the anchor as one undoable step and moves the selection on, so that pressing Delete
// again takes the next one.
bool TPlanWindow::DeleteAnchor(int anchor)
{
    if (!document_ || anchor < 0 || anchor >= document_->Layout().AnchorCount() || work_.Busy())
        return false;
    undo_->push(TAnchorListCommand::Remove(*document_, anchor));
    // The count is the one after removal. Deleting index 3 of five selects 3, the anchor that
    // followed; deleting the last, index 4, selects 3 as well; deleting the only one gives -1,
    // nothing selected.
    Select(std::min(anchor, document_->Layout().AnchorCount() - 1));
    return true;
}

// Runs for each movement of the pointer and changes the document directly, so maps and figures
// follow during the drag while the undo stack stays untouched. EndDrag turns the whole of it into
// one step.
void TPlanWindow::Drag(int anchor, TViewSide side, QPointF metres, bool onMounts)
{
    if (!document_ || anchor != dragAnchor_)
        return;
    const TRoom& room = document_->Room();
    const TViewAxes axes = AxesOf(side);
    const TPoint3 now = document_->Layout().Point(anchor).Pos;
    // Starts from the anchor's present place, so the depth the view does not show keeps its value;
    // the pointer replaces the other two.
    TPoint3 wanted = document_->Layout().Metres(anchor);
    wanted[std::size_t(axes.Across)] = metres.x();
    wanted[std::size_t(axes.Up)] = metres.y();
    TPoint3 grid = now;
    // With Shift, the nearest candidate in all three directions is taken, so the depth can change
    // here as well. Of candidates equally near, the first in the list wins. A room without
    // candidates falls through to the plain grid.
    if (onMounts && !candidates_.empty()) {
        const auto nearest =
            std::min_element(candidates_.begin(), candidates_.end(), [&](const TCandidate& a, const TCandidate& b) {
                return DistanceSquared(a.Metres, wanted) < DistanceSquared(b.Metres, wanted);
            });
        grid = nearest->Grid;
    } else {
        const TPoint3 point = NearestGridPoint(room, wanted);
        // Just the two coordinates of the view's plane are taken over. The depth stays exactly as
        // it was, even where the file put it between grid points or outside the room.
        grid[std::size_t(axes.Across)] = point[std::size_t(axes.Across)];
        grid[std::size_t(axes.Up)] = point[std::size_t(axes.Up)];
    }
    // Pointer movements within one grid step end here, which spares working the figures out again.
    // A refused move leaves the layout as it was, and the next movement tries anew, so its result
    // is dropped.
    if (grid != now)
        (void)document_->Move(anchor, grid);
}

// Ends the drag in one of three ways: no step if the anchor is back where it began, a plain return
// to the start if cancelled, or one undo step from start to end.
void TPlanWindow::EndDrag(int anchor, bool cancelled)
{
    if (!document_ || anchor != dragAnchor_)
        return;
    // Cleared first, so that a late Drag for this anchor is ignored.
    dragAnchor_ = -1;
    const TPoint3 now = document_->Layout().Point(anchor).Pos;
    if (now == dragFrom_)
        return;
    if (cancelled) {
        (void)document_->Move(anchor, dragFrom_);
        return;
    }
    // The anchor is already at its new place; Made takes the old one, so that undo goes back to
    // the start of the drag and not to the last grid point passed.
    undo_->push(
        TMoveAnchorCommand::Made(*document_, anchor, dragFrom_, "Move " + AnchorLabel(document_->Layout(), anchor)));
}

// ---- the look, the slices, the selection ----

void TPlanWindow::SetLook(const TPlanLook& look)
{
    // The menu action, the two combo boxes and the check box are set from this one value,
    // whichever of them the change came from.
    look_ = look;
    // Without a baseline there is nothing to take a difference from, so the wish is dropped before
    // the controls are set.
    if (!baseline_)
        look_.Difference = false;
    rowBox_->setCurrentIndex(look_.Row);
    scaleBox_->setCurrentIndex(look_.Scale.Kind == TScaleKind::Perceptual ? 1 : 0);
    // The action before the box: the box's handler triggers the action when the two differ, and
    // would call SetLook again from inside this one.
    Action(TPlanAction::DifferenceMap)->setChecked(look_.Difference);
    differenceBox_->setChecked(look_.Difference);
    Refresh();
}

// The way in for the crosshair and the slice keys, so callers may step past the edge. With 11
// points along an axis, 12 becomes 10 and -1 becomes 0.
void TPlanWindow::SetSlices(const std::array<int, 3>& slices)
{
    if (!document_)
        return;
    for (int c = 0; c < 3; ++c)
        slices_[std::size_t(c)] = std::clamp(slices[std::size_t(c)], 0, RoomPointsAlong(document_->Room(), c) - 1);
    // The table and the figures do not depend on the slices, so the views and the readout are
    // enough.
    RefreshViews();
}

// Takes two coordinates from the view that was clicked and keeps the third, so that view stays on
// its slice while the others move to the new point.
void TPlanWindow::MoveCrosshair(TViewSide side, QPointF metres)
{
    if (!document_)
        return;
    const TViewAxes axes = AxesOf(side);
    const std::array<int, 3> point = GridPointAt(Shown(), side, metres);
    std::array<int, 3> slices = slices_;
    slices[std::size_t(axes.Across)] = point[std::size_t(axes.Across)];
    slices[std::size_t(axes.Up)] = point[std::size_t(axes.Up)];
    SetSlices(slices);
}

// Steps count grid points in the view's own directions; SetSlices stops them at the room's edge.
void TPlanWindow::StepCrosshair(TViewSide side, int across, int up)
{
    if (!document_)
        return;
    const TViewAxes axes = AxesOf(side);
    std::array<int, 3> slices = slices_;
    slices[std::size_t(axes.Across)] += across;
    slices[std::size_t(axes.Up)] += up;
    SetSlices(slices);
    // Without a pointer the readout gives the crosshair's point, until
    // the pointer moves over a view again.
    Hover(side, View(side)->Scene().Crosshair);
}

// Changes the slice along the view's depth, the one direction that a click in this view leaves
// alone.
void TPlanWindow::StepSlice(TViewSide side, int by)
{
    std::array<int, 3> slices = slices_;
    slices[std::size_t(AxesOf(side).Depth)] += by;
    SetSlices(slices);
}

// The place is kept in metres together with its view, so that RefreshReadout can read it again
// when the plan changes under a still pointer. No value, or no plan, empties the readout.
void TPlanWindow::Hover(TViewSide side, std::optional<QPointF> metres)
{
    hovered_ = metres ? std::optional<THovered>({side, *metres}) : std::nullopt;
    RefreshReadout();
}

// What lies under a still cursor changes with an undo, an Escape or an
// edit in the table, so the readout follows every refresh.
void TPlanWindow::RefreshReadout()
{
    if (!document_ || !hovered_) {
        statusLine_->SetReadout(QString());
        return;
    }
    const TViewSide side = hovered_->Side;
    const QPointF metres = hovered_->Metres;
    QString text = Readout(Shown(), side, metres);
    // What lies under the cursor comes first, so that it stays when the
    // line is cut: an anchor (whose name the view may have had no room
    // for), or a candidate of the overlay with the goal if an anchor were
    // added there.
    const TRoomView* view = View(side);
    // Markers and spots are hit by their distance on the screen, so the place is first turned into
    // pixels of this view as it is zoomed now.
    const QPointF pixel = view->Frame().ToPixel(metres);
    const int spot = SpotAt(view->Frame(), view->Scene(), pixel);
    // An anchor is looked for before a candidate, so it wins where the two overlap.
    if (const int marker = MarkerAt(view->Frame(), view->Scene(), pixel); marker >= 0) {
        const TViewMarker& m = view->Scene().Anchors[std::size_t(marker)];
        const QString numbered = QStringLiteral("anchor ") + m.Number;
        // A name that merely repeats the number is left out: anchor 3 named "3" or "anchor 3"
        // reads "anchor 3", while one named "door" reads "anchor 3: door".
        const bool nameSaysNoMore = m.Name.isEmpty() || m.Name == m.Number || m.Name == numbered;
        // The strings go in with one arg call, which replaces them in a single pass, so a %1 typed
        // into an anchor's name stays as it is.
        text = QString("%1%2   %3").arg(numbered, nameSaysNoMore ? QString() : ": " + m.Name, text);
    } else if (spot >= 0 && overlay_) {
        // The spot holds an index into the overlay's candidates, and the scores are in the same
        // order, so one index serves both.
        const std::size_t c = std::size_t(view->Scene().Spots[std::size_t(spot)].Candidate);
        const TGoal& goal = document_->Room().Goal;
        text = QString("with an anchor at %1: %2 %3   %4")
                   .arg(Text(PositionMetresText(overlay_->Candidates[c].Metres)),
                        Text(GoalText(goal.Row, goal.Measure, goal.Threshold)), Text(ScoreText(overlay_->Scores[c])),
                        text);
    }
    statusLine_->SetReadout(text);
}

// An index outside the layout means no selection, so callers may pass -1. The value is set before
// the table is, so that the table's selection signal finds it already in place and does not come
// back here.
void TPlanWindow::Select(int anchor)
{
    if (!document_)
        return;
    selected_ = anchor >= 0 && anchor < document_->Layout().AnchorCount() ? anchor : -1;
    ShowSelectedRow();
    RefreshViews();
    RefreshActions();
}

// Brings the table in line with selected_, and does nothing where it is so already.
void TPlanWindow::ShowSelectedRow()
{
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    const int shown = rows.isEmpty() ? -1 : rows.front().row();
    if (shown == selected_)
        return;
    if (selected_ >= 0)
        table_->selectRow(selected_);
    else
        table_->clearSelection();
}

// Holds pointers into the document, the baseline and the overlay and no copies, so it is made anew
// for each use and must not be kept across an edit.
TPlanShown TPlanWindow::Shown() const
{
    TPlanShown shown;
    shown.Layout = document_ ? &document_->Layout() : nullptr;
    shown.Slice = slices_;
    shown.Look = look_;
    shown.Baseline = baseline_.get();
    // An overlay worked out earlier can be at hand while it is not wanted; it is then left out of
    // the picture but not thrown away.
    shown.Overlay = overlayWanted_ && overlay_ ? &*overlay_ : nullptr;
    shown.Selected = selected_;
    shown.Weakest = weakest_;
    return shown;
}

// ---- following changes ----

void TPlanWindow::LayoutChanged(bool valuesChanged)
{
    // What was worked out for the layout before holds no more; a name
    // changes none of it.
    if (valuesChanged) {
        // An answer (Improve, Weakest anchor …) spoke of the layout before
        // the edit; the overlay may then say where to add again.
        if (answerStands_)
            ClearNote();
        // The weakest anchor is held as an index and without_ belongs to the same answer, so both
        // go with the layout they were worked out for.
        weakest_ = -1;
        without_.clear();
        overlay_.reset();
        // A running overlay was started for the old layout, so it is stopped before the timer is
        // set for the new one. During a drag each move restarts the timer, and the work begins
        // when the anchor rests.
        overlayWork_.Cancel();
        if (overlayWanted_)
            overlayTimer_.start();
    }
    // Undoing an added anchor can leave the selection pointing past the end of the list.
    if (selected_ >= document_->Layout().AnchorCount())
        selected_ = -1;
    // A refusal is answered by the edit that was made after it.
    if (!note_->styleSheet().isEmpty())
        ClearNote();
    Refresh();
}

// The region, mounts or goal changed: what was worked out for the room
// before goes.
void TPlanWindow::RoomChanged()
{
    const TRoom& room = document_->Room();
    // Drag snaps to this list, so it is made anew as soon as the mounts can have changed.
    candidates_ = MountCandidates(room);
    // Figures over different regions cover different grid points and cannot be compared, so the
    // baseline goes when its region is not the room's. A change of mounts or goal alone keeps it.
    if (baseline_ && !(baseline_->Region() == room.Region)) {
        ClearBaseline();
        // After the baseline is cleared, so that this text is the one left standing. Being neither
        // an answer nor styled, it also survives a LayoutChanged that runs next.
        Note(QStringLiteral("The region changed: the baseline was let go"));
    } else if (const std::optional<std::string> note = MountsNote(room)) {
        Note(Text("Room: " + *note));
    }
    // Set directly and not through SetLook, which would redraw the window in the middle of the
    // change.
    look_.Row = room.Goal.Row;
    rowBox_->setCurrentIndex(look_.Row);
    // A slice the region no longer holds goes to its middle.
    const std::array<int, 3> middle = MiddleSlices(room);
    for (int c = 0; c < 3; ++c)
        if (slices_[std::size_t(c)] < room.Region.Low(c) || slices_[std::size_t(c)] > room.Region.High(c))
            slices_[std::size_t(c)] = middle[std::size_t(c)];
}

// Brings the whole window in line with the document, the look and the selection. It changes
// nothing in the plan, so it can be called after any change, also without a plan, when the table
// and the figures are emptied.
void TPlanWindow::Refresh()
{
    RefreshViews();
    if (document_) {
        refreshingTable_ = true;  // a new row count clears the selection, not the choice
        model_->Show(&document_->Layout(), weakest_, without_, withoutTip_);
        refreshingTable_ = false;
        // With the guard down again, the row that the refill may have cleared is selected anew
        // from selected_.
        ShowSelectedRow();
        figures_->Show(document_->Room().Goal, document_->Figures(), baseline_ ? &baseline_->Figures() : nullptr);
        scaleBar_->Show(ShownScale(Shown()), ScaleCaption(Shown()));
    } else {
        model_->Show(nullptr);
        figures_->Clear();
    }
    RefreshTitle();
    RefreshActions();
}

// The lighter refresh, for changes of slice or selection. The scenes are set before the readout,
// which looks for markers and spots in them.
void TPlanWindow::RefreshViews()
{
    if (!document_)
        return;
    const TPlanShown shown = Shown();
    for (TRoomView* view : views_)
        view->SetScene(SceneOf(shown, view->Side()));
    RefreshReadout();
}

void TPlanWindow::RefreshTitle()
{
    if (!document_) {
        setWindowTitle(QStringLiteral("axismap-plan"));
        setWindowModified(false);
        return;
    }
    // Qt shows the [*] as an asterisk while the window is modified and leaves it out otherwise.
    setWindowTitle(FolderName(document_->Folder()) + QStringLiteral("[*] — axismap-plan"));
    // Modified means away from the stack's clean state, so undoing back to it takes the mark off
    // again.
    setWindowModified(!undo_->isClean());
}

// Works out afresh what can be used now, from whether a plan is open, whether work runs, the
// number of anchors, the selection and the baseline. It is to be called whenever one of these
// changes, since nothing here is remembered.
void TPlanWindow::RefreshActions()
{
    const bool open = document_ != nullptr;
    const bool idle = !work_.Busy();
    const bool editable = open && idle;
    const int anchors = open ? document_->Layout().AnchorCount() : 0;
    auto enable = [this](TPlanAction a, bool on) {
        if (Action(a) != nullptr)
            Action(a)->setEnabled(on);
    };
    enable(TPlanAction::NewPlan, idle);
    enable(TPlanAction::Open, idle);
    enable(TPlanAction::Save, open);
    enable(TPlanAction::SaveAs, editable);
    enable(TPlanAction::ViewResults, editable);
    enable(TPlanAction::WriteResults, editable);
    enable(TPlanAction::ExportPicture, open);
    enable(TPlanAction::Undo, editable && undo_->canUndo());
    enable(TPlanAction::Redo, editable && undo_->canRedo());
    // At the most anchors a layout holds, Add and Duplicate stay at hand
    // and say why they add nothing.
    enable(TPlanAction::AddAnchor, editable);
    enable(TPlanAction::DuplicateAnchor, editable && selected_ >= 0);
    enable(TPlanAction::DeleteAnchor, editable && selected_ >= 0);
    enable(TPlanAction::FitViews, open);
    enable(TPlanAction::DifferenceMap, open && baseline_ != nullptr);
    enable(TPlanAction::KeepBaseline, open);
    enable(TPlanAction::BaselineFromPlan, editable);
    enable(TPlanAction::ClearBaseline, open && baseline_ != nullptr);
    enable(TPlanAction::WhereToAdd, open);
    enable(TPlanAction::AddBest, editable && anchors < MaxRefPoints);
    enable(TPlanAction::Improve, editable && anchors > 0);
    enable(TPlanAction::Weakest, editable && anchors > 0);
    // The overlay's work counts here but not in idle: it can be cancelled, yet it does not keep
    // the plan from being edited.
    enable(TPlanAction::CancelWork, !idle || overlayWork_.Busy());
    enable(TPlanAction::CopyAnchors, open && anchors > 0);
    enable(TPlanAction::PasteAnchors, editable && anchors < MaxRefPoints);
    enable(TPlanAction::CopyFigures, open);
    enable(TPlanAction::Room, editable);
    if (differenceBox_ != nullptr)
        differenceBox_->setEnabled(open && baseline_ != nullptr);
    // The table and the views change anchors without an action, so they are locked along with the
    // actions while work runs.
    model_->SetEditable(editable);
    for (TRoomView* view : views_)
        view->AllowDrag(editable);
}

// For whoever mounts them, or a spreadsheet: the list goes to the
// clipboard.
void TPlanWindow::CopyAnchors()
{
    if (!document_ || document_->Layout().AnchorCount() == 0)
        return;
    // Read from the layout as it is now, so edits that have not been saved are included.
    QGuiApplication::clipboard()->setText(QString::fromStdString(AnchorListText(document_->Layout())));
    Note(QString("Copied the %1 anchors' names and places in metres, a line each with tabs between")
             .arg(document_->Layout().AnchorCount()));
}

void TPlanWindow::CopyFigures()
{
    if (!document_)
        return;
    // The baseline's figures are passed along just when there is one, and the note below tells
    // which of the two was copied.
    QGuiApplication::clipboard()->setText(FiguresListText(
        document_->Room().Goal, document_->Figures(), baseline_ ? &baseline_->Figures() : nullptr));
    Note(baseline_ ? QStringLiteral("Copied the figures and the baseline's, a line for each axis with tabs between")
                   : QStringLiteral("Copied the figures, a line for each axis with tabs between"));
}

// A survey's measured places, a spreadsheet's columns, another plan's
// anchors copied: appended after the last.
bool TPlanWindow::PasteAnchors()
{
    if (!document_ || work_.Busy())
        return false;
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // The text is taken as a whole or refused as a whole, so a line that cannot be read leaves the
    // layout without half a list.
    const TOutcome<std::vector<TNamedAnchor>> pasted = AnchorsOfListText(document_->Layout(), text);
    if (!pasted) {
        Refuse("Nothing pasted: " + Text(pasted.Why()));
        return false;
    }
    // Taken before the push, when the count is also the index of the first new anchor. Pasting
    // three after four selects index 4 and reports numbers 5 to 7.
    const int first = document_->Layout().AnchorCount();
    const int count = int(pasted.Value().size());
    const QString what = count == 1 ? QStringLiteral("Paste 1 anchor") : QString("Paste %1 anchors").arg(count);
    // One push for the whole list, so a single undo takes all the pasted anchors away again.
    undo_->push(AppendAnchorsCommand(*document_, pasted.Value(), what));
    Select(first);
    // An answer, so that Where to add, worked out anew, does not hide it.
    Answer(count == 1 ? QString("Pasted 1 anchor, number %1").arg(first + 1)
                      : QString("Pasted %1 anchors, numbers %2 to %3").arg(count).arg(first + 1).arg(first + count));
    return true;
}

// The status bar's note shows `text` in `style` for a while; what the note
// before it said of itself goes with it.
void TPlanWindow::ShowNote(const QString& text, const QString& style)
{
    // These three describe the text that is being replaced. A caller that wants one of them true
    // therefore sets it after this call, as Answer does.
    answerStands_ = false;
    noteOfSaved_ = false;
    overlayProgressShown_ = false;
    note_->setStyleSheet(style);
    note_->setToolTip(QString());
    note_->setText(text);
    // A new text starts the full time again; an empty one has nothing left to expire.
    if (text.isEmpty())
        noteTimer_.stop();
    else
        noteTimer_.start(NoteMs);
}

void TPlanWindow::Note(const QString& text) { ShowNote(text, QString()); }

// An empty note also resets the style, the tool tip and the flags, so nothing of the last message
// lingers.
void TPlanWindow::ClearNote() { ShowNote(QString(), QString()); }

// For results the user asked for: it stays until another note replaces it or the layout's values
// change, and holds back the overlay's progress meanwhile.
void TPlanWindow::Answer(const QString& text)
{
    Note(text);
    noteTimer_.stop();
    // After Note, which resets the flag.
    answerStands_ = true;
}

// The colour is also what marks a note as a refusal: LayoutChanged takes any style on the label as
// one and clears it after the next edit.
void TPlanWindow::Refuse(const QString& why) { ShowNote(why, QStringLiteral("color: #c01010")); }

// ---- closing ----

void TPlanWindow::closeEvent(QCloseEvent* event)
{
    // Asked before anything is stopped, so that a user who decides to stay finds the work still
    // running.
    if (!AskToLetGo()) {
        event->ignore();
        return;
    }
    work_.Cancel();
    overlayWork_.Cancel();
    // Stored for the constructor, which restores it at the next start.
    KeepWindowGeometry(*this, PlanSettingsName());
    event->accept();
}

// Needs a QApplication that already exists. The window lives on this function's stack until the
// event loop ends, and the signal handler, declared after it, goes before it, so its callback does
// not outlive the window it closes.
int RunPlanWindow(const QString& folder)
{
    TPlanWindow window(folder);
    // Ctrl+C in the terminal closes it as the user would, asking first.
    const TCloseOnSignals closeOnSignals([&window] { window.close(); });
    window.show();
    return QApplication::exec();
}
