#include "viewer/viewer_window.h"

#include "render/picture_files.h"
#include "render/slice_export.h"

#include "core/file_beside.h"
#include "core/work_state.h"
#include "output/map_picture.h"
#include "output/slice_files.h"
#include "widgets/application.h"
#include "widgets/dropped_folder.h"
#include "widgets/keys_help.h"
#include "widgets/recent_folders.h"
#include "widgets/window_geometry.h"
#include "render/map_readout.h"
#include "app/viewer_request.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString ViewerSettingsName = QStringLiteral("axismap-view");

// The folders of results shown last, for File > Open recent.
TRecentFolders RecentResults() { return TRecentFolders(ViewerSettingsName); }

// A run rewrites hundreds of files one after the other: the folder is read
// once they have been quiet for a moment, and again a little later while a
// file is still held by its writer.
constexpr int SettleMs = 300;
// How often the folder's name is checked for another folder under it (one
// removed or renamed away, and made anew), which no watch tells.
constexpr int FolderBackCheckMs = 500;
constexpr int PageSlices = 10;
// The list of points' least width, and the room its rows take beside their
// text.
constexpr int SidePanelWidth = 260;
constexpr int ListItemPadding = 12;
// The window's size where the screen has room: the slice of a grid of 100
// at its first zoom, the list of points and a profile of some 300 pixels.
constexpr QSize PreferredSize(1180, 1000);
// Room for the window manager's frame, unknown until the window is shown.
constexpr QSize FrameAllowance(16, 48);
// The profile's height where the window has room for it: its title and axes
// and a plot of about 180 pixels.
constexpr int ProfileRoomyHeight = 250;
// Its least: a plot of about 110 pixels, still enough to tell the lines
// apart, so that a small window leaves the slice rows enough to read.
constexpr int ProfileMinHeight = 180;
// How long a second viewer waits for the first to answer before it opens a
// window of its own.
constexpr int HandOverWaitMs = 5000;

// "2  (20, 0, 8) "north-east corner"", quoted as axismap-run --check names it.
QString PointLine(const TReferencePoint& point)
{
    const QString line = QStringLiteral("%1  %2").arg(point.Number).arg(point.Position);
    return point.Name.isEmpty() ? line : line + QStringLiteral(" \"%1\"").arg(point.Name);
}

// The action is also the context of the connection, so the stored handler lives as long as the
// action does.
QAction* AddAction(QMenu& menu, const QString& text, const QKeySequence& keys, std::function<void()> handler)
{
    QAction* action = menu.addAction(text);
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
    return action;
}

// A line of the list in full as its tooltip too: the list may be too
// narrow for it.
QListWidgetItem* AddLine(QListWidget& list, const QString& text)
{
    auto* item = new QListWidgetItem(text, &list);
    item->setToolTip(text);
    return item;
}

void AddHeading(QListWidget& list, const QString& text)
{
    QListWidgetItem* item = AddLine(list, text);
    item->setFlags(Qt::ItemIsEnabled);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
}

// A splitter that calls Resized after each resize, once its panes have
// their new sizes.
class TResizedSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;
    std::function<void()> Resized;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QSplitter::resizeEvent(event);
        if (Resized)
            Resized();
    }
};

}  // namespace

TViewerWindow::TViewerWindow(const QString& folder, const TViewerStart& start) : wantedSlice_(start.Slice)
{
    choice_.Row = start.Row.value_or(AxisX);
    choice_.Zoom = start.Zoom.value_or(0);  // 0: fit the grid once it is known
    zoomChosen_ = start.Zoom.has_value();
    pages_ = new QStackedWidget(this);
    message_ = new QLabel(pages_);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setMargin(40);
    pages_->addWidget(message_);
    pages_->addWidget(BuildView());
    setCentralWidget(pages_);
    BuildMenus();
    BuildShortcuts();

    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { Reload(); });
    auto changed = [this] { settle_.start(SettleMs); };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    // A watch holds on to the folder it was set on: one renamed away, or
    // removed, and made anew is found by what the name stands for.
    connect(&folderBack_, &QTimer::timeout, this, [this] {
        if (IdentityOf(folder_.Path.toStdString()) != watched_)
            Reload();
    });

    instance_.Requested = [this](const std::vector<std::string>& arguments) { return FollowRequest(arguments); };
    setAcceptDrops(true);
    OpenFolder(folder);
    if (!RestoreWindowGeometry(*this, ViewerSettingsName))
        FitScreen();
}

// The preferred size or less, within the screen's room for windows.
void TViewerWindow::FitScreen()
{
    const QRect available = screen()->availableGeometry();
    const QSize room = available.size() - FrameAllowance;
    const QSize size = PreferredSize.boundedTo(room);
    resize(size);
    // Centres the window in the room left after the frame allowance. With 1920 x 1080 available
    // the room is 1904 x 1032, the size 1180 x 1000 and the offset 362, 16.
    move(available.topLeft() + QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2));
}

void TViewerWindow::closeEvent(QCloseEvent* event)
{
    KeepWindowGeometry(*this, ViewerSettingsName);
    QMainWindow::closeEvent(event);
}

void TViewerWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Arrange();
}

void TViewerWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange && ShowsResults())
        ShowChoice();
}

// Fitted anew whenever the window or what it shows changes size: the list
// to its lines, the zoom to the room (until one is chosen) and the height
// between slice and profile (until the bar between them is dragged).
void TViewerWindow::Arrange()
{
    if (!split_->isVisible())
        return;
    FitSide();
    if (!zoomChosen_ && ShowsResults() && FittingZoom() != choice_.Zoom) {
        choice_.Zoom = FittingZoom();
        return ShowChoice();  // which arranges again
    }
    ShareHeight();
    FitScrollWidth();
}

// The map's scroll area no wider than the map and the scroll bar it shows,
// so that the colour bar stands beside the map.
void TViewerWindow::FitScrollWidth()
{
    const QSize room = mapPane_->contentsRect().size() - QSize(bar_->minimumWidth(), 0);
    const bool scrollsAcross = view_->width() > room.width();
    const int across = scrollsAcross ? scroll_->horizontalScrollBar()->sizeHint().height() : 0;
    const bool scrollsDown = view_->height() + across > room.height();
    scroll_->setMaximumWidth(view_->width() + (scrollsDown ? scroll_->verticalScrollBar()->sizeHint().width() : 0));
}

// The list of points gets the width of its longest line, up to two fifths
// of the window's; a longer line is cut short and has its tooltip.
void TViewerWindow::FitSide()
{
    if (sideDragged_)
        return;
    const int total = top_->width() - top_->handleWidth();
    const int side = std::min(std::max(PointsWidth(), SidePanelWidth), total * 2 / 5);
    const QList<int> sizes{total - side, side};
    if (top_->sizes() != sizes)
        top_->setSizes(sizes);
}

int TViewerWindow::PointsWidth() const
{
    int widest = 0;
    for (int row = 0; row < points_->count(); ++row) {
        const QListWidgetItem* item = points_->item(row);
        widest = std::max(widest, QFontMetrics(item->font()).horizontalAdvance(item->text()));
    }
    return widest + ListItemPadding + 2 * points_->frameWidth() + points_->verticalScrollBar()->sizeHint().width();
}

// Where the map may lie without scrolling: beside its colour bar, and as
// tall as the slice's share of the height may be.
QSize TViewerWindow::MapRoom() const
{
    const int frames = 2 * mapPane_->frameWidth();
    const int total = split_->height() - split_->handleWidth();
    const int height = sizesDragged_ ? split_->sizes()[0] : std::max(total - ProfileRoomyHeight, total / 2);
    return QSize(mapPane_->width() - bar_->minimumWidth() - frames, height - frames);
}

// The zoom that shows the whole slice in its room, as long as the user has
// chosen none; the one of about 500 pixels until the window is laid out.
int TViewerWindow::FittingZoom() const
{
    const int n = folder_.Slices.Grid.GridSize();
    if (!split_->isVisible())
        return DefaultZoom(n);
    return FitZoom(n, MapRoom(), ScreenViewFont(*view_));
}

// The height the slice's pane needs to show the whole slice and its bar.
int TViewerWindow::SliceHeight() const
{
    const int frames = 2 * mapPane_->frameWidth();
    const bool scrollsSideways = view_->width() > scroll_->width();
    const int map = view_->height() + (scrollsSideways ? scroll_->horizontalScrollBar()->sizeHint().height() : 0);
    return std::max(map, bar_->sizeHint().height()) + frames;
}

// The slice gets the height it needs first, as far as that leaves the
// profile its roomy height, and never less than half (the list of points
// shares it); the profile gets the rest. Shared anew whenever the window or
// the slice changes size, until the user drags the bar between them.
void TViewerWindow::ShareHeight()
{
    if (sizesDragged_ || !split_->isVisible())
        return;
    const int total = split_->height() - split_->handleWidth();
    const int top = std::max(std::min(SliceHeight(), total - ProfileRoomyHeight), total / 2);
    const QList<int> sizes{top, total - top};
    if (split_->sizes() != sizes)
        split_->setSizes(sizes);
}

QWidget* TViewerWindow::BuildView()
{
    auto* page = new QWidget(pages_);
    auto* controls = new QHBoxLayout;
    axis_ = new QComboBox(page);
    for (int row = 0; row < MapRowCount; ++row)
        axis_->addItem(RowTitle(row));
    slider_ = new QSlider(Qt::Horizontal, page);
    slider_->setPageStep(PageSlices);
    sliceBox_ = new QSpinBox(page);
    zoomLabel_ = new QLabel(page);
    // Named for screen readers, which otherwise hear only a value.
    axis_->setAccessibleName(QStringLiteral("Axis"));
    slider_->setAccessibleName(QStringLiteral("Slice"));
    sliceBox_->setAccessibleName(QStringLiteral("Slice number"));
    auto* axisLabel = new QLabel(QStringLiteral("Axis"), page);
    axisLabel->setBuddy(axis_);
    auto* sliceLabel = new QLabel(QStringLiteral("Slice k"), page);
    sliceLabel->setBuddy(slider_);
    controls->addWidget(axisLabel);
    controls->addWidget(axis_);
    controls->addSpacing(16);
    controls->addWidget(sliceLabel);
    controls->addWidget(slider_, 1);
    controls->addWidget(sliceBox_);
    controls->addSpacing(16);
    controls->addWidget(zoomLabel_);
    connect(axis_, &QComboBox::currentIndexChanged, this, [this](int row) { SetRow(row); });
    connect(slider_, &QSlider::valueChanged, this, [this](int k) { SetSlice(k); });
    connect(sliceBox_, &QSpinBox::valueChanged, this, [this](int k) { SetSlice(k); });

    auto* side = new QWidget(page);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(QStringLiteral("Reference points of Input.txt"), side));
    points_ = new QListWidget(side);
    points_->setAccessibleName(QStringLiteral("Reference points"));
    points_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // a long line is cut short instead
    sideLayout->addWidget(points_, 1);
    notes_ = new QLabel(side);
    notes_->setWordWrap(true);
    sideLayout->addWidget(notes_);

    top_ = new QSplitter(Qt::Horizontal, page);
    top_->addWidget(BuildMapPane(top_));
    top_->addWidget(side);
    top_->setStretchFactor(0, 1);
    top_->setStretchFactor(1, 0);
    connect(top_, &QSplitter::splitterMoved, this, [this] { sideDragged_ = true; });
    profile_ = new TProfileChart(page);
    profile_->setAccessibleName(QStringLiteral("Profile along k"));
    profile_->setMinimumHeight(ProfileMinHeight);
    auto* split = new TResizedSplitter(Qt::Vertical, page);
    split->Resized = [this] { Arrange(); };
    split_ = split;
    split_->addWidget(top_);
    split_->addWidget(profile_);
    split_->setChildrenCollapsible(false);
    // Once the user has shared the height, a taller window makes the
    // profile taller; the slice keeps its height (it scrolls).
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    connect(split_, &QSplitter::splitterMoved, this, [this] { sizesDragged_ = true; });

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(controls);
    layout->addWidget(split_, 1);
    return page;
}

// The map in its scroll area and its colour bar beside it, on one white
// ground: the bar stays in view while the map scrolls.
QWidget* TViewerWindow::BuildMapPane(QWidget* parent)
{
    mapPane_ = new QFrame(parent);
    mapPane_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    view_ = new TSliceWidget(mapPane_);
    view_->setAccessibleName(QStringLiteral("Slice map"));
    view_->CellHovered = [this](std::optional<QPoint> cell) { ShowCell(cell); };
    view_->CellClicked = [this](QPoint cell) { ShowProfileAt(cell); };
    scroll_ = new QScrollArea(mapPane_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setFocusPolicy(Qt::NoFocus);
    QPalette white = scroll_->viewport()->palette();
    white.setColor(QPalette::Window, Qt::white);
    scroll_->viewport()->setPalette(white);
    scroll_->viewport()->setAutoFillBackground(true);
    bar_ = new TColourBarWidget(mapPane_);
    bar_->setAccessibleName(QStringLiteral("Colour scale"));
    auto* layout = new QHBoxLayout(mapPane_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll_, 1);
    layout->addWidget(bar_, 0);
    return mapPane_;
}

void TViewerWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    AddAction(*file, QStringLiteral("&Open folder…"), QKeySequence::Open, [this] { AskToOpen(); });
    QMenu* recent = file->addMenu(QStringLiteral("Open &recent"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        FillRecentMenu(*recent, RecentResults(),
                       {[](const QString& folder) { return QFileInfo::exists(QDir(folder).filePath("X000.txt")); },
                        QStringLiteral(" (no results there now)")},
                       [this](const QString& folder) { OpenFolder(folder); });
    });
    AddAction(*file, QStringLiteral("&Save image…"), QKeySequence::Save, [this] { HandleEvent([this] { AskToSave(); }); });
    file->addSeparator();
    AddAction(*file, QStringLiteral("&Quit"), QKeySequence::Quit, [this] { close(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    auto* axes = new QActionGroup(this);
    for (int row = 0; row < MapRowCount; ++row) {
        QAction* action = AddAction(*view, RowTitle(row), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + row)),
                                    [this, row] { SetRow(row); });
        action->setCheckable(true);
        axes->addAction(action);
        axisActions_.append(action);
    }
    view->addSeparator();
    AddAction(*view, QStringLiteral("Zoom &in"), QKeySequence::ZoomIn, [this] { SetZoom(choice_.Zoom + 1); });
    AddAction(*view, QStringLiteral("Zoom &out"), QKeySequence::ZoomOut, [this] { SetZoom(choice_.Zoom - 1); });
    BuildProfileMenu();

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    AddAction(*help, QStringLiteral("&Keys and mouse"), QKeySequence(Qt::Key_F1), [this] {
        Help(QStringLiteral("Keys and mouse"),
             KeysHelpText(*menuBar(),
                          {{QStringLiteral("Slices"),
                            {{QStringLiteral("Left, Right"), QStringLiteral("The slice before or after")},
                             {QStringLiteral("Page Up, Page Down"), QStringLiteral("Ten slices on or back")},
                             {QStringLiteral("Home, End"), QStringLiteral("The first or the last slice")}}},
                           {QStringLiteral("In the view"),
                            {{QStringLiteral("Pointer over a cell"), QStringLiteral("Its value in the status bar")},
                             {QStringLiteral("Click a cell"), QStringLiteral("Its profile along k below")},
                             {QStringLiteral("A folder dropped"), QStringLiteral("Opens, as Open folder does")}}}}));
    });
    AddAction(*help, QStringLiteral("&About axismap-view"), {}, [this] {
        Help(QStringLiteral("About axismap-view"),
             AboutText(QStringLiteral("axismap-view"),
                       QStringLiteral("<p>Shows the slice files of a run, whoever wrote them, one slice at a time, "
                                      "with the reference points of the Input.txt beside them.</p>")));
    });
}

// The profile without a mouse: opened through a cell, which the keys then
// move like a crosshair.
void TViewerWindow::BuildProfileMenu()
{
    QMenu* profile = menuBar()->addMenu(QStringLiteral("&Profile"));
    AddAction(*profile, QStringLiteral("&Through the cell under the pointer, or the middle one"), QKeySequence(Qt::Key_P),
              [this] {
                  if (ShowsResults())
                      ShowProfileByKey(KeyProfileCell());
              });
    profile->addSeparator();
    const struct {
        const char* Text;
        Qt::Key Key;
        int Di, Dj;
    } steps[] = {{"One cell &left (i − 1)", Qt::Key_Left, -1, 0},
                 {"One cell &right (i + 1)", Qt::Key_Right, 1, 0},
                 {"One cell &up (j − 1)", Qt::Key_Up, 0, -1},
                 {"One cell &down (j + 1)", Qt::Key_Down, 0, 1}};
    for (const auto& step : steps)
        AddAction(*profile, QString::fromUtf8(step.Text), QKeySequence(Qt::SHIFT | step.Key),
                  [this, di = step.Di, dj = step.Dj] { MoveProfileCell(di, dj); });
}

void TViewerWindow::Help(const QString& title, const QString& text)
{
    if (ShowHelp)
        return ShowHelp(title, text);
    ShowHelpBox(this, title, text);
}

void TViewerWindow::BuildShortcuts()
{
    // Page Up moves to higher k and Page Down to lower. No key checks the range, since SetSlice
    // does: Page Down on slice 5 asks for -5 and gets 0, and End without a grid asks for -1 and is
    // ignored.
    const std::pair<int, std::function<void()>> keys[] = {
        {Qt::Key_Left, [this] { StepSlice(-1); }},
        {Qt::Key_Right, [this] { StepSlice(1); }},
        {Qt::Key_PageUp, [this] { StepSlice(PageSlices); }},
        {Qt::Key_PageDown, [this] { StepSlice(-PageSlices); }},
        {Qt::Key_Home, [this] { SetSlice(0); }},
        {Qt::Key_End, [this] { SetSlice(folder_.Slices.Grid.GridSize() - 1); }},
    };
    for (const auto& [key, step] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, step);
    }
}

bool TViewerWindow::ShowsResults() const { return folder_.Slices.Status == TSliceFolderStatus::Read; }

void TViewerWindow::OpenFolder(const QString& path)
{
    instance_.Hold(path);
    profileCell_.reset();
    profile_->Clear();
    // While a run is at work on it, or a file is being written, it is read
    // again a little later.
    stamps_ = StampFolder(path);
    Apply(LoadResultFolderSharing(path));
    if (folder_.Slices.Status == TSliceFolderStatus::Busy)
        settle_.start(BusyRetryMs);
    if (ShowsResults())
        RecentResults().Remember(folder_.Path);
}

void TViewerWindow::Reload()
{
    // Taken first: a file written while the folder is read counts as new
    // at the next reload.
    TFolderStamps stamps = StampFolder(folder_.Path);
    TResultFolder folder = LoadResultFolderSharing(folder_.Path);
    if (folder.Slices.Status == TSliceFolderStatus::Busy) {
        settle_.start(BusyRetryMs);
        return;
    }
    if (folder.Slices.Status != TSliceFolderStatus::Read && ShowsResults()) {
        // Most likely read in the middle of a run, or with the folder away
        // for a moment: the next change, or its return, reads it again.
        const QString why = QFileInfo(folder_.Path).isDir()
                                ? QString::fromStdString(folder.Slices.Problem)
                                : QStringLiteral("The folder is gone (removed or renamed); it is read again once it is back.");
        statusBar()->showMessage(QStringLiteral("Not reloaded: %1 The view shows the results read before.").arg(why));
        Watch();
        return;
    }
    const QString news = ShowsResults() ? ReloadNews(stamps_, stamps) : QString();
    stamps_ = std::move(stamps);
    Apply(std::move(folder), news);
}

void TViewerWindow::Apply(TResultFolder folder, const QString& reloadNews)
{
    folder_ = std::move(folder);
    setWindowTitle(QStringLiteral("axismap-view — %1").arg(folder_.Path));
    Watch();
    statusBar()->clearMessage();  // it spoke of the results shown before
    if (!ShowsResults()) {
        message_->setText(NoViewMessage(folder_));
        pages_->setCurrentWidget(message_);
        return;
    }
    const int n = folder_.Slices.Grid.GridSize();
    if (!zoomChosen_)
        choice_.Zoom = FittingZoom();
    QString note;
    if (wantedSlice_) {
        choice_.Slice = *wantedSlice_;
        wantedSlice_.reset();
    }
    if (choice_.Slice >= n) {
        note = QStringLiteral("Slice %1 is beyond grid %2 of these results; showing slice %3.")
                   .arg(choice_.Slice)
                   .arg(n)
                   .arg(n - 1);
        choice_.Slice = n - 1;
    }
    {
        const QSignalBlocker blockSlider(slider_), blockBox(sliceBox_);
        slider_->setRange(0, n - 1);
        sliceBox_->setRange(0, n - 1);
    }
    if (profileCell_ && (profileCell_->x() >= n || profileCell_->y() >= n))
        profileCell_.reset();
    if (profileCell_)
        profile_->ShowProfile(folder_.Slices.Grid, profileCell_->x(), profileCell_->y(), choice_.Slice);
    else
        profile_->Clear(n);
    // Results that replace a message (a run finished, a folder mended or
    // opened) are laid out now, so that the share is of the page's own
    // height: while the message showed, the slice's pane had none.
    const bool fromMessage = pages_->currentIndex() != 1;
    pages_->setCurrentIndex(1);
    if (fromMessage && isVisible())
        pages_->currentWidget()->layout()->activate();
    const QString ignored = QString::fromStdString(IgnoredFilesNote(folder_.Slices));
    notes_->setText(QStringList({ignored, folder_.InputNote}).join(QLatin1Char('\n')).trimmed());
    ShowChoice();  // reads the cell under the cursor into the status bar
    // A note about what was read wins over the cell readout until the
    // cursor moves.
    QStringList news{note, reloadNews, ignored};
    news.removeAll(QString());
    if (!news.isEmpty())
        statusBar()->showMessage(news.join(QLatin1Char(' ')));
}

void TViewerWindow::Watch()
{
    watched_ = IdentityOf(folder_.Path.toStdString());
    if (!folderBack_.isActive())
        folderBack_.start(FolderBackCheckMs);
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    QStringList paths{folder_.Path};
    const QDir folder(folder_.Path);
    const int n = folder_.Slices.Grid.GridSize();
    for (int axis = AxisX; axis <= AxisZ; ++axis)
        for (int k = 0; k < std::max(n, 1); ++k)
            paths << folder.filePath(QString::fromStdString(SliceFileName(axis, k)));
    paths << folder.filePath(QStringLiteral("Input.txt"));
    QStringList present;
    for (const QString& path : paths)
        if (QFileInfo::exists(path))
            present << path;
    if (!present.isEmpty())
        watcher_.addPaths(present);
}

std::optional<QString> TViewerWindow::FollowRequest(const std::vector<std::string>& arguments)
{
    const TViewerCommandLine line = ReadViewerCommandLine(arguments);
    if (line.Exit >= 0 || !line.ExportFile.empty() || !SameFolder(QString::fromStdString(line.Folder), folder_.Path))
        return std::nullopt;
    // Asked again for the folder it shows: what is shown is what is there now.
    Reload();
    if (line.Row)
        choice_.Row = *line.Row;
    if (line.Zoom) {
        choice_.Zoom = std::clamp(*line.Zoom, 1, MaxViewerZoom);
        zoomChosen_ = true;
    }
    if (line.Slice && ShowsResults())
        choice_.Slice = std::clamp(*line.Slice, 0, folder_.Slices.Grid.GridSize() - 1);
    else if (line.Slice)
        wantedSlice_ = line.Slice;  // shown once the folder holds results
    ShowChoice();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(AxisOption(choice_.Row))).arg(choice_.Slice);
}

void TViewerWindow::SetRow(int row)
{
    // A combo box reports -1 when no entry is current, and axisActions_ must not be indexed with
    // that.
    if (row < 0 || row >= MapRowCount)
        return;
    choice_.Row = row;
    ShowChoice();
}

void TViewerWindow::SetSlice(int k)
{
    const int n = folder_.Slices.Grid.GridSize();
    // Without a grid the upper limit would be -1, below the lower one, which std::clamp doesn't
    // allow.
    if (n <= 0)
        return;
    choice_.Slice = std::clamp(k, 0, n - 1);
    ShowChoice();
}

void TViewerWindow::StepSlice(int by) { SetSlice(choice_.Slice + by); }

void TViewerWindow::SetZoom(int zoom)
{
    choice_.Zoom = std::clamp(zoom, 1, MaxViewerZoom);
    zoomChosen_ = true;
    ShowChoice();
}

void TViewerWindow::ShowChoice()
{
    if (!ShowsResults())
        return;
    {
        const QSignalBlocker blockAxis(axis_), blockSlider(slider_), blockBox(sliceBox_);
        axis_->setCurrentIndex(choice_.Row);
        slider_->setValue(choice_.Slice);
        sliceBox_->setValue(choice_.Slice);
    }
    axisActions_[choice_.Row]->setChecked(true);
    zoomLabel_->setText(QStringLiteral("Zoom %1×").arg(choice_.Zoom));
    view_->setAccessibleDescription(
        QStringLiteral("%1, slice %2 of grid %3").arg(RowTitle(choice_.Row)).arg(choice_.Slice).arg(folder_.Slices.Grid.GridSize()));
    view_->Show(folder_, choice_, profileCell_);
    bar_->Show(view_->Layout());
    if (readsProfileCell_)
        ReadProfileCell();
    profile_->MarkSlice(choice_.Slice);
    ShowPoints();
    Arrange();  // another zoom or grid needs another height
}

void TViewerWindow::ShowPoints()
{
    // The line a user moved to by key stays current while slices change.
    const QString current = points_->currentItem() != nullptr ? points_->currentItem()->text() : QString();
    points_->clear();
    const int n = folder_.Slices.Grid.GridSize();
    std::vector<const TReferencePoint*> on, off;
    for (const TReferencePoint& point : folder_.Points)
        (OnSlice(point, choice_.Slice) ? on : off).push_back(&point);
    AddHeading(*points_, choice_.Zoom >= MarkerZoom ? QStringLiteral("On slice %1 (marked)").arg(choice_.Slice)
                                                    : QStringLiteral("On slice %1 (marked from zoom %2 on)")
                                                          .arg(choice_.Slice)
                                                          .arg(MarkerZoom));
    for (const TReferencePoint* point : on) {
        const bool inside = point->X > -0.5 && point->Y > -0.5 && point->X < n - 0.5 && point->Y < n - 0.5;
        AddLine(*points_, PointLine(*point) + (inside ? QString() : QStringLiteral(", outside the grid")));
    }
    if (on.empty())
        new QListWidgetItem(QStringLiteral("none"), points_);
    AddHeading(*points_, QStringLiteral("Elsewhere"));
    for (const TReferencePoint* point : off)
        AddLine(*points_, PointLine(*point));
    if (off.empty())
        new QListWidgetItem(QStringLiteral("none"), points_);
    if (const QList<QListWidgetItem*> same = points_->findItems(current, Qt::MatchExactly); !same.isEmpty())
        points_->setCurrentItem(same.front());
}

void TViewerWindow::ShowProfileAt(QPoint cell)
{
    profileCell_ = cell;
    profile_->ShowProfile(folder_.Slices.Grid, cell.x(), cell.y(), choice_.Slice);
    ShowChoice();
}

// As a click would, and the cell brought into view and read in the status
// bar, since no pointer points at it.
void TViewerWindow::ShowProfileByKey(QPoint cell)
{
    ShowProfileAt(cell);
    const QRect& block = view_->Layout().Block;
    const int zoom = choice_.Zoom;
    scroll_->ensureVisible(block.left() + cell.x() * zoom + zoom / 2, block.top() + cell.y() * zoom + zoom / 2,
                           zoom + 8, zoom + 8);
    readsProfileCell_ = true;
    ReadProfileCell();
}

void TViewerWindow::ReadProfileCell()
{
    if (profileCell_)
        statusBar()->showMessage(
            CellReadoutOf(folder_.Slices.Grid, choice_.Row, profileCell_->x(), profileCell_->y(), choice_.Slice));
}

// The cell P opens the profile through: the one under the pointer, else the
// one the profile runs through, else the middle one.
QPoint TViewerWindow::KeyProfileCell() const
{
    const int middle = folder_.Slices.Grid.GridSize() / 2;
    return view_->HoveredCell().value_or(profileCell_.value_or(QPoint(middle, middle)));
}

// Without a profile the first step opens it where P would.
void TViewerWindow::MoveProfileCell(int di, int dj)
{
    if (!ShowsResults())
        return;
    if (!profileCell_)
        return ShowProfileByKey(KeyProfileCell());
    const int last = folder_.Slices.Grid.GridSize() - 1;
    ShowProfileByKey(QPoint(std::clamp(profileCell_->x() + di, 0, last), std::clamp(profileCell_->y() + dj, 0, last)));
}

void TViewerWindow::ShowCell(std::optional<QPoint> cell)
{
    readsProfileCell_ = false;
    if (!cell || !ShowsResults()) {
        statusBar()->clearMessage();
        return;
    }
    statusBar()->showMessage(CellReadoutOf(folder_.Slices.Grid, choice_.Row, cell->x(), cell->y(), choice_.Slice));
}

void TViewerWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFolder(event->mimeData()))
        event->acceptProposedAction();
}

void TViewerWindow::dropEvent(QDropEvent* event)
{
    if (const std::optional<QString> folder = DroppedFolder(event->mimeData())) {
        event->acceptProposedAction();
        OpenFolder(*folder);
    }
}

void TViewerWindow::AskToOpen()
{
    const QString path = QFileDialog::getExistingDirectory(this, QStringLiteral("Open a folder of results"), folder_.Path);
    // The path is empty when the dialog was cancelled, and the present folder stays open.
    if (!path.isEmpty())
        OpenFolder(path);
}

void TViewerWindow::AskToSave()
{
    if (!ShowsResults())
        throw std::runtime_error("There is no view to save: " + NoViewMessage(folder_).toStdString());
    const QString suggested = QDir(folder_.Path).filePath(
        QStringLiteral("%1-slice-%2.png").arg(QString::fromLatin1(AxisOption(choice_.Row))).arg(choice_.Slice, 3, 10, QLatin1Char('0')));
    QString file = AskImageName ? AskImageName(suggested)
                                : QFileDialog::getSaveFileName(this, QStringLiteral("Save image"), suggested,
                                                               SaveImageFilter());
    if (file.isEmpty())
        return;
    // A name typed without an extension is saved as the name suggested is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    SaveImage(file);
}

// The formats SaveImage takes are those the image writers know, by their
// extension; PNG first, as the name suggested has it.
QString SaveImageFilter()
{
    QStringList patterns{QStringLiteral("*.png")};
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        if (format != "png")
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
}

// In the format the name's extension names, as --export saves it; a name
// without one, or with one no writer knows, is refused.
void TViewerWindow::SaveImage(const QString& fileName) const
{
    const std::string name = fileName.toStdString();
    if (const std::string problem = PictureTargetProblem(name, folder_.Path.toStdString()); !problem.empty())
        throw std::runtime_error("Cannot save the image: " + problem);
    if (const std::string problem = SavePicture(RenderSliceView(folder_, choice_), name); !problem.empty())
        throw std::runtime_error("Cannot write the image to " + name + ": " + problem);
}

int RunViewerWindow(const QString& folder, const TViewerCommandLine& line)
{
    TViewerWindow window(folder, TViewerStart{line.Row, line.Slice, line.Zoom});
    // Building the window has already tried to hold the folder. If another viewer has it, that one
    // is asked to show the request, and this window is dropped without being shown. With no answer
    // in time, it opens after all.
    if (!window.HoldsFolder() &&
        AskViewerOf(folder, ViewerRequestArguments(folder.toStdString(), line), HandOverWaitMs))
        return 0;
    window.show();
    return QApplication::exec();
}
