// The host's own side of text, for the host application, its scripts and tests: making stories, text
// frames and tables. Each is a direct change after PreDirty: recorded, and undoable, when a command or
// sequence runs. Text itself changes through the text commands (ITextModelCmds, ITextAttrUtils).
#pragma once

#include "ErrorCode.h"
#include "IMultiColumnTextFrame.h"
#include "PMRect.h"
#include "TableTypes.h"
#include "TextIDs.h"
#include "UIDRef.h"
#include "WideString.h"

#include <string>
#include <vector>

class IDocument;
class ITextModel;

namespace host {
// A new story at the end of the document's story list, holding `text` and its closing character, in the
// root styles without overrides; kInvalidUID when no object can be made.
UID NewStory(IDocument* document, const WideString& text = WideString());
// A text frame: a frame (kSplineItemBoss) placed as AddPageItem places one, holding a one-column
// multi-column item (kMultiColumnItemBoss) that shows `story` (kInvalidUID: a new empty story). The
// frame's UID, or kInvalidUID when an argument does not fit or no object can be made.
UID AddTextFrame(const UIDRef& parent, const PMRect& bounds = PMRect(), UID layer = kInvalidUID,
                 UID story = kInvalidUID);
// The story a text frame shows; kInvalidUID for an item that shows none.
UID GetTextFrameStory(IDataBase* database, UID frame);
// Sets a text frame's columns, gutter and insets with the frame-options command: kSuccess or its error
// (kBadFrameOptionsError for columns below 1 or a size that is negative or no number).
ErrorCode SetTextFrameOptions(const UIDRef& frame, int32 columns, PMReal gutter, const TextInsets& insets);
// Threads the text frame `second` after the text frame `first` with the thread command (0x213):
// kSuccess or the command's error.
ErrorCode ThreadTextFrames(const UIDRef& first, UID second);
// Puts text on a path (a frame that holds nothing): a text-on-path item that shows `story`
// (kInvalidUID: a new empty story), an entry of that story's frame list after its others. Its UID, or
// kInvalidUID for an item that is no empty frame or a story that is none.
UID AddTextOnPath(const UIDRef& path, UID story = kInvalidUID);
// Anchors a new empty frame at `at` of the story's own thread: an object character there, in the
// attributes of the text around it, owns a wrapper (kInlineBoss) that holds the frame as its hierarchy
// child. Neither lies in a spread (duplicating or grouping the frame is refused; deleting it takes its
// anchor along); `bounds` are the frame's own. The frame's UID, or kInvalidUID for a place outside the
// story's own thread or when no object can be made.
UID AnchorNewFrame(ITextModel* story, TextIndex at, const PMRect& bounds);
// A table of `rows` × `columns` empty cells anchored at `at` of the story's own thread (a table anchor
// character is inserted there, in the attributes of the text around it), its cells' threads added after
// the story's threads that come before. kInvalidUID for a place outside the story's own thread, sizes
// below 1 (or above 1000) or when no object can be made.
UID AddTable(ITextModel* story, TextIndex at, int32 rows, int32 columns);
// Merges the cells of the area into one region, whose thread is the first cell's; the other cells'
// threads go. False when the area cuts a region, lies outside the table or a cell other than its first
// holds text (nothing is lost by a merge).
bool MergeTableCells(IDataBase* database, UID table, const GridArea& area);

// What a dump and a listing show of a story: one stable line per fact.
std::vector<std::string> DescribeStory(ITextModel* story);
// The lines of every story of the document's story list, in its order.
void AppendStoryLines(IDocument* document, std::vector<std::string>* lines);
// Text as a JSON string: every UTF-16 unit kept, an unpaired surrogate written as its \u escape.
std::string QuoteText(const std::u16string& text);
} // namespace host
