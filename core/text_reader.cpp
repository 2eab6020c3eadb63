/*
 * Reads a file descriptor through a small buffer and hands out its content as tokens, lines or one
 * remaining block. All three share the same read position, so they can follow one another on one
 * input. The input ends at a failed or empty read or at an EndOfFileMark byte, and ended_ then
 * keeps it ended for later calls.
 */
#include "core/text_reader.h"

#include "core/run_error.h"

#include <cerrno>
#include <unistd.h>

// Length counts the bytes of the line without its ending, even those no longer stored once the
// text has reached the limit. "ab", CR, "cd", LF is one line of length 5 that ends in Lf.
TSkippedLine TTextReader::SkipLine(std::string* text, std::size_t limit)
{
    TSkippedLine line;
    for (;;) {
        int byte = PeekByte();
        if (byte == NoByte)
            return line;
        TakeByte();
        if (byte == '\n') {
            line.Ending = TLineEnding::Lf;
            return line;
        }
        if (byte == '\r') {
            // CR ends a line before an LF or as the last byte; elsewhere it
            // is an ordinary byte of the line.
            int after = PeekByte();
            if (after == '\n') {
                TakeByte();
                line.Ending = TLineEnding::CrLf;
                return line;
            }
            if (after == NoByte) {
                line.Ending = TLineEnding::Cr;
                return line;
            }
        }
        if (text != nullptr && text->size() < limit)
            text->push_back(static_cast<char>(byte));
        ++line.Length;
    }
}

// Returns true when more than `limit` bytes were left, with the first `limit` of them in `bytes`.
bool TTextReader::TakeRest(std::string& bytes, std::size_t limit)
{
    bytes.clear();
    for (;;) {
        for (; next_ < filled_; ++next_) {
            // The mark is tested before the limit, so exactly `limit` bytes followed by a mark
            // count as complete.
            if (buffer_[next_] == EndOfFileMark) {
                ended_ = true;
                return false;
            }
            if (bytes.size() == limit)
                return true;
            bytes.push_back(static_cast<char>(buffer_[next_]));
        }
        if (ended_)
            return false;
        // Straight into the string, past the small buffer.
        const std::size_t at = bytes.size();
        // One byte beyond the limit is asked for, to tell a rest that just fits from one that is
        // too long.
        const std::size_t want = limit + 1 - at;
        bytes.resize(at + want);
        ssize_t count;
        do {
            count = ::read(fd_, bytes.data() + at, want);
        } while (count < 0 && errno == EINTR);
        bytes.resize(at + (count > 0 ? std::size_t(count) : 0));
        if (count <= 0) {
            ended_ = true;
            return false;
        }
        if (const std::size_t mark = bytes.find(char(EndOfFileMark), at); mark != std::string::npos) {
            bytes.resize(mark);
            ended_ = true;
            return false;
        }
        if (bytes.size() > limit) {
            bytes.resize(limit);
            return true;
        }
    }
}

// Clears the code as it hands it over, so the same failure is not reported twice.
int TTextReader::TakeFailure()
{
    int code = failure_;
    failure_ = 0;
    return code;
}

// Does not move the read position, so repeated peeks give the same byte. The byte is unsigned, so
// values above 127 compare greater than ' ' and belong to tokens.
int TTextReader::PeekByte()
{
    if (ended_ || (next_ == filled_ && !Refill()))
        return NoByte;
    unsigned char byte = buffer_[next_];
    if (byte == EndOfFileMark) {
        ended_ = true;
        return NoByte;
    }
    return byte;
}

// Overwrites the buffer, so it may only be called once every byte in it has been taken.
bool TTextReader::Refill()
{
    ssize_t count;
    do {
        count = ::read(fd_, buffer_, BufferSize);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        // A failed read ends the file for this reader; the check reports it.
        if (count < 0)
            RecordFailure(IoCodeFromErrno(errno));
        ended_ = true;
        return false;
    }
    next_ = 0;
    filled_ = static_cast<int>(count);
    return true;
}

// Everything up to and including ' ' separates tokens, line ends too. The result is empty at the
// end of the input, and it points into token_, which the next call overwrites.
std::string_view TTextReader::NextToken(int limit)
{
    limit = limit < MaxTokenLength ? limit : MaxTokenLength;
    int byte;
    while ((byte = PeekByte()) != NoByte && byte <= ' ')
        TakeByte();
    tokenLine_ = Line();
    int length = 0;
    // The length is tested before peeking, so a full token causes no further read. With a limit of
    // 32, a run of 40 characters gives 32 now and 8 on the next call.
    while (length < limit && (byte = PeekByte()) != NoByte && byte > ' ') {
        token_[length++] = static_cast<char>(byte);
        TakeByte();
    }
    tokenCut_ = length == limit && next_ < filled_ && buffer_[next_] > ' ';
    return {token_, static_cast<std::size_t>(length)};
}
