#include "viewer/viewer_window.h"

#include "render/picture_files.h"
#include "render/slice_export.h"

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
#include <QMouseEvent>
#include <QPainter>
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
constexpr int PageSlices = 10;
constexpr int SidePanelWidth = 260;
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

QAction* AddAction(QMenu& menu, const QString& text, const QKeySequence& keys, std::function<void()> handler)
{
    QAction* action = menu.addAction(text);
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
    return action;
}

void AddHeading(QListWidget& list, const QString& text)
{
    auto* item = new QListWidgetItem(text, &list);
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

TSliceWidget::TSliceWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TSliceWidget::Show(const TResultFolder& folder, const TSliceChoice& choice, std::optional<QPoint> marked)
{
    gridSize_ = folder.Slices.Grid.GridSize();
    layout_ = LayoutSlice(gridSize_, choice.Zoom, SliceViewFont());
    picture_ = QImage(layout_.Size, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    DrawSliceView(painter, layout_, folder, choice, marked);
    painter.end();
    setFixedSize(layout_.Size);
    update();
    if (cursor_ && CellHovered)
        CellHovered(CellUnder(mapFromGlobal(*cursor_)));
}

void TSliceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

std::optional<QPoint> TSliceWidget::CellUnder(QPoint point) const
{
    if (gridSize_ <= 0)
        return std::nullopt;
    return CellAt(layout_, gridSize_, point);
}

void TSliceWidget::mouseMoveEvent(QMouseEvent* event)
{
    cursor_ = event->globalPosition().toPoint();
    if (CellHovered)
        CellHovered(CellUnder(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TSliceWidget::mousePressEvent(QMouseEvent* event)
{
    const std::optional<QPoint> cell = CellUnder(event->position().toPoint());
    if (cell && event->button() == Qt::LeftButton && CellClicked)
        CellClicked(*cell);
    QWidget::mousePressEvent(event);
}

void TSliceWidget::leaveEvent(QEvent* event)
{
    cursor_.reset();
    if (CellHovered)
        CellHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

TViewerWindow::TViewerWindow(const QString& folder, const TViewerStart& start) : wantedSlice_(start.Slice)
{
    choice_.Row = start.Row.value_or(AxisX);
    choice_.Zoom = start.Zoom.value_or(0);  // 0: fit the grid once it is known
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
    ShareHeight();
}

// The height the slice's pane needs to show the whole slice.
int TViewerWindow::SliceHeight() const
{
    const int frames = 2 * scroll_->frameWidth();
    const bool scrollsSideways = view_->width() + frames > scroll_->width();
    return view_->height() + frames + (scrollsSideways ? scroll_->horizontalScrollBar()->sizeHint().height() : 0);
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
    controls->addWidget(new QLabel(QStringLiteral("Axis"), page));
    controls->addWidget(axis_);
    controls->addSpacing(16);
    controls->addWidget(new QLabel(QStringLiteral("Slice k"), page));
    controls->addWidget(slider_, 1);
    controls->addWidget(sliceBox_);
    controls->addSpacing(16);
    controls->addWidget(zoomLabel_);
    connect(axis_, &QComboBox::currentIndexChanged, this, [this](int row) { SetRow(row); });
    connect(slider_, &QSlider::valueChanged, this, [this](int k) { SetSlice(k); });
    connect(sliceBox_, &QSpinBox::valueChanged, this, [this](int k) { SetSlice(k); });

    view_ = new TSliceWidget(page);
    view_->CellHovered = [this](std::optional<QPoint> cell) { ShowCell(cell); };
    view_->CellClicked = [this](QPoint cell) {
        profileCell_ = cell;
        profile_->ShowProfile(folder_.Slices.Grid, cell.x(), cell.y(), choice_.Slice);
        ShowChoice();
    };
    scroll_ = new QScrollArea(page);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setFocusPolicy(Qt::NoFocus);

    auto* side = new QWidget(page);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(QStringLiteral("Reference points of Input.txt"), side));
    points_ = new QListWidget(side);
    points_->setFocusPolicy(Qt::NoFocus);
    sideLayout->addWidget(points_, 1);
    notes_ = new QLabel(side);
    notes_->setWordWrap(true);
    sideLayout->addWidget(notes_);

    side->setMaximumWidth(SidePanelWidth + 100);
    auto* top = new QSplitter(Qt::Horizontal, page);
    top->addWidget(scroll_);
    top->addWidget(side);
    top->setStretchFactor(0, 1);
    top->setStretchFactor(1, 0);
    top->setSizes({1000, SidePanelWidth});
    profile_ = new TProfileChart(page);
    profile_->setMinimumHeight(ProfileMinHeight);
    auto* split = new TResizedSplitter(Qt::Vertical, page);
    split->Resized = [this] { ShareHeight(); };
    split_ = split;
    split_->addWidget(top);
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

void TViewerWindow::Help(const QString& title, const QString& text)
{
    if (ShowHelp)
        return ShowHelp(title, text);
    ShowHelpBox(this, title, text);
}

void TViewerWindow::BuildShortcuts()
{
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
    // Shown as it is, even while a run writes it: the watcher and the retry
    // read it again.
    stamps_ = StampFolder(path);
    Apply(LoadResultFolder(path));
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
    TResultFolder folder = LoadResultFolder(folder_.Path);
    if (folder.Slices.Status == TSliceFolderStatus::Busy) {
        settle_.start(BusyRetryMs);
        return;
    }
    if (folder.Slices.Status != TSliceFolderStatus::Read && ShowsResults()) {
        // Most likely read in the middle of a run: the next change reads it again.
        statusBar()->showMessage(QStringLiteral("Not reloaded: %1 The view shows the results read before.")
                                     .arg(QString::fromStdString(folder.Slices.Problem)));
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
    if (choice_.Zoom <= 0)
        choice_.Zoom = DefaultZoom(n);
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
    if (line.Row)
        choice_.Row = *line.Row;
    if (line.Zoom)
        choice_.Zoom = std::clamp(*line.Zoom, 1, MaxViewerZoom);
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
    if (row < 0 || row >= MapRowCount)
        return;
    choice_.Row = row;
    ShowChoice();
}

void TViewerWindow::SetSlice(int k)
{
    const int n = folder_.Slices.Grid.GridSize();
    if (n <= 0)
        return;
    choice_.Slice = std::clamp(k, 0, n - 1);
    ShowChoice();
}

void TViewerWindow::StepSlice(int by) { SetSlice(choice_.Slice + by); }

void TViewerWindow::SetZoom(int zoom)
{
    choice_.Zoom = std::clamp(zoom, 1, MaxViewerZoom);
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
    view_->Show(folder_, choice_, profileCell_);
    profile_->MarkSlice(choice_.Slice);
    ShowPoints();
    ShareHeight();  // another zoom or grid needs another height
}

void TViewerWindow::ShowPoints()
{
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
        new QListWidgetItem(PointLine(*point) + (inside ? QString() : QStringLiteral(", outside the grid")), points_);
    }
    if (on.empty())
        new QListWidgetItem(QStringLiteral("none"), points_);
    AddHeading(*points_, QStringLiteral("Elsewhere"));
    for (const TReferencePoint* point : off)
        new QListWidgetItem(PointLine(*point), points_);
    if (off.empty())
        new QListWidgetItem(QStringLiteral("none"), points_);
}

void TViewerWindow::ShowCell(std::optional<QPoint> cell)
{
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
    if (const std::string problem = PictureFormatProblem(name); !problem.empty())
        throw std::runtime_error("Cannot save the image: " + problem);
    if (const std::string problem = SavePicture(RenderSliceView(folder_, choice_), name); !problem.empty())
        throw std::runtime_error("Cannot write the image to " + name + ": " + problem);
}

int RunViewerWindow(const QString& folder, const TViewerCommandLine& line)
{
    TViewerWindow window(folder, TViewerStart{line.Row, line.Slice, line.Zoom});
    if (!window.HoldsFolder() &&
        AskViewerOf(folder, ViewerRequestArguments(folder.toStdString(), line), HandOverWaitMs))
        return 0;
    window.show();
    return QApplication::exec();
}
