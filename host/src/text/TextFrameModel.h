// Host-internal side of text frames, threads, text on a path and anchored items: what the frame list,
// the composer's text areas, the commands and the document check share.
#pragma once

#include "Composition.h"
#include "IMultiColumnTextFrame.h"
#include "PMRect.h"
#include "TextIDs.h"
#include "UIDRef.h"

#include <string>
#include <vector>

class ITextModel;

namespace host {
class PersistentDataBase;

// The story a frame-list entry (a column or the text of a path) shows; kInvalidUID for anything else.
UID StoryOfFrameEntry(IDataBase* database, UID entry);
// The graphic frame (kSplineItemBoss) that holds an entry; kInvalidUID when none.
UID GraphicFrameOfEntry(IDataBase* database, UID entry);
// The part of its story an entry shows. This one answer stands behind the multi-column item's text
// start and span and the frame list's frame of an index.
ComposedRange ShownRange(IDataBase* database, UID entry);

// Has the processor fetch one step of what a walk that comes to a text frame reads of the story the
// frame's multi-column item (`boss`, as `database`'s table holds it, its implementations fetched
// already) shows: step 0 the story's boss, 1 its implementations, then what a scan of the story reads
// (FetchStoryStep). Each step reads only what the steps before fetched, so a walk that takes several
// frames a step further at a time has their fetches overlap. Makes nothing; does nothing for another
// boss, or an item or story not read yet.
void FetchShownStoryStep(const PersistentDataBase& database, const IPMUnknown* boss, int step);
extern const int kShownStoryFetchSteps;
// More columns than a frame can be given would only make empty areas.
constexpr int32 kMaxTextColumns = 100;

// The column count a multi-column item was given (its file's field), beside the columns it holds.
int32 GetColumnSetting(const IMultiColumnTextFrame& text);

// Settings a text frame accepts: 1 to kMaxTextColumns columns, finite sizes none of them negative.
bool AreTextFrameSettingsValid(int32 columns, PMReal gutter, const TextInsets& insets);

// The frame-options command's data: what the multi-column item of its item list is to become.
class ITextFrameOptionsCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFRAMEOPTIONSCMDDATA;
    virtual void Set(int32 columns, PMReal gutter, const TextInsets& insets) = 0;
    virtual int32 GetColumns() const = 0;
    virtual PMReal GetGutter() const = 0;
    virtual TextInsets GetInsets() const = 0;
};

// Refuses, naming the field, a document whose frames, frame lists, text on paths or anchors disagree.
bool CheckTextFlow(const PersistentDataBase& database, UID uid, std::string* problem);

void RegisterTextFlowImplementations();
void RegisterTextOnPathImplementations();
void RegisterAnchoredObjectImplementations();

// Anchors the page item at `at` of the story, where an object character stands that owns nothing: a
// new wrapper that the character owns becomes the item's parent. The wrapper, or kInvalidUID.
UID AttachAnchor(ITextModel* story, TextIndex at, UID item);
// The same with a wrapper (kInlineBoss) made already; false when an object is missing.
bool HoldInAnchor(ITextModel* story, TextIndex at, UID wrapper, UID item);
// For a wrapper (kInlineBoss): its anchor character leaves its story, and the wrapper goes, letting go of
// its item; true. False, nothing done, for anything else.
bool DeleteAnchorWrapper(IDataBase* database, UID wrapper);
// " placement P point R offset X Y" for an anchor whose settings are not the defaults; else empty.
std::string DescribeAnchorSettings(IDataBase* database, UID wrapper);
void RegisterPageItemTypeUtilsImplementation();

// Gives the frame (a kSplineItemBoss that holds nothing) its text: a one-column multi-column item at
// `bounds` (spread coordinates) that shows `story` (kInvalidUID: a new empty story). The multi-column
// item, or kInvalidUID when an argument does not fit or no object can be made.
UID AddTextContent(const UIDRef& frame, const PMRect& bounds, UID story = kInvalidUID);
} // namespace host
