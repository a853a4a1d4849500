// The rule tags that the module selectors 2001 to 2004, 2032 and 2033 read, write and remove, through
// the plug-in's data tag manager. Only a decoded version 2 tag reads as a tag: a caller that took
// anything else for one would evaluate a rule without a name.
#include "tags/RuleTags.h"

#include "CAlert.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "InterfacePtr.h"
#include "engine/RuleStore.h"

#include "tags/IGavelinDataTagManager.h"
#include "tags/RuleSlugStore.h"
#include "tags/RuleTagRecord.h"

#include <algorithm>
#include <cstring>

namespace {
InterfacePtr<ILVTRDataTagManager> TagManager() {
    return InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
}

// The page at `index` of the document's page list, or of the spread's pages; invalid outside them.
UIDRef PageAt(IDocument* documentOrSpread, int32 index) {
    if (!documentOrSpread || index < 0)
        return UIDRef();
    IDataBase* database = ::GetDataBase(documentOrSpread);
    InterfacePtr<IPageList> pages(documentOrSpread, UseDefaultIID());
    // A page list settles the matter: an index past its end gives no page and does not go on to
    // the spread. With four pages, index 3 is the last that gives one.
    if (pages)
        return index < pages->GetPageCount() ? UIDRef(database, pages->GetNthPageUID(index)) : UIDRef();
    InterfacePtr<ISpread> spread(documentOrSpread, UseDefaultIID());
    if (spread)
        return index < spread->GetNumPages() ? UIDRef(database, spread->GetNthPageUID(index)) : UIDRef();
    return UIDRef();
}

// The database is tested first because the last check calls it. That check also turns down a
// well-formed UID that the database does not hold.
bool IsNamedObject(const UIDRef& ref) {
    return ref.GetDataBase() && ref.GetUID().IsValid() && ref.GetDataBase()->IsValidUID(ref.GetUID());
}

// The type of every action of every condition of the tagged rule in the current rule set.
void AppendActionTypes(const objectRuleSlugRec& record, RuleActionTypeList* types) {
    RuleEntry rule;
    // The tag stores the rule by name, so the lookup can miss when the current set has no such
    // rule. Nothing is appended then, and the tag itself still reads as present.
    if (!types || FindRuleInSet(nullptr, record.ruleName, &rule) != 0)
        return;
    const ConditionBlock* conditions = ConditionsOf(rule);
    const int32 count = CountConditions(rule);
    for (int32 c = 0; conditions && c < count; ++c) {
        // The stored count is forced into the bounds of the `actions` array before it drives the
        // loop: -1 becomes 0, and a count above kMaxConditionActions becomes that limit.
        const int16 actions = std::clamp<int16>(conditions[c].actionCount, 0, kMaxConditionActions);
        for (int16 a = 0; a < actions; ++a)
            types->push_back(conditions[c].actions[a].type);
    }
}

// `failure` is the caller's own code for a missing tag, and every unsuccessful exit returns it.
// `types` is appended to and not emptied first, so entries already in the list stay.
int16 ReadRuleTag(const UIDRef& target, int32 kind, objectRuleSlugRec* record, RuleActionTypeList* types,
                  int16 failure) {
    if (!record)
        return failure;
    // Cleared before the first check that can fail on the target, so a caller that ignores the
    // result still finds status -1 and no stale rule name.
    std::memset(record, 0, sizeof *record);
    record->status = -1;
    InterfacePtr<ILVTRDataTagManager> manager(TagManager());
    if (!manager || !IsNamedObject(target))
        return failure;
    RuleTagIdentity identity;
    InitRuleTagAttrStrings(&identity);
    Ptr data = nullptr;
    const int32 result = kind == kRuleSlugOnFrame ? manager->GetFrameTagSlug(target, identity, &data)
                                                  : manager->GetPageTagSlug(target, identity, &data);
    if (result != 0 || !data)
        return failure;
    DecodeRuleTag(data, 1, record, 0);
    if (record->version != kRuleTagVersion) {
        // Decoding may have filled some fields, so the record is cleared again and looks the same
        // as for a target without a tag.
        std::memset(record, 0, sizeof *record);
        record->status = -1;
        return failure;
    }
    record->status = 0;
    AppendActionTypes(*record, types);
    return 0;
}

int16 WriteRuleTag(const UIDRef& target, int32 kind, const objectRuleSlugRec* record) {
    if (!record || !IsNamedObject(target))
        return kRulesNotProcessed;
    InterfacePtr<ILVTRDataTagManager> manager(TagManager());
    if (!manager)
        return kRulesNotProcessed;
    // Whatever version the caller filled in, what is stored is what readers decode.
    objectRuleSlugRec stored = *record;
    stored.version = kRuleTagVersion;
    Ptr data = nullptr;
    const int16 status = EncodeRuleTag(&stored, &data, 0);
    // An encoding error goes back unchanged and without an alert; nothing has been stored at this
    // point.
    if (status != 0)
        return status;
    RuleTagIdentity identity;
    InitRuleTagAttrStrings(&identity);
    // The manager consumes `data` whether or not it succeeds, so it must not be freed after this
    // call.
    const int32 result = kind == kRuleSlugOnFrame ? manager->SetFrameTagSlug(target, identity, data)
                                                  : manager->SetPageTagSlug(target, identity, data);
    if (result == 0)
        return 0;
    // The user is alerted only when the store itself fails. A missing record, object or manager
    // returns the same code silently.
    PMString message("0xE6300kLVTRErrorApplySequenceFailed");
    message.Translate();
    CAlert::ErrorAlert(message);
    return kRulesNotProcessed;
}

// Answers 0 on every path, also when there is no object or manager, so the result does not tell
// whether a tag was there.
int16 RemoveRuleTag(const UIDRef& target, int32 kind) {
    InterfacePtr<ILVTRDataTagManager> manager(TagManager());
    if (!manager || !IsNamedObject(target))
        return 0;
    if (kind == kRuleSlugOnFrame)
        manager->RemoveFrameTagSlug(target);
    else
        manager->RemovePageTagSlug(target);
    return 0;
}
} // namespace

int16 ReadFrameRuleTag(const UIDRef& frame, objectRuleSlugRec* record, RuleActionTypeList* types) {
    return ReadRuleTag(frame, kRuleSlugOnFrame, record, types, kRulesNoFrameTag);
}

int16 ReadPageRuleTag(IDocument* document, int32 pageNumber, objectRuleSlugRec* record,
                      RuleActionTypeList* types) {
    // Page numbers start at 1 and PageAt counts from 0: page 1 is index 0, while page 0 becomes
    // -1, which PageAt turns into an invalid reference and so into kRulesNoPageTag.
    return ReadRuleTag(PageAt(document, pageNumber - 1), kRuleSlugOnPage, record, types, kRulesNoPageTag);
}

int16 WriteFrameRuleTag(const UIDRef& frame, const objectRuleSlugRec* record) {
    return WriteRuleTag(frame, kRuleSlugOnFrame, record);
}

int16 WritePageRuleTag(IDocument* document, int32 pageNumber, const objectRuleSlugRec* record) {
    return WriteRuleTag(PageAt(document, pageNumber - 1), kRuleSlugOnPage, record);
}

int16 RemoveFrameRuleTag(const UIDRef& frame) {
    return RemoveRuleTag(frame, kRuleSlugOnFrame);
}

// Takes an index from 0, unlike the page read and write above, which take a number from 1. The tag
// written with page number 3 is removed with index 2.
int16 RemovePageRuleTag(IDocument* document, int32 pageIndex) {
    return RemoveRuleTag(PageAt(document, pageIndex), kRuleSlugOnPage);
}
