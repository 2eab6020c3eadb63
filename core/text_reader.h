// A buffered text file taken token by token and line by line, with the line
// ends and separators of the input file and a record of failed operations.
// What a token means is the number syntax's business (number_syntax.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes 0..32 separate tokens; byte 26 ends the file wherever it stands.
inline constexpr unsigned char EndOfFileMark = 26;

// How a line ended: at an LF, a CR LF, a CR that is the file's last byte,
// or at the end of the file without a line end.
enum class TLineEnding { None, Lf, CrLf, Cr };

struct TSkippedLine {
    std::size_t Length = 0;  // bytes before the line end, all of them
    TLineEnding Ending = TLineEnding::None;
};

// Reads from an open file descriptor it does not own, through a small buffer:
// a run never costs more than the bytes it reads up to.
class TTextReader {
public:
    // The longest token NextToken hands out.
    static constexpr int MaxTokenLength = 64;

    explicit TTextReader(int fd) : fd_(fd) {}
    TTextReader(const TTextReader&) = delete;
    TTextReader& operator=(const TTextReader&) = delete;

    // Skips separators (across line ends), then takes up to `limit` bytes
    // above 32; the rest of a longer run is left for the next call. Empty at
    // the end of the file. Valid until the next call.
    std::string_view NextToken(int limit);
    // Past the next line end: LF, CR LF, or a CR that is the file's last byte.
    // The bytes before the line end go to `text`, if given, up to `limit`.
    TSkippedLine SkipLine(std::string* text = nullptr, std::size_t limit = 0);
    // Everything left up to the end of the file (or a byte 26) into `bytes`,
    // at most `limit` of them, read in large blocks. True when more followed.
    // A failed read ends it quietly: what follows the lines a run reads is
    // never the run's concern.
    bool TakeRest(std::string& bytes, std::size_t limit);

    // The 1-based line of the next byte, and of the last token's start.
    int Line() const { return linesEnded_ + 1; }
    int TokenLine() const { return tokenLine_; }
    // Whether the last token's run of bytes went on beyond its limit, as far
    // as the bytes read so far show (nothing is read for it).
    bool TokenCut() const { return tokenCut_; }

    void RecordFailure(int code) { failure_ = code; }
    // The code of the last failure since the previous call, or 0; clears it.
    int TakeFailure();

private:
    static constexpr int NoByte = -1;
    static constexpr int BufferSize = 128;

    int PeekByte();
    // Only after PeekByte has shown the byte. A line ends at its LF (a CR
    // ends one only as the file's last byte, after which no line follows).
    void TakeByte() { linesEnded_ += buffer_[next_++] == '\n'; }
    bool Refill();

    int fd_;
    unsigned char buffer_[BufferSize];
    int next_ = 0;
    int filled_ = 0;
    bool ended_ = false;
    int failure_ = 0;
    int linesEnded_ = 0;
    int tokenLine_ = 0;
    bool tokenCut_ = false;
    char token_[MaxTokenLength];
};
