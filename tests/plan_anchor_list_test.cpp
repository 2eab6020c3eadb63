// The anchors' list in metres, pasted into the planner's window: what a
// spreadsheet, a text file or the window's own copy gives is taken as the
// person meant it, and anything else is refused with its line and why.
#include "plan/anchor_list.h"
#include "plan/room_file.h"
#include "support/plan_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 10 x 6 x 3 m at 0.5 m, one anchor "anchor 1" in a corner.
TLayoutEditor Hall(int anchors = 1)
{
    // With a step of 0.5 m the hall is 20 by 12 by 6 steps, so its 3 m ceiling lies at grid height
    // 6.
    const TRoom room = ReadRoomText("[room]\nsize = [10.0, 6.0, 3.0]\nstep = 0.5\n").Value();
    // Places here are in grid steps, not metres: {0, 0, 6} is the corner at 3 m, as 6 steps of 0.5
    // m make 3. Several anchors would share that corner; with none the vector is empty and the
    // layout opens without anchors.
    TInput input = PlanInputOf(std::vector<TPoint3>(std::size_t(anchors), TPoint3{0, 0, 6}), 0.02, room.GridSize);
    for (TInputPoint& point : input.Points)
        point.Rest = RestNaming("anchor 1");
    return TLayoutEditor::Open(room, input).Value();
}

// An anchor as a case expects it, in metres as the text gives it; the test turns the place into
// grid steps before comparing it with a parsed one.
struct TPasted {
    std::string Name;
    TPoint3 Metres;
};

// The bytes of a literal, NULs included.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    // N counts the NUL that ends the literal, so N - 1 leaves it off: "d\0o" has N = 4 and gives 3
    // bytes. The length has to be passed, because a string made from the pointer alone would end
    // at the first NUL inside.
    return std::string(text, N - 1);
}

// The hall already holds one anchor, so a pasted line without a name counts on from it: the first
// line would be "anchor 2", the second "anchor 3". A name taken by an earlier line is passed over,
// but a later line is not looked at, so two anchors can both come out as "anchor 2". The number
// column of the window's own copy does not count: the nameless anchor listed as 8 becomes "anchor
// 3".
TEST(PlanAnchorListTest, TakesWhatSpreadsheetsAndTextFilesGive)
{
    // Where a literal is split, the split ends an escape: "\0" "1" written together would be the
    // octal escape \01, and "\xBF" "door" would take the d as a further hex digit. Keep such
    // pieces apart when editing a case.
    const struct {
        const char* What;
        std::string Text;
        std::vector<TPasted> Anchors;
    } cases[] = {
        {"tabs, a name", "door\t1\t2\t3\n", {{"door", {1, 2, 3}}}},
        {"no name: its number", "1.5\t2\t0.5", {{"anchor 2", {1.5, 2, 0.5}}}},
        {"no name, its number taken", "anchor 3\t1\t1\t1\n1.5\t2\t0.5",
         {{"anchor 3", {1, 1, 1}}, {"anchor 4", {1.5, 2, 0.5}}}},
        {"no name, its number taken after", "1.5\t2\t0.5\nanchor 2\t1\t1\t1",
         {{"anchor 2", {1.5, 2, 0.5}}, {"anchor 2", {1, 1, 1}}}},
        {"the window's own copy",
         "anchor\tname\tx (m)\ty (m)\tz (m)\n7\tdoor\t1\t2\t3\n8\t\t4\t5\t1\n",
         {{"door", {1, 2, 3}}, {"anchor 3", {4, 5, 1}}}},
        {"a number is a name without one", "7\t1\t2\t3", {{"7", {1, 2, 3}}}},
        {"commas, a heading, CR LF",
         "name,x,y,z\r\ndoor,1,2,3\r\nwindow,4,5,2.5\r\n",
         {{"door", {1, 2, 3}}, {"window", {4, 5, 2.5}}}},
        {"semicolons", "door;1.25;2;3", {{"door", {1.25, 2, 3}}}},
        {"commas, a semicolon in a name", "name,x,y,z\npost;north,1,2,3\n", {{"post;north", {1, 2, 3}}}},
        {"blanks, a comma in a name", "post, north 1 2 3\n", {{"post, north", {1, 2, 3}}}},
        {"lone CR", "a,1,2,3\rb,4,5,1", {{"a", {1, 2, 3}}, {"b", {4, 5, 1}}}},
        {"blanks, metres named",
         "north wall  2.5 m 3 m 1m\n\n  post 10 6 0\n",
         {{"north wall", {2.5, 3, 1}}, {"post", {10, 6, 0}}}},
        {"quotes",
         "\"door, left\",1,2,3\n\"say \"\"hi\"\"\",4,5,1",
         {{"door, left", {1, 2, 3}}, {"say \"hi\"", {4, 5, 1}}}},
        {"a quote that does not close", "\"a\t1\t2\t3", {{"\"a", {1, 2, 3}}}},
        {"quotes with blanks apart", "\"door, left\" 1 2 3\n\"post\" \"4\" 5 m 1",
         {{"door, left", {1, 2, 3}}, {"post", {4, 5, 1}}}},
        {"empty cells after z", "a;1;2;3;;\nb;4;5;1;", {{"a", {1, 2, 3}}, {"b", {4, 5, 1}}}},
        {"blanks around fields", "  door \t 1 \t 2 m\t 3  ", {{"door", {1, 2, 3}}}},
        {"a byte order mark, as spreadsheets save UTF-8", "\xEF\xBB\xBF" "door,1,2,3", {{"door", {1, 2, 3}}}},
        {"a name in UTF-8", "Tür Süd\t1\t2\t3", {{"Tür Süd", {1, 2, 3}}}},
        // A spreadsheet's "Unicode text": UTF-16 after a byte order mark.
        {"UTF-16 little-endian", Bytes("\xFF\xFET\0\xFC\0r\0\t\0" "1\0\t\0" "2\0\t\0" "3\0\r\0\n\0"),
         {{"T\xC3\xBCr", {1, 2, 3}}}},
        {"UTF-16 big-endian, a pair of surrogates",
         Bytes("\xFE\xFF" "\xD8\x3D\xDE\x00" "\0\t" "\0" "1" "\0\t" "\0" "2" "\0\t" "\0" "3"),
         {{"\xF0\x9F\x98\x80", {1, 2, 3}}}},
        {"a control byte in a name", std::string("a\x01") + "b\t1\t2\t3", {{"a b", {1, 2, 3}}}},
        {"a place on the walls within the tolerance", "door\t10.0000000001\t6\t3", {{"door", {10, 6, 3}}}},
        {"a negative zero or a hair below the wall", "a\t-0\t-1e-12\t0", {{"a", {0, 0, 0}}}},
        // A heading of cells that names the columns is followed.
        {"a column after z", "name,x,y,z,id\na,1,2,3,2\n", {{"a", {1, 2, 3}}}},
        {"the columns in another order, a name column", "Z (m);id;Name;X [m];y\n3;7;door;1;2\n0;8;;4;5",
         {{"door", {1, 2, 3}}, {"anchor 3", {4, 5, 0}}}},
        {"no name column: the other cells", "wall\tx\ty\tz\tnote\nnorth\t1\t2\t3\tby the door",
         {{"north by the door", {1, 2, 3}}}},
        {"a heading of blanks orders the last three", "name z y x\nnorth door 3 2 1",
         {{"north door", {1, 2, 3}}}},
        {"a heading of blanks with units", "name  x (m)  z [m]  y (m)\npost 1 3 2\n", {{"post", {1, 2, 3}}}},
    };
    for (const auto& c : cases) {
        const TLayoutEditor layout = Hall();
        const TOutcome<std::vector<TNamedAnchor>> pasted = AnchorsOfListText(layout, c.Text);
        ASSERT_TRUE(pasted) << c.What << ": " << pasted.Why();
        // The sizes must agree before the loop, which indexes the parsed list by the expected one;
        // ASSERT leaves the test here instead of reading past the end.
        ASSERT_EQ(pasted.Value().size(), c.Anchors.size()) << c.What;
        for (std::size_t a = 0; a < c.Anchors.size(); ++a) {
            EXPECT_EQ(pasted.Value()[a].Name, c.Anchors[a].Name) << c.What;
            // At a step of 0.5 m, 1, 2, 3 m is compared as grid 2, 4, 6. The expected place is the
            // exact one, so the cases with 10.0000000001 and -1e-12 also show that a place within
            // the tolerance is put on the wall, not kept as typed.
            EXPECT_EQ(pasted.Value()[a].Grid, GridOf(layout.Room(), c.Anchors[a].Metres)) << c.What;
        }
    }
}

TEST(PlanAnchorListTest, RefusesWithTheLineAndWhy)
{
    // Fifty anchors: one too many beside the hall's own, but a full layout when the hall is empty,
    // which is tried after the cases.
    std::string tooMany;
    for (int a = 0; a < 50; ++a)
        tooMany += "1\t1\t1\n";
    // Decimal commas first act as separators: "1,5 2,5 3" falls into "1", "5 2" and "5 3", so x
    // passes as 1 and y is refused with '5 2'. With "door" in front the first field is "door 1",
    // and x is refused instead. The case with a NUL passes its length of 12 bytes, or the text
    // would end after "door;1".
    const struct {
        const char* What;
        std::string Text;
        std::string Why;
    } cases[] = {
        {"nothing", "",
         "the text holds no anchor: a line each with x, y and z in metres, a "
         "name before them"},
        {"a heading alone", "name\tx\ty\tz\n", "the text holds no anchor"},
        {"a first line with numbers is no heading", "1 1 1\n2\t2\t2\n", "line 1 gives no x, y and z in metres"},
        {"nor one with a number among words", "Survey 2026\ndoor\t1\t2\t3", "line 1 gives no x, y and z in metres"},
        {"a decimal comma", "door;1,5;2;3",
         "line 1 (door): x must be a number of metres with a decimal point, as 1.5, not '1,5'"},
        {"decimal commas apart by blanks", "1,5 2,5 3",
         "line 1: y must be a number of metres, as 2.5, not '5 2'; if its commas are decimal marks, write points, "
         "as '1.5 2.5 3'"},
        {"the same with a name", "door 1,5 2,5 3",
         "line 1: x must be a number of metres, as 2.5, not 'door 1'; if its commas are decimal marks, write "
         "points, as 'door 1.5 2.5 3'"},
        {"outside the room", "door\t1\t2\t3\npost\t11\t2\t3",
         "line 2 (post): x must lie within the room, from 0 to 10 m"},
        {"below the floor", "door 1 2 -0.5", "line 1 (door): z must lie within the room, from 0 to 3 m"},
        {"UTF-16 without its byte order mark", Bytes("d\0o\0o\0r\0\t\0" "1\0"),
         "the list looks like UTF-16 text without its byte order mark: save it as UTF-8, or as Unicode text with "
         "its mark"},
        {"a NUL in a number, shown, not cut there", std::string("door;1\0x;2;3", 12),
         "line 1 (door): x must be a number of metres, as 2.5, not '1 x'"},
        {"a word after the heading", "a\t1\t2\t3\nb\t1\tup\t3",
         "line 2 (b): y must be a number of metres, as 2.5, not 'up'"},
        {"too few fields", "a,1,2,3\n\nb,1", "line 3 gives no x, y and z in metres"},
        {"too few fields first, not a heading", "door\t1\nwindow\t4\t5\t1", "line 1 gives no x, y and z in metres"},
        {"a coordinate left out", "door\t1\t2\nwindow\t4\t5\t1",
         "line 1 gives no x, y and z in metres: two numbers after 'door'"},
        {"not finite", "a\t1\tinf\t3", "line 1 (a): y must be a number of metres"},
        {"more than a layout holds", tooMany,
         "the layout has 1 anchor and the list at least 50 more, but a layout holds at most 50"},
        {"a name and two numbers", "door, 1, 2", "line 1 gives no x, y and z in metres: two numbers after 'door'"},
        {"a line short of the heading's columns", "name,id,x,y,z\ndoor,1,2,3", "line 2 has no cell under 'z'"},
        {"a heading in centimetres", "name\tx (cm)\ty (cm)\tz (cm)\ndoor\t100\t200\t300",
         "the heading's 'x (cm)' is not in metres: the list takes places in metres"},
        {"a heading of blanks in centimetres", "name x(cm) y z\ndoor 100 200 300",
         "the heading's 'x(cm)' is not in metres"},
        {"a heading of blanks with a column after the places", "x y z name\n1 2 3 door",
         "the heading names x, y and z before another column, but in a list apart by blanks a name may hold "
         "blanks, so the places must come last"},
    };
    for (const auto& c : cases) {
        const TOutcome<std::vector<TNamedAnchor>> pasted = AnchorsOfListText(Hall(), c.Text);
        ASSERT_FALSE(pasted) << c.What;
        // Only the start of the reason is compared, so a case may give as much of it as matters. A
        // reason shorter than expected still fails, as substr then returns just what there is.
        EXPECT_EQ(pasted.Why().substr(0, c.Why.size()), c.Why) << c.What;
    }
    EXPECT_TRUE(AnchorsOfListText(Hall(0), tooMany)) << "fifty anchors into an empty layout";
    std::string huge;
    for (int a = 0; a < 200000; ++a)
        huge += "1\t1\t1\n";
    // The count in the reason stops at the first anchor that does not fit: 0 in the layout and 51
    // in the list, although the text has 200000 lines.
    const TOutcome<std::vector<TNamedAnchor>> refused = AnchorsOfListText(Hall(0), huge);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Why(), "the layout has 0 anchors and the list at least 51 more, but a layout holds at most 50");
}

// What the window copies pastes back as the same anchors, names and places.
TEST(PlanAnchorListTest, ACopyPastesBackAsTheSameAnchors)
{
    const TRoom room = ReadRoomText("[room]\nsize = [10.0, 6.0, 3.0]\nstep = 0.5\n").Value();
    // The third anchor lies between grid points: 14.5 and 3.25 steps are 7.25 and 1.625 m, so the
    // copy must carry these fractions through metres and back.
    TInput input =
        PlanInputOf({{0, 0, 6}, {20, 12, 0}, {14.5, 3.25, 2}, {3, 4, 5}, {1, 1, 1}}, 0.02, room.GridSize);
    // The names hold what the list's own syntax uses: a comma, quotes at the start or around the
    // whole name, and nothing at all.
    const char* names[] = {"door", "window, left", "\"hi\" she said", "", "\"post\""};
    for (std::size_t a = 0; a < input.Points.size(); ++a)
        input.Points[a].Rest = RestNaming(names[a]);
    const TLayoutEditor layout = TLayoutEditor::Open(room, input).Value();
    // The copy is pasted into an empty layout so that numbering starts at 1. The fourth anchor has
    // no name and therefore comes back as "anchor 4", the one difference the expected list allows
    // for.
    const TLayoutEditor empty = TLayoutEditor::Open(room, PlanInputOf({}, 0.02, room.GridSize)).Value();
    const TOutcome<std::vector<TNamedAnchor>> pasted = AnchorsOfListText(empty, AnchorListText(layout));
    ASSERT_TRUE(pasted) << pasted.Why();
    std::vector<TNamedAnchor> expected = layout.Anchors();
    expected[3].Name = "anchor 4";
    EXPECT_EQ(pasted.Value(), expected);
}

}  // namespace
