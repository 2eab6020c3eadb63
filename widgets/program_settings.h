// What a program remembers between runs: ~/.config/axismap/PROGRAM.conf
// (under $XDG_CONFIG_HOME where that is set).
#pragma once

#include <QSettings>
#include <QString>

inline QSettings ProgramSettings(const QString& program) { return QSettings(QStringLiteral("axismap"), program); }
