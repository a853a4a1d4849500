/*
 * Reads and writes single records inside the slug blob of a document, frame or page. Both
 * directions start from a copy of the whole blob, taken from the document preferences or the tag
 * data interface. A read extracts one record and drops the copy; a write changes the copy and
 * stores it whole, directly in the preferences for a document and through a set-data command for a
 * frame or page. Ownership of the blob moves along with each store call, so a caller does not
 * touch it afterwards.
 */
#include "tags/RuleSlugStore.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGraphicFrameData.h"
#include "InterfacePtr.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include "tags/IGavelinDocPrefs.h"
#include "tags/IGavelinFrameTagData.h"
#include "tags/IGavelinPageTagData.h"
#include "tags/RuleTagRecord.h"

namespace {
InterfacePtr<ILVTRDocPrefs> DocPrefsOf(const UIDRef& document) {
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    if (!doc)
        return InterfacePtr<ILVTRDocPrefs>();
    return InterfacePtr<ILVTRDocPrefs>(doc->GetDocWorkSpace(), UseDefaultIID());
}

// A null copy alone is ambiguous, so the held buffer is looked at too: no copy while GetData gives
// a buffer means memory ran out, no copy and no buffer means there is simply no blob.
template <class Data> bool CopyTagDataBlob(const UIDRef& target, Ptr* blob, bool* noMemory) {
    InterfacePtr<Data> data(target, UseDefaultIID());
    if (data) {
        *blob = data->CopyData();
        *noMemory = !*blob && data->GetData();
    }
    return data != nullptr;
}

// A copy of the target's blob into `*blob` (null when it has none, or when it has one and memory ran
// out: then *noMemory); false when the target lacks its data interface.
bool CopyTargetBlob(const UIDRef& target, int32 kind, Ptr* blob, bool* noMemory) {
    *blob = nullptr;
    *noMemory = false;
    switch (kind) {
    case kRuleSlugOnDocument: {
        InterfacePtr<ILVTRDocPrefs> prefs(DocPrefsOf(target));
        if (!prefs)
            return false;
        *blob = prefs->CopyData();
        *noMemory = !*blob && prefs->HasData();
        return true;
    }
    case kRuleSlugOnFrame:
        return CopyTagDataBlob<ILVTRFrameTagData>(target, blob, noMemory);
    case kRuleSlugOnPage:
        return CopyTagDataBlob<ILVTRPageTagData>(target, blob, noMemory);
    default:
        return false;
    }
}

template <class Data>
ErrorCode StoreThroughCommand(ClassID cls, const UIDRef& target, Ptr blob, bool* created) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
    InterfacePtr<Data> data(command.get(), UseDefaultIID());
    *created = command && data;
    // Until SetData hands the blob to the command's data object it belongs to this function, so
    // this exit has to free it.
    if (!*created) {
        TLWDisposePtr(blob);
        return kFailure;
    }
    data->SetOwner(RuleTagOwner());
    data->SetData(blob);
    // The data interface filled above sits on the command, not on the target; the target is named
    // only by this item list.
    command->SetItemList(UIDList(target));
    return CmdUtils::ProcessCommand(command.get());
}

int16 StoreTargetBlob(const UIDRef& target, int32 kind, Ptr blob) {
    switch (kind) {
    case kRuleSlugOnDocument: {
        InterfacePtr<ILVTRDocPrefs> prefs(DocPrefsOf(target));
        if (prefs)
            prefs->SetData(blob);
        // The preferences store a copy, unlike the tag data's SetData, which adopts the block. The
        // blob is therefore still owned here and is freed whether or not the preferences were
        // found.
        TLWDisposePtr(blob);
        return prefs ? 1 : 0;
    }
    case kRuleSlugOnFrame:
    case kRuleSlugOnPage: {
        bool created = false;
        return StoreRuleTagBlob(target, kind, blob, &created) == kSuccess && created ? 1 : 0;
    }
    default:
        TLWDisposePtr(blob);
        return 0;
    }
}
} // namespace

ErrorCode StoreRuleTagBlob(const UIDRef& target, int32 kind, Ptr blob, bool* created) {
    bool made = false;
    ErrorCode error = kFailure;
    if (kind == kRuleSlugOnFrame)
        error = StoreThroughCommand<ILVTRFrameTagData>(kLVTRFrameTagSetDataCmdBoss, target, blob, &made);
    else if (kind == kRuleSlugOnPage)
        error = StoreThroughCommand<ILVTRPageTagData>(kLVTRPageTagSetDataCmdBoss, target, blob, &made);
    else
        TLWDisposePtr(blob);
    if (created)
        *created = made;
    return error;
}

bool ReadRuleSlugRecord(const UIDRef& target, int32 kind, uint32 type, Ptr* data, int32* length,
                        bool* noMemory) {
    if (data)
        *data = nullptr;
    if (length)
        *length = 0;
    // Kept locally because the caller may pass no `noMemory`, while CopyTargetBlob writes to its
    // flag unconditionally.
    bool wanting = false;
    if (noMemory)
        *noMemory = false;
    Ptr blob = nullptr;
    if (!CopyTargetBlob(target, kind, &blob, &wanting) || !blob) {
        if (noMemory)
            *noMemory = wanting;
        return false;
    }
    uint32 size = 0;
    const bool found = FindSlugRecord(blob, type, data, &size, noMemory) != 0;
    // The record handed out in `data` is a copy of its own, so the blob copy can go.
    TLWDisposePtr(blob);
    if (found && length)
        *length = static_cast<int32>(size);
    return found;
}

// A target with its interface but no buffer is not a failure: it reaches ReplaceSlugRecord with a
// null blob and `wanting` false. Passing null `data` forces the length to 0, whatever the caller
// gave, which asks for removal.
int16 WriteRuleSlugRecord(const UIDRef& target, int32 kind, uint32 type, Ptr data, uint32 length) {
    Ptr blob = nullptr;
    bool wanting = false;
    const bool hasInterface = CopyTargetBlob(target, kind, &blob, &wanting);
    // A blob that could not be copied must not be replaced by one holding only the new record.
    int16 replaced = hasInterface && !wanting ? ReplaceSlugRecord(&blob, type, data, data ? length : 0) : 0;
    if (data)
        TLWDisposePtr(data);
    if (!replaced) {
        if (blob)
            TLWDisposePtr(blob);
        return 0;
    }
    return StoreTargetBlob(target, kind, blob);
}

UIDRef ResolveAdornedItem(const UIDRef& item) {
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    return frame ? item : UIDRef();
}
