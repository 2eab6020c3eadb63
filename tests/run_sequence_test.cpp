/*
 * Runs RunOnce on small inputs in scratch folders and checks what it leaves behind: status texts,
 * slice files, the error grid and the drawn picture. Status texts and the first drawing call go
 * into one shared list, which makes their order visible. Most inputs come from one builder that
 * derives the count line from the points. Several tests run twice on the same state, with the
 * input missing, smaller or unchanged, and compare snapshots to see what was replaced and what
 * stayed. The log and state are held by reference in the watching surface, so they must be created
 * first and outlive it.
 */
#include "app/run_sequence.h"

#include "core/run_error.h"
#include "output/map_picture.h"
#include "output/slice_files.h"
#include "support/files.h"
#include "support/recording_surface.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Status texts and the first drawing, in the order they happen.
struct TStepLog : StatusSink {
    void SetText(const std::string& text) override { Steps.push_back(text); }
    std::vector<std::string> Steps;
};

// Notes the first drawing call and what the earlier steps had left by then.
class TWatchedSurface : public TRecordingSurface {
public:
    TWatchedSurface(TStepLog& log, const TWorkState& state) : log_(log), state_(state) {}

    // Notes the call before passing it on, so the snapshot is taken before the first pixel is
    // recorded, and the picture can still be examined afterwards.
    void SetPixel(int x, int y, TRgb color) override
    {
        NoteFirstDrawing();
        TRecordingSurface::SetPixel(x, y, color);
    }
    void DrawText(int x, int y, const std::string& text) override
    {
        NoteFirstDrawing();
        TRecordingSurface::DrawText(x, y, text);
    }

    bool LastFileExistedAtDrawing = false;
    // Starts at a value no run with a grid can leave, so a run that never draws fails the check
    // instead of passing by chance.
    int GridSizeAtDrawing = -1;

private:
    // Acts only on the first call, whichever kind of drawing that is; later calls return at once.
    // The log thus holds a single "draw" however many pixels follow.
    void NoteFirstDrawing()
    {
        if (drawn_)
            return;
        drawn_ = true;
        log_.Steps.push_back("draw");
        GridSizeAtDrawing = state_.GridSize;
        // The size is read now rather than at construction, because the run fills the state only
        // after the surface exists. For size 3 the file looked for is slice 2 of the Z axis.
        LastFileExistedAtDrawing = std::filesystem::exists(SliceFileName(AxisZ, state_.GridSize - 1));
    }

    TStepLog& log_;
    const TWorkState& state_;
    bool drawn_ = false;
};

// Counts newlines to get the number of points, so each point must end with one: "0 0 0\n10 0 0\n"
// gives 2, and without the last newline the count would be 1.
std::string InputText(int gridSize, const std::string& errorScale, const std::string& points)
{
    int count = 0;
    for (char c : points)
        count += c == '\n';
    return "test grid\n" + std::to_string(gridSize) + "\n" + errorScale + "\n" + std::to_string(count) +
           "\n" + points;
}

const std::string TwoPoints = "0 0 0\n10 0 0\n";

// Takes the slices 0 to upTo - 1 of each axis and leaves out files that do not exist. The size of
// the map therefore tells how many were written, and asking for more slices than the grid has
// reveals surplus files.
std::map<std::string, std::string> SliceFiles(int upTo)
{
    std::map<std::string, std::string> files;
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < upTo; ++k)
            if (std::filesystem::exists(SliceFileName(axis, k)))
                files[SliceFileName(axis, k)] = FileText(SliceFileName(axis, k));
    return files;
}

// Compares the bytes of the whole array, including cells beyond the current grid size, so a stray
// write outside the grid is noticed too.
bool SameGrid(const TWorkState& a, const TWorkState& b)
{
    return std::memcmp(a.ErrorGrid, b.ErrorGrid, sizeof a.ErrorGrid) == 0;
}

// Goes over the full picture, including pixels that a small grid never draws.
bool SamePixels(const TRecordingSurface& a, const TRecordingSurface& b)
{
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x)
            if (!(a.At(x, y) == b.At(x, y)))
                return false;
    return true;
}

TEST(RunOnceTest, StepsRunInOrderFramedByStatus)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", InputText(3, "0.02", TwoPoints));
    auto state = std::make_unique<TWorkState>();
    TStepLog log;
    TWatchedSurface picture(log, *state);
    RunOnce(*state, log, picture);

    EXPECT_EQ(log.Steps, (std::vector<std::string>{"WORKING", "draw", "START"}));
    EXPECT_EQ(picture.GridSizeAtDrawing, 3);        // input read before drawing
    EXPECT_TRUE(picture.LastFileExistedAtDrawing);  // files complete before drawing
    // A fourth slice is asked for on purpose: nine files, three for each axis, mean that none was
    // written beyond the grid.
    EXPECT_EQ(SliceFiles(4).size(), 9u);
    // Grid point (0, 0, 0): X spread 0.16 gives 0.125, drawn as ErrorColor(0.25).
    EXPECT_EQ(state->ErrorGrid[AxisX][0][0][0], 0.125);
    EXPECT_EQ(picture.At(0, 0), ErrorColor(0.25));
    EXPECT_EQ(picture.Texts.size(), 10u);
}

struct TFailureCase {
    const char* Name;
    const char* Input;  // nullptr: no Input.txt at all
    const char* Message;
    bool WritesFiles;
};

// A failing step ends the run with its error: no later step, no "START".
TEST(RunOnceTest, FailureEndsRunAtItsStep)
{
    // These strings need names because the cases keep only pointers into them, which must stay
    // valid until the loop ends.
    const std::string infinite = InputText(2, "0.02", "0 0 0\n1e5120 0 0\n");
    const std::string tooLarge = InputText(2, "0.02", "0 0 0\n1e400 0 0\n");
    // Finite values beyond half the double range: only doubling them for the
    // picture fails, on its first pixel.
    const std::string huge = InputText(1, "-3e307", "10 10 10\n-10 -10 -10\n");
    const TFailureCase cases[] = {
        {"missing input", nullptr, "File not found", false},
        {"coordinate overflows", tooLarge.c_str(), "Floating point overflow", false},
        {"infinite coordinate", infinite.c_str(), "Invalid floating point operation", false},
        {"doubling overflows", huge.c_str(), "Floating point overflow", true},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        if (c.Input)
            TScratchFolder::WriteFile("Input.txt", c.Input);
        auto state = std::make_unique<TWorkState>();
        TStepLog log;
        TWatchedSurface picture(log, *state);
        try {
            RunOnce(*state, log, picture);
            ADD_FAILURE() << "the run did not fail";
        } catch (const TRunError& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
        // The list holds no "draw" even when doubling overflows: that failure comes before the
        // first pixel reaches the surface, although the slice files are already written.
        EXPECT_EQ(log.Steps, std::vector<std::string>{"WORKING"});
        // The first X slice stands for all the files: it is there only if the run got as far as
        // writing them.
        EXPECT_EQ(std::filesystem::exists("X000.txt"), c.WritesFiles);
    }
}

// A surface that keeps nothing gets no drawing calls, yet values too large
// to colour fail the run exactly as when the picture is drawn.
class TUnkeptSurface final : public PixelSurface {
public:
    void SetPixel(int, int, TRgb) override { ++Calls; }
    void DrawText(int, int, const std::string&) override { ++Calls; }
    bool KeepsPixels() const override { return false; }
    int Calls = 0;
};

TEST(RunOnceTest, APictureNobodyKeepsIsNotDrawnButFailsAlike)
{
    const std::string huge = InputText(1, "-3e307", "10 10 10\n-10 -10 -10\n");
    for (const std::string& input : {InputText(3, "0.02", TwoPoints), huge}) {
        TScratchFolder folder;
        TScratchFolder::WriteFile("Input.txt", input);
        // Stays empty for a run that does not throw, so success and failure can be compared in the
        // same way.
        std::string messages[2];
        for (int keeps = 0; keeps < 2; ++keeps) {
            auto state = std::make_unique<TWorkState>();
            TStepLog log;
            TUnkeptSurface unkept;
            TRecordingSurface kept;
            try {
                // The cast gives both branches the common base type; without it the conditional
                // has two unrelated surface classes and does not compile.
                RunOnce(*state, log, keeps ? static_cast<PixelSurface&>(kept) : unkept);
            } catch (const TRunError& error) {
                messages[keeps] = error.what();
            }
            EXPECT_EQ(unkept.Calls, 0);
        }
        EXPECT_EQ(messages[0], messages[1]);
        // The equality above would also hold if both runs failed wrongly, so the expected text is
        // checked as well: empty for the ordinary input, the overflow for the huge one.
        EXPECT_EQ(messages[0], input == huge ? "Floating point overflow" : "");
    }
}

TEST(RunOnceTest, MissingInputLeavesGridFilesAndPictureAsTheyWere)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", InputText(4, "0.02", TwoPoints));
    auto state = std::make_unique<TWorkState>();
    TStepLog log;
    TRecordingSurface picture;
    RunOnce(*state, log, picture);

    // Full copies, taken before the second run, because that run works on the same state and
    // picture.
    auto gridBefore = std::make_unique<TWorkState>(*state);
    TRecordingSurface pictureBefore = picture;
    auto filesBefore = SliceFiles(4);
    std::filesystem::remove("Input.txt");
    EXPECT_THROW(RunOnce(*state, log, picture), TIoError);

    // The log still holds the steps of the first run. Its last entry shows that the second run
    // announced itself and then stopped without a "START".
    EXPECT_EQ(log.Steps.back(), "WORKING");
    EXPECT_TRUE(SameGrid(*state, *gridBefore));
    EXPECT_EQ(SliceFiles(4), filesBefore);
    EXPECT_TRUE(SamePixels(picture, pictureBefore));
}

TEST(RunOnceTest, SmallerRunKeepsTheRestOfTheLargerOne)
{
    TScratchFolder folder;
    auto state = std::make_unique<TWorkState>();
    TStepLog log;
    TRecordingSurface picture;
    TScratchFolder::WriteFile("Input.txt", InputText(6, "0.02", TwoPoints));
    RunOnce(*state, log, picture);
    auto first = std::make_unique<TWorkState>(*state);
    TRecordingSurface firstPicture = picture;
    auto firstFiles = SliceFiles(6);

    // The error scale changes along with the size. With the same scale and points, the cells
    // inside the smaller grid would come out equal, and the test could not tell whether they had
    // been computed again.
    TScratchFolder::WriteFile("Input.txt", InputText(3, "0.01", TwoPoints));
    RunOnce(*state, log, picture);

    auto files = SliceFiles(6);
    for (const char* name : {"X000.txt", "Y002.txt", "Z002.txt"})
        EXPECT_NE(files[name], firstFiles[name]) << name;
    for (const char* name : {"X003.txt", "X005.txt", "Y004.txt", "Z005.txt"})
        EXPECT_EQ(files[name], firstFiles[name]) << name;
    // Index 2 is the last one inside a grid of 3, so this cell must change. The next two checks
    // each have one index beyond it, 5 and 3, and must keep the values of the larger run.
    EXPECT_NE(state->ErrorGrid[AxisX][2][2][2], first->ErrorGrid[AxisX][2][2][2]);
    EXPECT_EQ(state->ErrorGrid[AxisX][5][0][0], first->ErrorGrid[AxisX][5][0][0]);
    EXPECT_EQ(state->ErrorGrid[AxisY][0][0][3], first->ErrorGrid[AxisY][0][0][3]);
    EXPECT_FALSE(picture.At(2, 2) == firstPicture.At(2, 2));
    EXPECT_EQ(picture.At(5, 2), firstPicture.At(5, 2));
    EXPECT_EQ(picture.At(2, 5), firstPicture.At(2, 5));
    EXPECT_EQ(picture.At(120 + 5, 120 + 5), firstPicture.At(120 + 5, 120 + 5));
}

TEST(RunOnceTest, SameInputTwiceGivesSameFilesAndPixels)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", InputText(5, "0.02", "0 0 0\n10 0 3\n2 8 1\n"));
    auto state = std::make_unique<TWorkState>();
    TStepLog log;
    TRecordingSurface first;
    RunOnce(*state, log, first);
    auto firstFiles = SliceFiles(5);
    // The surface is new but the state is the used one, so equal results also show that what the
    // first run left in the state does not affect the second.
    TRecordingSurface second;
    RunOnce(*state, log, second);
    EXPECT_EQ(SliceFiles(5), firstFiles);
    EXPECT_TRUE(SamePixels(first, second));
}

}  // namespace
