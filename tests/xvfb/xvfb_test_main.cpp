// Window tests on a real X server: Xvfb started on a display of its own for
// this run, Qt on its xcb platform, and the mouse moved by the server
// (xdotool's XTEST events), as a person's would be. Exits 77, which CTest
// counts as skipped, where Xvfb or xdotool is not installed (Debian: xvfb,
// xdotool; scripts/setup installs both).
#include "support/fresh_settings.h"
#include "support/private_settings.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr int Skipped = 77;

// A display number no server holds now: its lock file and socket absent.
int FreeDisplay()
{
    for (int display = 90 + getpid() % 100;; ++display) {
        const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        if (!std::filesystem::exists(lock) && !std::filesystem::exists(socket))
            return display;
    }
}

bool WaitForSocket(int display)
{
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int tries = 0; tries < 200; ++tries) {
        if (std::filesystem::exists(socket))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettingsEachTest);
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("Skipped: %s is not installed (Debian packages xvfb and xdotool; scripts/setup installs "
                        "them).\n",
                        tool);
            return Skipped;
        }
    }
    const int display = FreeDisplay();
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QString(":%1").arg(display), "-screen", "0", "1600x1000x24", "-nolisten",
                                           "tcp", "-nolisten", "unix-abstract"});
    if (!server.waitForStarted(10000) || !WaitForSocket(display)) {
        std::printf("Skipped: Xvfb did not start on display :%d.\n", display);
        return Skipped;
    }
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 0;
    {
        const TPrivateSettings settings;
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    server.terminate();
    server.waitForFinished(10000);
    return result;
}
