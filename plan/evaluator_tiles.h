// The evaluator's per-point work, built once per instruction set
// (evaluator_tiles_*.cpp) and chosen at run time like the kernel's rows.
//
// Each point keeps six lists, one per side of an axis: side 2c holds the
// two largest direction components along axis c, side 2c + 1 the two
// largest negated components (the two smallest, negated, so that every
// side is a list of the largest). The points are stored tile by tile, a
// tile being 4 x 4 x 8 points (i, j, k), k fastest within it, so that what a
// pass reads of a tile lies together. Each tile keeps, per side, the least
// first and second entry over its points and the anchors that appear in
// the side's lists, and the same for each row of the tile: a pass skips
// the tiles, sides and rows an anchor cannot enter and does not leave.
#pragma once

#include "core/axis_error/fast_limits.h"
#include "core/work_state.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::array<int, 3> TileSize = {4, 4, 8};
inline constexpr int TilePoints = TileSize[0] * TileSize[1] * TileSize[2];
inline constexpr int SideCount = 6;

// What a list entry holds besides an anchor's slot: no anchor, since the
// layout has too few (the value is -inf); or an anchor not known, after the
// one known to be there was removed (the value repeats the first entry's,
// to serve as the entry gate).
inline constexpr std::uint8_t NoAnchor = 254;
inline constexpr std::uint8_t UnknownAnchor = 255;

// The lists of one tile: per side the first and second entry and their
// anchors, per axis the axis error, each TilePoints long (k fastest, then
// j, then i within the tile).
struct TPointLists {
    double* Entry[SideCount][2];
    std::uint8_t* At[SideCount][2];
    double* Value[3];
};

// Every tile's lists, tile after tile so that a tile's data lies together:
// NumberArrays blocks of TilePoints doubles per tile (Entry[s][n] at
// 2s + n, Value[c] at 12 + c), HolderArrays blocks of TilePoints bytes
// (At[s][n] at 2s + n).
inline constexpr int NumberArrays = 2 * SideCount + 3;
inline constexpr int HolderArrays = 2 * SideCount;
struct TTileStore {
    double* Numbers;
    std::uint8_t* Holders;
};

inline TPointLists TileLists(const TTileStore& store, std::size_t tile)
{
    TPointLists lists;
    double* numbers = store.Numbers + tile * NumberArrays * TilePoints;
    std::uint8_t* holders = store.Holders + tile * HolderArrays * TilePoints;
    for (int s = 0; s < SideCount; ++s) {
        for (int n = 0; n < 2; ++n) {
            lists.Entry[s][n] = numbers + (2 * s + n) * TilePoints;
            lists.At[s][n] = holders + (2 * s + n) * TilePoints;
        }
    }
    for (int c = 0; c < 3; ++c)
        lists.Value[c] = numbers + (2 * SideCount + c) * TilePoints;
    return lists;
}

struct TSideSummary {
    double Least[2];         // the least first and second entry
    std::uint64_t Holders;   // bit s: slot s appears in the side's lists
};

// The same per row of a tile: the points (i, j, *) of it.
inline constexpr int TileRows = TileSize[0] * TileSize[1];
struct TRowSummaries {
    double Least[2][TileRows];
    std::uint64_t Holders[TileRows];
};

// Apart, so that the tile-level skipping reads the tiles' summaries one
// after the other.
struct TTileSummary {
    TSideSummary Side[SideCount];
};
struct TTileRows {
    TRowSummaries Side[SideCount];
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
    CountWithAdded,   // at most how many of them would lie below a bound if one were added
};

struct TPass {
    TPassKind Kind = TPassKind::Rebuild;
    int Removed = -1;            // the slot leaving the lists, or -1
    int Added = -1;              // the slot entering them, or -1
    TPoint3 AddedPos = {};       // its position (ValuesWithAdded: with no slot)
    int Row = 0;                 // what-ifs: the map row
    double* Out = nullptr;       // what-ifs: the row's values (region order) where they change
    // CountWithAdded: the bound, the largest value of the row in each tile,
    // and the count below the bound, grown where it may grow.
    double Bound = 0;
    const double* TileLargest = nullptr;
    std::size_t* Count = nullptr;
};

struct TTilesInput {
    std::array<int, 3> First;   // the region's lowest grid index per axis
    std::array<int, 3> Count;   // its points per axis
    std::array<int, 3> Tiles;   // tiles per axis
    TTileStore Store;
    TTileSummary* Summaries;
    TTileRows* Rows;
    const TAnchorTable* Anchors;  // after the change
    int AnchorCount;              // after the change or the what-if
    TAxisErrorLimits Limits;
    TPass Pass;
};

// Where point (i, j, k) of the region (0-based) is stored: its tile and
// its place within the tile.
struct TTilePlace {
    std::size_t Tile;
    int Local;
};
inline TTilePlace TilePlaceOf(const std::array<int, 3>& tiles, int i, int j, int k)
{
    const std::size_t tile =
        (std::size_t(i / TileSize[0]) * std::size_t(tiles[1]) + std::size_t(j / TileSize[1])) *
            std::size_t(tiles[2]) +
        std::size_t(k / TileSize[2]);
    return {tile, ((i % TileSize[0]) * TileSize[1] + j % TileSize[1]) * TileSize[2] + k % TileSize[2]};
}

// Tiles firstTile <= t < endTile, t = (ti * Tiles[1] + tj) * Tiles[2] + tk.
void EvaluateTilesSse2(const TTilesInput& input, int firstTile, int endTile);
void EvaluateTilesAvx2(const TTilesInput& input, int firstTile, int endTile);
void EvaluateTilesAvx512(const TTilesInput& input, int firstTile, int endTile);
