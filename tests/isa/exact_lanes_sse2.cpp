// The exact-lane samplers for SSE2 (compile options in CMakeLists.txt).
#define AXISMAP_SAMPLERS ExactLaneSamplersSse2
#define AXISMAP_SAMPLERS_NAME "Sse2"
#define AXISMAP_SAMPLERS_ISA TVectorIsa::Sse2
#include "isa/exact_lane_samplers.inc"
