// Filling a frame on the host's side: a file placed into an existing frame with the PDF place options of
// its link, the frame's clipping kept across the re-place, the content fitted by the picture position
// and aligned; the clipping of a placed graphic applied again; the text of a text frame replaced.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDataBase;
class UIDList;

// How placed content is fitted into its frame (the extraction record's picture position).
enum PicturePosition : int16 {
    kPictureUpperLeft = 0,
    kPictureCentered = 1,
    kPictureCenteredSizeHeight = 2,
    kPictureCenteredSizeHeightAndWidth = 3,
    kPictureUseBoxParams = 4, // no fitting, and the frame's children stay
    kPictureFitProportionally = 5,
    kPictureFitProportionally6 = 6,
    kPictureFitProportionally7 = 7,
    kPictureFillProportionally = 8,
};

// Results of PlaceFileInFrame.
constexpr int16 kPlaceFilePlaced = 0;
constexpr int16 kPlaceFileImportFailed = 1001;
constexpr int16 kPlaceFileOtherPDFPage = 1002;

// Places the file into the frame (database, frame) and fits and aligns it. 0 placed; 1001 when the file
// cannot be placed (a file the host refuses, or a place the host does not carry out); 1002 when the PDF
// page placed is not pdfPage (the file has fewer pages: its first page stays placed). pdfCropTo is the
// system's crop code 1..7, 0 leaving the crop setting alone. The workspace PDF settings and the frame's
// clipping are as they were on every path. The file is imported into the document's place gun with
// uiFlags and the options, and placed from there; a graphic frame's earlier children are deleted first
// unless the picture position keeps them, and no imported item stays in the gun. option1 and option2
// give way to the import settings the frame's content keeps (a text frame's on its story), so that a
// re-placed frame imports its file as before. Without a frame, a non-zero placementCount and a list of
// two or more frames place the file into the list's first placementCount frames through the place gun's
// own placing (the first of them is fitted and aligned in its frame); without a frame otherwise, 1001.
// The list is left as it is; reserved has no effect.
int16 PlaceFileInFrame(IDataBase* database, const IDFile& file, UID frame, int32 placementCount,
                       UIDList* items, int32 uiFlags, int16 option1, int32 option2, int16 option3,
                       int16 picturePosition, int32 reserved, int16 embedLink, int32 pdfPage, int32 pdfCropTo,
                       int16 pdfTransparent, int16 horizontalAlign, int16 verticalAlign);

// Fits the frame's content (or the item itself, given a frame's content) by the picture position:
// 0 top-left corner to the frame's, 1 centred, 2 scaled to the frame's height and centred, 3 scaled to
// the frame, 5 to 7 scaled proportionally to fit and centred, 8 scaled proportionally to fill, top-left
// kept at the frame's. Nothing for 4 and any other value. 0, or 1 when there is nothing to fit.
int32 FitContentToFrame(const UIDRef& frame, int16 picturePosition);
// Moves the content by the alignments (0 none, 1 left / top, 2 centre, 3 right / bottom) within the frame.
void AlignContentInFrame(const UIDRef& frame, const UIDRef& content, int16 horizontalAlign,
                         int16 verticalAlign);

// Applies the clip type to the graphic (the reference, or the one child of a frame) when the request
// differs from its clip settings (type, the alpha index for type 2, tolerance, threshold, the invert
// byte as the first flag, the option flags) or from its clipping path and the inset it was made with.
// The path (the path command, before the clip settings) is what the clipping utility makes of the image:
// for type 2 the box of the pixels of alpha channel index + 1 passing the threshold (inverted: not),
// for the other types the placed rectangle; moved in by the inset, except that type 4 keeps the path it
// has and moves it by the change of inset. Option bit 0 (with a non-zero type only) puts the frame's
// rectangle in its place, bit 3 the bounding box of the frame's path; bits 1 and 2 are only kept. The
// four bits are kept as flags 2 to 5 of the settings. Type 0 takes the path away. The host's error code
// (kFailure, nothing changed, for a channel the image does not have); 0 when nothing differs, 1
// without a graphic.
int32 SetClippingPath(const UIDRef& graphic, int32 clipType, int32 index, PMReal tolerance, PMReal inset,
                      PMReal threshold, uint8 invert, int32 flags);
// Applies the graphic's stored clipping again, with its own threshold, option flags and inset, so
// that the settings stay as they are; 1.
int32 ApplyStoredClippingPath(IDataBase* database, const UIDRef& graphic);

// Makes the frame's placed graphic show the file at the UTF-8 path, in one transaction: 1 for an item
// without hierarchy; 0 when there is nothing to relink (no content, no link, an embedded link); else the
// host's relink result (0, or its error for a file that cannot take the graphic's place).
int32 RelinkPlacedGraphic(const UIDRef& frame, const char* newPath);

// Replaces the text of the story the frame (or its first child, a text column) shows; the story's final
// character stays. Nothing for a frame that shows no story.
void SetFrameStoryText(const UIDRef& frame, const PMString& text);
