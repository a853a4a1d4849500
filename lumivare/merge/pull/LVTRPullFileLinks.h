// The pull of file links: what the merge places in a frame whose link names a file.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// What a frame shows in place of a file it could not place: "<MISSING!> " (20000) or "<DAMAGED!> "
// (1001) before the file's path, or for 1002 the PDF page message with the page and the path.
PMString FileLinkProblemMarker(int16 placeResult, const PMString& path, int32 pdfPage);
