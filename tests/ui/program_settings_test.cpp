#include "widgets/program_settings.h"
#include "widgets/recent_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A settings file that is a FIFO (which would hold the window before it
// shows) or far too large is left alone: the program remembers nothing
// this time, and goes on.
TEST(ProgramSettingsTest, ASettingsFileThatIsNoFileIsLeftAlone)
{
    const QString program = QStringLiteral("axismap-settings-test");
    const fs::path file = SettingsFile(program).toStdString();
    ASSERT_EQ(file, QSettings(QStringLiteral("axismap"), program).fileName().toStdString()) << "where Qt keeps it";
    fs::create_directories(file.parent_path());
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "2 MB");
        fs::remove(file);
        if (fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::ofstream{file};
            fs::resize_file(file, 2 << 20);
        }
        const TRecentFolders recent(program);
        recent.Remember(QDir::tempPath());
        EXPECT_EQ(recent.List(), QStringList{QDir::tempPath()}) << "remembered for this run";
        EXPECT_EQ(fs::is_fifo(file), fifo);
        if (!fifo) {
            EXPECT_EQ(fs::file_size(file), std::uintmax_t(2 << 20));
        }
    }
    fs::remove(file);
}

}  // namespace
