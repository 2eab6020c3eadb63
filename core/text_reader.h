// A buffered text file read number by number and line by line, with the
// line ends, number syntax and failure recording of the input file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Bytes 0..32 separate numbers; byte 26 ends the file wherever it stands.
inline constexpr unsigned char EndOfFileMark = 26;
// Characters taken for one number; the rest of a longer run is left for the
// next read.
inline constexpr int IntegerTokenLimit = 32;
inline constexpr int RealTokenLimit = 64;
// Exponents at or beyond these give an infinite value or zero outright.
inline constexpr int InfiniteExponent = 5120;

// Decimal (-2147483648 .. 2147483647) or hexadecimal ("$", "x", "X", "0x" or
// "0X" and one to eight significant digits, two's complement) with an
// optional sign. Empty for anything else.
std::optional<std::int32_t> ConvertInteger(std::string_view token);

// A real in extended precision, before it is rounded to double.
struct TExtendedReal {
    long double Value = 0;
    // The scaling went beyond the extended range: an overflow once stored.
    bool Overflow = false;
};

// Optional sign, digits, optional "." and digits, optional exponent ("E" or
// "e", optional sign, at least one digit); digits may be missing entirely.
// The digits are accumulated in extended precision and scaled by a power of
// ten: not always correctly rounded. Empty when the syntax does not hold.
std::optional<TExtendedReal> ConvertReal(std::string_view token);

// Rounds to double for storing. Throws TArithmeticError (overflow) when the
// value went beyond the extended range or does not fit a double.
double StoredDouble(const TExtendedReal& real);

// Reads from an open file descriptor it does not own, through a small buffer:
// a run never costs more than the bytes it reads up to.
class TTextReader {
public:
    explicit TTextReader(int fd) : fd_(fd) {}
    TTextReader(const TTextReader&) = delete;
    TTextReader& operator=(const TTextReader&) = delete;

    // 0 at the end of the file; 0 and a recorded failure for an invalid number.
    std::int32_t ReadInteger();
    // As ReadInteger; throws TArithmeticError when the value overflows.
    double ReadReal();
    // Past the next line end: LF, CR LF, or a CR that is the file's last byte.
    void SkipLine();

    // The code of the last failure since the previous call, or 0; clears it.
    int TakeFailure();

private:
    static constexpr int NoByte = -1;
    static constexpr int BufferSize = 128;

    int PeekByte();
    void TakeByte() { ++next_; }
    bool Refill();
    // Skips separators, then takes up to `limit` bytes of the next number.
    // Empty at the end of the file.
    std::string_view NextToken(char (&token)[RealTokenLimit], int limit);
    void RecordFailure(int code) { failure_ = code; }

    int fd_;
    unsigned char buffer_[BufferSize];
    int next_ = 0;
    int filled_ = 0;
    bool ended_ = false;
    int failure_ = 0;
};
