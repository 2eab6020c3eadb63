// A window's place and size kept between runs, as a desktop user expects a
// window to come back where it was left: in the program's settings, under
// "geometry".
#pragma once

#include <QString>
#include <QWidget>

// Puts `window` where it was last closed, whole on the screen; false (and
// nothing changed) when the program never kept a place, or what it kept
// does not read.
bool RestoreWindowGeometry(QWidget& window, const QString& program);
void KeepWindowGeometry(const QWidget& window, const QString& program);
