// InDesign Tagged Text put into stories: the normaliser that makes a text importable at a place of a
// story, the insertion of Tagged Text over a range, the import of a style-tagged file, and the
// formatting queries the normaliser repeats in its header.
#pragma once

#include "ErrorCode.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class ITextModel;

// Rewrites the Tagged Text in place (marked not translatable) into the form the host's Tagged Text
// import takes, with a header that repeats the formatting of the story at *position; position and
// length name the range the text will replace.
void NormalizeTaggedText(PMString& text, ITextModel* model, int32* position, int32 length);

// Replaces [start, start + length) (start and length 0: the whole story but its last character) by the
// Tagged Text `bytes` (`byteCount` bytes), first putting the whole story in the root styles when
// `resetStyles` is set. *insertedLength receives the characters inserted, the import's trailing return
// not counted. 1 without a story, else the insertion's result.
int32 InsertTaggedTextAt(ITextModel* model, const char* bytes, int32 byteCount, int32 start, int32 length,
                         int32* insertedLength, uint8 resetStyles, int16 importOption);

// The longest path a chosen style-tagged file may have (UTF-8 bytes, its terminating zero not counted).
constexpr int32 kTaggedTextPathMax = 1024;

// Reads the style-tagged file (UTF-8 path) through the current definition's translation table,
// converts it to Tagged Text and puts it over the range: mode 1 imported (the typed tags in it become
// links), mode 0 normalised and put in as plain text. 0, or -1 after a numbered error (34 open, 206
// length, 70 memory, 35 read).
int32 ImportTaggedTextFile(ITextModel* model, const char* utf8Path, int16 importMode, int32 start,
                           int32 length);
// The menu command: asks for the file and imports it. Nothing when the chooser is cancelled.
void ChooseAndImportTaggedTextFile(ITextModel* model, int16 importMode, int32 start, int32 length);

// Switches the story's change tracking with the host's command 573.
ErrorCode SetStoryTrackChanges(const UIDRef& story, bool16 on);

// The name of the character style at *position ("[No character style]" when it has none).
PMString& GetCharStyleNameAt(PMString& name, ITextModel* model, int32* position, int32 length);
// The name of the paragraph style at the position; empty when it cannot be found.
PMString GetParaStyleNameAt(ITextModel* model, int32 position);
// The formatting in effect at the position; every output may be null. The alignment is 0..9 (Left,
// Center, Right, JustifyFull, …); the full font name ("family style") is appended to `fullName`.
void GetTextFormatAt(ITextModel* model, int32 position, PMString* family, PMString* style, PMString* colour,
                     PMReal* pointSize, int32* alignment, PMString* fullName);
