// axismap-plan's command line: its verbs and their options in one table
// (app/option_table.h), read before any file is touched.
#pragma once

#include "app/option_table.h"
#include "core/work_state.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* PlanProgram = "axismap-plan";

struct TPlanCommandLine {
    std::string Verb;  // empty: no verb was given: the window
    // Without a verb: the folder of the window's plan (empty: the working
    // folder), and the picture to draw instead of opening the window.
    std::string WindowFolder;
    bool Home = false;  // the window on the home folder, as its menu entry opens it
    std::string Export;
    // The folders given: score's, compare's A and B, the others' FOLDER.
    // Empty strings stand for the working folder.
    std::vector<std::string> Folders;
    bool Csv = false;      // score, robust
    bool All = false;      // score: every map row
    std::string Vti;       // compare: B - A as VTK image data
    int Add = 1;           // suggest
    double Seconds = 0;    // improve: 0 for no limit
    std::vector<int> Keep;  // improve: the anchors (1-based, file order) that stay where they are
    std::string Write;     // suggest, improve, add: the Input.txt to write
    bool InPlace = false;  // suggest, improve, add: write the folder's own Input.txt
    std::string List;      // add: the file of anchors in metres, "-" for standard input
    TPoint3 Size = {};     // new, metres
    std::optional<double> Step;  // new, metres
};

// The option table; its readers fill `line`.
TCommand PlanCommand(TPlanCommandLine& line);

// Fills `line` from the arguments after the program's name. Ends with the
// usage or the version, or with exit status 2 and why the command line is
// refused: also for what the table alone cannot tell (compare without B,
// new without --size or FOLDER).
TCommandLineEnd ReadPlanCommandLine(const std::vector<std::string>& arguments, TPlanCommandLine& line);
