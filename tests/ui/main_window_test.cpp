/*
 * Drives the main window as a user would, by showing it and clicking START, and reads back its
 * layout, captions, picture pixels and error box. A click runs the whole job before it returns,
 * and a failure opens a modal box inside that click, so a TBoxCloser has to exist beforehand: its
 * timer fires in the box's own event loop, records the box and closes it. TPaintWatcher sees the
 * paint events in between, which is how a caption shown during the run can be checked afterwards.
 * Each test gives its form a TWorkState of its own that outlives it.
 */
#include "window/main_window.h"

#include "core/work_state.h"
#include "support/scratch_folder.h"
#include "widgets/application.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

// Outside the unnamed namespace because GoogleTest looks for PrintTo beside the type, and QString
// is global; inline because other test files define the same function.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Title, grid size, error scale, number of points, then one point a line. Grid 10 gives slices 0
// to 9.
const char* const ValidInput = "two points\n10\n0.02\n2\n0 0 0\n10 0 0\n";
// X at grid point (0, 0, 0) is 0.125 for that input: drawn as ErrorColor(0.25).
const QRgb FirstPixel = qRgb(191, 0, 64);

// What the error box showed; the box is closed as soon as it is seen.
struct TBoxSeen {
    bool Seen = false;
    QString Text, Title, CaptionWhileOpen;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
};

class TBoxCloser {
public:
    // Keeps references to both arguments, so they must outlive the closer; the tests declare them
    // before it.
    TBoxCloser(TBoxSeen& seen, const QPushButton& start)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, &seen, &start] {
            // Null while no modal window is open or when it is no message box; the next tick, 5 ms
            // later, looks again.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            // Copied before the click below, which closes the box.
            seen = {true, box->text(), box->windowTitle(), start.text(), box->icon(),
                    box->standardButtons()};
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// Records what a widget looked like each time it was painted.
class TPaintWatcher : public QObject {
public:
    explicit TPaintWatcher(TForm1& form) : form_(form)
    {
        form.START->installEventFilter(this);
        form.Image1->installEventFilter(this);
    }
    std::vector<QString> CaptionsPainted;
    bool PicturePainted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the widget handles its event, and returning false lets the
        // painting go on. With two widgets watched, whatever is not START is Image1.
        if (event->type() == QEvent::Paint) {
            if (watched == form_.START)
                CaptionsPainted.push_back(form_.START->text());
            else if (!form_.Image1->Picture().Image().isNull())
                PicturePainted = true;
        }
        return false;
    }

private:
    TForm1& form_;
};

void ShowForm(TForm1& form)
{
    form.show();
    // Without this wait the window might not be painted yet. A failed ASSERT leaves this helper
    // only, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
}

void Click(TForm1& form)
{
    QTest::mouseClick(form.START, Qt::LeftButton);
    // Repaints still queued after the click are done here, among them the one that shows the final
    // caption.
    QCoreApplication::processEvents();
}

TEST(MainWindowTest, LayoutAndCaptions)
{
    auto state = std::make_unique<TWorkState>();
    TForm1 form(*state);
    ShowForm(form);
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.frameGeometry(), QRect(0, 0, 1227, 680));
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    EXPECT_EQ(form.font().pixelSize(), 11);

    EXPECT_EQ(form.START->geometry(), QRect(8, 8, 75, 25));
    EXPECT_EQ(form.START->text(), "START");
    EXPECT_TRUE(form.START->font().bold());
    EXPECT_EQ(form.START->font().pixelSize(), 11);
    EXPECT_EQ(form.nextInFocusChain(), form.START);
    EXPECT_TRUE(form.START->focusPolicy() & Qt::TabFocus);

    EXPECT_EQ(form.Image1->geometry(), QRect(8, 40, 1200, 600));
    EXPECT_FALSE(form.Image1->focusPolicy() & Qt::TabFocus);
}

TEST(MainWindowTest, PictureShowsNothingBeforeFirstRun)
{
    auto state = std::make_unique<TWorkState>();
    TForm1 form(*state);
    ShowForm(form);
    EXPECT_TRUE(form.Image1->Picture().Image().isNull());
    const QImage shown = form.grab(form.Image1->geometry()).toImage();
    const QRgb face = form.palette().color(QPalette::Button).rgb();
    // Counts the differing pixels, so that a failure gives one message and not up to 1200 * 600 of
    // them.
    int other = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            other += shown.pixel(x, y) != face;
    EXPECT_EQ(other, 0);
}

TEST(MainWindowTest, ClickRunsAndShowsPicture)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", ValidInput);
    auto state = std::make_unique<TWorkState>();
    TForm1 form(*state);
    ShowForm(form);
    TPaintWatcher watcher(form);
    TBoxSeen box;
    TBoxCloser closer(box, *form.START);
    Click(form);

    EXPECT_FALSE(box.Seen) << box.Text.toStdString();
    EXPECT_EQ(form.START->text(), "START");
    // The caption was on screen while the run worked.
    const auto& painted = watcher.CaptionsPainted;
    // Finding WORKING here, with START as the last caption painted, gives the order of the two.
    auto working = std::find(painted.begin(), painted.end(), QStringLiteral("WORKING"));
    ASSERT_NE(working, painted.end()) << testing::PrintToString(painted);
    EXPECT_EQ(painted.back(), "START");
    // The last slice of grid 10, so the files were written to the end.
    EXPECT_TRUE(std::filesystem::exists("Z009.txt"));
    EXPECT_EQ(form.Image1->Picture().Image().pixel(0, 0), FirstPixel);
    EXPECT_TRUE(watcher.PicturePainted);
    // Image1 lies at (8, 40) in the form, so this is the picture's pixel (0, 0) as it appears on
    // screen.
    EXPECT_EQ(form.grab().toImage().pixel(8, 40), FirstPixel);
}

TEST(MainWindowTest, MissingInputShowsErrorThenNextClickRuns)
{
    TScratchFolder folder;
    auto state = std::make_unique<TWorkState>();
    TForm1 form(*state);
    ShowForm(form);
    {
        // The block ends this closer before the second click, which gets a fresh box record.
        TBoxSeen box;
        TBoxCloser closer(box, *form.START);
        Click(form);
        ASSERT_TRUE(box.Seen);
        EXPECT_EQ(box.Text, "File not found.");
        EXPECT_EQ(box.Title, ApplicationTitle(QCoreApplication::applicationFilePath()));
        EXPECT_EQ(box.Title, "axismap_ui_tests");
        EXPECT_EQ(box.Icon, QMessageBox::Critical);
        EXPECT_EQ(box.Buttons, QMessageBox::Ok);
        EXPECT_EQ(box.CaptionWhileOpen, "WORKING");
    }
    // After a failed run the caption stays at WORKING, yet the button stays enabled, so the next
    // click can run.
    EXPECT_EQ(form.START->text(), "WORKING");
    EXPECT_TRUE(form.START->isEnabled());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    TScratchFolder::WriteFile("Input.txt", ValidInput);
    TBoxSeen box;
    TBoxCloser closer(box, *form.START);
    Click(form);
    EXPECT_FALSE(box.Seen) << box.Text.toStdString();
    EXPECT_EQ(form.START->text(), "START");
    EXPECT_EQ(form.Image1->Picture().Image().pixel(0, 0), FirstPixel);
}

// An error from any other handler reaches the same box, and the handler
// returns normally: no error unwinds through Qt.
TEST(MainWindowTest, ErrorFromAnyEventHandlerIsShown)
{
    auto state = std::make_unique<TWorkState>();
    TForm1 form(*state);
    TBoxSeen box;
    TBoxCloser closer(box, *form.START);
    HandleEvent([] { throw std::runtime_error("Disk on fire"); });
    ASSERT_TRUE(box.Seen);
    // The box adds the full stop that the exception's text lacks.
    EXPECT_EQ(box.Text, "Disk on fire.");
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
}

}  // namespace
