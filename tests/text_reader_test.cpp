// The buffered reader with the number reading of the input file: line ends,
// separators, token limits, the end-of-file mark and failure recording.
#include "core/input_file.h"
#include "core/run_error.h"
#include "core/text_reader.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

class TextReaderTest : public ::testing::Test {
protected:
    // A reader over a file holding exactly `bytes`.
    TTextReader& Open(const std::string& bytes)
    {
        reader_.reset();
        if (fd_ >= 0)
            ::close(fd_);
        TScratchFolder::WriteFile("text.txt", bytes);
        fd_ = ::open("text.txt", O_RDONLY);
        if (fd_ < 0)
            throw std::runtime_error("cannot open text.txt");
        reader_.emplace(fd_);
        return *reader_;
    }
    ~TextReaderTest() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    TScratchFolder folder_;
    int fd_ = -1;
    std::optional<TTextReader> reader_;
};

struct TLineCase {
    const char* Name;
    std::string Bytes;
    std::int32_t Expected;  // the integer read after skipping one line
};

const std::string Line127(127, 'a');  // puts the next byte at the buffer's end

const TLineCase LineCases[] = {
    {"LF", "title\n7", 7},
    {"CR LF", "title\r\n7", 7},
    {"lone CR is part of the line", "title\r7\n8", 8},
    {"CR before a blank is part of the line", "title\r 7\n8", 8},
    {"lone CR everywhere: one long line", "title\r7\r8", 0},
    {"LF CR: the CR belongs to the next line", "title\n\r7", 7},
    {"CR LF split across blocks", Line127 + "\r\n7", 7},
    {"lone CR at a block's end", Line127 + "\r7\n8", 8},
    {"empty lines before the number", "title\n\n\r\n \t\n7", 7},
    {"control bytes separate", std::string("title\n\x01\x1f\x00 7", 11), 7},
    {"Ctrl-Z ends the line and the file", "title\x1a\n7", 0},
    {"Ctrl-Z before the number", "title\n\x1a" "7", 0},
    {"no line end at all", "title 7", 0},
    {"megabyte-long first line", std::string(1 << 20, 'x') + "\n42", 42},
};

TEST_F(TextReaderTest, LineEnds)
{
    for (const TLineCase& c : LineCases) {
        SCOPED_TRACE(c.Name);
        TTextReader& reader = Open(c.Bytes);
        reader.SkipLine();
        EXPECT_EQ(ReadInteger(reader), c.Expected);
        EXPECT_EQ(reader.TakeFailure(), 0);
    }
}

TEST_F(TextReaderTest, CtrlZEndsATokenAndEverythingAfterIt)
{
    TTextReader& reader = Open("12\x1a" "34\n56");
    EXPECT_EQ(ReadInteger(reader), 12);
    EXPECT_EQ(ReadInteger(reader), 0);
    reader.SkipLine();
    EXPECT_EQ(ReadReal(reader), 0.0);
    EXPECT_EQ(reader.TakeFailure(), 0);
}

TEST_F(TextReaderTest, EndOfFileReadsZeroWithoutFailure)
{
    TTextReader& reader = Open("  5 \n \n");
    EXPECT_EQ(ReadInteger(reader), 5);
    EXPECT_EQ(ReadInteger(reader), 0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadReal(reader)), 0u);
    reader.SkipLine();
    reader.SkipLine();
    EXPECT_EQ(reader.TakeFailure(), 0);
}

TEST_F(TextReaderTest, BytesAboveAsciiArePartOfAToken)
{
    // 0xA0 (a no-break space in Latin-1) is above 32 as an unsigned byte.
    TTextReader& reader = Open("\xA0" "5 7\xFF 9");
    EXPECT_EQ(ReadInteger(reader), 0);
    EXPECT_EQ(reader.TakeFailure(), IoCode::InvalidNumber);
    EXPECT_EQ(ReadInteger(reader), 0);
    EXPECT_EQ(reader.TakeFailure(), IoCode::InvalidNumber);
    EXPECT_EQ(ReadInteger(reader), 9);
    // DEL (127) is no separator either.
    TTextReader& second = Open("3\x7f 4");
    EXPECT_EQ(ReadInteger(second), 0);
    EXPECT_EQ(ReadInteger(second), 4);
}

TEST_F(TextReaderTest, LongTokensLeaveTheirRestForTheNextRead)
{
    // 32 characters for an integer, 64 for a real; the rest is a new token.
    std::string integer32 = std::string(31, '0') + "1";
    std::string real64 = std::string(62, '0') + ".5";
    TTextReader& reader = Open(integer32 + "23 " + real64 + "25 " + integer32 + "x\n9");
    EXPECT_EQ(ReadInteger(reader), 1);
    EXPECT_EQ(ReadInteger(reader), 23);
    EXPECT_EQ(ReadReal(reader), 0.5);
    EXPECT_EQ(ReadReal(reader), 25.0);
    EXPECT_EQ(reader.TakeFailure(), 0);
    EXPECT_EQ(ReadInteger(reader), 1);
    reader.SkipLine();  // the "x" left over goes with the line
    EXPECT_EQ(ReadInteger(reader), 9);
    EXPECT_EQ(reader.TakeFailure(), 0);
}

TEST_F(TextReaderTest, ReadFailureIsRecordedWithItsCode)
{
    // read() on a directory fails with EISDIR: access denied.
    int fd = ::open(folder_.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    TTextReader reader(fd);
    EXPECT_EQ(ReadInteger(reader), 0);
    EXPECT_EQ(reader.TakeFailure(), IoCode::AccessDenied);
    EXPECT_EQ(ReadInteger(reader), 0);
    ::close(fd);
}

TEST_F(TextReaderTest, ReadsNoFurtherThanTheBlockItNeeds)
{
    // A gigabyte (sparse) after the first lines: the reader must stop within
    // the first small block instead of taking in the whole file.
    TTextReader& reader = Open("5\n0.5\n");
    ASSERT_EQ(::truncate("text.txt", off_t{1} << 30), 0);
    EXPECT_EQ(ReadInteger(reader), 5);
    reader.SkipLine();
    EXPECT_EQ(ReadReal(reader), 0.5);
    reader.SkipLine();
    EXPECT_LE(::lseek(fd_, 0, SEEK_CUR), 4096);
}

TEST_F(TextReaderTest, InvalidNumbersAreRecordedAndReadAsZero)
{
    TTextReader& reader = Open("2.5 0,02 7");
    EXPECT_EQ(ReadInteger(reader), 0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadReal(reader)), 0u);
    EXPECT_EQ(ReadInteger(reader), 7);  // reading goes on after a failure
    EXPECT_EQ(reader.TakeFailure(), IoCode::InvalidNumber);
    EXPECT_EQ(reader.TakeFailure(), 0);  // taking a failure clears it
}

TEST_F(TextReaderTest, RealOverflowIsRaisedWhenRead)
{
    TTextReader& reader = Open("1 1e400 3");
    EXPECT_EQ(ReadReal(reader), 1.0);
    EXPECT_THROW(ReadReal(reader), TArithmeticError);
    EXPECT_EQ(ReadReal(reader), 3.0);
    EXPECT_EQ(reader.TakeFailure(), 0);
}

}  // namespace
