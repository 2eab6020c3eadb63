// A .vti file as written by this system (VTK XML ImageData, point arrays of
// Float64 appended raw with 64-bit lengths), read without VTK: to check the
// files where VTK's own reader is not at hand, and to check them
// independently of the writer.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct TVtiRead {
    std::array<int, 6> WholeExtent = {};
    std::array<double, 3> Origin = {};
    std::array<double, 3> Spacing = {};
    std::map<std::string, std::vector<double>> PointArrays;  // by name
};

// Nothing when the file cannot be read or is not of that form; `why` then
// says what is wrong.
std::optional<TVtiRead> ReadVtiFile(const std::string& path, std::string& why);
