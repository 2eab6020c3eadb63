#include "ui/main_window.h"

#include "app/run_sequence.h"
#include "ui/application.h"
#include "ui/ui_font.h"

#include <QPainter>
#include <QWindow>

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

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent) {}

void TPictureControl::paintEvent(QPaintEvent*)
{
    if (picture_.Image().isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.Image());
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

    Image1 = new TPictureControl(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 40, PictureWidth, PictureHeight);

    connect(START, &QPushButton::clicked, this, [this] { HandleEvent([this] { STARTClick(); }); });

    resize(OuterSize);
    move(0, 0);
}

void TForm1::STARTClick()
{
    TButtonCaption caption(*START);
    TRepaintOnExit showPicture(*Image1);
    RunOnce(state_, caption, Image1->Picture());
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
    const QSize frame = frameGeometry().size() - size();
    if (frame.isNull())
        return;
    outerSizeFitted_ = true;
    resize(OuterSize - frame);
    move(0, 0);
}
