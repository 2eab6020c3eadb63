// Input.txt as a plain value: what the reader took from the file, where
// each value came from and what followed it on its line, so that planners
// can name anchors ("0 0 15   north-west corner") and a file written back
// reads as the same input, bit for bit.
#pragma once

#include "core/outcome.h"
#include "core/work_state.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// One value's token as read, for diagnostics.
struct TInputToken {
    int Line = 0;      // the 1-based line the token began on; 0: never read
    std::string Text;  // empty: the file had ended and the value reads as 0
    // The run of characters went on beyond the most a number may take;
    // the rest was left for the next read.
    bool Cut = false;
};

// The rest of a value's line after its number or numbers, up to the line
// end: a comment, or an anchor's name. Kept as it stands, leading blanks
// included, so that writing it back gives the same line.
struct TInputLineRest {
    std::string Text;
    bool Cut = false;  // longer than TInput::RestLimit: only the start is kept
};

struct TInputPoint {
    TPoint3 Pos = {};                   // grid units
    std::array<TInputToken, 3> Tokens;  // where x, y and z came from
    TInputLineRest Rest;                // what follows z on its line
};

enum class TLineEnd { CrLf, Lf };

struct TInput {
    static constexpr std::size_t TitleLimit = 4096;
    static constexpr std::size_t RestLimit = 4096;
    static constexpr std::size_t TailLimit = 64 * 1024;

    std::string Title;  // line 1 without its line end, cut at TitleLimit bytes
    bool TitleCut = false;
    std::int32_t GridSize = 0;
    double ErrorScale = 0;
    std::int32_t RefCount = 0;
    // The points read, in file order; the last one may be incomplete when
    // the reading failed inside it (TInputReading::Stored says how far).
    std::vector<TInputPoint> Points;

    TInputToken GridSizeToken, ErrorScaleToken, RefCountToken;
    TInputLineRest GridSizeRest, ErrorScaleRest, RefCountRest;
    // The line end of the file's first line; CR LF (the writer's own) when
    // the file has none.
    TLineEnd LineEnd = TLineEnd::CrLf;

    // What follows the last line a run reads (notes, spare anchors), up to a
    // byte 26 or the end of the file, kept so that writing the input back
    // loses nothing. A run never looks at it.
    std::string Tail;
    bool TailCut = false;  // longer than TailLimit: only the start is kept
    // The lines of Tail whose first three tokens are numbers: points that
    // the count on line 4 leaves out. Found by the reader; the writer does
    // not look at it.
    std::vector<int> UnreadPointLines;
};

// An anchor's name: the rest of its line without the blanks around it.
std::string PointName(const TInputPoint& point);
// The rest of a line that names an anchor `name` ("   name"), or empty.
// Line ends and bytes 26 in the name become blanks, so it stays on its line.
TInputLineRest RestNaming(const std::string& name);

// The values of an input in file order, as a run takes them: grid size,
// error scale, count, then x, y and z of each point.
struct TInputValue {
    const TInputToken* Token;
    bool Integer;
};
std::vector<TInputValue> InputValues(const TInput& input);

// Input.txt read exactly as a run reads it, stopping at the same check with
// the same error, which is kept instead of thrown: the run's ReadInput
// stores from this and then raises it.
struct TInputReading {
    TInput Input;
    bool Opened = false;  // the file was opened
    // How many values (in the order of InputValues) a run stores: every
    // value read, but one beyond the range of a double.
    int Stored = 0;
    // The value whose token ended the reading (not a number of its kind,
    // beyond the range of a double, above its limit), in the order of
    // InputValues; -1 when none did.
    int FailedValue = -1;
    std::exception_ptr Failure;  // the error that ends a run, or null
};
TInputReading ReadInputFile(const std::string& fileName);

// The shortest decimal text that this system's reader turns back into
// exactly `value` (its conversion is not always correctly rounded, so the
// text is checked with it and lengthened where needed): "10", "0.02",
// "-0", "1e9999" for infinity. Empty for NaN, which no text reads as.
std::string InputNumberText(double value);
// The text a value was read from where it still reads back as the value
// ("2e-2", "80.000", "$10": a file written back keeps what it said), else
// InputNumberText or the integer's decimal.
std::string NumberTextAsRead(double value, const TInputToken& token);
std::string IntegerTextAsRead(std::int32_t value, const TInputToken& token);

// Writes `input` so that reading the file gives the same title, values (bit
// for bit), points, rests of lines and tail, with its line ends. Through a
// temporary file in the same folder that takes the name once complete, so a
// failed write leaves an existing file whole; an existing file keeps its
// permissions, and a link named `path` is followed: the file it leads to is
// replaced, the link stays. Refused, with why, when a text could not be
// read back as itself (a line end or byte 26 in the title or a rest, a rest
// that does not begin with a blank, a text that was cut), a value is NaN or
// beyond its limit, or the count does not match the points.
TOutcome<void> WriteInputFile(const std::string& path, const TInput& input);
