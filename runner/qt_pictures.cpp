// The runner's picture module: the pictures drawn on a QImage and saved with
// Qt's image writers.
#include "runner/picture_output.h"
#include "render/annotated_picture.h"
#include "render/picture_files.h"
#include "render/qimage_surface.h"
#include "render/qt_platform.h"

#include <QGuiApplication>

#include <type_traits>

namespace {

// The picture the run draws through Surface is the one both save methods read, so drawing comes
// first. Save writes that image as it stands, while SaveAnnotated builds a new picture from it and
// the run's state. The constructor sets up Qt before either is called.
class TQtPictureOutput final : public TPictureOutput {
public:
    explicit TQtPictureOutput(char* programName) : argv_{programName, nullptr}
    {
        DefaultToOffscreenPlatform();
        QuietQtMessages();
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        // On Unix the application's constructor adopts the environment's locale, so the number
        // format can be put back only after it.
        KeepCNumberFormat();
    }

    PixelSurface& Surface() override { return picture_; }

    std::string FormatProblem(const std::string& fileName) const override { return PictureFormatProblem(fileName); }

    std::string Save(const std::string& fileName) override { return SavePicture(picture_.Image(), fileName); }

    std::string SaveAnnotated(const std::string& fileName, const TWorkState& state,
                              const std::string& title) override
    {
        return SavePicture(AnnotatedPicture(picture_.Image(), state, title), fileName);
    }

private:
    // Qt sees only the program name, never the runner's options.
    int argc_ = 1;
    // QGuiApplication keeps references to argc_ and argv_, so both are members declared ahead of
    // application_ and outlive it.
    char* argv_[2];
    std::unique_ptr<QGuiApplication> application_;
    TQImageSurface picture_;
};

}  // namespace

extern "C" [[gnu::visibility("default")]] TPictureOutput* AxismapCreatePictureOutput(char* programName)
{
    // The loader casts a bare symbol to this type, so a differing signature must fail here, at
    // build time.
    static_assert(std::is_same_v<decltype(&AxismapCreatePictureOutput), TPictureModuleEntry>);
    // Ownership passes to the caller, which wraps the pointer in a unique_ptr.
    return new TQtPictureOutput(programName);
}
