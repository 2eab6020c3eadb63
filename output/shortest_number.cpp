#include "output/shortest_number.h"

#include <charconv>

std::string ShortestNumberText(double value)
{
    // The longest shortest form, "-2.2250738585072014e-308", has 24 characters.
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}
