/*
 * Takes one work state through the steps in fixed order, naming each in the optional trace just
 * before it starts, so an exception leaves the trace at the step that threw.
 */
#include "app/run_sequence.h"

#include "core/axis_error/axis_error.h"
#include "output/map_picture.h"
#include "output/slice_files.h"

namespace {

void Enter(TRunTrace* trace, TRunStep step)
{
    if (trace != nullptr)
        trace->Step = step;
}

}  // namespace

void RunOnce(TWorkState& state, StatusSink& status, PixelSurface& picture, TRunTrace* trace)
{
    status.SetText(WorkingStatus);
    Enter(trace, TRunStep::ReadInput);
    ReadInput(state, trace != nullptr ? &trace->Reading : nullptr);
    Enter(trace, TRunStep::ComputeErrorGrid);
    ComputeErrorGrid(state);
    Enter(trace, TRunStep::WriteSliceFiles);
    WriteSliceFiles(state);
    Enter(trace, TRunStep::DrawMaps);
    if (picture.KeepsPixels())
        DrawMaps(state, picture);
    else
        CheckMapValues(state);
    // Reached only when every step has returned.
    Enter(trace, TRunStep::Finished);
    status.SetText(IdleStatus);
}
