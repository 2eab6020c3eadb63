// The runner's pictures. They need Qt's fonts and image writers, whose
// libraries cost more to load than a small run takes: a build with Qt draws
// and saves them in a module of their own (qt_pictures.cpp), loaded only when
// a picture is asked for (picture_module.cpp); one without has none
// (no_pictures.cpp).
#pragma once

#include "core/outcome.h"
#include "core/work_state.h"
#include "output/pixel_surface.h"

#include <memory>
#include <string>

class TPictureOutput {
public:
    virtual ~TPictureOutput() = default;
    // Where the run draws the map picture.
    virtual PixelSurface& Surface() = 0;
    // Why a picture cannot be saved as `fileName`: an extension that names
    // no format the image writers know. Empty when it can.
    virtual std::string FormatProblem(const std::string& fileName) const = 0;
    // Save what was drawn, in the format the extension names, whole or not
    // at all. Both return why saving failed, or an empty string.
    virtual std::string Save(const std::string& fileName) = 0;
    // The maps for reports: the tiles with row names, slices, colour scale,
    // tile axes and a header from the run's input.
    virtual std::string SaveAnnotated(const std::string& fileName, const TWorkState& state,
                                      const std::string& title) = 0;
};

// Why there are no pictures: a build without them, or a module that cannot
// be loaded. Sets up what drawing text needs (with no display, Qt's
// offscreen platform).
TOutcome<std::unique_ptr<TPictureOutput>> CreatePictureOutput(char* programName);

// The module's one entry, found by name once it is loaded.
using TPictureModuleEntry = TPictureOutput* (*)(char* programName);
inline constexpr const char* PictureModuleEntryName = "AxismapCreatePictureOutput";
