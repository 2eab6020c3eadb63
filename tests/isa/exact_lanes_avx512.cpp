// The exact-lane samplers for AVX-512 (compile options in CMakeLists.txt).
#define AXISMAP_SAMPLERS ExactLaneSamplersAvx512
#define AXISMAP_SAMPLERS_NAME "Avx512"
#define AXISMAP_SAMPLERS_ISA TVectorIsa::Avx512
#include "isa/exact_lane_samplers.inc"
