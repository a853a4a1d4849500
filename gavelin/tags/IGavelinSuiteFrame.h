// The rules plug-in's frame suite: the selected frames, and the rule tags of frames. The abstract half
// on the abstract selection forwards to the concrete halves of the current selection. The item lists
// handed to SetRuleTag, GetRuleTag and RemoveRuleTag are the callee's.
#pragma once

#include "ErrorCode.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "modules/RulesModuleRecords.h"

#include "engine/GavelinID.h"

#include <vector>

class ILVTRSuiteFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRSUITEFRAME;

    virtual bool16 HasTaggedItems() const = 0;
    // Names the tag data of the selected items that carry it; their tags stay.
    virtual ErrorCode SetTagName(const PMString& name) = 0;
    virtual bool16 CanTag() const = 0;
    virtual void CollectTagNames(std::vector<PMString>* names) const = 0;
    // The selected items, turned to their frames unless `keep` spares the items the host calls groups.
    virtual int32 GetSelectedItems(UIDList* items, int16 keep) const = 0;
    virtual int16 SetRuleTag(UIDList items, int16 flag, const objectRuleSlugRec* record, int16 status) = 0;
    // The first tagged item's tag; the record's status is -1 when none is tagged.
    virtual int16 GetRuleTag(UIDList items, int16 flag, objectRuleSlugRec* record, int16 status) = 0;
    virtual int16 RemoveRuleTag(UIDList items, int16 flag, int16 status) = 0;
};
