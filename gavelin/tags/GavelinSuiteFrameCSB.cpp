/*
 * Carries out the frame suite's calls on the items that TargetItems gives or on a list from the
 * caller. Naming goes through LVTRFrameTagHelper, while rule tags are encoded or decoded here and
 * stored through the session's data tag manager. The three rule tag methods take a status and
 * return it at once when it is not 0, so calls can be chained and the first error survives.
 * NormalizeToFrames maps a mixed selection to the frames it belongs to.
 */
#include "tags/GavelinSuiteFrameCSB.h"

#include "CAlert.h"
#include "IDataBase.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextColumnFrame.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <cstring>

#include "tags/GavelinFrameTagHelper.h"
#include "tags/IGavelinDataTagManager.h"
#include "tags/RuleTagRecord.h"

namespace {
InterfacePtr<ILVTRDataTagManager> TagManager() {
    return InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
}

// Having graphic frame data is the whole test for a frame.
bool IsFrame(const UIDRef& item) {
    return InterfacePtr<IGraphicFrameData>(item, UseDefaultIID()) != nullptr;
}

// The nearest frame above `item`; kInvalidUID when there is none.
UID EnclosingFrame(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    InterfacePtr<IHierarchy> level(item, UseDefaultIID());
    // The limit ends the walk even if the parent links form a loop. `item` itself is not tested:
    // for an item in a group inside frame F, the group fails the test, the walk moves up to it,
    // and F is returned.
    for (int depth = 0; level && depth < 1000; ++depth) {
        const UID parent = level->GetParentUID();
        if (!parent.IsValid())
            break;
        if (IsFrame(UIDRef(database, parent)))
            return parent;
        level = InterfacePtr<IHierarchy>(database, parent, UseDefaultIID());
    }
    return kInvalidUID;
}

RuleTagIdentity GavelinIdentity() {
    RuleTagIdentity identity;
    InitRuleTagAttrStrings(&identity);
    return identity;
}

void ShowApplyFailed() {
    PMString message("0xE6300kLVTRErrorApplySequenceFailed");
    message.Translate();
    CAlert::ErrorAlert(message);
}
} // namespace

bool16 LVTRSuiteFrameCSB::HasTaggedItems() const {
    const UIDList items = TargetItems();
    return !items.IsEmpty() && LVTRFrameTagHelper().AnyItemTagged(items) ? kTrue : kFalse;
}

ErrorCode LVTRSuiteFrameCSB::SetTagName(const PMString& name) {
    UIDList items = TargetItems();
    const LVTRFrameTagHelper helper;
    // Untagged items are dropped first, so a mixed selection is renamed as far as possible. Only
    // when none is left is the answer kFailure.
    helper.KeepTaggedItems(&items);
    return items.IsEmpty() ? kFailure : helper.SetTagName(items, name);
}

void LVTRSuiteFrameCSB::CollectTagNames(std::vector<PMString>* names) const {
    LVTRFrameTagHelper().CollectTagNames(TargetItems(), names);
}

int32 LVTRSuiteFrameCSB::GetSelectedItems(UIDList* items, int16 keep) const {
    if (!items)
        return 0;
    *items = TargetItems();
    NormalizeToFrames(items, keep);
    return 0;
}

int16 LVTRSuiteFrameCSB::SetRuleTag(UIDList items, int16, const objectRuleSlugRec* record, int16 status) {
    if (status != 0)
        return status;
    if (!record)
        return 0;
    // Stored as the version every reader decodes.
    objectRuleSlugRec stored = *record;
    stored.version = kRuleTagVersion;
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<ILVTRDataTagManager> manager(TagManager());
        if (!manager)
            break;
        Ptr data = nullptr;
        // Encoded anew for each item, because the block is handed to the manager. A failure here
        // ends the loop with its status; items handled before keep their new tag.
        status = EncodeRuleTag(&stored, &data, 0);
        if (status != 0)
            break;
        // A failed store shows the alert, but `status` stays 0 and the next item is tried.
        if (manager->SetFrameTagSlug(items.GetRef(i), GavelinIdentity(), data) != 0)
            ShowApplyFailed();
    }
    return status;
}

int16 LVTRSuiteFrameCSB::GetRuleTag(UIDList items, int16, objectRuleSlugRec* record, int16 status) {
    if (status != 0)
        return status;
    if (!record)
        return 0;
    // -1 stays when no item yields a tag. The method answers 0 either way, so callers must look at
    // this field.
    record->status = -1;
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<ILVTRDataTagManager> manager(TagManager());
        if (!manager)
            break;
        Ptr data = nullptr;
        // An item that cannot be read or has no tag is skipped; the first one with a usable tag
        // decides the result.
        if (manager->GetFrameTagSlug(items.GetRef(i), GavelinIdentity(), &data) != 0 || !data)
            continue;
        objectRuleSlugRec decoded;
        // Cleared so that the version compared below is not leftover stack content if the decoding
        // fills in nothing.
        std::memset(&decoded, 0, sizeof decoded);
        DecodeRuleTag(data, 1, &decoded, 0);
        // Only a tag every reader decodes is taken; another version is no tag.
        if (decoded.version != kRuleTagVersion)
            continue;
        *record = decoded;
        // Set after the assignment, which has just overwritten the -1 with the decoded record's
        // own status.
        record->status = 0;
        break;
    }
    return 0;
}

int16 LVTRSuiteFrameCSB::RemoveRuleTag(UIDList items, int16, int16 status) {
    if (status != 0)
        return status;
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<ILVTRDataTagManager> manager(TagManager());
        // The manager's answer is not looked at, so an item without a tag does not stop the
        // removal from the others.
        if (manager)
            manager->RemoveFrameTagSlug(items.GetRef(i));
    }
    return 0;
}

std::vector<PMIID> LVTRSuiteFrameCSB::ObservedProtocols() {
    return {IID_ILVTRFRAMETAGDATA};
}

bool LVTRSuiteFrameCSB::AnyItemSelected(const UIDList& items) const {
    const UIDList selected = TargetItems();
    // UIDs mean something only within one database, so equal numbers from two documents must not
    // count as a match.
    if (!items.GetDataBase() || items.GetDataBase() != selected.GetDataBase())
        return false;
    for (int32 i = 0; i < items.Length(); ++i)
        if (selected.Location(items[i]) >= 0)
            return true;
    return false;
}

// Replaces every entry by a frame, or drops it when no frame is found. Frames stay as they are,
// and with a non-zero `keep` so do groups; with 0 a group is treated like any other item and gives
// way to the frame around it.
void LVTRSuiteFrameCSB::NormalizeToFrames(UIDList* items, int16 keep) const {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    IDataBase* database = items->GetDataBase();
    std::vector<UID> kept; // from the last item to the first
    for (int32 i = items->Length() - 1; i >= 0; --i) {
        const UIDRef item = items->GetRef(i);
        if ((keep && types && types->IsGroup(item)) || IsFrame(item)) {
            kept.push_back(item.GetUID());
            continue;
        }
        InterfacePtr<ITextColumnFrame> column(item, UseDefaultIID());
        // A text column names its frame directly; any other item is looked up through its parents.
        // The result is tested again below, since the UID may be invalid or belong to something
        // that is no frame.
        const UID frame = column ? column->GetGraphicFrameUID() : EnclosingFrame(item);
        if (frame.IsValid() && IsFrame(UIDRef(database, frame)))
            kept.push_back(frame);
    }
    UIDList normalized(database);
    // Read in reverse to restore the selection's order: frames a, b, c are collected as c, b, a
    // and appended as a, b, c.
    for (auto uid = kept.rbegin(); uid != kept.rend(); ++uid)
        normalized.Append(*uid);
    *items = normalized;
}
