// Choosing Qt's platform for programs that may run without a display.
#pragma once

// Draw on Qt's offscreen platform when neither X11 nor Wayland is at hand and
// no platform was chosen: pictures and text still need a platform.
void DefaultToOffscreenPlatform();

// Standard error carries the program's own messages: Qt's chatter about the
// environment (no runtime folder, no session) is dropped, its errors kept.
void QuietQtMessages();
