/*
 * Runs the program's window: a click on the start button makes one run that draws into the
 * picture, and a double click on a tile opens that tile in the viewer. The picture control owns
 * both the image and the record laid over it; runs draw through the record, and tooltips and
 * double clicks look pixels up in it. Both actions work in the process's current folder unless a
 * run's report names another for the button's tooltip. Failures leave the actions as exceptions
 * and pass through HandleEvent.
 */
#include "window/main_window.h"

#include "app/run_sequence.h"
#include "widgets/application.h"
#include "app/command_line.h"
#include "render/map_readout.h"
#include "render/picture_font.h"
#include "widgets/viewer_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QToolTip>
#include <QWindow>

#include <stdexcept>

namespace {

// The start button's caption as the run's status: repainted at once, since
// the run keeps the event loop busy until it ends.
class TButtonCaption final : public StatusSink {
public:
    explicit TButtonCaption(QPushButton& button) : button_(button) {}
    void SetText(const std::string& text) override
    {
        button_.setText(QString::fromStdString(text));
        button_.repaint();
    }

private:
    QPushButton& button_;
};

// Schedules a repaint of the picture when the handler ends, whether the run
// succeeded or not.
class TRepaintOnExit {
public:
    explicit TRepaintOnExit(QWidget& widget) : widget_(widget) {}
    ~TRepaintOnExit() { widget_.update(); }
    TRepaintOnExit(const TRepaintOnExit&) = delete;
    TRepaintOnExit& operator=(const TRepaintOnExit&) = delete;

private:
    QWidget& widget_;
};

}  // namespace

// The record is built on picture_, so picture_ has to stay declared before record_ in the class:
// members are constructed in declaration order.
TPictureControl::TPictureControl(QWidget* parent, const TWorkState& state)
    : QWidget(parent), record_(picture_, state)
{
    // Moves are followed only to keep an open tooltip on the pixel under
    // the cursor.
    setMouseTracking(true);
}

void TPictureControl::paintEvent(QPaintEvent*)
{
    if (picture_.Image().isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.Image());
}

bool TPictureControl::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = PictureTooltip(record_, help->pos().x(), help->pos().y());
    if (text.isEmpty()) {
        QToolTip::hideText();
        // Ignoring the event lets Qt offer it to the parent widget, though true is still returned
        // because it was dealt with here.
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), PlainTooltip(text), this);
    }
    return true;
}

void TPictureControl::mouseMoveEvent(QMouseEvent* event)
{
    if (QToolTip::isVisible()) {
        const QPoint at = event->position().toPoint();
        const QString text = PictureTooltip(record_, at.x(), at.y());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), PlainTooltip(text), this);
    }
    QWidget::mouseMoveEvent(event);
}

void TPictureControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const std::optional<TDrawnPixel> tile = record_.At(at.x(), at.y());
    // TileDoubleClicked may be unset, and calling an empty std::function throws, so it is tested
    // along with the tile and the button.
    if (tile && event->button() == Qt::LeftButton && TileDoubleClicked)
        TileDoubleClicked(*tile);
    QWidget::mouseDoubleClickEvent(event);
}

QStringList ViewerArguments(const QString& folder, const TDrawnPixel& tile)
{
    // The folder comes first, as ShowInViewer requires; a tile with K = 8 ends the list with
    // "--slice", "8".
    return {folder, QStringLiteral("--axis"), QString::fromLatin1(AxisOption(tile.Row)), QStringLiteral("--slice"),
            QString::number(tile.K)};
}

TForm1::TForm1(TWorkState& state) : state_(state)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(SmallSansFont());
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    START = new QPushButton(QStringLiteral("START"), this);
    START->setObjectName(QStringLiteral("START"));
    START->setFont(SmallSansFont(true));
    START->setGeometry(8, 8, 75, 25);

    Image1 = new TPictureControl(this, state_);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 40, PictureWidth, PictureHeight);

    // Both handlers can throw, and Qt does not support exceptions leaving a slot or event handler,
    // so neither is called directly.
    connect(START, &QPushButton::clicked, this, [this] { HandleEvent([this] { STARTClick(); }); });
    Image1->TileDoubleClicked = [this](const TDrawnPixel& tile) { HandleEvent([&] { OpenViewer(tile); }); };
    StartDetached = StartDetachedProcess;
    ShowRunOnStart(nullptr);

    // A first size without regard to the frame; FitOuterSize corrects it once the frame is known.
    resize(OuterSize);
    move(0, 0);
}

void TForm1::STARTClick()
{
    TButtonCaption caption(*START);
    TRepaintOnExit showPicture(*Image1);
    // Declared outside the try because the handler below reads how far the run got before it
    // failed.
    TRunReport report;
    Image1->Record().BeginDrawing();
    try {
        RunAndReport(state_, caption, Image1->Record(), TReportOptions{}, report);
    } catch (...) {
        // A run can fail after its grid was computed; the record is told of that grid even so.
        if (report.GridComputed)
            Image1->Record().NoteComputedGrid(state_.GridSize);
        ShowRunOnStart(&report);
        throw;
    }
    ShowRunOnStart(&report);
}

void TForm1::ShowRunOnStart(const TRunReport* report)
{
    QString folder = report != nullptr ? QString::fromStdString(report->Folder) : QString();
    // Covers both the call before the first run, with no report, and a report whose run failed
    // before naming a folder.
    if (folder.isEmpty())
        folder = QDir::currentPath();
    START->setToolTip(PlainTooltip(StartTooltip(folder, report)));
}

void TForm1::OpenViewer(const TDrawnPixel& tile)
{
    const QString folder = QDir::currentPath();
    const QStringList arguments = ViewerArguments(folder, tile);
    // An empty answer means success; any other text becomes the exception's message.
    if (const QString problem = ShowInViewer(folder, arguments, StartDetached, QStringLiteral("axismap"));
        !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
}

// The designed size includes the frame; the frame is known only once the
// window is on screen, and only on platforms that have one.
bool TForm1::event(QEvent* event)
{
    bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        FitOuterSize();
        break;
    default:
        break;
    }
    return handled;
}

void TForm1::FitOuterSize()
{
    if (outerSizeFitted_ || !isVisible())
        return;
    // With a frame adding 4 by 32 pixels, the inside becomes 1223 by 648, so that the whole window
    // measures 1227 by 680.
    const QSize frame = frameGeometry().size() - size();
    // Null means zero in both directions: no frame is known yet, so a later event tries again.
    if (frame.isNull())
        return;
    // Set before resizing, since resize and move bring new events back into this method; it also
    // leaves later resizing by the user alone.
    outerSizeFitted_ = true;
    resize(OuterSize - frame);
    move(0, 0);
}
