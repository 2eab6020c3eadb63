// Must not build: core/ sees no layer above it.
#include "output/slice_files.h"
