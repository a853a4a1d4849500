// The one-call wrappers through which palettes, dialogs, drop targets and the module interface act on
// what the user has selected, and the few link routines that work on a story or a page item directly.
//
// A suite wrapper takes the active context and the engine status: a non-zero incoming status is
// returned at once; otherwise it asks the context's selection for the suite of its kind (text, table
// cells or page items), which the selection answers only while something of that kind is selected. No
// suite is not an error: nothing happens and the incoming status (0) comes back. With a suite, the
// operation runs with status 0 and its result is returned. `option` is the suites' select flag: callers
// pass 1 to have the range or items they worked on selected afterwards.
//
// Readers preset the link record's status to -1, which stays when no link was read; a null context
// asks no suite. Item lists are taken by value: every call works on its own copy.
#pragma once

#include "PMString.h"
#include "TableTypes.h"
#include "UIDRef.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

class IActiveContext;
class ITextModel;

// What GetSelectionKind answers.
constexpr int16 kSelectionKindNone = 1;
constexpr int16 kSelectionKindText = 2;
constexpr int16 kSelectionKindCells = 3;
// Page items as well: the module interface's forms take it, though GetSelectionKind never answers it.
constexpr int16 kSelectionKindItemsAlternate = 4;
constexpr int16 kSelectionKindItems = 5;

// The result of WriteFrameLink and of the story link readers when they fail.
constexpr OSErr kLinkNotDoneErr = static_cast<OSErr>(0xFFFF);

// Text selection (ranges are a start and a length of the selected story).
OSErr ApplySequenceToTextSelection(IActiveContext* context, int32 start, int32 length, int16 option,
                                   const dbLinkRec* link, int32 sequenceMode, int32 sequenceOption1,
                                   int32 sequenceOption2, OSErr status);
OSErr ChangeKeysInTextSelection(IActiveContext* context, int32 start, int32 length, int16 option,
                                ConstStringPtr key, OSErr status);
// Narrows the range past white space, only while the trim preference is on (0 otherwise).
OSErr TrimTextSelection(IActiveContext* context, int32* start, int32* length, int16 option, OSErr status);
// Removes the links over the range, or the link around a caret (length 0).
OSErr RemoveTextLinks(IActiveContext* context, int32 start, int32 length, int16 option, OSErr status);
OSErr GetSelectedTextLink(IActiveContext* context, int32 start, int32 length, int16 option, dbLinkRec* link,
                          int32* linkStart, int32* linkLength, OSErr status);
OSErr GetNextTextLink(IActiveContext* context, int32 start, int32 length, int16 option, dbLinkRec* link,
                      int32* linkStart, int32* linkLength, OSErr status);
OSErr GetPreviousTextLink(IActiveContext* context, int32 start, int32 length, int16 option, dbLinkRec* link,
                          int32* linkStart, int32* linkLength, OSErr status);
// The selected range (-1 and -1 first) and its story (may be null); the incoming status.
OSErr GetTextSelectionRange(IActiveContext* context, int32* start, int32* length, UIDRef* story,
                            OSErr status);
OSErr ProofTextSelection(IActiveContext* context, int32 start, int32 length, int16 option, OSErr status);
// Replaces the range by the placeholder (null or empty: none) and tags it with the link.
OSErr InsertTextLink(IActiveContext* context, int32 start, int32 length, const PMString* placeholder,
                     int16 option, const dbLinkRec* link, int32* linkStart, int32* linkLength, OSErr status);
// Merges the current record into the links of the range.
OSErr PriceTextSelection(IActiveContext* context, int32 start, int32 length, int16 option, OSErr status);

// Table cells.
OSErr ApplySequenceToTableSelection(IActiveContext* context, GridArea area, int16 option,
                                    const dbLinkRec* link, int32 sequenceMode, int32 sequenceOption1,
                                    int32 sequenceOption2, OSErr status);
OSErr ChangeKeysInTableSelection(IActiveContext* context, GridArea area, int16 option, ConstStringPtr key,
                                 OSErr status);
OSErr RemoveTableLinks(IActiveContext* context, GridArea area, int16 option, OSErr status);
OSErr GetSelectedCellLink(IActiveContext* context, GridArea area, int16 option, dbLinkRec* link,
                          int32* linkStart, int32* linkLength, OSErr status);
// The selected area (all -1 first); the incoming status.
OSErr GetSelectedCells(IActiveContext* context, GridArea* area, OSErr status);
OSErr ProofTableSelection(IActiveContext* context, GridArea area, int16 option, OSErr status);
OSErr InsertTableLink(IActiveContext* context, GridArea area, int16 option, const dbLinkRec* link,
                      int32* linkStart, int32* linkLength, OSErr status);
OSErr PriceTableSelection(IActiveContext* context, GridArea area, int16 option, OSErr status);

// Page items.
OSErr ChangeKeysInFrameSelection(IActiveContext* context, UIDList items, int16 option, ConstStringPtr key,
                                 OSErr status);
OSErr RemoveFrameLinks(IActiveContext* context, UIDList items, int16 option, OSErr status);
OSErr GetSelectedFrameLink(IActiveContext* context, UIDList items, int16 option, dbLinkRec* link,
                           OSErr status);
// The selected page items, into the cleared list; the incoming status.
OSErr GetSelectedFrames(IActiveContext* context, UIDList* items, int16 option, OSErr status);
OSErr ProofSelectedFrames(IActiveContext* context, UIDList items, int16 option, OSErr status);
OSErr ApplyFrameLink(IActiveContext* context, UIDList items, int16 option, const dbLinkRec* link,
                     OSErr status);
// Merges the current record into the items.
OSErr PullSelectedFrames(IActiveContext* context, UIDList items, int16 option, OSErr status);

// The kind of the selection by the first suite that answers: text, then cells, then page items.
int16 GetSelectionKind(IActiveContext* context);

// The frame link of a page item: ReadFrameLink answers 0 with status still -1 when the item has none,
// else the decoder's result (status 0 once decoded). WriteFrameLink answers 0 or kLinkNotDoneErr.
OSErr ReadFrameLink(const UIDRef& item, dbLinkRec* link);
OSErr WriteFrameLink(const UIDRef& item, const dbLinkRec* link);

// The link after or before [start, start + length) of the story, decoded into *link with its range:
// the decoder's result (0 and status 0 once decoded), or kLinkNotDoneErr, status still -1, when no
// link of the current operating mode was found.
OSErr GetNextLinkInStory(ITextModel* model, int32 start, int32 length, dbLinkRec* link, int32* linkStart,
                         int32* linkLength);
OSErr GetPreviousLinkInStory(ITextModel* model, int32 start, int32 length, dbLinkRec* link, int32* linkStart,
                             int32* linkLength);

// The drop targets' form of InsertTextLink: replaces [start, start + length) by the placeholder (null or
// empty: the text stays) and tags it, less its last character when excludeLast is set. A link of no
// characters tags nothing and answers 0. The encoder's or the text replacement's error, or, after the
// alert, the data tag manager's; else 0 with the link's range.
OSErr InsertLinkIntoTextModel(ITextModel* model, int32 start, int32 length, const PMString* placeholder,
                              int16 excludeLast, const dbLinkRec* link, int32* linkStart, int32* linkLength,
                              OSErr status);

// The module interface's forms: they run only while the engine status (LastStatus) is 0, act on the
// selection by its kind with the select flag set, and leave their result in LastStatus, which they
// also answer.
OSErr ChangeKeysInSelection(IActiveContext* context, ConstStringPtr key);
OSErr PriceSelection(IActiveContext* context);
