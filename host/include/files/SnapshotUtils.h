// A snapshot of part of a spread as a picture: what the page items there show (their fill and the text
// composed in them), rasterised at a resolution and exported by an image filter into a growable stream.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "PMRect.h"
#include "UIDRef.h"

#include <cstdint>
#include <vector>

// The TIFF image filter, the one the snapshot exports through.
constexpr ClassID kTIFFFilterBoss{0x2A02};

class SnapshotUtils {
public:
    // What the spread (or master spread) shows within `bounds` (spread coordinates), on paper-white, at
    // `resolution` pixels an inch (72: a pixel a point).
    SnapshotUtils(const UIDRef& spread, const PMRect& bounds, PMReal resolution = 72);

    // kSuccess once drawn; kFailure for a spread, bounds or resolution that give no picture (or one of
    // more than 2^26 pixels).
    ErrorCode GetStatus() const { return fStatus; }
    int32 Width() const { return fWidth; }
    int32 Height() const { return fHeight; }
    // 0xRRGGBBAA; 0 outside the picture.
    uint32_t GetPixel(int32 x, int32 y) const;
    // Appends the picture as `filter` writes it (kTIFFFilterBoss) to the stream, which grows as needed.
    ErrorCode ExportImageToStream(std::vector<uint8>* stream, ClassID filter) const;

private:
    ErrorCode fStatus = kFailure;
    int32 fWidth = 0;
    int32 fHeight = 0;
    PMReal fResolution = 72;
    std::vector<uint32_t> fPixels;
};
