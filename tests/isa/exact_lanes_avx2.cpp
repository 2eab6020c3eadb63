// The exact-lane samplers for AVX2 (compile options in CMakeLists.txt).
#define AXISMAP_SAMPLERS ExactLaneSamplersAvx2
#define AXISMAP_SAMPLERS_NAME "Avx2"
#define AXISMAP_SAMPLERS_ISA TVectorIsa::Avx2
#include "isa/exact_lane_samplers.inc"
