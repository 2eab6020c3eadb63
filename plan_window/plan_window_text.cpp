#include "plan_window/plan_window_text.h"

#include <cstring>
#include <utility>

namespace {

// Removes ", e.g. [ ... ]" from the text: the file's way to write a value,
// where a dialog has a field for each part of it.
void DropFileExamples(std::string& text)
{
    for (std::size_t at = text.find(", e.g. ["); at != std::string::npos; at = text.find(", e.g. [", at)) {
        const std::size_t end = text.find(']', at);
        if (end == std::string::npos)
            return;
        text.erase(at, end + 1 - at);
    }
}

}  // namespace

QString InTheDialogsWords(std::string text)
{
    static const std::pair<const char*, const char*> Fields[] = {
        {"region.min", "Region From"}, {"region.max", "Region To"},   {"mounts.surfaces", "Surfaces"},
        {"mounts.height", "On walls"},  {"mounts.spacing", "Spacing"}, {"goal.axis", "Axis"},
        {"goal.measure", "Measure"},    {"goal.threshold", "Threshold"}, {"room.step", "Step"},
        {"room.size", "Size"}};
    for (const auto& [key, field] : Fields)
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
            text.replace(at, std::strlen(key), field);
    DropFileExamples(text);
    return QString::fromStdString(text);
}
