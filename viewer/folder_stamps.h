// When the files of a folder of results were last written: what a reload
// tells its user depends on which of them a run or an editor wrote.
#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <vector>

struct TFileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::uint64_t Inode = 0;  // a file replaced by a renamed one has another
    bool operator==(const TFileStamp&) const = default;
};

struct TFolderStamps {
    std::vector<TFileStamp> Slices;  // every slice file name a grid may have, X000.txt to Z099.txt
    TFileStamp Input;
};

// The stamps of the slice files and Input.txt in `folder`.
TFolderStamps StampFolder(const QString& folder);

// What a reload found: "Reloaded: the slice files were rewritten." and the
// like, or "" when neither the slice files nor Input.txt changed.
QString ReloadNews(const TFolderStamps& before, const TFolderStamps& after);
