// The picture placement cache of an output-module merge: for each file (or rendered text) placed, the
// geometry of its frame and of the placed graphic, so that the same picture in a frame of the same
// geometry is placed, and sent to the module, once. Entries refer to frames only through geometry;
// they outlive the pages they came from and are cleared when the merge ends.
#pragma once

#include "IDFile.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

struct PictureCacheEntry {
    int32 picturePosition = 0; // the link's picture position; 2 for rendered text
    int32 pdfPage = -1;        // -1 none
    PMRect frameBounds;        // spread coordinates
    PMRect pageBounds;         // in the inner coordinates of the frame's page
    PMRect bleedOverhang;      // per side, beyond the page widened by the bleed values
    PMRect sheetOverhang;      // per side, beyond the output sheet centred on the page
    PMString path;             // the placed file's path, or the rendered text
    int32 pageIndex = -1;
    int32 frameClass = 0;
    PMRect frameSpreadBounds;      // the reference for the graphic's offsets
    PMReal frameTransform[4] = {}; // x scale, y scale, rotation, skew
    int32 graphicClass = 0;
    PMRect graphicBounds; // spread bounds, top and left as offsets from the frame's
    PMReal graphicTransform[4] = {};
};

// What the output module sets with its chunk request; the merge's end resets the first two.
struct PictureCacheSettings {
    uint8 reuseOutputPictures = 0;
    uint8 matchPictureGeometry = 0;
    int32 bleedOverhangValues[4] = {}; // 16.16: the first two widen the page, the other two heighten it
    int32 sheetWidth = 0;              // 16.16
    int32 sheetHeight = 0;
};
extern PictureCacheSettings pictureCacheSettings;

// The index of the new entry, or -1 when nothing was added (a frame without transform or child, or a
// cache that cannot grow, which keeps its entries).
int32 AddPictureCacheEntry(const UIDRef& frame, const PMString& path, int32 picturePosition, int32 pdfPage);
int32 AddPictureCacheEntryForFile(const UIDRef& frame, const IDFile& file, int32 picturePosition,
                                  int32 pdfPage);
// 1 with *index the first matching entry; 0 with *index -1.
int16 FindPictureCacheEntry(const UIDRef& frame, const PMString& path, int32 picturePosition, int32* index,
                            int32 pdfPage);
int16 FindPictureCacheEntryForFile(const UIDRef& frame, const IDFile& file, int32 picturePosition,
                                   int32* index, int32 pdfPage);
int16 MatchPictureCacheEntry(int32 index, const UIDRef& frame, const PMString& path, int32 picturePosition,
                             int32 pdfPage);
// Destroys every entry and gives the storage back (the end of a merge).
void ClearPictureCache();
int32 CountPictureCacheEntries();
// The entry, or null for an index outside the cache.
const PictureCacheEntry* GetPictureCacheEntry(int32 index);

// Copies an entry into uninitialised storage (the strings duplicated); destroys a span of entries.
void CopyPictureCacheEntry(PictureCacheEntry* to, const PictureCacheEntry& from);
void DestroyPictureCacheSpan(PictureCacheEntry* first, PictureCacheEntry* last);

// The frame's bounds in the inner coordinates of the page that owns it; empty without page or geometry.
PMRect GetFrameBoundsInPageSpace(const UIDRef& frame);
PMRect GetBleedOverhang(const UIDRef& frame);
PMRect GetSheetOverhang(const UIDRef& frame);
