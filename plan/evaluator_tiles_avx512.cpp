// The evaluator's tiles for AVX-512 (compile options in CMakeLists.txt).
#define AXISMAP_TILES_ENTRY EvaluateTilesAvx512
#include "plan/evaluator_tiles.inc"
