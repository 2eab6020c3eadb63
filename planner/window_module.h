// The planner's window is a module of its own (axismap-plan-window.so,
// beside the program in the build, in lib/axismap/ when installed), loaded
// only when no verb is given: Qt's libraries cost each verb more than a
// small room takes to score.
#pragma once

inline constexpr const char* PlanWindowModuleName = "axismap-plan-window.so";

// The module's one entry, found by name once it is loaded: the window on
// `folder` (empty: the working folder), or with `exportFile` the plan drawn
// into a picture. Returns the exit status.
using TPlanWindowEntry = int (*)(const char* folder, const char* exportFile);
inline constexpr const char* PlanWindowEntryName = "AxismapPlanWindow";
