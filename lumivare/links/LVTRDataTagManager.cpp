// The data tag manager on the session; see ILVTRDataTagManager.h.
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "ITableModel.h"
#include "ITableTagCmdData.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "WideString.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/IFrameCallback.h"
#include "links/ILVTRDataTagManager.h"
#include "links/IStoryCallback.h"
#include "links/LVTRDataTagFinder.h"
#include "links/LVTRLinkTexts.h"
#include "portability/TLWMemory.h"
#include "portability/TLWTypes.h"
#include "registration/ImplementationRegistration.h"
#include "slugs/LVTRSlugStore.h"

#include <new>

namespace {
// Also the answer when a search finds nothing, so callers must look at the outputs to tell a hit
// from a miss.
constexpr int32 kDone = 0;
constexpr int32 kNotDone = 1;
constexpr char kRemoveFailedKey[] = "0x1B9B00kLVTRErrorRemoveSequenceFailed";
constexpr char kSequenceFailedKey[] = "0x1B9B00kLVTRErrorMergeSequenceFailed";

void DisposeBlock(Ptr block) {
    if (block)
        TLWDisposePtr(block);
}

// The outputs of the find operations before anything is found.
void ClearFound(Ptr* blob, int32* tagStart, int32* tagLength) {
    // A null block and -1 mean "not found"; the caller's own start and length are left alone,
    // since they are the search's input.
    if (blob)
        *blob = nullptr;
    if (tagStart)
        *tagStart = -1;
    if (tagLength)
        *tagLength = -1;
}

// kNotDone when the tag's data could not be copied into a block.
int32 ReportFound(const DataTagExtent& tag, tagDataRec* identity, int32* start, int32* length, Ptr* blob,
                  int32* tagStart, int32* tagLength) {
    // Optional, and filled only as an output: the identity passed in does not narrow the search.
    if (identity) {
        identity->owner = tag.tag->GetOwner();
        identity->highlight = tag.tag->GetHighlight();
        identity->color = tag.tag->GetColor();
        identity->spare = tag.tag->GetSpare();
    }
    // The caller gets a copy of the data, so the block it receives is separate from the one the
    // attribute holds.
    if (blob)
        *blob = static_cast<Ptr>(tag.tag->CopyData());
    *start = tag.start;
    *length = tag.LinkLength();
    if (tagStart)
        *tagStart = *start;
    if (tagLength)
        *tagLength = *length;
    // A tag without data is still a good find. Only data that exists but gave no copy counts as a
    // failure, and by then the position outputs are already filled.
    return blob && !*blob && tag.tag->GetData() ? kNotDone : kDone;
}

// True only for an empty selection on a thread's closing character. That character can carry the
// attribute of a link ending there, though a caret on it stands behind the link's text.
bool IsCaretOnThreadEnd(ITextModel* model, int32 start, int32 length) {
    return length == 0 && start >= 0 && start < model->TotalLength() && model->IsThreadEnd(start);
}

// Page-item records: the storage follows the record type's rule for the current mode.
int32 WriteItemRecord(const UIDRef& item, uint32 type, Ptr data) {
    // A null block must be refused here, because WriteSlugRecord with null and size 0 is how
    // RemoveItemRecord deletes a record.
    if (!data)
        return kNotDone;
    // The block's own size is the record's length, so callers must allocate exactly as much as
    // they want stored.
    const uint32 size = TLWGetPtrSize(data);
    return WriteSlugRecord(item, kSlugOnPageItem, type, data, size, GetSlugRecordMode(type, gOperatingMode))
               ? kDone
               : kNotDone;
}

// Reads with the same record type and mode rule as the write; a different mode here would look in
// another place than the one written to.
int32 ReadItemRecord(const UIDRef& item, uint32 type, Ptr* data) {
    if (!data)
        return kNotDone;
    return ReadSlugRecord(item, kSlugOnPageItem, type, data, nullptr, GetSlugRecordMode(type, gOperatingMode))
               ? kDone
               : kNotDone;
}

int32 RemoveItemRecord(const UIDRef& item, uint32 type) {
    return WriteSlugRecord(item, kSlugOnPageItem, type, nullptr, 0, GetSlugRecordMode(type, gOperatingMode))
               ? kDone
               : kNotDone;
}

// Shared answer of the reserved operations: the output is cleared so that a caller ignoring the
// result does not use a stale pointer.
int32 Unused(Ptr* out) {
    if (out)
        *out = nullptr;
    return kNotDone;
}

// Null data is allowed and gives a tag without data, which the two clearing methods lay over the
// existing one.
InterfacePtr<ITextTagAttr> NewTableTag(const tagDataRec& identity, Ptr data) {
    return InterfacePtr<ITextTagAttr>(
        CreateTextTagAttribute(identity.owner, identity.highlight, identity.color, identity.spare, data));
}

// The start must lie on an existing character, even for an empty range. With 100 characters, start
// 90 and length 10 passes, length 11 does not; subtracting avoids overflow in start + length.
bool RangeInStory(ITextModel* model, int32 start, int32 length) {
    return model && start >= 0 && length >= 0 && start < model->TotalLength() &&
           length <= model->TotalLength() - start;
}

// The characters of the range, the story's closing character left out.
PMString TextOfRange(ITextModel* model, int32 start, int32 length) {
    // With 100 characters, the range 90 to 100 gives nine characters. A range holding just the
    // closing character becomes empty and gives an empty string.
    if (length > 0 && start + length == model->TotalLength())
        --length;
    WideString text;
    if (length > 0)
        model->CopyText(start, length, &text);
    return PMString(text, PMString::kNoTranslate);
}

// Holds no state between calls. The find methods take the caller's start and length as the place
// to search from and overwrite them with the link found, so passing the results back in walks from
// link to link. Text tags go through DataTagFinder, page-item data through slug records and table
// data through table attributes; the current operating mode affects the first two.
class LVTRDataTagManager : public CPMUnknown<ILVTRDataTagManager> {
public:
    explicit LVTRDataTagManager(IPMUnknown* boss) : CPMUnknown(boss) {}

    // Only guards memory: the work is in Replace, which reports through `blobHandedOver` whether
    // the blob may still be freed here when an allocation throws.
    int32 ReplaceDataTag(ITextModel* model, const tagDataRec* identity, Ptr blob, int32 start,
                         int32 length) override {
        // The blob is the caller's gift: when memory runs out it goes unless an attribute took it.
        bool blobHandedOver = false;
        try {
            return Replace(model, identity, blob, start, length, &blobHandedOver);
        } catch (const std::bad_alloc&) {
            if (!blobHandedOver)
                DisposeBlock(blob);
            return memFullErr;
        }
    }

    // Clears the links the range touches, then lays the new one. Every early return before the
    // hand-over frees the blob, so the caller must not use it after the call, whatever the result.
    int32 Replace(ITextModel* model, const tagDataRec* identity, Ptr blob, int32 start, int32 length,
                  bool* blobHandedOver) {
        if (!model || !identity) {
            DisposeBlock(blob);
            return kNotDone;
        }
        if (!RangeInStory(model, start, length)) {
            DisposeBlock(blob);
            return kTextRangeOutsideStoryError;
        }
        // Must come before the new link is applied, or it would take that one off too. Tags go
        // over their whole extent: replacing [10, 20) next to a tag [5, 12) also unlinks 5 to 9.
        const int32 removed = RemoveDataTagsInRange(model, start, length);
        if (removed != kDone) {
            ShowErrorByKey(kRemoveFailedKey);
            DisposeBlock(blob);
            return removed;
        }
        // Without a blob the call is a plain removal.
        if (!blob)
            return kDone;
        // A record with the default texts makes a new link: it names its field and keeps the text it
        // is laid over as its value. A found link laid again keeps its own texts.
        tagDataRec texts = *identity;
        if (HasDefaultLinkTexts(texts))
            SetLinkTexts(&texts, blob, TextOfRange(model, start, length));
        *blobHandedOver = true;
        // The flag is already set, so an exception thrown while the attribute is being made does
        // not free the blob a second time. SetLinkTexts runs before that point because it still
        // reads the blob.
        InterfacePtr<IDataTagAttr> tag(CreateDataTagAttribute(texts.owner, texts.highlight, texts.color,
                                                              texts.spare, blob, gOperatingMode));
        if (!tag)
            return kNotDone;
        // `start` is this method's own copy, so an adjustment made by the command does not reach
        // the caller.
        return ApplyLinkAttribute(model, &start, length, tag.get());
    }

    // Reports the first link the selection touches, whole: a caret at 8 inside [5, 12) comes back
    // as start 5 and length 7. Without a hit the result is kDone and start and length stay as they
    // were.
    int32 GetDataTagAt(ITextModel* model, tagDataRec* identity, int32* start, int32* length, Ptr* blob,
                       int32* tagStart, int32* tagLength) override {
        ClearFound(blob, tagStart, tagLength);
        // A caret on the closing character finds nothing here, even when the link before it
        // reaches that far.
        if (!model || !start || !length || IsCaretOnThreadEnd(model, *start, *length))
            return kDone;
        const DataTagFinder finder(model);
        DataTagExtent tag;
        if (finder.FindTag(*start, *length, &tag))
            return ReportFound(tag, identity, start, length, blob, tagStart, tagLength);
        return kDone;
    }

    // First finds where the current link ends, then searches from there to the story's end.
    int32 GetNextDataTag(ITextModel* model, tagDataRec* identity, int32* start, int32* length, Ptr* blob,
                         int32* tagStart, int32* tagLength) override {
        ClearFound(blob, tagStart, tagLength);
        if (!model || !start || !length)
            return kDone;
        const DataTagFinder finder(model);
        DataTagExtent tag;
        int32 from = *start;
        // A caret exactly at a tag's start asks for that tag; anything else for the one after.
        if (finder.FindTag(*start, *length, &tag) && (tag.start != *start || *length != 0))
            from = tag.end;
        // A link that ends the story leaves `from` equal to the total length, which FindTag
        // rejects, so the walk stops there.
        if (from >= 0 && finder.FindTag(from, finder.TotalLength() - from, &tag))
            return ReportFound(tag, identity, start, length, blob, tagStart, tagLength);
        return kDone;
    }

    // Mirrors GetNextDataTag: it leaves the link the selection touches, then looks backward.
    int32 GetPreviousDataTag(ITextModel* model, tagDataRec* identity, int32* start, int32* length, Ptr* blob,
                             int32* tagStart, int32* tagLength) override {
        ClearFound(blob, tagStart, tagLength);
        if (!model || !start || !length)
            return kDone;
        const DataTagFinder finder(model);
        DataTagExtent tag;
        int32 from = *start;
        // On a closing character the link ending there counts as the previous one, so it is not
        // skipped. Otherwise a tag [5, 12) sets `from` to 4, and one starting at 0 gives -1, which
        // ends the search.
        if (!IsCaretOnThreadEnd(model, *start, *length) && finder.FindTag(*start, *length, &tag))
            from = tag.start - 1;
        if (from >= 0 && finder.FindTagAtOrBefore(from, &tag))
            return ReportFound(tag, identity, start, length, blob, tagStart, tagLength);
        return kDone;
    }

    // With a selection it clears the links touched and hands the range back unchanged; with a
    // caret it clears the link under it and reports where that link was.
    int32 RemoveDataTag(ITextModel* model, const tagDataRec*, int32* start, int32* length) override {
        if (!model || !start || !length)
            return kNotDone;
        int32 removeStart = *start;
        int32 removeLength = *length;
        int32 reportedLength = *length;
        if (removeLength == 0) {
            const DataTagFinder finder(model);
            DataTagExtent tag;
            if (!finder.FindTag(removeStart, 0, &tag))
                return kDone;
            // Removal covers the closing character, the report does not: a tag [5, 13) in a thread
            // ending at 13 is cleared over 8 characters but reported as length 7. Clearing only 7
            // would leave the attribute on the closing character.
            removeStart = tag.start;
            removeLength = tag.end - tag.start;
            reportedLength = tag.LinkLength();
        }
        const int32 removed = RemoveDataTagsInRange(model, removeStart, removeLength);
        if (removed != kDone) {
            ShowErrorByKey(kRemoveFailedKey);
            return removed;
        }
        *start = removeStart;
        *length = reportedLength;
        return kDone;
    }

    // Widens the range to whole links, runs the callback on it inside one command sequence, then
    // points start and length at the first link in the processed text.
    int32 ProcessTaggedRange(ITextModel* model, const tagDataRec*, IStoryCallback* callback,
                             const char* sequenceName, int32* start, int32* length) override {
        if (!callback || !start || !length || !RangeInStory(model, *start, *length))
            return kNotDone;
        const DataTagFinder finder(model);
        DataTagExtent tag;
        int32 rangeStart = *start;
        int32 rangeEnd = *start + *length;
        // A caret in a link stands for the whole link; elsewhere the range stays empty and the
        // callback still runs.
        if (*length == 0) {
            if (finder.FindTag(rangeStart, 0, &tag)) {
                rangeStart = tag.start;
                rangeEnd = tag.end;
            }
        } else {
            // Both ends are widened on their own: selection 8 to 22 with links [5, 12) and [20,
            // 30) becomes 5 to 30. A link [22, 30) would stay out, since it starts at the range's
            // end.
            if (finder.FindTag(rangeStart, 0, &tag))
                rangeStart = tag.start;
            // Only a tag the range cuts is taken in whole; one that merely begins after it is not
            // part of the range.
            if (finder.FindTag(rangeEnd, 0, &tag) && tag.start < rangeEnd)
                rangeEnd = tag.end;
        }

        ICommandSequence* sequence =
            sequenceName ? BeginNamedCommandSequence(sequenceName) : CmdUtils::BeginCommandSequence();
        if (!sequence) {
            ShowErrorByKey(kSequenceFailedKey);
            return kNotDone;
        }
        // Copies, because the callback gets pointers and may report a different range than it was
        // given; the caller's values change only after the sequence is closed.
        int32 processedStart = rangeStart;
        int32 processedLength = rangeEnd - rangeStart;
        const UIDRef noFrame;
        const int32 result =
            callback->ProcessStory(model, &processedStart, &processedLength, &noFrame, nullptr);
        // Closed whatever the callback returned, so a failing callback does not leave the sequence
        // open; its result is passed on at the end.
        CmdUtils::EndCommandSequence(sequence);

        *start = processedStart;
        *length = processedLength;
        // A new finder is needed because the first one keeps the story length from before the
        // callback, which may have added or removed text.
        const DataTagFinder after(model);
        if (after.FindTag(processedStart, processedLength, &tag)) {
            *start = tag.start;
            *length = tag.LinkLength();
        }
        return result;
    }

    // The identity plays no part in the page-item operations: the item and record type alone pick
    // the record.
    int32 SetFrameLinkData(const UIDRef& item, const tagDataRec*, Ptr data) override {
        return WriteItemRecord(item, kSlugFrameLink, data);
    }
    int32 GetFrameLinkData(const UIDRef& item, const tagDataRec*, Ptr* data) override {
        return ReadItemRecord(item, kSlugFrameLink, data);
    }
    int32 ReservedFrameOperation1(const UIDRef&, const tagDataRec*, Ptr* out) override { return Unused(out); }
    int32 ReservedFrameOperation2(const UIDRef&, const tagDataRec*, Ptr* out) override { return Unused(out); }
    int32 RemoveFrameLinkData(const UIDRef& item) override { return RemoveItemRecord(item, kSlugFrameLink); }

    // The page-item counterpart of ProcessTaggedRange: there is no range to widen, so the target
    // goes straight to the callback, which may be given null.
    int32 ProcessInSequence(UIDRef* target, const tagDataRec*, IFrameCallback* callback,
                            const char* sequenceName) override {
        if (!callback)
            return kNotDone;
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        if (!sequence) {
            ShowErrorByKey(kSequenceFailedKey);
            return kNotDone;
        }
        if (sequenceName)
            sequence->SetName(PMString(sequenceName, PMString::kNoTranslate));
        const int32 result = callback->ProcessFrame(target, nullptr);
        // Ended on failure as well, before the callback's result is returned.
        CmdUtils::EndCommandSequence(sequence);
        return result;
    }

    // Works like the frame link data, under a record type of its own.
    int32 SetChartTagData(const UIDRef& item, const tagDataRec*, Ptr data) override {
        return WriteItemRecord(item, kSlugChartTag, data);
    }
    int32 GetChartTagData(const UIDRef& item, const tagDataRec*, Ptr* data) override {
        return ReadItemRecord(item, kSlugChartTag, data);
    }
    int32 ReservedChartOperation1(const UIDRef&, const tagDataRec*, Ptr* out) override { return Unused(out); }
    int32 ReservedChartOperation2(const UIDRef&, const tagDataRec*, Ptr* out) override { return Unused(out); }
    int32 RemoveChartTagData(const UIDRef& item) override { return RemoveItemRecord(item, kSlugChartTag); }

    // Null data changes nothing and counts as success; clearing has its own methods. Otherwise the
    // block is given away: it is freed when the table or identity is missing, and passed to the
    // new attribute when both are there.
    int32 SetTableTagData(ITableModel* table, const tagDataRec* identity, Ptr data) override {
        if (!data)
            return kDone;
        if (!table || !identity) {
            DisposeBlock(data);
            return kNotDone;
        }
        InterfacePtr<ITextTagAttr> tag = NewTableTag(*identity, data);
        InterfacePtr<ITableAttrModifier> modifier(table, UseDefaultIID());
        if (!tag || !modifier)
            return kNotDone;
        AttributeBossList attributes;
        attributes.ApplyAttribute(tag.get());
        // Applies the override directly on the table, without a command of its own, unlike
        // ClearTableTagDataCommand.
        return modifier->ApplyOverrides(&attributes);
    }

    // The output is cleared before the table is asked, so a null block with kDone means that no
    // tag, or no data, is there.
    int32 GetTableTagData(ITableModel* table, tagDataRec* identity, Ptr* data) override {
        if (!data)
            return kNotDone;
        *data = nullptr;
        InterfacePtr<ITableAttrAccessor> accessor(table, UseDefaultIID());
        if (!accessor)
            return kNotDone;
        InterfacePtr<ITextTagAttr> tag(
            static_cast<ITextTagAttr*>(accessor->QueryAttribute(kTextTagAttrBoss, IID_ITEXTTAGATTR)));
        // Tells two misses apart: a table without the attribute is a normal empty answer, while
        // one that lists the attribute but does not yield its interface is an error.
        if (!tag)
            return HoldsTableTag(accessor.get()) ? kNotDone : kDone;
        // Overwritten with what the table holds; the owner is not compared, so a caller wanting
        // only its own tag must check it afterwards.
        if (identity) {
            identity->owner = tag->GetOwner();
            identity->highlight = tag->GetHighlight();
            identity->color = tag->GetColor();
            identity->spare = tag->GetSpare();
        }
        *data = static_cast<Ptr>(tag->CopyData());
        return kDone;
    }

    // Works on a modifier the caller already has. It does not take the attribute away but lays one
    // without data over it. A table that cannot be modified is left as it is and still answers
    // kDone.
    int32 ClearTableTagData(ITableAttrModifier* modifier, const tagDataRec* identity) override {
        if (!modifier || !identity)
            return kNotDone;
        if (!modifier->CanModify())
            return kDone;
        InterfacePtr<ITextTagAttr> tag = NewTableTag(*identity, nullptr);
        if (!tag)
            return kNotDone;
        AttributeBossList attributes;
        attributes.ApplyAttribute(tag.get());
        modifier->ApplyOverrides(&attributes);
        return kDone;
    }

    // Same empty tag as ClearTableTagData, but sent as a command on the table, whose error code is
    // returned.
    int32 ClearTableTagDataCommand(ITableModel* table, const tagDataRec* identity) override {
        if (!table || !identity)
            return kNotDone;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetTableTagDataCmdBoss));
        InterfacePtr<ITableTagCmdData> data(command.get(), UseDefaultIID());
        InterfacePtr<ITextTagAttr> tag = NewTableTag(*identity, nullptr);
        // Checked together after all three are made: a missing command merely leaves `data` null,
        // so nothing is used before this test.
        if (!command || !data || !tag)
            return kNotDone;
        AttributeBossList attributes;
        attributes.ApplyAttribute(tag.get());
        data->SetAttributes(attributes);
        command->SetItemList(UIDList(::GetUIDRef(table)));
        return CmdUtils::ProcessCommand(command.get());
    }

    int32 SetActionFrameData(const UIDRef& item, const tagDataRec*, Ptr data) override {
        return WriteItemRecord(item, kSlugActionFrame, data);
    }
    // The read's result is dropped so that an item without such a record is no error; the caller
    // judges by the block, not by the return value.
    int32 GetActionFrameData(const UIDRef& item, const tagDataRec*, Ptr* data) override {
        ReadItemRecord(item, kSlugActionFrame, data);
        return kDone;
    }
    int32 RemoveActionFrameData(const UIDRef& item) override {
        return RemoveItemRecord(item, kSlugActionFrame);
    }

private:
    // A table attribute of the tag class that lacks the tag interface.
    static bool HoldsTableTag(const ITableAttrAccessor* accessor) {
        // Goes by class alone, since asking for the interface has already failed when
        // GetTableTagData calls this.
        for (int32 i = 0; i < accessor->CountAttributes(); ++i)
            if (accessor->GetNthAttributeClass(i) == kTextTagAttrBoss)
                return true;
        return false;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDataTagManager, kLVTRDataTagManagerImpl.Get());
