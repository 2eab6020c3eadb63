// The command lines of the window and the viewer, read before any Qt object
// exists, so that --help and --version work without a display.
#pragma once

#include "app/option_table.h"

#include <optional>
#include <string>
#include <vector>

// What a command line asks for. When it Ends(), print Output on standard
// output and Errors on standard error and exit with Exit: 0 for --help and
// --version, 1 for a folder that cannot be used, 2 for a bad option.
struct TCommandLine : TCommandLineEnd {
    std::string Folder;  // FOLDER or --home, made absolute; empty: the working folder
};

struct TViewerCommandLine : TCommandLine {
    std::optional<int> Row;    // --axis: the map row shown (TMapRow)
    std::optional<int> Slice;  // --slice
    std::optional<int> Zoom;   // --zoom
    std::string ExportFile;    // --export; empty: open the window
};

inline constexpr int MaxViewerZoom = 32;

// FOLDER or --home as given, before it is checked.
struct TFolderChoice {
    std::string Given;
    bool Home = false;
};

// The option tables; their readers fill `choice` and `line`.
TCommand WindowCommand(TFolderChoice& choice);
TCommand ViewerCommand(TFolderChoice& choice, TViewerCommandLine& line);

// axismap [FOLDER] [--home] [--help] [--version]
TCommandLine ReadWindowCommandLine(const std::vector<std::string>& arguments);
// axismap-view [FOLDER] [--home] [--axis ROW] [--slice K] [--zoom Z]
//              [--export FILE] [--help] [--version]
TViewerCommandLine ReadViewerCommandLine(const std::vector<std::string>& arguments);

// "X", "Y", "Z", "XY", "XYZ": the --axis value of a map row.
const char* AxisOption(int row);
