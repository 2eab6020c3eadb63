// The error grid as text: one file per axis and slice k.
#pragma once

#include "core/work_state.h"

#include <string>

// "X000.txt" ... "Z099.txt".
std::string SliceFileName(int axis, int k);
// Whether `name` is one a slice file may have: X, Y or Z, three digits, .txt.
bool IsSliceFileName(const std::string& name);

// Writes X000.txt .. X<N-1>.txt, then the Y files, then the Z files, each
// complete before the next is created. Throws TIoError; files finished before
// a failure stay, later ones are not created. Once Ctrl+C was caught
// (CatchInterrupt) it throws TRunInterrupted before the next file instead.
void WriteSliceFiles(const TWorkState& state);
