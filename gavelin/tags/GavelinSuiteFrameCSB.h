// The concrete frame suite: what ILVTRSuiteFrame does on the items of a concrete selection. A variant
// says where its items come from.
#pragma once

#include "CPMUnknown.h"

#include "tags/IGavelinSuiteFrame.h"

class LVTRSuiteFrameCSB : public CPMUnknown<ILVTRSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 HasTaggedItems() const override;
    ErrorCode SetTagName(const PMString& name) override;
    bool16 CanTag() const override { return HasTaggedItems(); }
    void CollectTagNames(std::vector<PMString>* names) const override;
    int32 GetSelectedItems(UIDList* items, int16 keep) const override;
    int16 SetRuleTag(UIDList items, int16 flag, const objectRuleSlugRec* record, int16 status) override;
    int16 GetRuleTag(UIDList items, int16 flag, objectRuleSlugRec* record, int16 status) override;
    int16 RemoveRuleTag(UIDList items, int16 flag, int16 status) override;

    // The protocols whose changes the suite's selection extension passes on.
    static std::vector<PMIID> ObservedProtocols();
    // True when `items` lie in the selection's database and share an item with it.
    bool AnyItemSelected(const UIDList& items) const;

protected:
    virtual UIDList TargetItems() const = 0;
    // Walking from the last item: with `keep`, groups stay; frames stay; a text column becomes its
    // frame; anything else its nearest frame above it, or goes when it has none.
    void NormalizeToFrames(UIDList* items, int16 keep) const;
};
