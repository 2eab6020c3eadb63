#include "widgets/window_geometry.h"

#include "widgets/program_settings.h"

#include <QScreen>

#include <algorithm>

namespace {

const char* const GeometryKey = "geometry";

}  // namespace

// Qt brings a place kept on a screen that is gone back onto one there is;
// a window left half off its screen comes back whole on it.
bool RestoreWindowGeometry(QWidget& window, const QString& program)
{
    const QByteArray kept = ProgramSettings(program)->value(GeometryKey).toByteArray();
    if (kept.isEmpty() || !window.restoreGeometry(kept))
        return false;
    if (const QScreen* screen = window.screen()) {
        const QRect room = screen->availableGeometry();
        QRect place = window.geometry();
        place.setSize(place.size().boundedTo(room.size()));
        place.moveLeft(std::clamp(place.left(), room.left(), room.left() + room.width() - place.width()));
        place.moveTop(std::clamp(place.top(), room.top(), room.top() + room.height() - place.height()));
        if (place != window.geometry())
            window.setGeometry(place);
    }
    return true;
}

void KeepWindowGeometry(const QWidget& window, const QString& program)
{
    ProgramSettings(program)->setValue(GeometryKey, window.saveGeometry());
}
