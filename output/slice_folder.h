// Slice files read back: a folder of results as a run left it, whoever wrote
// it (the window, the runner, or a copy from elsewhere). The files are read
// in exactly the layout the writer gives them; anything else is refused with
// the file and line that break it.
#pragma once

#include "output/slice_value_format.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The grid a folder holds: every value as a double and as the text its file
// shows. Indices must lie below GridSize().
class TSliceGrid {
public:
    TSliceGrid() = default;
    explicit TSliceGrid(int gridSize);

    int GridSize() const { return n_; }
    double Value(int axis, int i, int j, int k) const { return values_[Index(axis, i, j, k)]; }
    // The value field without its padding, e.g. "0.0500", "-Inf".
    std::string_view Text(int axis, int i, int j, int k) const;

    // Filling, file by file in the order X slices, Y slices, Z slices: room
    // for the first `files` of them (the rest is out of bounds until then),
    // and room reserved for all of them.
    void HoldFiles(int files);
    void ReserveAll();
    // `field` is the value field as the file has it, padding included.
    void Set(int axis, int i, int j, int k, double value, std::string_view field);

private:
    // [axis][k][i][j]: one file's values lie together, in file order.
    std::size_t Index(int axis, int i, int j, int k) const
    {
        const auto n = std::size_t(n_);
        return ((std::size_t(axis) * n + std::size_t(k)) * n + std::size_t(i)) * n + std::size_t(j);
    }

    int n_ = 0;
    std::vector<double> values_;
    // Fields of 8 characters in place, padding included; a longer field's
    // text is kept in longTexts_ (NUL-terminated) and its slot holds
    // LongTextMark and the offset.
    std::vector<std::array<char, SliceValueWidth>> texts_;
    std::string longTexts_;
};

// One value field as the writer lays it out: the value's text right-aligned
// in 8 characters, or written whole when it is longer. nullopt for anything
// else (other spacing, other digits, a value beyond the range of a double).
struct TSliceValue {
    double Value;
    std::string_view Text;  // within the field, without its padding
};
std::optional<TSliceValue> ParseSliceValueField(std::string_view field);

enum class TSliceFolderStatus {
    Read,       // every slice file of the grid was read
    NoResults,  // there is no X000.txt
    Busy,       // a file is being written right now; read again a little later
    Bad,        // a file is missing, cannot be read, is cut short or malformed
};

struct TSliceFolder {
    TSliceFolderStatus Status = TSliceFolderStatus::NoResults;
    // Busy and Bad: what is wrong, naming the file and, for its content,
    // the line, e.g. "X003.txt line 12: ...".
    std::string Problem;
    TSliceGrid Grid;       // Read: the values of slices 0 ... N-1 of each axis
    int IgnoredFiles = 0;  // slice files of slices N and beyond, from a larger grid
};

// One sentence on the ignored files, or "" when there are none.
std::string IgnoredFilesNote(const TSliceFolder& folder);

// Where the reader finds the files: a folder on disk or, for tests, memory.
class TSliceFileSource {
public:
    virtual ~TSliceFileSource() = default;
    // The file's bytes, at most limit + 1 of them (more than `limit` tells
    // the file is too large). False when there is no file of that name.
    // Throws TIoError when the file cannot be read.
    virtual bool Read(const std::string& name, std::size_t limit, std::string& bytes) = 0;
    virtual bool Exists(const std::string& name) = 0;
};

// The grid size N comes from X000.txt (N x N lines); then X, Y and Z slices
// 0 ... N-1 are read. Never throws.
TSliceFolder ReadSliceFolder(TSliceFileSource& files);
// The same from a folder on disk, each file read under a shared lock.
TSliceFolder ReadSliceFolder(const std::string& folder);
