// Rules that hold for any bytes read as a folder of slice files, shared by
// the fuzz target and the replay of its corpus in the test suite.
//
// The bytes are a sequence of files: a name byte (axis = byte % 3, slice =
// byte / 3), then the content up to the next NUL byte or the end.
#pragma once

#include "core/work_state.h"
#include "output/slice_files.h"
#include "output/slice_folder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class TMemoryFolder final : public TSliceFileSource {
public:
    explicit TMemoryFolder(std::string_view bytes)
    {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const auto name = static_cast<unsigned char>(bytes[pos++]);
            std::size_t end = std::min(bytes.find('\0', pos), bytes.size());
            Files[SliceFileName(name % 3, name / 3)] = std::string(bytes.substr(pos, end - pos));
            pos = end + 1;
        }
    }

    bool Read(const std::string& name, std::size_t limit, std::string& bytes) override
    {
        auto file = Files.find(name);
        if (file == Files.end())
            return false;
        bytes = file->second.substr(0, limit + 1);
        return true;
    }

    bool Exists(const std::string& name) override { return Files.count(name) != 0; }

    std::map<std::string, std::string> Files;
};

// Whether `text` holds a name like "Y017.txt".
inline bool NamesSliceFile(const std::string& text)
{
    for (std::size_t at = text.find(".txt"); at != std::string::npos; at = text.find(".txt", at + 1)) {
        if (at >= 4 && std::string_view("XYZ").find(text[at - 4]) != std::string_view::npos &&
            std::all_of(text.begin() + long(at) - 3, text.begin() + long(at),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// What broke a rule, or "".
inline std::string CheckSliceFolderRead(std::string_view bytes)
{
    TMemoryFolder files(bytes);
    const TSliceFolder read = ReadSliceFolder(files);
    const TSliceGrid& grid = read.Grid;
    if (read.Status != TSliceFolderStatus::Read) {
        if (grid.GridSize() != 0)
            return "a folder that was not read has a grid";
        const std::string& problem = read.Problem;
        if (problem.empty() || problem.back() != '.')
            return "the problem is no sentence: '" + problem + "'";
        if (!NamesSliceFile(problem))
            return "the problem names no file: '" + problem + "'";
        return "";
    }

    const int n = grid.GridSize();
    if (n < 1 || n > MaxGridSize)
        return "grid size " + std::to_string(n) + " out of range";
    const std::string& first = files.Files[SliceFileName(AxisX, 0)];
    if (std::count(first.begin(), first.end(), '\n') != n * n)
        return "X000.txt does not hold N x N lines";
    int stale = 0;
    for (const auto& [name, content] : files.Files)
        stale += std::stoi(name.substr(1, 3)) >= n;
    if (stale != read.IgnoredFiles)
        return "ignored files miscounted";
    // Every text read back is a field the reader takes, with the same value.
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const std::string text(grid.Text(axis, i, j, k));
                    const bool signBlank = text.find('E') != std::string::npos && text[0] != '-';
                    std::string field = (signBlank ? " " : "") + text;
                    if (field.size() < 8)
                        field.insert(0, 8 - field.size(), ' ');
                    const std::optional<TSliceValue> again = ParseSliceValueField(field);
                    if (!again)
                        return "the text '" + text + "' read back does not read again";
                    if (std::bit_cast<std::uint64_t>(again->Value) !=
                        std::bit_cast<std::uint64_t>(grid.Value(axis, i, j, k)))
                        return "the text '" + text + "' reads as another value";
                }
    return "";
}
