/*
 * Selects Qt's offscreen platform when the platform and both display variables are unset or empty.
 */
#include "ui/qt_platform.h"

#include <cstdlib>

void DefaultToOffscreenPlatform()
{
    auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || *value == '\0';
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}
