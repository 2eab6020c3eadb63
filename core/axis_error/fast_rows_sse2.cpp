// The row kernel for processors with SSE2 only (every x86-64) (compile options in CMakeLists.txt).
#define AXISMAP_ROWS_ENTRY ComputeRowsSse2
#include "core/axis_error/fast_rows.inc"
