// The whole content of a file as bytes; empty when it cannot be read.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

inline std::string FileText(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
