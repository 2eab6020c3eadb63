// The folder and files the options name, checked before anything is written
// and made absolute, so that -C changes where the run reads and writes but
// not where the options' files go.
#pragma once

#include "runner/options.h"

#include <functional>
#include <string>

// Why a picture cannot be saved under this name (its format), or empty.
using TPictureFormatCheck = std::function<std::string(const std::string& fileName)>;

// Checks that -C names a folder and that every file option names a new or
// ordinary file in an existing folder, which is neither Input.txt nor a
// slice file of the run nor another option's file; turns every file name
// into an absolute path from the working folder. Returns what is wrong, or
// an empty string. Changes no folder and writes nothing. A working folder
// that is gone passes unchecked without -C: the run then fails on its own.
std::string PrepareOutputs(TRunnerOptions& options, const TPictureFormatCheck& pictureFormat);
