// One whole run, framed by the status text: input, grid, files, picture.
#pragma once

#include "core/input_file.h"
#include "core/work_state.h"
#include "output/pixel_surface.h"

#include <string>

inline constexpr const char* WorkingStatus = "WORKING";
inline constexpr const char* IdleStatus = "START";

// Where the run shows its state; in the window, the start button's caption.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void SetText(const std::string& text) = 0;
};

enum class TRunStep { ReadInput, ComputeErrorGrid, WriteSliceFiles, DrawMaps, Finished };

// What a run tells beyond its results, noted as it goes: the step under way
// (where a failed run stopped) and what the input reading took from the file.
struct TRunTrace {
    TRunStep Step = TRunStep::ReadInput;
    TInputReading Reading;
};

// Reads "Input.txt", computes the error grid, writes the slice files and
// draws the maps, each step complete before the next. An error ends the run
// at once and goes on to the caller; the status then stays "WORKING". Keeping
// a trace changes nothing the run does.
void RunOnce(TWorkState& state, StatusSink& status, PixelSurface& picture, TRunTrace* trace = nullptr);
