// The data tag manager (on the session): the one service through which the plug-in finds, applies,
// replaces and removes its data tags: link attributes over text, the frame-link, chart-tag and
// action-frame records of page items, and the text-tag attribute of tables. It keeps no state: the
// tags live in the documents.
//
// Text positions are indexes into the story and a range is [start, start + length). Only tags whose
// owner is the current operating mode's are seen. A tag is one run of equal unique ids inside one story
// thread (the story's own text or one table cell); a tag that reaches its thread's closing character is
// reported one character shorter, the closing character not being part of the link. The find operations
// answer 0 and callers test the outputs (blob null, tag start and length -1 when nothing was found); they
// answer 1 when the tag found holds data of which no copy could be had: its strings and extent are given,
// its blob is null.
// Blobs handed out are new memory-service blocks the caller frees (TLWDisposePtr); blobs handed in pass
// to the tag or record they are stored in, whatever the outcome.
#pragma once

#include "IPMUnknown.h"
#include "UIDRef.h"
#include "foundation/LVTRID.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWTypes.h"

class IFrameCallback;
class IStoryCallback;
class ITableAttrModifier;
class ITableModel;
class ITextModel;

constexpr PMIID IID_ILVTRDATATAGMANAGER{kLVTRPrefix + 0x101};
constexpr ImplementationID kLVTRDataTagManagerImpl{kLVTRPrefix + 0x105};

class ILVTRDataTagManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRDATATAGMANAGER;

    // Removes every tag that overlaps the range (each whole), then, with a blob, lays a new tag with the
    // record's strings, the blob and a new unique id over the range. The removal's error (after an
    // alert), 0 for no blob, 1 when no tag could be made, else the apply's result.
    virtual int32 ReplaceDataTag(ITextModel* model, const tagDataRec* identity, Ptr blob, int32 start,
                                 int32 length) = 0;
    // The first tag at or after *start within *length (0: at *start only; a caret on a thread's
    // closing character finds nothing): its strings into *identity, a copy of its data into *blob, its
    // extent into *start and *length and again into *tagStart and *tagLength.
    virtual int32 GetDataTagAt(ITextModel* model, tagDataRec* identity, int32* start, int32* length,
                               Ptr* blob, int32* tagStart, int32* tagLength) = 0;
    // The first tag after the one at the range (a caret exactly at a tag's start finds that tag).
    virtual int32 GetNextDataTag(ITextModel* model, tagDataRec* identity, int32* start, int32* length,
                                 Ptr* blob, int32* tagStart, int32* tagLength) = 0;
    // The last tag before the one at the range.
    virtual int32 GetPreviousDataTag(ITextModel* model, tagDataRec* identity, int32* start, int32* length,
                                     Ptr* blob, int32* tagStart, int32* tagLength) = 0;
    // Removes every tag that overlaps the range, each whole; a caret first widens to the tag around it
    // (none: 0, nothing changed). The removal's error after an alert, else 0 with the range written back.
    virtual int32 RemoveDataTag(ITextModel* model, const tagDataRec* identity, int32* start,
                                int32* length) = 0;
    // Widens the range to whole tags, runs the callback over it inside one command sequence (named with
    // `sequenceName` translated, when given) and writes back the extent of the first tag of the range
    // the callback left. The callback's answer; 1 when nothing could be run (after an alert when no
    // sequence could be begun).
    virtual int32 ProcessTaggedRange(ITextModel* model, const tagDataRec* identity, IStoryCallback* callback,
                                     const char* sequenceName, int32* start, int32* length) = 0;

    // The page-item records answer 0 for success and 1 for failure; a write takes the block.
    virtual int32 SetFrameLinkData(const UIDRef& item, const tagDataRec* identity, Ptr data) = 0;
    virtual int32 GetFrameLinkData(const UIDRef& item, const tagDataRec* identity, Ptr* data) = 0;
    // Kept for their places; they set *out to null and answer 1.
    virtual int32 ReservedFrameOperation1(const UIDRef& item, const tagDataRec* identity, Ptr* out) = 0;
    virtual int32 ReservedFrameOperation2(const UIDRef& item, const tagDataRec* identity, Ptr* out) = 0;
    virtual int32 RemoveFrameLinkData(const UIDRef& item) = 0;
    // Runs the callback's ProcessFrame on the target inside a command sequence of that (untranslated)
    // name: its answer, or 1 when nothing could be run (after an alert when no sequence could be begun).
    virtual int32 ProcessInSequence(UIDRef* target, const tagDataRec* identity, IFrameCallback* callback,
                                    const char* sequenceName) = 0;
    virtual int32 SetChartTagData(const UIDRef& item, const tagDataRec* identity, Ptr data) = 0;
    virtual int32 GetChartTagData(const UIDRef& item, const tagDataRec* identity, Ptr* data) = 0;
    virtual int32 ReservedChartOperation1(const UIDRef& item, const tagDataRec* identity, Ptr* out) = 0;
    virtual int32 ReservedChartOperation2(const UIDRef& item, const tagDataRec* identity, Ptr* out) = 0;
    virtual int32 RemoveChartTagData(const UIDRef& item) = 0;

    // The table's text-tag attribute: null data sets nothing (0); else the host's answer, 1 when the
    // attribute or the table's modifier is missing.
    virtual int32 SetTableTagData(ITableModel* table, const tagDataRec* identity, Ptr data) = 0;
    // *data null, then the attribute's strings and a copy of its data; 0 when the table has an attribute
    // accessor (data still null without the attribute), 1 when it has none.
    virtual int32 GetTableTagData(ITableModel* table, tagDataRec* identity, Ptr* data) = 0;
    // Puts an attribute with the strings and no data on the table, when it takes changes.
    virtual int32 ClearTableTagData(ITableAttrModifier* modifier, const tagDataRec* identity) = 0;
    // The same as one undoable command; the command's error, 1 when it or the attribute is missing.
    virtual int32 ClearTableTagDataCommand(ITableModel* table, const tagDataRec* identity) = 0;

    // The action-frame record, always kept in the VDP mode's storage.
    virtual int32 SetActionFrameData(const UIDRef& item, const tagDataRec* identity, Ptr data) = 0;
    // *data is the record or null; always 0.
    virtual int32 GetActionFrameData(const UIDRef& item, const tagDataRec* identity, Ptr* data) = 0;
    virtual int32 RemoveActionFrameData(const UIDRef& item) = 0;

    ~ILVTRDataTagManager() override = default;
};
