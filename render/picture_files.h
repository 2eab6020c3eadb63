// Pictures saved as files, in the format their name's extension names, with
// Qt's image writers: for the runner's exports and the viewer's.
#pragma once

#include <QImage>

#include <string>

// Why a picture cannot be saved as `fileName`: no extension, or one that
// names no format the image writers know. Empty when it can.
std::string PictureFormatProblem(const std::string& fileName);

// Saves `image` whole or not at all: written to a temporary file that takes
// the name once complete. Returns why saving failed, or an empty string.
std::string SavePicture(const QImage& image, const std::string& fileName);
