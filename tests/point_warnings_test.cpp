// Warnings about the reference points of an input that reads: lines after the
// last point that hold points the count leaves out, points outside the grid's
// box and points where an earlier one lies; and numbers longer than a number
// may be, which read as their start. As --check and a run report them.
#include "app/input_check.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// One input and the whole list of warnings it must give. The list is compared entry by entry, so
// order, count and wording all matter; an empty list means no warning at all.
struct TPointWarningCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Warnings;
};

const std::string Head = "t\n40\n0.02\n";

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    for (int t = 0; t < times; ++t)
        all += text;
    return all;
}

// Up to three extra lines are named; of five, 7, 8 and 9 are named and 2 counted. In the longest
// tail 3 + 10919 lines of 6 bytes make 65532, as many whole lines as fit in 65536 bytes, hence "at
// least". Five points outside get a warning each, so of seven the last two share one. The box
// includes its faces, and -0 is not below 0. Positions match by value, so 1.0 2 3e0 repeats 1 2 3,
// and a third copy still names the first point, not the second.
const TPointWarningCase Cases[] = {
    {"a point line beyond the count", Head + "2\n0 0 0\n39 39 39\n5 5 5\n",
     {"Input.txt line 7 holds a point beyond the 2 that line 4 asks for; it is not read"}},
    {"several, between notes", Head + "2\n0 0 0\n39 39 39\n5 5 5\n6 6 6 spare\nnotes\n7 7 7\n",
     {"Input.txt lines 7, 8 and 10 hold points beyond the 2 that line 4 asks for; they are not read"}},
    {"many", Head + "2\n0 0 0\n39 39 39\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n",
     {"Input.txt lines 7, 8, 9 and 2 others hold points beyond the 2 that line 4 asks for; they are not read"}},
    {"more than the part after the points that is looked at", Head + "2\n0 0 0\n39 39 39\n" + Repeated("1 2 3\n", 20000),
     {"Input.txt lines 7, 8, 9 and at least 10919 others hold points beyond the 2 that line 4 asks for; they are "
      "not read"}},
    {"a count of 0", Head + "0\n1 2 3\n",
     {"Input.txt line 4: 0 reference points: with fewer than two there is no spread, so every value is the cap "
      "99.9999",
      "Input.txt line 5 holds a point, but line 4 asks for none (0); it is not read"}},
    {"lines that are no points", Head + "2\n0 0 0\n39 39 39\n# 5 5 5\n5 5\nfive 5 5\n\n", {}},
    {"a point outside the grid", Head + "2\n45 10 -2\n39 39 39\n",
     {"Input.txt line 5: reference point 1 at (45, 10, -2) lies outside the grid's box, 0 to 39 on each axis: "
      "its x 45 is 6 above 39 and its z -2 is 2 below 0"}},
    {"half a step beyond", Head + "2\n0 39.5 0\n-0 39 0\n",
     {"Input.txt line 5: reference point 1 at (0, 39.5, 0) lies outside the grid's box, 0 to 39 on each axis: "
      "its y 39.5 is 0.5 above 39"}},
    {"seven points outside", Head + "7\n-1 0 0\n-2 0 0\n-3 0 0\n-4 0 0\n-5 0 0\n-6 0 0\n-7 0 0\n",
     {"Input.txt line 5: reference point 1 at (-1, 0, 0) lies outside the grid's box, 0 to 39 on each axis: "
      "its x -1 is 1 below 0",
      "Input.txt line 6: reference point 2 at (-2, 0, 0) lies outside the grid's box, 0 to 39 on each axis: "
      "its x -2 is 2 below 0",
      "Input.txt line 7: reference point 3 at (-3, 0, 0) lies outside the grid's box, 0 to 39 on each axis: "
      "its x -3 is 3 below 0",
      "Input.txt line 8: reference point 4 at (-4, 0, 0) lies outside the grid's box, 0 to 39 on each axis: "
      "its x -4 is 4 below 0",
      "Input.txt line 9: reference point 5 at (-5, 0, 0) lies outside the grid's box, 0 to 39 on each axis: "
      "its x -5 is 5 below 0",
      "Input.txt lines 10 and 11: 2 more reference points lie outside the grid's box, 0 to 39 on each axis"}},
    {"two points at one position", Head + "3\n1 2 3\n4 5 6\n1.0 2 3e0\n",
     {"Input.txt line 7: reference point 3 lies at (1, 2, 3), where reference point 1 on line 5 lies: it adds "
      "nothing to the spread"}},
    {"three at one position, zero and negative zero alike", Head + "3\n0 0 0\n-0 0 0\n0 -0 0\n",
     {"Input.txt line 6: reference point 2 lies at (-0, 0, 0), where reference point 1 on line 5 lies: it adds "
      "nothing to the spread",
      "Input.txt line 7: reference point 3 lies at (0, -0, 0), where reference point 1 on line 5 lies: it adds "
      "nothing to the spread"}},
    {"points on the box's faces", Head + "2\n0 0 0\n39 0 39\n", {}},
};

// Each input reads, with exactly its warnings.
void ExpectWarnings(std::span<const TPointWarningCase> cases)
{
    // One state serves all the cases in turn, so a case's warnings must not depend on what an
    // earlier input left in it.
    auto state = std::make_unique<TWorkState>();
    for (const TPointWarningCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Neither WriteFile nor CheckInput is handed this object, so it has to be created before
        // both and stay alive until the check is done.
        TScratchFolder folder;
        TScratchFolder::WriteFile("Input.txt", c.Input);
        const TInputCheck check = CheckInput(*state, {.PictureShown = false});
        EXPECT_FALSE(check.Report.Failed);
        EXPECT_EQ(check.Report.Warnings, c.Warnings);
    }
}

TEST(PointWarningsTest, BeyondTheCountOutsideTheGridAndTogether)
{
    ExpectWarnings(Cases);
}

TEST(PointWarningsTest, NumbersLongerThanTheirKindMayBeAreSaid)
{
    // 31 zeros and "40" make 33 characters, one too many for an integer, so the last 0 is lost and
    // the size reads as 4. 66 ones are two too many for a real: 64 of them read as about 1.11e63
    // and "11" is left over.
    const std::string zeros(31, '0'), digits(66, '1');
    // What becomes of the leftover depends on where the number stands. After the grid size it is
    // dropped with its line, after an x it becomes the y, and after a z it is mere trailing text.
    // Size 4 makes the box end at 3, so the point 3 3 3 raises no second warning.
    const TPointWarningCase cases[] = {
        {"a grid size of 33 characters", "t\n" + zeros + "40\n0.02\n2\n0 0 0\n3 3 3\n",
         {"Input.txt line 2: a number longer than the 32 characters an integer may have: only its first 32 ('" +
          zeros + "4') are read, and the rest of the line is skipped"}},
        {"an x of 66 characters", Head + "2\n0 0 0\n" + digits + " 3 3\n",
         {"Input.txt line 6: a number longer than the 64 characters a real may have: only its first 64 ('" +
          digits.substr(0, 64) + "') are read, and the rest is read as the next number",
          "Input.txt line 6: reference point 2 at (1.1111111111111112e+63, 11, 3) lies outside the grid's box, 0 to "
          "39 on each axis: its x 1.1111111111111112e+63 is 1.111111111e+63 above 39"}},
        {"a z of 66 characters", Head + "2\n0 0 0\n3 3 " + digits + "\n",
         {"Input.txt line 6: a number longer than the 64 characters a real may have: only its first 64 ('" +
          digits.substr(0, 64) + "') are read, and the rest stays on the line as the text after the point",
          "Input.txt line 6: reference point 2 at (3, 3, 1.1111111111111112e+63) lies outside the grid's box, 0 to "
          "39 on each axis: its z 1.1111111111111112e+63 is 1.111111111e+63 above 39"}},
        {"32 characters, the most", "t\n" + std::string(30, '0') + "40\n0.02\n2\n0 0 0\n3 3 3\n", {}},
    };
    ExpectWarnings(cases);
}

// A reading that fails says nothing about its points.
TEST(PointWarningsTest, NoneForAnInputThatDoesNotRead)
{
    auto state = std::make_unique<TWorkState>();
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", Head + "2\n0 0 0\n0 0 x\n5 5 5\n");
    const TInputCheck check = CheckInput(*state, {.PictureShown = false});
    EXPECT_TRUE(check.Report.Failed);
    EXPECT_EQ(check.Report.Warnings, std::vector<std::string>{});
}

}  // namespace
