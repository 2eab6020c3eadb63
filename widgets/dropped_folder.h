// A folder dragged onto a window from a file manager: the folder itself,
// or the folder of a file dropped (Input.txt, Room.toml, a slice file).
#pragma once

#include <QMimeData>
#include <QString>

#include <optional>

// The first local folder that `data` names that way, or nullopt.
std::optional<QString> DroppedFolder(const QMimeData* data);
