// The runner of a build without Qt: no pictures, so --picture and
// --annotated are refused as bad options before the run.
#include "runner/picture_output.h"

TOutcome<std::unique_ptr<TPictureOutput>> CreatePictureOutput(char*)
{
    return Problem("this build has no pictures (built without Qt)");
}
