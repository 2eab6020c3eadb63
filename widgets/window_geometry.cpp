#include "widgets/window_geometry.h"

#include "widgets/program_settings.h"

namespace {

const char* const GeometryKey = "geometry";

}  // namespace

// Qt brings a place kept on a screen that is gone back onto one there is.
bool RestoreWindowGeometry(QWidget& window, const QString& program)
{
    const QByteArray kept = ProgramSettings(program).value(GeometryKey).toByteArray();
    return !kept.isEmpty() && window.restoreGeometry(kept);
}

void KeepWindowGeometry(const QWidget& window, const QString& program)
{
    ProgramSettings(program).setValue(GeometryKey, window.saveGeometry());
}
