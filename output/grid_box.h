// A box of grid points given by inclusive index ranges along i, j and k: the
// part of the grid a summary counts (--region), and later a room's.
#pragma once

#include "core/outcome.h"

#include <optional>
#include <string>
#include <string_view>

struct TGridBox {
    int I0 = 0, I1 = 0, J0 = 0, J1 = 0, K0 = 0, K1 = 0;  // inclusive, lowest first

    long long Width() const { return I1 - I0 + 1LL; }
    long long Depth() const { return J1 - J0 + 1LL; }
    long long Height() const { return K1 - K0 + 1LL; }
    long long Points() const { return Width() * Depth() * Height(); }
    // Along axis 0 (i), 1 (j) or 2 (k).
    int Low(int axis) const { return axis == 0 ? I0 : axis == 1 ? J0 : K0; }
    int High(int axis) const { return axis == 0 ? I1 : axis == 1 ? J1 : K1; }
    long long Extent(int axis) const { return High(axis) - Low(axis) + 1LL; }
    bool operator==(const TGridBox&) const = default;
};

// The whole grid of size n (n > 0).
TGridBox WholeGrid(int gridSize);

// The part of `box` inside a grid of size n, or nothing when none of it is.
std::optional<TGridBox> ClippedToGrid(const TGridBox& box, int gridSize);

// Reads "i0:i1,j0:j1,k0:k1": three ranges of whole numbers, each lowest
// first ("3" alone is "3:3"); numbers outside the grid are allowed and clipped
// later. Why not, when the text is no such box.
TOutcome<TGridBox> ReadGridBox(std::string_view text);

// "i0:i1,j0:j1,k0:k1", as ReadGridBox reads it.
std::string GridBoxText(const TGridBox& box);
