// The text commands: every change the plug-in makes to the characters or character attributes of a
// story goes through these, as host commands, so that it is undoable and runs in the caller's command
// sequence (none opens one of its own but DeleteOrphanedStories). Replacing a range with plain text,
// deleting, the link attribute, styles by name, and the helpers the link passes share: the line finder,
// recomposition, the character count of a document and the removal of stories no frame shows. Formatted
// text comes in through the import providers (links/tags/LVTRTextImport.h).
//
// Positions are text indexes and a range is [start, start + length). The last character of a story
// closes it and is never replaced or given the link attribute: ReplaceTextRange and ApplyLinkAttribute
// shorten a range that reaches it. A range that does not lie in the story gives
// kTextRangeOutsideStoryError and changes nothing. Results are 0, 1 when this operation failed (a
// missing interface, a command that could not be made, an import refused), or a host command's error.
#pragma once

#include "ErrorCode.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;
class IPMUnknown;
class ITextModel;

// Replaces the range with the text as plain characters, which take the attributes of the first
// character they replace (of the character before, for an insertion). With suspendWorkspaceFlag set,
// the document workspace's import flag is switched off for the replacement and on again afterwards.
// `reserved` has no effect.
int32 ReplaceTextRange(ITextModel* model, int32* start, int32 length, const PMString& text, int32 reserved,
                       int16 suspendWorkspaceFlag);

// Deletes the range. A one-character delete the host refuses (the story keeps its length) is done again
// as a space inserted before the character and both deleted; when that fails too, the space goes again
// and the story is as it was.
int32 DeleteTextRange(ITextModel* model, int32* start, int32 length);

// Applies one attribute object (a text attribute boss) over the range in the character strand.
int32 ApplyTextAttribute(ITextModel* model, int32 start, int32 length, const IPMUnknown* attribute);
// The same for the link attribute, short of the story's last character.
int32 ApplyLinkAttribute(ITextModel* model, int32* start, int32 length, const IPMUnknown* attribute);
// Takes every attribute of the class off the range in the character strand.
int32 ClearLinkAttribute(ITextModel* model, int32* start, int32 length, const ClassID& attributeClass);

// Puts the range in the root character (paragraph) style and then, with a name, in the style of that
// name (a platform Pascal string); 1 when the document has no such style (the range stays in the root).
int32 ApplyCharacterStyleByName(ITextModel* model, int32 start, int32 length, ConstStringPtr name);
int32 ApplyParagraphStyleByName(ITextModel* model, int32 start, int32 length, ConstStringPtr name);

// The line around the position: the text between hard breaks (CR, LF) of its paragraph, a line that
// ends in a LF including it and none including the paragraph's return, so an empty paragraph's line is
// empty. A character of several units (a surrogate pair) is never cut. *lineStart is -1 and
// *lineLength 0 until found; 1 when the story has no paragraph there. The paragraph outputs may be null.
int32 FindLineAtPosition(ITextModel* model, int32 position, int32* lineStart, int32* lineLength,
                         int32* paragraphStart, int32* paragraphLength);

// Asks the document to recompose (after a reset when `reset` is set); nothing without the host's
// recompose interface. Both return 0.
int32 RecomposeDocument(IDocument* document, int16 reset);
int32 RecomposeDocumentByRef(const UIDRef& document, int16 reset);

// The total length of every story of the front document (0 without one); returns 0.
int32 CountDocumentCharacters(int32* total);

// The menu action: asks whether to delete the stories of the document that no frame shows, deletes
// them, one sequence each from the last, and reports how it went.
void DeleteOrphanedStories(IDocument* document);
