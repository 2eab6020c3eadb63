// A buffered text file taken token by token and line by line, with the line
// ends and separators of the input file and a record of failed operations.
// What a token means is the number syntax's business (number_syntax.h).
#pragma once

#include <string_view>

// Bytes 0..32 separate tokens; byte 26 ends the file wherever it stands.
inline constexpr unsigned char EndOfFileMark = 26;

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
    void SkipLine();

    void RecordFailure(int code) { failure_ = code; }
    // The code of the last failure since the previous call, or 0; clears it.
    int TakeFailure();

private:
    static constexpr int NoByte = -1;
    static constexpr int BufferSize = 128;

    int PeekByte();
    void TakeByte() { ++next_; }
    bool Refill();

    int fd_;
    unsigned char buffer_[BufferSize];
    int next_ = 0;
    int filled_ = 0;
    bool ended_ = false;
    int failure_ = 0;
    char token_[MaxTokenLength];
};
