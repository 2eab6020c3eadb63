// One slice view of a folder of results written as a picture without a
// window: what `axismap-view --export` does.
#pragma once

#include "app/command_line.h"

#include <QString>

#include <string>
#include <vector>

// A writer may still hold a slice file: the folder is read again this
// often, this far apart, before it counts as busy.
inline constexpr int BusyRetryMs = 200;
inline constexpr int BusyRetries = 50;

// Writes the view `line` asks for to its export file. Returns "" or why it
// could not. What the window would note (slice files of a larger grid left
// beside the results, an Input.txt that does not belong to them) goes to
// `notes`, if given.
std::string ExportSliceView(const QString& folder, const TViewerCommandLine& line,
                            std::vector<std::string>* notes = nullptr);
