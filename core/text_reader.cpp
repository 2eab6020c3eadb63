#include "core/text_reader.h"

#include "core/run_error.h"

#include <cerrno>
#include <unistd.h>

void TTextReader::SkipLine(std::string* text, std::size_t limit)
{
    for (;;) {
        int byte = PeekByte();
        if (byte == NoByte)
            return;
        TakeByte();
        if (byte == '\n')
            return;
        if (byte == '\r') {
            // CR ends a line before an LF or as the last byte; elsewhere it
            // is an ordinary byte of the line.
            int after = PeekByte();
            if (after == '\n')
                TakeByte();
            if (after == '\n' || after == NoByte)
                return;
        }
        if (text != nullptr && text->size() < limit)
            text->push_back(static_cast<char>(byte));
    }
}

int TTextReader::TakeFailure()
{
    int code = failure_;
    failure_ = 0;
    return code;
}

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

std::string_view TTextReader::NextToken(int limit)
{
    limit = limit < MaxTokenLength ? limit : MaxTokenLength;
    int byte;
    while ((byte = PeekByte()) != NoByte && byte <= ' ')
        TakeByte();
    tokenLine_ = Line();
    int length = 0;
    while (length < limit && (byte = PeekByte()) != NoByte && byte > ' ') {
        token_[length++] = static_cast<char>(byte);
        TakeByte();
    }
    return {token_, static_cast<std::size_t>(length)};
}
