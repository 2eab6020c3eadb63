// Where anchors may be mounted: points on the room's chosen surfaces at
// whole multiples of the spacing from the origin corner.
//
// - walls (x = 0, x = size x, y = 0, y = size y): the points whose
//   coordinates along the wall are multiples of the spacing, with z within
//   the mount height;
// - ceiling (z = size z) and floor (z = 0): multiples along x and y;
// - inside: the whole volume at that spacing;
// everything within the room. A point on two surfaces (a corner line, the
// edge between wall and ceiling) counts once.
#pragma once

#include "plan/room.h"

#include <optional>
#include <string>
#include <vector>

struct TCandidate {
    TPoint3 Metres = {};
    TPoint3 Grid = {};        // grid units: metres / step (GridUnits)
    unsigned Surfaces = 0;    // bit TSurface: the surfaces it lies on
};

// The candidates in order of x, then y, then z: the order in which ties
// are decided.
std::vector<TCandidate> MountCandidates(const TRoom& room);

// When the walls are chosen but mounts.height takes in none of their rows
// while another surface gives candidates (a height above the room, say),
// what to tell the planner; nothing otherwise. With no candidate at all
// the search itself refuses, so that needs no note.
std::optional<std::string> MountsNote(const TRoom& room);
