// The evaluator's per-point work, built once per instruction set
// (evaluator_tiles_*.cpp) and chosen at run time like the kernel's rows.
//
// The region's points are stored k fastest, i slowest, each list in an
// array of its own. They are visited in tiles of 4 x 4 x 8 points (i, j, k);
// each tile keeps a summary that lets a pass skip it: the least first and
// second largest component of each axis over its points, the greatest first
// and second smallest, and the anchors that appear in any of its lists.
#pragma once

#include "core/axis_error/fast_limits.h"
#include "core/work_state.h"

#include <array>
#include <cstdint>

inline constexpr std::array<int, 3> TileSize = {4, 4, 8};
// Arrays run this far past the last point, so that a vector that starts on
// a row's last points may load whole.
inline constexpr int ArrayPadding = 8;

// What a list entry holds besides an anchor's slot: no anchor, since the
// layout has too few (the value is -inf for a largest, +inf for a
// smallest); or an anchor not known, after the one known to be there was
// removed (the value repeats the first entry's, to serve as the entry gate).
inline constexpr std::uint8_t NoAnchor = 254;
inline constexpr std::uint8_t UnknownAnchor = 255;

// Per point and axis: the largest and second largest direction component
// of the layout (Hi[c][0], Hi[c][1]) and the anchors they belong to, the
// smallest and second smallest likewise, and the axis error.
struct TPointLists {
    double* Hi[3][2];
    double* Lo[3][2];
    std::uint8_t* HiAt[3][2];
    std::uint8_t* LoAt[3][2];
    double* Value[3];
};

struct TTileSummary {
    double LeastHi[3][2];
    double GreatestLo[3][2];
    std::uint64_t Holders;  // bit s: slot s appears in a list
};

// The anchors in use, numbered for the approximate pass (its point numbers
// are table indices), with their slots.
struct TAnchorTable {
    int Count = 0;
    std::uint8_t Slot[PointTableSize] = {};
    alignas(64) double Pos[3][PointTableSize] = {};
    bool Approximate = true;  // every coordinate suits the approximate pass
};

enum class TPassKind {
    Change,           // an anchor added, moved or removed: lists and values updated
    Rebuild,          // every list and value computed afresh
    ValuesWithAdded,  // one map row's values if an anchor were added (nothing stored)
    ValuesWithout,    // one map row's values if an anchor were removed (nothing stored)
};

struct TPass {
    TPassKind Kind = TPassKind::Rebuild;
    int Removed = -1;            // the slot leaving the lists, or -1
    int Added = -1;              // the slot entering them, or -1
    TPoint3 AddedPos = {};       // its position (ValuesWithAdded: with no slot)
    int Row = 0;                 // what-ifs: the map row
    double* Out = nullptr;       // what-ifs: the row's values where they change
};

struct TTilesInput {
    std::array<int, 3> First;   // the region's lowest grid index per axis
    std::array<int, 3> Count;   // its points per axis
    std::array<int, 3> Tiles;   // tiles per axis
    TPointLists Lists;
    TTileSummary* Summaries;
    const TAnchorTable* Anchors;  // after the change
    int AnchorCount;              // after the change or the what-if
    TAxisErrorLimits Limits;
    TPass Pass;
};

// Tiles firstTile <= t < endTile, t = (ti * Tiles[1] + tj) * Tiles[2] + tk.
void EvaluateTilesSse2(const TTilesInput& input, int firstTile, int endTile);
void EvaluateTilesAvx2(const TTilesInput& input, int firstTile, int endTile);
void EvaluateTilesAvx512(const TTilesInput& input, int firstTile, int endTile);
