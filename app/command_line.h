// The command lines of the window and the viewer, read before any Qt object
// exists, so that --help and --version work without a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

// What a command line asks for. Exit 0 or more: print Output on standard
// output and Errors on standard error, and exit with that status (0 for
// --help and --version, 1 for a folder that cannot be used, 2 for a bad
// option). Exit -1: go on.
struct TCommandLine {
    int Exit = -1;
    std::string Output, Errors;
    std::string Folder;  // FOLDER or --home, made absolute; empty: the working folder
};

struct TViewerCommandLine : TCommandLine {
    std::optional<int> Row;    // --axis: the map row shown, 0 X, 1 Y, 2 Z, 3 XY, 4 XYZ
    std::optional<int> Slice;  // --slice
    std::optional<int> Zoom;   // --zoom
    std::string ExportFile;    // --export; empty: open the window
};

inline constexpr int MaxViewerZoom = 32;

// axismap [FOLDER] [--home] [--help] [--version]
TCommandLine ReadWindowCommandLine(const std::vector<std::string>& arguments);
// axismap-view [FOLDER] [--home] [--axis X|Y|Z|XY|XYZ] [--slice K] [--zoom Z]
//              [--export FILE.png] [--help] [--version]
TViewerCommandLine ReadViewerCommandLine(const std::vector<std::string>& arguments);

// The arguments after the program name.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// "X", "Y", "Z", "XY", "XYZ": the --axis value of a map row.
const char* AxisOption(int row);
