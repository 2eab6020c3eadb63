/*
 * Checks that an input survives being read, written, read back and written again.
 * CheckInputRoundTrip drives the steps on files in the working directory, and Unwritable decides
 * separately from the writer whether a refusal is justified. RoundTripDifference compares the two
 * models field by field and names the first difference; SavedInputDifference uses it too, for a
 * layout that starts in memory instead of as bytes.
 */
#include "support/input_round_trip_check.h"

#include "core/input_file.h"
#include "support/files.h"
#include "support/scratch_folder.h"

#include <bit>
#include <cstdint>
#include <exception>

namespace {

// Compares bits because == would take -0.0 for 0.0 and would find a NaN different from itself.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The texts of an input that a run keeps on a line of its own.
std::vector<const TInputLineRest*> Rests(const TInput& input)
{
    std::vector<const TInputLineRest*> rests = {&input.GridSizeRest, &input.ErrorScaleRest, &input.RefCountRest};
    for (const TInputPoint& point : input.Points)
        rests.push_back(&point.Rest);
    return rests;
}

// Whether the writer may refuse this input: a text was cut when read, or
// would not read back as itself.
bool Unwritable(const TInput& input)
{
    if (input.TitleCut || input.TailCut)
        return true;
    for (const TInputLineRest* rest : Rests(input)) {
        // A rest that starts with a byte above the space would run on from the number before it.
        // The cast keeps bytes from 0x80 up from counting as negative.
        if (rest->Cut || (!rest->Text.empty() && static_cast<unsigned char>(rest->Text.front()) > ' '))
            return true;
        // Before a lone line feed, a final carriage return would look like part of a CR LF line
        // end.
        if (input.LineEnd == TLineEnd::Lf && rest->Text.ends_with('\r'))
            return true;
    }
    return input.LineEnd == TLineEnd::Lf && input.Title.ends_with('\r');
}

std::string FailureText(const TInputReading& reading)
{
    // Call only when Failure is set: rethrowing a null exception pointer is undefined.
    try {
        std::rethrow_exception(reading.Failure);
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace

std::string RoundTripDifference(const TInput& before, const TInput& after)
{
    if (before.Title != after.Title || before.TitleCut != after.TitleCut)
        return "the title differs";
    if (before.GridSize != after.GridSize || before.RefCount != after.RefCount)
        return "the grid size or count differs";
    if (!SameBits(before.ErrorScale, after.ErrorScale))
        return "the error scale differs";
    // Must come before the loops below, which index both inputs by the size of the first.
    if (before.Points.size() != after.Points.size())
        return "the number of points differs";
    for (std::size_t p = 0; p < before.Points.size(); ++p)
        for (std::size_t c = 0; c < 3; ++c)
            if (!SameBits(before.Points[p].Pos[c], after.Points[p].Pos[c]))
                return "point " + std::to_string(p + 1) + " differs";
    const auto rests = Rests(before), others = Rests(after);
    for (std::size_t r = 0; r < rests.size(); ++r)
        if (rests[r]->Text != others[r]->Text || rests[r]->Cut != others[r]->Cut)
            return "the rest of value line " + std::to_string(r + 2) + " differs";
    if (before.Tail != after.Tail || before.TailCut != after.TailCut)
        return "the tail differs";
    if (before.LineEnd != after.LineEnd)
        return "the line ends differ";
    return {};
}

std::string CheckInputRoundTrip(std::string_view bytes)
{
    TScratchFolder::WriteFile("Input.txt", bytes);
    const TInputReading original = ReadInputFile("Input.txt");
    if (original.Failure)
        return {};  // a run fails on it: nothing to write back
    const TOutcome<void> written = WriteInputFile("Written.txt", original.Input);
    // The writer and Unwritable have to agree both ways: a refusal needs a cause here, and an
    // input with such a cause must not be written.
    if (!written)
        return Unwritable(original.Input) ? "" : "refused without cause: " + written.Why();
    if (Unwritable(original.Input))
        return "wrote an input with a text that cannot read back";
    const TInputReading back = ReadInputFile("Written.txt");
    if (back.Failure)
        return "the written file does not read: " + FailureText(back);
    if (std::string difference = RoundTripDifference(original.Input, back.Input); !difference.empty())
        return "read back, " + difference;
    if (const TOutcome<void> again = WriteInputFile("Again.txt", back.Input); !again)
        return "the written input cannot be written again: " + again.Why();
    // Compared with Written.txt, not Input.txt: the first writing may lay the bytes out
    // differently, but from then on they must stay fixed.
    if (FileText("Again.txt") != FileText("Written.txt"))
        return "writing the input read back gives other bytes";
    return {};
}

std::string SavedInputDifference(const TInput& input)
{
    // Has to stay in scope until the file is read back, since the folder is its own.
    TScratchFolder scratch;
    if (const TOutcome<void> written = WriteInputFile("Input.txt", input); !written)
        return "the layout was not saved: " + written.Why();
    const TInputReading read = ReadInputFile("Input.txt");
    if (read.Failure)
        return "the saved layout does not read";
    return RoundTripDifference(input, read.Input);
}
