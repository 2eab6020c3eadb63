// The anchors as a list in metres, both ways: what the planner's window
// copies for a spreadsheet or whoever mounts them, and what it pastes from
// one (a survey's measured places, another plan's anchors).
#pragma once

#include "core/outcome.h"
#include "plan/layout_editor.h"

#include <string>
#include <string_view>
#include <vector>

// A heading, then a line each with the anchor's number, name and x, y and
// z in metres, apart by tabs, so that a spreadsheet takes them as columns
// (a tab within a name becomes a blank; a name that starts with a quote is
// quoted).
std::string AnchorListText(const TLayoutEditor& layout);

// The anchors of a list pasted into `layout`, in grid units, to append to
// it. A line each (blank lines skipped); its fields apart by tabs,
// semicolons, commas or blanks, the first of them that gives every line a
// place (a name may hold the others), quotes around a field allowed. The
// last three fields are x, y and z in metres ("2.5", "2.5 m"); before them
// the name, after the anchor's number where AnchorListText wrote one. A
// first line without a digit is a heading; where its cells (not blanks) name
// columns x, y and z ("x", "x (m)"), those are the place, a column "name"
// the name (else the other cells are), and other columns are let go. Refused,
// with the line and why, for a place that is no number or outside the room,
// a heading in another unit ("x (cm)"), more anchors than the layout has
// room for, or no anchor at all. A nameless anchor is named after its
// number, "anchor 7", where no other anchor has that name.
TOutcome<std::vector<TNamedAnchor>> AnchorsOfListText(const TLayoutEditor& layout, std::string_view text);
