// Writing an input back as Input.txt: every text checked to read back as
// itself, every number in the text it was read from or, where it changed, in
// one that reads back as its double, and the file replaced only once the new
// one is complete.
#include "core/input_model.h"

#include "core/file_beside.h"
#include "core/text_reader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* LineEndText(TLineEnd end) { return end == TLineEnd::Lf ? "\n" : "\r\n"; }

// Why `text` would not read back as itself on a line of its own, or "".
std::string LineTextProblem(std::string_view text, TLineEnd end)
{
    // Everything after it would be read as the next line: in a title, "a\nb" would leave "b" where
    // the grid size is expected.
    if (text.find('\n') != std::string_view::npos)
        return "holds a line end";
    if (text.find(char(EndOfFileMark)) != std::string_view::npos)
        return "holds a byte 26, which ends the file";
    // Under LF endings "abc\r" plus "\n" ends in CR LF, so the CR would be taken for part of the
    // line end; in the title it would also make the reader note the whole file as CR LF.
    if (end == TLineEnd::Lf && text.ends_with('\r'))
        return "ends in a CR, which would join the LF after it";
    return {};
}

std::string RestProblem(const TInputLineRest& rest, TLineEnd end)
{
    if (rest.Cut)
        return "is longer than " + std::to_string(TInput::RestLimit) + " bytes and was cut when it was read";
    // "10" followed by "abc" would be read as the one token "10abc". Any byte up to the space
    // counts as a blank, so a tab passes; the cast keeps bytes above 127 from comparing as
    // negative and passing too. An empty rest is fine.
    if (!rest.Text.empty() && static_cast<unsigned char>(rest.Text.front()) > ' ')
        return "does not begin with a blank, so it would join the number before it";
    return LineTextProblem(rest.Text, end);
}

// Why a double has no text in the file (InputNumberText gave none).
std::string NumberProblem(double value)
{
    if (std::isnan(value))
        return "is not a number (NaN), which no text reads as";
    return "has no text that reads back as exactly it";  // never seen: kept as a refusal, not a wrong file
}

std::string PointLabel(std::size_t p) { return "point " + std::to_string(p + 1); }

// The whole file, or why the input cannot be written so that it reads back
// as itself.
TOutcome<std::string> InputText(const TInput& input)
{
    const TLineEnd end = input.LineEnd;
    const std::string eol = LineEndText(end);
    if (input.TitleCut)
        return Problem("the title is longer than " + std::to_string(TInput::TitleLimit) +
                       " bytes and was cut when it was read");
    if (std::string why = LineTextProblem(input.Title, end); !why.empty())
        return Problem("the title " + why);
    if (input.GridSize > MaxGridSize)
        return Problem("grid size " + std::to_string(input.GridSize) + " is above the limit of " +
                       std::to_string(MaxGridSize));
    if (input.RefCount > MaxRefPoints)
        return Problem("reference point count " + std::to_string(input.RefCount) + " is above the limit of " +
                       std::to_string(MaxRefPoints));
    // A count of zero or below goes with no points, as the reader's loop then takes none;
    // converting a negative count straight to std::size_t would give a huge number instead.
    const std::size_t wanted = input.RefCount > 0 ? std::size_t(input.RefCount) : 0;
    if (input.Points.size() != wanted)
        return Problem("the reference point count is " + std::to_string(input.RefCount) + " but " +
                       std::to_string(input.Points.size()) + " points are given");
    if (input.TailCut)
        return Problem("what follows the points is longer than " + std::to_string(TInput::TailLimit) +
                       " bytes and was cut when it was read");
    // The tail may span many lines, so line ends are allowed here and only byte 26 is refused.
    if (input.Tail.find(char(EndOfFileMark)) != std::string::npos)
        return Problem("what follows the points holds a byte 26, which ends the file");

    // Rest refers into `input`, which outlives the list, so no text is copied.
    struct TRestLine {
        const TInputLineRest& Rest;
        std::string Label;
    };
    std::vector<TRestLine> rests = {
        {input.GridSizeRest, "the grid size"}, {input.ErrorScaleRest, "the error scale"},
        {input.RefCountRest, "the reference point count"}};
    for (std::size_t p = 0; p < input.Points.size(); ++p)
        rests.push_back({input.Points[p].Rest, PointLabel(p)});
    for (const TRestLine& line : rests)
        if (std::string why = RestProblem(line.Rest, end); !why.empty())
            return Problem("the text after " + line.Label + " " + why);

    // One flat list: the error scale at 0, then coordinate c of point p at 1 + 3 * p + c, so y of
    // the second point (p = 1, c = 1) is at 5. The assembly below relies on this order.
    std::vector<std::string> numbers = {NumberTextAsRead(input.ErrorScale, input.ErrorScaleToken)};
    if (numbers.back().empty())
        return Problem("the error scale " + NumberProblem(input.ErrorScale));
    static constexpr const char* Axes[] = {"x", "y", "z"};
    for (std::size_t p = 0; p < input.Points.size(); ++p) {
        for (std::size_t c = 0; c < 3; ++c) {
            numbers.push_back(NumberTextAsRead(input.Points[p].Pos[c], input.Points[p].Tokens[c]));
            if (numbers.back().empty())
                return Problem("the " + std::string(Axes[c]) + " of " + PointLabel(p) + " " +
                               NumberProblem(input.Points[p].Pos[c]));
        }
    }

    // No blank is put between a number and its rest, since a rest that isn't empty brings its own,
    // as checked above.
    std::string text = input.Title + eol;
    text += IntegerTextAsRead(input.GridSize, input.GridSizeToken) + input.GridSizeRest.Text + eol;
    text += numbers[0] + input.ErrorScaleRest.Text + eol;
    text += IntegerTextAsRead(input.RefCount, input.RefCountToken) + input.RefCountRest.Text + eol;
    // Coordinates are parted by a single blank, whatever stood between them before: 0, 0, 15 and
    // the rest "   corner" give "0 0 15   corner".
    for (std::size_t p = 0; p < input.Points.size(); ++p) {
        for (std::size_t c = 0; c < 3; ++c)
            text += (c > 0 ? " " : "") + numbers[1 + 3 * p + c];
        text += input.Points[p].Rest.Text + eol;
    }
    // The tail carries its own line ends, so none is added after it.
    return text + input.Tail;
}

std::string SystemReason(int err) { return std::strerror(err); }

// A write may take fewer bytes than asked: of 10 bytes with 4 taken, the loop goes on with the
// other 6. A signal that interrupts it before any byte is written only causes another try. On
// false, errno holds the reason.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of nothing sets no errno, yet the caller reports it, so a reason is
            // supplied.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// Replaces the file `target` by `bytes` whole, or leaves it as it was.
TOutcome<void> ReplaceFile(const fs::path& target, std::string_view bytes)
{
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A rename would put a regular file in the place of a device or pipe, so anything but a
    // regular file is refused before a temporary file is made.
    if (exists && !S_ISREG(old.st_mode))
        return Problem(target.string() + " is not a file" + (S_ISDIR(old.st_mode) ? " but a folder" : ""));
    std::string temporary;
    const int fd = CreateFileBeside(target.string(), temporary);
    if (fd < 0)
        return Problem("cannot create a file beside " + target.string() + ": " + SystemReason(errno));
    // An existing file keeps who may read and write it.
    bool written = !exists || KeepAccessOf(fd, old);
    // The first failing step skips the rest, so errno stays its own. The data is flushed before
    // the rename, so that after a crash the name does not lead to a file whose contents never
    // reached the disk.
    written = written && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved at once, as close may overwrite errno.
    const int writeError = errno;
    // Closed whether or not the writing succeeded; a failure here counts too, since some file
    // systems report a lost write only on close.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return Problem("cannot write " + target.string() + ": " + SystemReason(written ? errno : writeError));
    }
    // Until this step the target is untouched; the rename swaps the name over in one go, so a
    // reader opening it finds either the old file or the complete new one.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // Kept before unlink, which may change errno.
        const int err = errno;
        ::unlink(temporary.c_str());
        return Problem("cannot replace " + target.string() + ": " + SystemReason(err));
    }
    return {};
}

}  // namespace

// The whole text is built and checked before the disk is touched, so a refused input leaves no
// temporary file behind.
TOutcome<void> WriteInputFile(const std::string& path, const TInput& input)
{
    TOutcome<std::string> text = InputText(input);
    if (!text)
        return Problem("cannot write " + path + ": " + text.Why());
    // Renaming over `path` itself would replace a link by a plain file, so the link is followed
    // first.
    TOutcome<fs::path> target = LinkTarget(path);
    if (!target)
        return Problem(target.Why());
    return ReplaceFile(target.Value(), text.Value());
}
