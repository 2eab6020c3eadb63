// One slice view of a folder of results written as a picture without a
// window: what `axismap-view --export` does.
#pragma once

#include "app/command_line.h"

#include <QString>

#include <string>

// A writer may still hold a slice file: the folder is read again this
// often, this far apart, before it counts as busy.
inline constexpr int BusyRetryMs = 200;
inline constexpr int BusyRetries = 50;

// Writes the view `line` asks for to its export file. Returns "" or why it
// could not. What to know about the reference points drawn (an Input.txt
// that does not belong to these results) goes to `inputNote`, if given.
std::string ExportSliceView(const QString& folder, const TViewerCommandLine& line, std::string* inputNote = nullptr);
