// What the composer answers about a laid-out story; it recomposes lazily, from the first paragraph the
// document's change log reports changed, before answering.
#pragma once

#include "Composer.h"
#include "ITextAttrUtils.h"
#include "TextFlow.h"
#include "TextIDs.h"
#include "TextStory.h"
#include "UIDRef.h"

#include <map>

class ICommand;

namespace host {
struct ComposedRange {
    TextIndex start = 0;
    int32 span = 0;
};
// The part of its story a column (frame-list entry) shows; span 0 for a column that shows nothing.
ComposedRange ComposedRangeOfColumn(IDataBase* database, UID column);

// A story as the composer last laid it: what it read (all its text, its own thread first and then its
// cells' threads, and its styles) and the lines it made. Valid until the next change of the document.
struct ComposedStory {
    std::u16string text;
    // The span of the story's own thread, the text that frames show.
    int32 primaryLength = 0;
    std::vector<ComposerStyle> styles;
    std::vector<StyleRun> runs;
    // The story's threads: a table's cells are threads, laid into the cells.
    std::vector<ThreadRecord> threads;
    // Where each table stands, by its UID.
    std::map<uint32, TextIndex> anchors;
    std::vector<ColumnArea> columns;
    std::vector<ComposerArea> areas;
    ComposerOutput out;

    // Lines are numbered in text order: the story's own thread's, then its cells'.
    int32 LineCount() const { return static_cast<int32>(out.lines.size() + out.cellLines.size()); }
    // Null outside the lines.
    const ComposedLine* Line(int32 n) const;
    // The line that holds `at`, -1 for none.
    int32 FindLine(TextIndex at) const;
    // The lines of area `area` of the story's own thread: [*first, *end).
    void LinesOfArea(int32 area, int32* first, int32* end) const;
    // The style the text at `at` is composed in; null outside the runs.
    const ComposerStyle* StyleAt(TextIndex at) const;
    // Where the text stops being shown: the overset index, else the end of what was laid out.
    TextIndex ComposedEnd() const { return out.overset >= 0 ? out.overset : primaryLength; }
};

// The story's composition, brought up to date from the document's change log; null for no story.
const ComposedStory* GetComposedStory(IDataBase* database, UID story);
// Brings the story's composition up to date without asking for its lines: a story whose lines were let
// go and that has not changed since is not laid out again.
void BringCompositionUpToDate(IDataBase* database, UID story);
// The composition of the story a text frame shows, with the frame's lines (of the story's own thread) in
// *lines in order; null (and no lines) for an item that shows no text.
const ComposedStory* GetFrameLines(IDataBase* database, UID frame, std::vector<const ComposedLine*>* lines);
// Whether the story's composition is behind its text or its frames (asking for it would lay it out
// again). False for no story.
bool IsCompositionStale(IDataBase* database, UID story);
// The frame-list index of the column that shows `at`; -1 when none does (overset, or no frame).
int32 FrameIndexOfTextIndex(IDataBase* database, UID story, TextIndex at);
// The frame-list index of the column of the story's last line when `at` is just past the composed text
// and nothing is overset; -1 otherwise.
int32 LastLineAreaAtEnd(IDataBase* database, UID story, TextIndex at);
// The first index of the story's own thread that no frame shows; -1 when all is shown.
TextIndex OversetIndex(IDataBase* database, UID story);
// The first index of the thread that holds `at` that no frame shows, composing what changed first. The
// story's own thread: its overset index. A cell's rows grow with its text, so a cell is overset only
// when its table's anchor is: then from its first index. -1 when all is shown, for a story no frame
// shows, and outside the story.
TextIndex ThreadOversetIndex(IDataBase* database, UID story, TextIndex at);
// [start, start + length) of `story` in runs of one effective value of the real attribute `cls`, as the
// composer reads it: the character override, else the character style's chain, else the paragraph's
// override and style chain, else `rootDefault`. Neighbours of equal value are one run.
std::vector<RealAttributeRun> RealAttributeRuns(IDataBase* database, const TextStory& story, TextIndex start,
                                                int32 length, ClassID cls, PMReal rootDefault);
// The width of [start, start + length) of a story as the composer measures it (glyph advances,
// tracking and kerning of its styles), in points, whether or not it is shown.
PMReal MeasureTextWidth(IDataBase* database, UID story, TextIndex start, int32 length);

// A cell of a table as the composer last laid it: its row and column (of its anchor), the frame that
// shows it and its box in that frame's inner coordinates.
struct ShownCell {
    int32 row = 0;
    int32 column = 0;
    UID frame;
    PMRect box;
};
// The shown cells of the table, composing what changed first; none for a table no frame shows.
std::vector<ShownCell> ShownTableCells(IDataBase* database, UID table);

// The text utilities' answers (ITextUtils): the recompose command of a parcel list (a story's frame
// list) through an index, the overset test of a frame list, the frame index of a range.
ICommand* NewRecomposeThruTextIndexCmd(const IPMUnknown* parcelList, TextIndex through);
bool16 IsFrameListOverset(const IPMUnknown* frames);
int32 FrameIndexOfRange(const IPMUnknown* frames, TextIndex start, TextIndex end);

void RegisterCompositionImplementations();
void RegisterComposedTextImplementations();
void RegisterFontMgrImplementations();
} // namespace host
