/*
 * Checks the title derived from a program's path against a table of paths.
 */
#include "widgets/application.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTitleTest, ProgramFileNameWithoutFolderAndExtension)
{
    struct TCase {
        const char* Path;
        const char* Title;
    };
    // The name ends at its first dot, so "My.Tool.tar.gz" gives "My" and ".hidden" nothing;
    // capitals after the first letter become small.
    const TCase cases[] = {
        {"/usr/bin/axismap", "axismap"},
        {"/opt/tools/AXISMAP", "Axismap"},
        {"Project1.exe", "Project1"},
        {"/home/u/My.Tool.tar.gz", "My"},
        {"/a.b/MapTool.Bin", "Maptool"},
        {"/work/build/axismap-run", "axismap-run"},
        {"/usr/bin/.hidden", ""},
        {"", ""},
        {"/tmp/ÄRGER.bin", "Ärger"},
        {"x", "x"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.Path)), QString::fromUtf8(c.Title)) << c.Path;
}

}  // namespace
