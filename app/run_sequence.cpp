#include "app/run_sequence.h"

#include "core/axis_error/axis_error.h"
#include "core/input_file.h"
#include "output/map_picture.h"
#include "output/slice_files.h"

void RunOnce(TWorkState& state, StatusSink& status, PixelSurface& picture)
{
    status.SetText(WorkingStatus);
    ReadInput(state);
    ComputeErrorGrid(state);
    WriteSliceFiles(state);
    DrawMaps(state, picture);
    status.SetText(IdleStatus);
}
