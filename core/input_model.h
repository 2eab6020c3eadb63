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
    int Stored = 3;                     // coordinates stored: fewer when the reading failed inside
    TInputLineRest Rest;                // what follows z on its line
};

enum class TLineEnd { CrLf, Lf };

struct TInput {
    static constexpr std::size_t TitleLimit = 4096;
    static constexpr std::size_t RestLimit = 4096;

    std::string Title;  // line 1 without its line end, cut at TitleLimit bytes
    bool TitleCut = false;
    std::int32_t GridSize = 0;
    double ErrorScale = 0;
    std::int32_t RefCount = 0;
    // The points read, in file order; the last one may be incomplete when
    // the reading failed inside it (its Tokens say which were taken).
    std::vector<TInputPoint> Points;

    TInputToken GridSizeToken, ErrorScaleToken, RefCountToken;
    TInputLineRest GridSizeRest, ErrorScaleRest, RefCountRest;
    // The line end of the file's first line; CR LF (the writer's own) when
    // the file has none.
    TLineEnd LineEnd = TLineEnd::CrLf;
};

// An anchor's name: the rest of its line without the blanks around it.
std::string PointName(const TInputPoint& point);
// The rest of a line that names an anchor `name` ("   name"), or empty.
TInputLineRest RestNaming(const std::string& name);

// Input.txt read exactly as a run reads it, stopping at the same check with
// the same error, which is kept instead of thrown: the run's ReadInput
// stores from this and then raises it.
struct TInputReading {
    TInput Input;
    bool Opened = false;          // the file was opened
    std::exception_ptr Failure;   // the error that ends a run, or null
};
TInputReading ReadInputFile(const std::string& fileName);

// The shortest decimal text that this system's reader turns back into
// exactly `value` (its conversion is not always correctly rounded, so the
// text is checked with it and lengthened where needed): "10", "0.02",
// "-0", "1e9999" for infinity.
std::string InputNumberText(double value);

// Writes `input` so that reading the file gives the same title, values (bit
// for bit), points and rests of lines, with its line ends. Through a
// temporary file in the same folder that takes the name once complete, so a
// failed write leaves an existing file whole. Refused, with why, when a text
// could not be read back as itself (a line end or byte 26 in the title or a
// rest, a rest that does not begin with a blank) or a count does not match
// the points.
TOutcome<void> WriteInputFile(const std::string& path, const TInput& input);
