// Small services around the merge driver: the names of merge types (the merge dialog's results popup
// and the merge's command sequence), the host's crop value of the PDF crop option, the plug-in's work
// folders, output file names for output modules, and the test whether the items anchored in a text
// frame's story carry links.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "data/access/MergeState.h"
#include "portability/TLWTypes.h"

#include <string>

class IDocument;

// The work folders: "Talvern/Lumivare/<name>" below the host application's "Plug-Ins" folder when the
// plug-in keeps its configuration there, else below the user's roaming application data.
constexpr char kTempFilesFolderName[] = "TempFiles"; // working copies, fonts, exported EPS
constexpr char kIndexFilesFolderName[] = "Index Files";
constexpr char kDocumentFontsFolderName[] = "Document fonts";

// The key of the type's entry in the merge-results popup; empty (and not translatable) for a type that
// has none there (print streams, the print preview).
void MergeResultsPopupText(MergeType type, PMString& text);
// The name of the merge's command sequence: the popup key for build document, current document,
// preview, proof links and the two line tests, the print preview's own key, else empty.
void MergeTypeName(MergeType type, PMString& name);
// The type whose popup entry shows `text` (its key or the key's translation); 1 (a print stream: the
// entry of an output device) for any other text.
MergeType MergeTypeFromResultsText(const PMString& text);
// The host's crop value (IPDFPlacePrefs::PDFCrop) for the preference's PDF crop option: 2 to 7 give 7,
// 2, 3, 4, 5, 6; any other option 0.
int32 PdfCropHostValue();

// Makes the work folder (each missing level) and gives it. 0, or 1 (`folder` empty) for a name that is
// not one of the three above or a folder that cannot be made.
int16 GetWorkFolder(IDFile& folder, const char* name);
// The work folder's path (the file system's own bytes, UTF-8) in a new memory-service block the caller
// frees with TLWDisposePtr. 0; -1 when no memory is left; 1 as GetWorkFolder.
int16 GetWorkFolderPath(const char* name, char** path);
// Deletes the files of the work folder and removes each subfolder entirely; the folder stays. 0, or 1
// as GetWorkFolder.
int16 EmptyWorkFolder(const char* name);

// At most `limit` bytes of the UTF-8 text, never ending inside a character.
size_t UTF8CutLength(const std::string& text, size_t limit);

// The name an output module gives its file: `baseName` (a UTF-8 Pascal string in 256 bytes) with the
// preferences' naming text and the two parts (UTF-8 Pascal, may be null or empty) before it (naming
// position 1) or after it (2), and the extension of `fileType` in the output file kinds. The result
// is cut at 255 bytes, never inside a character. 0, or 1 when fileType is not 0 and not in the table
// (the name then has no extension).
int16 BuildOutputFileName(int32 fileType, ConstStringPtr part1, ConstStringPtr part2, StringPtr baseName);

// For a text frame: *hasLinks (cleared first) is 1 once an item anchored in its story carries variable
// links. Returns 0.
int32 FrameStoryItemsHaveLinks(const UIDRef& frame, int8* hasLinks);

// The document resource check (selectors 570 and 1264): a non-zero `status` is handed back at once;
// else the pass page range is walked with the check-resources processors (frames counted first for
// progress when the preference and `countFirst` ask), the used and missing fonts join the link issue
// list and the resource-check counters are set. `walkStatus` (may be null) receives the walk's status.
// 0, also when the walk fails or the document cannot be had.
int32 CheckDocumentResources(const UIDRef& document, uint8 countFirst, uint8 textFlag, int32 status,
                             int16* walkStatus);
// Empties `out` and removes the group pictures of the frames of the pass page range (the removal
// writes nothing into `out`). The processor's status, else the walk's (selector 59).
int32 RunDeleteGroupPicturePass(IDocument* document, PMString* out);
