// The fonts of a merged document as files for the output modules that write print streams: the
// document's "Document fonts" folder copied beside the working copy, and every font the document uses
// written as a ".pfa" file, cut out of an EPS export of a font box (a temporary page with one small
// sample of each font).
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

#include <cstddef>

class IDocument;

// One font written (or not) by an extraction; a singly linked list the caller owns and frees
// (TLWDisposePtr on each entry), appended at its end. Read by output modules.
struct ExtractedFontEntry {
    int32 state;         // kFontWritten or kFontFailed
    uint8 fontName[256]; // Pascal, as the file names it
    uint8 fileName[256]; // Pascal: the file written in the destination folder
    uint8 reserved516[4];
    ExtractedFontEntry* next;
};
TLW_PIN(ExtractedFontEntry, state, 0, 4);
TLW_PIN(ExtractedFontEntry, fontName, 4, 256);
TLW_PIN(ExtractedFontEntry, fileName, 260, 256);
TLW_PIN(ExtractedFontEntry, next, 520, 8);
static_assert(sizeof(ExtractedFontEntry) == 528, "an extracted font entry is 528 bytes");

constexpr int32 kFontWritten = 1;
constexpr int32 kFontFailed = 3;

// The layer the font box is made on; it stays in the document.
constexpr char kFontLayerName[] = "TR_Font_Layer";

// The scan buffer of ExtractFontsFromFile.
constexpr size_t kFontScanBufferSize = 1 << 20;

// Copies the folder "Document fonts" beside the document's file into the work folder's "Document fonts"
// when the preferences ask for it; a failure shows its alert. The status when non-zero on entry, else 0.
int16 CopyDocumentFontsFolder(const UIDRef& document, int16 status);
// Copies the entries of `source` into `destination` (made when missing) in the order the file system
// lists them: folders by recursion when `recurse` is on, files unless their name begins with "."; a file
// already at the destination is a failure. Symbolic links to folders are not followed. 0, or 1 with the
// file system's message in `errorText` (or a missing source).
int16 CopyFolderTree(const IDFile& source, const IDFile& destination, int16 recurse, PMString& errorText);

// The document's layer of exactly that name, or the invalid reference.
UIDRef FindLayer(IDocument* document, const PMString& name);
// The layer of that name: 0 and the new layer in *layer (may be null) when it was made; 1 when the
// document or name is missing or a layer of that name exists (*layer stays invalid); else the
// new-layer command's status.
int16 FindOrCreateLayer(IDocument* document, const PMString& name, UIDRef* layer);

// Writes every font the document uses that this job did not write yet as "<name>.pfa" into the folder
// `destination`, appending an entry per font to *list and adding their number to *count. A new job (an
// empty list and a count of 0) starts the job's memory of boxed fonts again. The status when non-zero on
// entry, else 0: a font box or export that fails writes nothing, and the page it made still goes.
int16 ExtractDocumentFonts(const UIDRef& document, const char* destination, ExtractedFontEntry** list,
                           int32* count, uint8 showProgress, int16 status);

// Cuts every font resource ("%%BeginResource: font NAME" up to "%%EndResource") out of the PostScript
// file into "<NAME>.pfa" in `destination` (the file's own folder when null), appending an entry per
// resource found (state kFontFailed when it has no end or cannot be written) and adding their number to
// *count. Path separators and a leading "." of a name are replaced in the file written. Progress shows
// only with a title. 0, -1 when the file cannot be read, or, with `deleteAfter`, 1 when it cannot be
// deleted; 0 when the file does not exist.
int16 ExtractFontsFromFile(const char* path, const char* destination, ConstStringPtr progressTitle,
                           ExtractedFontEntry** list, uint8 deleteAfter, int32* count,
                           size_t bufferSize = kFontScanBufferSize);
