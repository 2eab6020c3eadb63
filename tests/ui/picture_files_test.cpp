#include "render/picture_files.h"

#include "support/files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// Noise, which no format packs small.
QImage NoisyPicture()
{
    QImage image(200, 200, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random() & 0xFFFFFF);
    return image;
}

// Files may not grow beyond `bytes` while it lives, as on a disk that fills.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit limit = {bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit old_ = {};
    void (*signal_)(int);
};

// A picture that does not fit whole fails with the system's reason and
// leaves the older file as it was, also where only its last bytes miss,
// which the image writer itself does not see.
TEST(PictureFilesTest, APictureThatDoesNotFitLeavesTheOlderFile)
{
    TScratchFolder folder;
    const QImage picture = NoisyPicture();
    ASSERT_EQ(SavePicture(picture, "whole.png"), "");
    const auto size = fs::file_size("whole.png");
    for (const rlim_t limit : {rlim_t(size - 100), rlim_t(size / 2)}) {
        SCOPED_TRACE(limit);
        TScratchFolder::WriteFile("maps.png", "an older picture");
        std::string why;
        {
            const TFileSizeLimit small(limit);
            why = SavePicture(picture, "maps.png");
        }
        EXPECT_EQ(why, std::strerror(EFBIG));
        EXPECT_TRUE(FileText("maps.png") == "an older picture");
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2) << "no temporary file left";
    }
}

}  // namespace
