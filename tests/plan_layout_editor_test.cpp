// Names the planner's window gives to anchors it makes: a new one is named
// after its number, a copy of an anchor reads as a copy, and a numbered
// anchor's copy takes the next number.
#include "plan/layout_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<TNamedAnchor> Named(const std::vector<std::string>& names)
{
    std::vector<TNamedAnchor> anchors;
    for (const std::string& name : names)
        anchors.push_back({name, {0, 0, 0}});
    return anchors;
}

TEST(PlanLayoutEditorTest, CopyNames)
{
    const struct {
        std::vector<std::string> Existing;
        std::string Name, Copy;
    } cases[] = {
        {{"north-east"}, "north-east", "north-east (copy)"},
        {{"north-east", "north-east (copy)"}, "north-east", "north-east (copy 2)"},
        {{"north-east", "north-east (copy)", "north-east (copy 2)"}, "north-east (copy)", "north-east (copy) (copy)"},
        {{"anchor 1"}, "anchor 1", "anchor 2"},
        {{"anchor 1", "anchor 2", "anchor 4"}, "anchor 4", "anchor 5"},
        {{"south-east corner, 3.5 m up"}, "south-east corner, 3.5 m up", "south-east corner, 3.5 m up (copy)"},
        {{"12"}, "12", "12 (copy)"},
        {{"", "anchor 1"}, "", "anchor 2"},
        // A numbered anchor's copy is named as a new anchor in its row.
        {{"door", "anchor 1", "anchor 5"}, "anchor 5", "anchor 4"},
        {{"door", "anchor 1", "anchor 4", "anchor 5"}, "anchor 5", "anchor 6"},
        {{"post 3"}, "post 3", "post 4"},
        {{"post 3", "post 4", "post 1"}, "post 3", "post 5"},
        {{"post 1234567"}, "post 1234567", "post 1234567 (copy)"},
    };
    for (const auto& c : cases) {
        const int copied = int(std::find(c.Existing.begin(), c.Existing.end(), c.Name) - c.Existing.begin());
        EXPECT_EQ(CopyName(Named(c.Existing), copied), c.Copy) << c.Name;
    }
}

TEST(PlanLayoutEditorTest, NewAnchorsAreNamedAfterTheirNumber)
{
    const struct {
        std::vector<std::string> Existing;
        int Index;
        std::string Name;
    } cases[] = {
        {{}, 0, "anchor 1"},
        {{"south-west", "south-east", "anchor 1"}, 3, "anchor 4"},
        {{"south-west", "anchor 1", "anchor 3"}, 3, "anchor 4"},
        // Never a lower number, which would point at another row.
        {{"south-west", "anchor 1", "anchor 3"}, 2, "anchor 4"},
        {{"anchor 2", "anchor 1", "anchor 3"}, 1, "anchor 4"},
        {{"a", "b", "c", "d", "e", "anchor 7"}, 6, "anchor 8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberedName(Named(c.Existing), c.Index), c.Name) << c.Index;
}

}  // namespace
