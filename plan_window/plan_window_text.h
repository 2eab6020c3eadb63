// What the planner window's parts share of its words: texts from the
// engine and a folder's name as the title gives it.
#pragma once

#include <QDir>
#include <QString>

#include <string>

// The name under which the window keeps what it remembers.
inline QString PlanSettingsName() { return QStringLiteral("axismap-plan"); }

inline QString Text(const std::string& text) { return QString::fromStdString(text); }

// A problem of the room as Room.toml's keys name it ("region.max: must not
// lie below region.min ..., e.g. [20.0, 10.0, 2.0]"), told with the dialogs'
// fields instead and without the file's examples.
QString InTheDialogsWords(std::string text);

inline QString FolderName(const QString& folder)
{
    const QString name = QDir(folder).dirName();
    return name.isEmpty() ? folder : name;
}
