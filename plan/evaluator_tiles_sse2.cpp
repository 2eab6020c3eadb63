// The evaluator's tiles for SSE2 (compile options in CMakeLists.txt).
#define AXISMAP_TILES_ENTRY EvaluateTilesSse2
#include "plan/evaluator_tiles.inc"
