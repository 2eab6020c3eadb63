// The row kernel for processors with AVX-512 (compile options in CMakeLists.txt).
#define AXISMAP_ROWS_ENTRY ComputeRowsAvx512
#include "core/axis_error/fast_rows.inc"
