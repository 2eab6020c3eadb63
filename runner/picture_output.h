// The runner's pictures. They need Qt's fonts and image writers: a build with
// Qt draws and saves them (qt_pictures.cpp); one without has none
// (no_pictures.cpp).
#pragma once

#include "output/pixel_surface.h"

#include <memory>
#include <string>

class TPictureOutput {
public:
    virtual ~TPictureOutput() = default;
    // Where the run draws the map picture.
    virtual PixelSurface& Surface() = 0;
    // Saves what was drawn as PNG; false when the file cannot be written.
    virtual bool Save(const std::string& fileName) = 0;
};

// Null in a build without pictures. Sets up what drawing text needs (with no
// display, Qt's offscreen platform).
std::unique_ptr<TPictureOutput> CreatePictureOutput(char* programName);
