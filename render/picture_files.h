// Pictures saved as files, in the format their name's extension names, with
// Qt's image writers: for the runner's exports and the viewer's.
#pragma once

#include <QImage>

#include <string>

// Why a picture cannot be saved as `fileName`: no extension, or one that
// names no format the image writers know. Empty when it can.
std::string PictureFormatProblem(const std::string& fileName);

// Why a picture cannot be saved as `fileName` from the results or plan in
// `folder`: a name PictureFormatProblem refuses, one that cannot be written,
// or one of the folder's own files (Input.txt, Room.toml, a slice file), by
// its name or through a link. Empty when it can. `option` is the one that
// named the file, for the message, or empty.
std::string PictureTargetProblem(const std::string& fileName, const std::string& folder,
                                 const std::string& option = "");

// Saves `image` whole or not at all: written to a temporary file that takes
// the name once complete. Returns why saving failed, or an empty string.
std::string SavePicture(const QImage& image, const std::string& fileName);
