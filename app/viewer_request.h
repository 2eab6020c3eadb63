// What one program asks the viewer already showing a folder: a viewer
// command line, sent as one line over a local socket, so that a double
// click in the window or a second axismap-view on the same folder shows the
// tile in the open viewer instead of starting another one.
#pragma once

#include "app/command_line.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A request holds at most this many bytes, its newline included.
inline constexpr std::size_t MaxViewerRequestBytes = 64 * 1024;

// The arguments (without the program name) as one line: a fixed word, then
// each argument percent-encoded after a blank, then a newline. Any bytes
// go, blanks and newlines included.
std::string ViewerRequestLine(const std::vector<std::string>& arguments);

// The arguments of a request line (with or without its newline); nullopt
// for anything ViewerRequestLine does not write, or a line too long.
std::optional<std::vector<std::string>> ReadViewerRequestLine(std::string_view line);

// The command line that asks a viewer for what `line` chose in `folder`
// (absolute): the folder, then --axis, --slice and --zoom where given.
std::vector<std::string> ViewerRequestArguments(const std::string& folder, const TViewerCommandLine& line);
