// The runner of a build without Qt: no pictures.
#include "runner/picture_output.h"

std::unique_ptr<TPictureOutput> CreatePictureOutput(char*) { return nullptr; }
