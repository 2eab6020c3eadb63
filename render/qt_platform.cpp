/*
 * Judges from three environment variables whether a window could open, and tunes Qt's start-up for
 * programs that may lack one. The judgement and the offscreen default read the same variables, and
 * the default sets one of them, so NoDisplayReason has nothing to report once the default has been
 * applied. Both belong before the application object, since Qt picks its platform there.
 */
#include "render/qt_platform.h"

#include <QtGlobal>
#include <QString>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Whether one platform of QT_QPA_PLATFORM ("xcb", "wayland-egl",
// "offscreen:fontengine=freetype") can start here.
bool PlatformUsable(std::string platform)
{
    // Without a colon, find gives npos and substr keeps the whole name.
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb")
        return !Variable("DISPLAY").empty();
    if (platform.starts_with("wayland"))
        return !Variable("WAYLAND_DISPLAY").empty();
    // An empty entry, as in "xcb;;wayland", names no platform and cannot start.
    return !platform.empty();
}

}  // namespace

std::string NoDisplayReason()
{
    const std::string platforms = Variable("QT_QPA_PLATFORM");
    if (platforms.empty()) {
        if (!Variable("DISPLAY").empty() || !Variable("WAYLAND_DISPLAY").empty())
            return {};
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    // Qt tries the platforms of a list separated by ';' in turn.
    std::size_t start = 0;
    // The loop tests the entries that end in ';', and the last one is tested after it. Without a
    // display "xcb;offscreen" passes on its second entry.
    for (std::size_t end; (end = platforms.find(';', start)) != std::string::npos; start = end + 1)
        if (PlatformUsable(platforms.substr(start, end - start)))
            return {};
    if (PlatformUsable(platforms.substr(start)))
        return {};
    return "QT_QPA_PLATFORM is " + platforms +
           ", and its display variable (DISPLAY for xcb, WAYLAND_DISPLAY for wayland) is not set";
}

void DefaultToOffscreenPlatform()
{
    // The final 1 overwrites: a variable set to an empty text counts as unset here, and setenv
    // would otherwise leave it empty.
    if (Variable("QT_QPA_PLATFORM").empty() && Variable("DISPLAY").empty() && Variable("WAYLAND_DISPLAY").empty())
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void QuietQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
}

void KeepCNumberFormat() { std::setlocale(LC_NUMERIC, "C"); }
