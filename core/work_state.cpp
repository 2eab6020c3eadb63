#include "core/work_state.h"

TWorkState& WorkState()
{
    static TWorkState state;
    return state;
}
