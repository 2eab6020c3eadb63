// Must not build: app/ sees no layer above it.
#include "ui/qimage_surface.h"
