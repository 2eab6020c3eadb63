// What a program remembers between runs: ~/.config/axismap/PROGRAM.conf
// (under $XDG_CONFIG_HOME where that is set).
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The program's settings. Where its file is no ordinary file (a FIFO would
// hold the window before it shows, a device would be written over) or is
// far larger than settings are, the program remembers nothing this time,
// says so once on standard error, and leaves that file alone.
std::unique_ptr<QSettings> ProgramSettings(const QString& program);
// Where that file is.
QString SettingsFile(const QString& program);
