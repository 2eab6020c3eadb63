// Choosing Qt's platform for programs that may run without a display.
#pragma once

#include <string>

// Why Qt would find no display to open a window on, judged before any Qt
// object exists (Qt aborts then): neither DISPLAY nor WAYLAND_DISPLAY is
// set, or QT_QPA_PLATFORM names xcb or wayland without its variable. Empty
// when a window can open: a display is at hand or QT_QPA_PLATFORM names a
// platform that needs none, such as offscreen.
std::string NoDisplayReason();

// Draw on Qt's offscreen platform when neither X11 nor Wayland is at hand and
// no platform was chosen: pictures and text still need a platform.
void DefaultToOffscreenPlatform();

// Standard error carries the program's own messages: Qt's chatter about the
// environment (no runtime folder, no session) is dropped, its errors kept.
void QuietQtMessages();

// Qt's application object sets the C library to the user's locale, where a
// decimal point may be a comma; numbers that go through the C library keep
// the point whatever the locale. Call it once that object exists.
void KeepCNumberFormat();
