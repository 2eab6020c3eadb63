// The project's version, set once in CMakeLists.txt.
#pragma once

inline constexpr const char* AxismapVersion = AXISMAP_VERSION;
