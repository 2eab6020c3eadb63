// The row kernel for processors with AVX2 and FMA (compile options in CMakeLists.txt).
#define AXISMAP_ROWS_ENTRY ComputeRowsAvx2
#include "core/error_field_rows.inc"
