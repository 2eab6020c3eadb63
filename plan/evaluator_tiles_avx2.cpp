// The evaluator's tiles for AVX2 (compile options in CMakeLists.txt).
#define AXISMAP_TILES_ENTRY EvaluateTilesAvx2
#include "plan/evaluator_tiles.inc"
