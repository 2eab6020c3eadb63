#include "plan_window/plan_window.h"

#include "app/command_line.h"
#include "app/run_report.h"
#include "app/version.h"
#include "core/work_state.h"
#include "output/pixel_surface.h"
#include "plan/mounts.h"
#include "plan/layout.h"
#include "plan/new_plan_folder.h"
#include "plan/plan_folder.h"
#include "plan/robust.h"
#include "plan/room_file.h"
#include "plan/suggest.h"
#include "plan_window/anchor_table.h"
#include "plan_window/edit_commands.h"
#include "plan_window/recent_plans.h"
#include "plan_window/room_dialog.h"
#include "plan_window/save_as_dialog.h"
#include "render/picture_files.h"
#include "render/plan_picture.h"
#include "widgets/dropped_folder.h"
#include "widgets/viewer_instance.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int NoteMs = 10000;
constexpr int DiskQuietMs = 250;  // the folder quiet this long before its files are looked at
constexpr int OverlayQuietMs = 300;  // the layout unchanged this long before the overlay is worked out
constexpr QSize PreferredSize(1500, 950);

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString FolderName(const QString& folder)
{
    const QString name = QDir(folder).dirName();
    return name.isEmpty() ? folder : name;
}

class TSilentStatus final : public StatusSink {
public:
    void SetText(const std::string&) override {}
};

double DistanceSquared(const TPoint3& a, const TPoint3& b)
{
    double sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += (a[std::size_t(c)] - b[std::size_t(c)]) * (a[std::size_t(c)] - b[std::size_t(c)]);
    return sum;
}

QString ScoreChange(const TGoal& goal, const TFigures& before, const TFigures& after)
{
    return QString("%1 %2 → %3")
        .arg(Text(GoalText(goal.Row, goal.Measure, goal.Threshold)), Text(ScoreText(ScoreOf(before, goal.Measure))),
             Text(ScoreText(ScoreOf(after, goal.Measure))));
}

}  // namespace

TPlanWindow::TPlanWindow(const QString& folder)
{
    undo_ = new QUndoStack(this);
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { RefreshTitle(); });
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
    overlayTimer_.setSingleShot(true);
    overlayTimer_.setInterval(OverlayQuietMs);
    connect(&overlayTimer_, &QTimer::timeout, this, [this] { StartOverlay(); });
    diskTimer_.setSingleShot(true);
    diskTimer_.setInterval(DiskQuietMs);
    connect(&diskTimer_, &QTimer::timeout, this, [this] { FilesChangedOnDisk(); });
    connect(&folderWatcher_, &QFileSystemWatcher::directoryChanged, this, [this] { diskTimer_.start(); });
    connect(&folderWatcher_, &QFileSystemWatcher::fileChanged, this, [this] { diskTimer_.start(); });
    noteTimer_.setSingleShot(true);
    connect(&noteTimer_, &QTimer::timeout, this, [this] { note_->clear(); });
    overlayWork_.Progressed = [this](double done) {
        if (!work_.Busy() && !answerStands_)
            note_->setText(QString("Working out where to add… %1 %").arg(int(done * 100)));
    };
    QSize size = PreferredSize;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.95);
    resize(size);
    ShareSpace(size);
    setAcceptDrops(true);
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
    work_.Ended = nullptr;
    overlayWork_.Ended = nullptr;
    work_.Cancel();
    overlayWork_.Cancel();
    if (document_)
        document_->Changed = nullptr;
}

// ---- building ----

QAction* TPlanWindow::MakeAction(TPlanAction which, const QString& text, const QKeySequence& keys,
                                 std::function<void()> handler)
{
    auto* action = new QAction(text, this);
    if (!keys.isEmpty())
        action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    actions_[std::size_t(which)] = action;
    return action;
}

void TPlanWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(MakeAction(TPlanAction::NewPlan, QStringLiteral("&New plan…"), QKeySequence::New,
                               [this] { NewPlan(); }));
    file->addAction(MakeAction(TPlanAction::Open, QStringLiteral("&Open folder…"), QKeySequence::Open, [this] {
        const QString folder = AskFolder
                                   ? AskFolder()
                                   : QFileDialog::getExistingDirectory(this, QStringLiteral("Open a plan's folder"),
                                                                       document_ ? document_->Folder() : QString());
        if (!folder.isEmpty())
            OpenFolder(QDir(folder).absolutePath());
    }));
    recentMenu_ = file->addMenu(QStringLiteral("Open &recent"));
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
        if (const std::string problem = PictureFormatProblem(name.toStdString()); !problem.empty())
            return Refuse(Text(problem));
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
        MakeAction(TPlanAction::Undo, QStringLiteral("&Undo"), QKeySequence::Undo, [this] { undo_->undo(); });
    QAction* redo = MakeAction(TPlanAction::Redo, QStringLiteral("&Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                               [this] { undo_->redo(); });
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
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

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(MakeAction(TPlanAction::FitViews, QStringLiteral("&Fit the room"),
                               QKeySequence(QStringLiteral("Ctrl+0")), [this] {
        for (TRoomView* v : views_)
            v->FitRoom();
    }));
    QAction* difference = MakeAction(TPlanAction::DifferenceMap, QStringLiteral("&Difference from the baseline"),
                                     QKeySequence(QStringLiteral("Ctrl+Shift+D")), [this] {
        TPlanLook look = look_;
        look.Difference = Action(TPlanAction::DifferenceMap)->isChecked();
        SetLook(look);
    });
    difference->setCheckable(true);
    view->addAction(difference);

    QMenu* plan = menuBar()->addMenu(QStringLiteral("&Plan"));
    plan->addAction(MakeAction(TPlanAction::KeepBaseline, QStringLiteral("&Keep as baseline"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+B")), [this] { KeepBaseline(); }));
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
    plan->addAction(MakeAction(TPlanAction::Improve, QStringLiteral("&Improve layout"),
                               QKeySequence(QStringLiteral("Ctrl+I")), [this] { ImproveLayout(); }));
    plan->addAction(MakeAction(TPlanAction::Weakest, QStringLiteral("Wea&kest anchor"),
                               QKeySequence(QStringLiteral("Ctrl+K")), [this] { FindWeakestAnchor(); }));
    plan->addSeparator();
    plan->addAction(MakeAction(TPlanAction::Room, QStringLiteral("&Room…"), {}, [this] {
        if (!document_)
            return;
        const std::optional<TRoomSettings> settings =
            AskRoom ? AskRoom() : AskRoomSettings(this, document_->Room());
        if (settings)
            ChangeRoom(*settings);
    }));
    Action(TPlanAction::Room)->setToolTip(
        QStringLiteral("The region where positions are wanted, where anchors may be mounted, the goal"));
    BuildHelpMenu();

    QToolBar* tools = addToolBar(QStringLiteral("Plan"));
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
    for (QAction* action : actions_)
        if (action != nullptr && !action->shortcut().isEmpty())
            action->setToolTip(action->text().remove('&').remove(QStringLiteral("…")) + " (" +
                               action->shortcut().toString(QKeySequence::NativeText) + ")");
}

void TPlanWindow::BuildHelpMenu()
{
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(MakeAction(TPlanAction::KeysHelp, QStringLiteral("&Keys and mouse"), QKeySequence(Qt::Key_F1),
                               [this] { Help(QStringLiteral("Keys and mouse"), KeysAndMouseText()); }));
    help->addAction(MakeAction(TPlanAction::About, QStringLiteral("&About axismap-plan"), {}, [this] {
        Help(QStringLiteral("About axismap-plan"),
             QString("<p><b>axismap-plan %1</b></p>"
                     "<p>Plans where to put anchors in a room: every edit of the layout shows its effect on the "
                     "maps and the figures at once.</p>"
                     "<p>Every figure is the axis error that axismap-run computes at the grid points of the "
                     "room's region: a figure of the layout's geometry, not a full error model.</p>"
                     "<p>The manual: <tt>man axismap-plan</tt>.</p>")
                 .arg(QString::fromLatin1(AxismapVersion)));
    }));
}

QString TPlanWindow::KeysAndMouseText() const
{
    auto row = [](const QString& keys, const QString& what) {
        return QString("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>").arg(keys.toHtmlEscaped(), what.toHtmlEscaped());
    };
    QString text = QStringLiteral("<table>");
    for (QAction* menu : menuBar()->actions()) {
        if (menu->menu() == nullptr)
            continue;
        text += QString("<tr><td colspan=2><br><i>%1</i></td></tr>").arg(menu->text().remove('&'));
        for (QAction* action : menu->menu()->actions()) {
            QStringList keys;
            for (const QKeySequence& sequence : action->shortcuts())
                keys << sequence.toString(QKeySequence::NativeText);
            if (!keys.isEmpty())
                text += row(keys.join(QStringLiteral(", ")), action->iconText());
        }
    }
    text += QStringLiteral("<tr><td colspan=2><br><i>In the views</i></td></tr>");
    text += row(QStringLiteral("Click, drag"), QStringLiteral("Set the crosshair; the other views follow it"));
    text += row(QStringLiteral("Drag an anchor"), QStringLiteral("Move it in the view's plane, its depth kept"));
    text += row(QStringLiteral("Shift while dragging"), QStringLiteral("Keep it to the room's mount candidates"));
    text += row(QStringLiteral("Escape while dragging"), QStringLiteral("Put it back where it was"));
    text += row(QStringLiteral("Wheel"), QStringLiteral("Zoom about the cursor"));
    text += row(QStringLiteral("Middle button drag"), QStringLiteral("Pan"));
    text += row(QStringLiteral("Page Up, Page Down"), QStringLiteral("The view's own slice, a step up or down"));
    text += QStringLiteral("<tr><td colspan=2><br><i>In the anchors' table</i></td></tr>");
    text += row(QStringLiteral("Double click a cell, F2"), QStringLiteral("Edit the anchor's name or place in metres"));
    return text + QStringLiteral("</table>");
}

void TPlanWindow::Help(const QString& title, const QString& text)
{
    if (ShowHelp)
        return ShowHelp(title, text);
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Close, this);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

QWidget* TPlanWindow::BuildStartPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    startText_ = new QLabel(page);
    startText_->setWordWrap(true);
    startText_->setAlignment(Qt::AlignCenter);
    startText_->setTextFormat(Qt::PlainText);
    auto* buttons = new QHBoxLayout;
    auto* newPlan = new QPushButton(QStringLiteral("New plan…"), page);
    auto* open = new QPushButton(QStringLiteral("Open folder…"), page);
    connect(newPlan, &QPushButton::clicked, this, [this] { NewPlan(); });
    connect(open, &QPushButton::clicked, this, [this] { Action(TPlanAction::Open)->trigger(); });
    buttons->addStretch();
    buttons->addWidget(newPlan);
    buttons->addWidget(open);
    buttons->addStretch();
    startRecent_ = new QWidget(page);
    new QVBoxLayout(startRecent_);
    layout->addStretch();
    layout->addWidget(startText_);
    layout->addLayout(buttons);
    layout->addSpacing(16);
    layout->addWidget(startRecent_, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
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
    for (const QString& folder : RecentPlans())
        if (QFileInfo::exists(QDir(folder).filePath(RoomFileName)))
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

QWidget* TPlanWindow::BuildPlanPage()
{
    for (TViewSide side : ViewSides) {
        views_[std::size_t(side)] = new TRoomView(side, this);
        ConnectView(views_[std::size_t(side)]);
    }
    // As drawings are laid out: the side view right of the front view, the
    // view from above over the front view.
    auto* low = new QSplitter(Qt::Horizontal);
    low->addWidget(View(TViewSide::Front));
    low->addWidget(View(TViewSide::Side));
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
    page->setStretchFactor(0, 1);
    page->setStretchFactor(1, 0);
    splitters_ = {page, views, low};
    return page;
}

QWidget* TPlanWindow::BuildSidePanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    auto* look = new QHBoxLayout;
    rowBox_ = new QComboBox(panel);
    for (int row = 0; row < MapRowCount; ++row) {
        // "XY: larger of X and Y"; a single axis is its own name.
        const TMapRowInfo& info = MapRowInfo(row);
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
    connect(rowBox_, &QComboBox::activated, this, [this](int row) {
        TPlanLook next = look_;
        next.Row = row;
        SetLook(next);
    });
    connect(scaleBox_, &QComboBox::activated, this, [this](int scale) {
        TPlanLook next = look_;
        next.Scale =
            scale == 0 ? MapRampScale() : PerceptualScale(document_ ? document_->Layout().Input().ErrorScale : 0.02);
        SetLook(next);
    });
    connect(difference, &QCheckBox::toggled, this, [this](bool on) {
        if (Action(TPlanAction::DifferenceMap)->isChecked() != on)
            Action(TPlanAction::DifferenceMap)->trigger();
    });
    scaleBar_ = new TScaleBar(panel);
    figures_ = new TFiguresPanel(panel);
    model_ = new TAnchorTableModel(this);
    model_->Edited = [this](int anchor, int column, const QString& text) { return EditCell(anchor, column, text); };
    table_ = new QTableView(panel);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->setAccessibleName(QStringLiteral("Anchors"));
    // The row selected, not the current one: a table that takes the focus
    // makes its first row current without selecting it, and Delete must
    // not take an anchor nobody chose.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (refreshingTable_)
            return;
        const QModelIndexList rows = table_->selectionModel()->selectedRows();
        if (const int row = rows.isEmpty() ? -1 : rows.front().row(); row != selected_)
            Select(row);
    });
    auto* buttons = new QHBoxLayout;
    for (TPlanAction a : {TPlanAction::AddAnchor, TPlanAction::DuplicateAnchor, TPlanAction::DeleteAnchor}) {
        auto* button = new QPushButton(panel);
        static const char* const words[] = {"Add", "Duplicate", "Delete"};
        button->setText(words[int(a) - int(TPlanAction::AddAnchor)]);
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
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    differenceBox_ = difference;
    return panel;
}

void TPlanWindow::BuildStatusBar()
{
    readout_ = new QLabel(this);
    readout_->setTextFormat(Qt::PlainText);
    note_ = new QLabel(this);
    note_->setTextFormat(Qt::PlainText);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setMinimumWidth(260);
    note_->setMaximumWidth(640);
    progress_->hide();
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] { CancelWork(); });
    readout_->setMinimumWidth(200);
    statusBar()->addWidget(readout_, 1);
    statusBar()->addPermanentWidget(note_);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
}

void TPlanWindow::ConnectView(TRoomView* view)
{
    const TViewSide side = view->Side();
    view->CrosshairMoved = [this, side](QPointF metres) { MoveCrosshair(side, metres); };
    view->DragStarted = [this](int anchor) {
        dragAnchor_ = anchor;
        dragFrom_ = document_->Layout().Point(anchor).Pos;
        Select(anchor);
    };
    view->Dragged = [this, side](int anchor, QPointF metres, bool onMounts) { Drag(anchor, side, metres, onMounts); };
    view->DragEnded = [this](int anchor, bool cancelled) { EndDrag(anchor, cancelled); };
    view->Hovered = [this, side](std::optional<QPointF> metres) { Hover(side, metres); };
    view->SliceStepped = [this, side](int by) { StepSlice(side, by); };
}

// Most of the window to the views (ViewShares: all three at one scale as
// far as the room's shape allows); the panel as wide as its figures need.
void TPlanWindow::ShareSpace(QSize size)
{
    const int panel = std::min(520, size.width() * 35 / 100);
    const int views = size.width() - panel;
    // The views' height: the window's less its menus, tool bar and status bar.
    int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    for (const QToolBar* tools : findChildren<QToolBar*>())
        chrome += tools->sizeHint().height();
    TViewShares shares;
    if (document_)
        shares = ViewShares(document_->Room().Size, QSizeF(views, std::max(size.height() - chrome, 100)));
    const double above = shares.Above, front = shares.Front;
    splitters_[0]->setSizes({views, panel});
    splitters_[1]->setSizes({int(size.height() * above), int(size.height() * (1 - above))});
    splitters_[2]->setSizes({int(views * front), int(views * (1 - front))});
}

// ---- opening and the files ----

bool TPlanWindow::OpenFolder(const QString& folder) { return OpenPlan(folder, false); }

bool TPlanWindow::OpenPlan(const QString& folder, bool again)
{
    if (!AskToLetGo())
        return false;
    TOutcome<std::unique_ptr<TPlanDocument>> loaded = TPlanDocument::Load(folder);
    if (!loaded) {
        ShowOpenProblem(folder, Text(loaded.Why()));
        return false;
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
    document_ = std::move(loaded).Value();
    document_->Changed = [this](bool valuesChanged) { LayoutChanged(valuesChanged); };
    document_->RoomChanged = [this] { RoomChanged(); };
    // The run of Write results works in the plan's folder, as the main
    // window does in its own.
    QDir::setCurrent(folder);
    const TRoom& room = document_->Room();
    overlay_.reset();
    weakest_ = -1;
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
        RememberRecentPlan(folder);
    return true;
}

void TPlanWindow::ShowOpenProblem(const QString& folder, const QString& why)
{
    openProblem_ = why;
    if (document_)
        return Refuse(openProblem_);
    unopenedFolder_ = QDir(folder).absolutePath();
    const bool empty = !QFileInfo::exists(QDir(folder).filePath(RoomFileName)) &&
                       !QFileInfo::exists(QDir(folder).filePath("Input.txt"));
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

// The first thing worth saying about the files just opened.
void TPlanWindow::NoteSlipsInTheFiles()
{
    const TRoom& room = document_->Room();
    const TInput& input = document_->Layout().Input();
    if (const std::optional<std::string> note = GridCoverageNote(room, input))
        Note(Text(*note) + "; Save writes that");
    else if (const std::optional<std::string> scale = ErrorScaleNote(input.ErrorScale))
        Note(Text(*scale));
    else if (const std::optional<std::string> outside = AnchorsOutsideShortNote(room, input))
        Note(Text("Input.txt: " + *outside + ": see the anchors table"));
    else if (const std::optional<std::string> mounts = MountsNote(room))
        Note(Text("Room.toml: " + *mounts));
    else if (document_->InputMissing())
        Note(QStringLiteral("No Input.txt yet: Save writes one"));
}

void TPlanWindow::WatchFolder()
{
    if (!folderWatcher_.files().isEmpty())
        folderWatcher_.removePaths(folderWatcher_.files());
    if (!folderWatcher_.directories().isEmpty())
        folderWatcher_.removePaths(folderWatcher_.directories());
    if (!document_)
        return;
    // The folder sees a file replaced or made; the files, one written in
    // place.
    folderWatcher_.addPath(document_->Folder());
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
    if (!gone.isEmpty()) {
        // The window's plan is all that is left of it: kept, not emptied.
        Answer(QString("%1 removed from the folder by another program: Save writes the plan again")
                   .arg(gone.join(QStringLiteral(" and "))));
        return;
    }
    if (undo_->isClean() && !work_.Busy()) {
        // Nothing to lose: the plan as it is now on disk, seen as it was.
        const bool hadBaseline = baseline_ != nullptr;
        if (!OpenPlan(document_->Folder(), true))
            return;  // why is in the status bar; the plan stays as it was
        diskNoted_ = document_->DiskState();
        Answer(QString("%1 changed on disk: the window shows it as it is now%2")
                   .arg(files, hadBaseline && !baseline_ ? QStringLiteral("; its region changed, so the baseline was "
                                                                          "let go")
                                                         : QString()));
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
    const QMessageBox::StandardButton button = QMessageBox::warning(
        this, QStringLiteral("axismap-plan"),
        QString("%1 in %2 changed on disk since the window read or saved it, by another program. "
                "Save the plan as the window has it all the same?")
            .arg(changed.join(QStringLiteral(" and ")), document_->Folder()),
        QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    return button == QMessageBox::Save;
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
    RememberRecentPlan(folder);
    QString note = saved.Value();
    if (QFileInfo::exists(QDir(folder).filePath("X000.txt")))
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
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            there << QString::fromLatin1(name);
    if (there.isEmpty())
        return true;
    if (AskReplacePlan)
        return AskReplacePlan(folder);
    const QMessageBox::StandardButton button = QMessageBox::warning(
        this, QStringLiteral("axismap-plan"),
        QString("%1 already holds %2. Replace them with this plan?").arg(folder, there.join(QStringLiteral(" and "))),
        QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    return button == QMessageBox::Save;
}

void TPlanWindow::Saved(const QString& note)
{
    undo_->setClean();
    diskNoted_.reset();
    Note(note);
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
    if (!document_ && !QFileInfo::exists(QDir(asked).filePath(RoomFileName)))
        suggested = asked;
    std::optional<TNewPlanAnswer> answer = AskNewPlan ? AskNewPlan(suggested) : ::AskNewPlan(this, suggested);
    if (!answer)
        return;
    // An Input.txt without its room gets the room, its anchors kept.
    const QString folder = QDir(answer->Folder).absolutePath();
    if (const TOutcome<TCreatedPlan> created = CreatePlanFolder(folder.toStdString(), answer->Size, answer->Step);
        !created)
        return Refuse(Text(created.Why()));
    OpenFolder(folder);
}

// The plans opened or saved last; one no longer there is shown, not offered.
void TPlanWindow::FillRecentMenu()
{
    recentMenu_->clear();
    const QStringList recent = RecentPlans();
    if (recent.isEmpty())
        recentMenu_->addAction(QStringLiteral("No plan opened yet"))->setEnabled(false);
    for (int n = 0; n < recent.size(); ++n) {
        const QString& folder = recent[n];
        const bool there = QFileInfo::exists(QDir(folder).filePath(RoomFileName));
        QString text = QString("&%1 %2").arg(n + 1).arg(QString(folder).replace('&', QStringLiteral("&&")));
        if (!there)
            text += QStringLiteral(" (no plan there now)");
        QAction* open = recentMenu_->addAction(text, this, [this, folder] { OpenFolder(folder); });
        open->setEnabled(there && !work_.Busy());
    }
    recentMenu_->addSeparator();
    recentMenu_->addAction(QStringLiteral("&Clear the list"), this, [] { ForgetRecentPlans(); })
        ->setEnabled(!recent.isEmpty());
}

// ---- edits ----

bool TPlanWindow::ChangeRoom(const TRoomSettings& settings)
{
    if (!document_ || work_.Busy())
        return false;
    if (const std::optional<TRoomProblem> problem = RoomProblem(settings)) {
        Refuse(Text(problem->Key + ": " + problem->Why));
        return false;
    }
    if (settings == document_->Room().Settings)
        return true;
    undo_->push(new TRoomCommand(*document_, settings));
    return true;
}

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
    if (before == grid)
        return true;
    undo_->push(new TMoveAnchorCommand(*document_, anchor, grid, "Move " + AnchorLabel(document_->Layout(), anchor)));
    return true;
}

bool TPlanWindow::EditCell(int anchor, int column, const QString& text)
{
    if (!document_ || anchor < 0 || anchor >= document_->Layout().AnchorCount() || work_.Busy())
        return false;
    const TOutcome<TAnchorEdit> edit = AnchorEditOfText(document_->Layout(), anchor, column, text.toStdString());
    if (!edit) {
        Refuse(Text(edit.Why()));
        return false;
    }
    if (const TPoint3* grid = std::get_if<TPoint3>(&edit.Value()))
        return MoveAnchor(anchor, *grid);
    // The same name again keeps its line as it stands.
    TInputPoint renamed = document_->Layout().Point(anchor);
    renamed.Rest = std::get<TInputLineRest>(edit.Value());
    if (PointName(renamed) != document_->Layout().Anchor(anchor).Name)
        undo_->push(new TRenameAnchorCommand(*document_, anchor, renamed.Rest));
    return true;
}

bool TPlanWindow::AddAnchor()
{
    if (!document_ || work_.Busy())
        return false;
    const TLayoutEditor& layout = document_->Layout();
    if (layout.AnchorCount() >= MaxRefPoints) {
        Refuse(QString("A layout holds at most %1 anchors").arg(MaxRefPoints));
        return false;
    }
    const TPoint3 grid = {double(slices_[0]), double(slices_[1]), double(slices_[2])};
    const std::string name = UnusedName(layout.Anchors(), "anchor");
    undo_->push(TAnchorListCommand::Add(*document_, layout.AnchorCount(), NewPoint(grid, name),
                                         "Add " + Text(name)));
    Select(document_->Layout().AnchorCount() - 1);
    return true;
}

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
    const double lastX = RoomPointsAlong(layout.Room(), 0) - 1;
    grid[0] += grid[0] + 1 <= lastX ? 1 : -1;
    const std::string name = CopyName(layout.Anchors(), layout.Anchor(anchor).Name);
    undo_->push(TAnchorListCommand::Add(*document_, anchor + 1, NewPoint(grid, name),
                                         "Duplicate " + AnchorLabel(layout, anchor)));
    Select(anchor + 1);
    return true;
}

bool TPlanWindow::DeleteAnchor(int anchor)
{
    if (!document_ || anchor < 0 || anchor >= document_->Layout().AnchorCount() || work_.Busy())
        return false;
    undo_->push(TAnchorListCommand::Remove(*document_, anchor));
    Select(std::min(anchor, document_->Layout().AnchorCount() - 1));
    return true;
}

void TPlanWindow::Drag(int anchor, TViewSide side, QPointF metres, bool onMounts)
{
    if (!document_ || anchor != dragAnchor_)
        return;
    const TRoom& room = document_->Room();
    const TViewAxes axes = AxesOf(side);
    const TPoint3 now = document_->Layout().Point(anchor).Pos;
    TPoint3 wanted = document_->Layout().Metres(anchor);
    wanted[std::size_t(axes.Across)] = metres.x();
    wanted[std::size_t(axes.Up)] = metres.y();
    TPoint3 grid = now;
    if (onMounts && !candidates_.empty()) {
        const auto nearest =
            std::min_element(candidates_.begin(), candidates_.end(), [&](const TCandidate& a, const TCandidate& b) {
                return DistanceSquared(a.Metres, wanted) < DistanceSquared(b.Metres, wanted);
            });
        grid = nearest->Grid;
    } else {
        const TPoint3 point = NearestGridPoint(room, wanted);
        grid[std::size_t(axes.Across)] = point[std::size_t(axes.Across)];
        grid[std::size_t(axes.Up)] = point[std::size_t(axes.Up)];
    }
    if (grid != now)
        (void)document_->Move(anchor, grid);
}

void TPlanWindow::EndDrag(int anchor, bool cancelled)
{
    if (!document_ || anchor != dragAnchor_)
        return;
    dragAnchor_ = -1;
    const TPoint3 now = document_->Layout().Point(anchor).Pos;
    if (now == dragFrom_)
        return;
    if (cancelled) {
        (void)document_->Move(anchor, dragFrom_);
        return;
    }
    undo_->push(
        TMoveAnchorCommand::Made(*document_, anchor, dragFrom_, "Move " + AnchorLabel(document_->Layout(), anchor)));
}

// ---- the look, the slices, the selection ----

void TPlanWindow::SetLook(const TPlanLook& look)
{
    look_ = look;
    if (!baseline_)
        look_.Difference = false;
    rowBox_->setCurrentIndex(look_.Row);
    scaleBox_->setCurrentIndex(look_.Scale.Kind == TScaleKind::Perceptual ? 1 : 0);
    Action(TPlanAction::DifferenceMap)->setChecked(look_.Difference);
    differenceBox_->setChecked(look_.Difference);
    Refresh();
}

void TPlanWindow::SetSlices(const std::array<int, 3>& slices)
{
    if (!document_)
        return;
    for (int c = 0; c < 3; ++c)
        slices_[std::size_t(c)] = std::clamp(slices[std::size_t(c)], 0, RoomPointsAlong(document_->Room(), c) - 1);
    RefreshViews();
}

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

void TPlanWindow::StepSlice(TViewSide side, int by)
{
    std::array<int, 3> slices = slices_;
    slices[std::size_t(AxesOf(side).Depth)] += by;
    SetSlices(slices);
}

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
        readout_->clear();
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
    const QPointF pixel = view->Frame().ToPixel(metres);
    const int spot = SpotAt(view->Frame(), view->Scene(), pixel);
    if (const int marker = MarkerAt(view->Frame(), view->Scene(), pixel); marker >= 0) {
        const TViewMarker& m = view->Scene().Anchors[std::size_t(marker)];
        text = QString("anchor %1%2   %3").arg(m.Number, m.Name == m.Number ? QString() : ": " + m.Name, text);
    } else if (spot >= 0 && overlay_) {
        const std::size_t c = std::size_t(view->Scene().Spots[std::size_t(spot)].Candidate);
        const TGoal& goal = document_->Room().Goal;
        text = QString("with an anchor at %1: %2 %3   %4")
                   .arg(Text(PositionMetresText(overlay_->Candidates[c].Metres)),
                        Text(GoalText(goal.Row, goal.Measure, goal.Threshold)), Text(ScoreText(overlay_->Scores[c])),
                        text);
    }
    // Cut to fit beside the note rather than run under it.
    readout_->setText(QFontMetrics(readout_->font()).elidedText(text, Qt::ElideRight, readout_->width()));
    readout_->setToolTip(text);
}

void TPlanWindow::Select(int anchor)
{
    if (!document_)
        return;
    selected_ = anchor >= 0 && anchor < document_->Layout().AnchorCount() ? anchor : -1;
    ShowSelectedRow();
    RefreshViews();
    RefreshActions();
}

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

TPlanShown TPlanWindow::Shown() const
{
    TPlanShown shown;
    shown.Layout = document_ ? &document_->Layout() : nullptr;
    shown.Slice = slices_;
    shown.Look = look_;
    shown.Baseline = baseline_.get();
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
        // An edit after an answer lets the overlay say where to add again.
        answerStands_ = false;
        weakest_ = -1;
        overlay_.reset();
        overlayWork_.Cancel();
        if (overlayWanted_)
            overlayTimer_.start();
    }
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
    candidates_ = MountCandidates(room);
    if (baseline_ && !(baseline_->Region() == room.Region)) {
        ClearBaseline();
        Note(QStringLiteral("The region changed: the baseline was let go"));
    } else if (const std::optional<std::string> note = MountsNote(room)) {
        Note(Text("Room: " + *note));
    }
    look_.Row = room.Goal.Row;
    rowBox_->setCurrentIndex(look_.Row);
    // A slice the region no longer holds goes to its middle.
    const std::array<int, 3> middle = MiddleSlices(room);
    for (int c = 0; c < 3; ++c)
        if (slices_[std::size_t(c)] < room.Region.Low(c) || slices_[std::size_t(c)] > room.Region.High(c))
            slices_[std::size_t(c)] = middle[std::size_t(c)];
}

void TPlanWindow::Refresh()
{
    RefreshViews();
    if (document_) {
        refreshingTable_ = true;  // a new row count clears the selection, not the choice
        model_->Show(&document_->Layout(), weakest_);
        refreshingTable_ = false;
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
    setWindowTitle(FolderName(document_->Folder()) + QStringLiteral("[*] — axismap-plan"));
    setWindowModified(!undo_->isClean());
}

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
    enable(TPlanAction::ClearBaseline, open && baseline_ != nullptr);
    enable(TPlanAction::WhereToAdd, open);
    enable(TPlanAction::AddBest, editable && anchors < MaxRefPoints);
    enable(TPlanAction::Improve, editable && anchors > 0);
    enable(TPlanAction::Weakest, editable && anchors > 0);
    enable(TPlanAction::CopyAnchors, open && anchors > 0);
    enable(TPlanAction::Room, editable);
    if (differenceBox_ != nullptr)
        differenceBox_->setEnabled(open && baseline_ != nullptr);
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
    QGuiApplication::clipboard()->setText(QString::fromStdString(AnchorListText(document_->Layout())));
    Note(QString("Copied the %1 anchors' names and places in metres, a line each with tabs between")
             .arg(document_->Layout().AnchorCount()));
}

void TPlanWindow::Note(const QString& text)
{
    answerStands_ = false;
    note_->setStyleSheet(QString());
    note_->setText(text);
    noteTimer_.start(NoteMs);
}

void TPlanWindow::ClearNote()
{
    answerStands_ = false;
    note_->setStyleSheet(QString());
    note_->clear();
    noteTimer_.stop();
}

void TPlanWindow::Answer(const QString& text)
{
    Note(text);
    noteTimer_.stop();
    answerStands_ = true;
}

void TPlanWindow::Refuse(const QString& why)
{
    answerStands_ = false;
    note_->setStyleSheet(QStringLiteral("color: #c01010"));
    note_->setText(why);
    noteTimer_.start(NoteMs);
}

// ---- the baseline and the suggestions ----

void TPlanWindow::KeepBaseline()
{
    if (!document_)
        return;
    baseline_ = std::make_unique<TBaseline>(document_->Layout(), document_->Figures());
    Note(QStringLiteral("Kept as the baseline: the figures show each change against it"));
    Refresh();
}

void TPlanWindow::ClearBaseline()
{
    baseline_.reset();
    look_.Difference = false;
    Action(TPlanAction::DifferenceMap)->setChecked(false);
    differenceBox_->setChecked(false);
    Refresh();
}

void TPlanWindow::ShowWhereToAdd(bool shown)
{
    overlayWanted_ = shown;
    Action(TPlanAction::WhereToAdd)->setChecked(shown);
    if (shown) {
        answerStands_ = false;  // asked for now, so its note is wanted
        StartOverlay();
    } else {
        overlayTimer_.stop();
        overlayWork_.Cancel();
        overlay_.reset();
    }
    RefreshViews();
}

void TPlanWindow::StartOverlay()
{
    if (!document_ || !overlayWanted_)
        return;
    overlay_.reset();
    const TRoom room = document_->Room();
    auto evaluator = std::make_shared<const TEvaluator>(document_->Layout().Evaluator());
    overlayWork_.Start([this, room, evaluator](const TProgress& progress) -> std::function<void()> {
        std::optional<TWhereToAdd> found = WhereToAdd(room, *evaluator, progress);
        return [this, found = std::move(found)] {
            if (!found)
                return;
            overlay_ = found;
            // The answer that changed the layout stays over the overlay
            // made for that layout.
            if (answerStands_) {
                RefreshViews();
                return;
            }
            if (!work_.Busy())
                note_->clear();
            if (found->Best >= 0) {
                const TCandidate& best = found->Candidates[std::size_t(found->Best)];
                const TGoal& goal = document_->Room().Goal;
                Note(QString("Where to add (deep green helps most): best at %1, %2 %3, now %4")
                         .arg(Text(PositionMetresText(best.Metres)),
                              Text(GoalText(goal.Row, goal.Measure, goal.Threshold)),
                              Text(ScoreText(found->Scores[std::size_t(found->Best)])), Text(ScoreText(found->Now))));
            }
            RefreshViews();
        };
    });
}

void TPlanWindow::StartWork(const QString& what, TBackgroundWork::TWork work)
{
    if (work_.Busy())
        return;
    progress_->setFormat(what + QStringLiteral(" %p %"));
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    // Improve's passes are counted, so the bar is not seen to lose its work
    // when it starts over.
    work_.Progressed = [this, what, passes = TPassProgress()](double done) mutable {
        if (!passes.Take(done))
            return;
        if (passes.Pass() > 1)
            progress_->setFormat(QString("%1, pass %2: %p %").arg(what).arg(passes.Pass()));
        progress_->setValue(int(passes.Done() * 100));
    };
    work_.Ended = [this] { WorkEnded(); };
    work_.Start(std::move(work));
    RefreshActions();
}

void TPlanWindow::WorkOnLayout(const QString& what, TLayoutWork work)
{
    if (!document_ || work_.Busy())
        return;
    // The worker reads copies of the room and the input, never the
    // window's.
    const TRoom room = document_->Room();
    const TInput input = document_->Layout().Input();
    StartWork(what, [room, input, work = std::move(work)](const TProgress& progress) {
        return work(room, input, progress);
    });
}

void TPlanWindow::WorkEnded()
{
    viewAfterWrite_ = false;  // a write cancelled opens no viewer later
    progress_->hide();
    cancel_->hide();
    RefreshActions();
}

void TPlanWindow::CancelWork()
{
    if (!work_.Busy())
        return;
    work_.Cancel();
    Note(QStringLiteral("Cancelled: the layout is as it was"));
}

void TPlanWindow::WaitForWork()
{
    while (work_.Busy() || overlayWork_.Busy() || overlayTimer_.isActive()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
}

void TPlanWindow::AddBestAnchor()
{
    if (document_ && document_->Layout().AnchorCount() >= MaxRefPoints)
        return Refuse(QString("A layout holds at most %1 anchors").arg(MaxRefPoints));
    WorkOnLayout(QStringLiteral("Adding the best anchor"), [this](const TRoom& room, const TInput& input,
                                                                  const TProgress& progress) {
        TOutcome<TSuggestResult> result = Suggest(room, input, {.Add = 1}, progress);
        return std::function<void()>([this, result = std::move(result)] {
            if (!result)
                return Refuse(Text(result.Why()));
            if (result.Value().Choices.empty())
                return;
            // Where and as suggest --add 1 names it.
            const TChoice& choice = result.Value().Choices.front();
            const std::string& name = choice.Name;
            undo_->push(TAnchorListCommand::Add(*document_, document_->Layout().AnchorCount(),
                                                 NewPoint(choice.Candidate.Grid, name), "Add best anchor"));
            Select(document_->Layout().AnchorCount() - 1);
            QString added = QString("Added %1 at %2: %3")
                                .arg(Text(name), Text(PositionMetresText(choice.Candidate.Metres)),
                                     ScoreChange(result.Value().Goal, choice.Before, choice.After));
            // One anchor's directions have no spread, so nothing moves yet.
            if (document_->Layout().AnchorCount() < 2)
                added += QStringLiteral(" (every value stays 99.9999 until a second anchor)");
            Answer(added);
        });
    });
}

void TPlanWindow::ImproveLayout()
{
    if (document_ && document_->Layout().AnchorCount() == 0)
        return;
    WorkOnLayout(QStringLiteral("Improving the layout"), [this](const TRoom& room, const TInput& input,
                                                                const TProgress& progress) {
        TOutcome<TImproveResult> result = Improve(room, input, {}, progress);
        return std::function<void()>([this, result = std::move(result)] {
            if (!result)
                return Refuse(Text(result.Why()));
            const TImproveResult& improved = result.Value();
            const TGoal& goal = improved.Goal;
            if (improved.Moves.empty()) {
                const std::string why = WhyNoMoveCanHelp(improved.Anchors.size());
                return Answer(QString("No single move improves %1%2")
                                  .arg(Text(GoalText(goal.Row, goal.Measure, goal.Threshold)),
                                       Text(why.empty() ? "" : ": " + why)));
            }
            undo_->push(MoveAnchorsCommand(*document_, improved.Anchors, QStringLiteral("Improve layout")));
            Answer(QString("Improve layout: %1 moves, %2")
                     .arg(improved.Moves.size())
                     .arg(ScoreChange(goal, improved.Moves.front().Before, improved.Moves.back().After)));
        });
    });
}

void TPlanWindow::FindWeakestAnchor()
{
    if (document_ && document_->Layout().AnchorCount() == 0)
        return;
    WorkOnLayout(QStringLiteral("Finding the weakest anchor"), [this](const TRoom& room, const TInput& input,
                                                                      const TProgress& progress) {
        TOutcome<TRobustResult> result = Robust(room, input, progress);
        return std::function<void()>([this, result = std::move(result)] {
            if (!result)
                return Refuse(Text(result.Why()));
            const TRobustResult& robust = result.Value();
            if (robust.Rows.empty())
                return;
            weakest_ = robust.Rows.front().Anchor;
            const TGoal& goal = robust.Goal;
            Answer(QString("Weakest anchor: %1; without it %2 %3 (now %4)")
                     .arg(AnchorLabel(document_->Layout(), weakest_),
                          Text(GoalText(goal.Row, goal.Measure, goal.Threshold)),
                          Text(ScoreText(robust.Rows.front().Score)), Text(ScoreText(robust.AllScore))));
            Select(weakest_);
            Refresh();
        });
    });
}

void TPlanWindow::WriteResults()
{
    if (!document_ || work_.Busy())
        return;
    if (!undo_->isClean() || document_->InputMissing())
        if (!Save())
            return;
    const QString folder = document_->Folder();
    StartWork(QStringLiteral("Writing results"), [this, folder](const TProgress&) {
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
           QFileInfo::exists(QDir(document_->Folder()).filePath(QStringLiteral("X000.txt")));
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

// ---- closing ----

void TPlanWindow::closeEvent(QCloseEvent* event)
{
    if (!AskToLetGo()) {
        event->ignore();
        return;
    }
    work_.Cancel();
    overlayWork_.Cancel();
    event->accept();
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

int RunPlanWindow(const QString& folder)
{
    TPlanWindow window(folder);
    window.show();
    return QApplication::exec();
}
