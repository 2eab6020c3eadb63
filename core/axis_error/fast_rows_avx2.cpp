// The row kernel for processors with AVX2 and FMA (compile options in CMakeLists.txt).
#define AXISMAP_ROWS_ENTRY ComputeRowsAvx2
#include "core/axis_error/fast_rows.inc"
