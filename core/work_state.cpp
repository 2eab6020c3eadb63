#include "core/work_state.h"

#include "core/run_error.h"

#include <string>

namespace {

void CheckLimit(std::int32_t value, int limit, const char* what)
{
    if (value > limit)
        throw TLimitError(std::string(what) + " " + std::to_string(value) +
                          " is above the limit of " + std::to_string(limit));
}

}  // namespace

void CheckGridSize(std::int32_t gridSize) { CheckLimit(gridSize, MaxGridSize, "Grid size"); }

void CheckRefCount(std::int32_t refCount)
{
    CheckLimit(refCount, MaxRefPoints, "Reference point count");
}

TWorkState& WorkState()
{
    static TWorkState state;
    return state;
}
