// Names the planner's window gives to anchors it makes: a copy of an anchor
// reads as a copy, and a numbered anchor's copy takes the next number.
#include "plan/layout_editor.h"

#include <gtest/gtest.h>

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
        {{"anchor 1", "anchor 2", "anchor 4"}, "anchor 4", "anchor 3"},
        {{"south-east corner, 3.5 m up"}, "south-east corner, 3.5 m up", "south-east corner, 3.5 m up (copy)"},
        {{"12"}, "12", "12 (copy)"},
        {{"", "anchor 1"}, "", "anchor 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyName(Named(c.Existing), c.Name), c.Copy) << c.Name;
}

}  // namespace
