// The line one viewer (or the window) sends the viewer already open on a
// folder: any arguments come back as they were, and nothing else is read.
#include "app/viewer_request.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using TArguments = std::vector<std::string>;

TEST(ViewerRequestTest, ArgumentsComeBackAsTheyWere)
{
    const TArguments cases[] = {
        {},
        {"/home/me/maps", "--axis", "XY", "--slice", "8"},
        {"/tmp/two words\nand a line", "--zoom", "4"},
        {"", "", "x"},
        {"100% of the folder", "%41", "caf\xc3\xa9", std::string("nul\0byte", 8), "\t\r\x7f\xff"},
    };
    for (const TArguments& arguments : cases) {
        const std::string line = ViewerRequestLine(arguments);
        SCOPED_TRACE(line);
        ASSERT_EQ(line.back(), '\n');
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
        EXPECT_EQ(ReadViewerRequestLine(line), arguments);
    }
    EXPECT_EQ(ViewerRequestLine({"/a b", "--axis", "X"}), "axismap-view-request /a%20b --axis X\n");
}

TEST(ViewerRequestTest, AnythingElseIsRefused)
{
    const std::string refused[] = {
        "",
        "axismap-view-requests /a\n",
        "axismap-view /a\n",
        "axismap-view-request /a b\tc\n",      // a raw tab
        "axismap-view-request /a%2\n",         // cut short
        "axismap-view-request /a%zz\n",        // no hex digits
        "axismap-view-request /a%2f\n",        // lower case is never written
        "axismap-view-request %41\n",          // a plain letter escaped: a second spelling
        "axismap-view-request /a\n\n",         // two lines
        "axismap-view-request /a\nmore",
        "axismap-view-request " + std::string(MaxViewerRequestBytes, 'a') + "\n",
    };
    for (const std::string& line : refused)
        EXPECT_EQ(ReadViewerRequestLine(line), std::nullopt) << line.substr(0, 60);
}

TEST(ViewerRequestTest, CommandLineOfAChoice)
{
    TViewerCommandLine line;
    EXPECT_EQ(ViewerRequestArguments("/r", line), TArguments({"/r"}));
    line.Row = 3;
    line.Slice = 36;
    line.Zoom = 7;
    EXPECT_EQ(ViewerRequestArguments("/r", line), TArguments({"/r", "--axis", "XY", "--slice", "36", "--zoom", "7"}));
    // What it asks for is what the viewer's command line reads.
    const TViewerCommandLine read = ReadViewerCommandLine(ViewerRequestArguments(fs::temp_directory_path(), line));
    EXPECT_EQ(read.Exit, -1) << read.Errors;
    EXPECT_EQ(read.Row, 3);
    EXPECT_EQ(read.Slice, 36);
    EXPECT_EQ(read.Zoom, 7);
}

TEST(ViewerRequestTest, SeedCorpusIsRead)
{
    const fs::path corpus = fs::path(AXISMAP_SOURCE_DIR) / "tests" / "fuzz" / "viewer_request_corpus";
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        ++files;
        EXPECT_TRUE(ReadViewerRequestLine(FileText(entry.path()))) << entry.path();
    }
    EXPECT_GT(files, 0);
}

}  // namespace
