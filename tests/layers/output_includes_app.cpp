// Must not build: output/ sees no layer above it.
#include "app/run_sequence.h"
