// Gives the pages of duplicated spreads the page rule tags of the pages they were copied from. The
// host's duplicate copies every page's tag data already: only a page whose bytes differ is written, so
// that building pages spread by spread costs no command per page.
#include "IDataBase.h"
#include "IDuplicateSpreadSignalData.h"
#include "IResponder.h"
#include "ISpread.h"
#include "InterfacePtr.h"
#include "engine/GavelinID.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"
#include "tags/IGavelinPageTagData.h"
#include "tags/RuleSlugStore.h"

#include <algorithm>
#include <cstring>

namespace {
bool SameBytes(const ILVTRPageTagData* a, const ILVTRPageTagData* b) {
    const Ptr dataA = a ? a->GetData() : nullptr;
    const Ptr dataB = b ? b->GetData() : nullptr;
    const uint32 sizeA = dataA ? TLWGetPtrSize(dataA) : 0;
    const uint32 sizeB = dataB ? TLWGetPtrSize(dataB) : 0;
    return sizeA == sizeB && (sizeA == 0 || std::memcmp(dataA, dataB, sizeA) == 0);
}

// From the last page to the first; stops at a page that cannot be read or tagged.
void CopyPageTags(const UIDRef& source, const UIDRef& copy) {
    InterfacePtr<ISpread> from(source, UseDefaultIID());
    InterfacePtr<ISpread> to(copy, UseDefaultIID());
    if (!from || !to)
        return;
    for (int32 i = from->GetNumPages() - 1; i >= 0; --i) {
        InterfacePtr<ILVTRPageTagData> sourceTag(source.GetDataBase(), from->GetNthPageUID(i),
                                                 UseDefaultIID());
        if (!sourceTag)
            return;
        const UIDRef page(copy.GetDataBase(), to->GetNthPageUID(i));
        InterfacePtr<ILVTRPageTagData> pageTag(page, UseDefaultIID());
        if (pageTag && SameBytes(sourceTag.get(), pageTag.get()))
            continue;
        bool created = false;
        if (StoreRuleTagBlob(page, kRuleSlugOnPage, sourceTag->CopyData(), &created) != kSuccess || !created)
            return;
    }
}
} // namespace

class LVTRRulesDupSpreadResponder : public CResponder {
public:
    using CResponder::CResponder;

    void Respond(ISignalMgr* signal) override {
        InterfacePtr<IDuplicateSpreadSignalData> data(signal, UseDefaultIID());
        if (!data || !data->DidDuplicate())
            return;
        const UIDList& sources = data->GetSourceSpreads();
        const UIDList& copies = data->GetNewSpreads();
        const int32 pairs = std::min(sources.Length(), copies.Length());
        for (int32 i = 0; i < pairs; ++i)
            CopyPageTags(sources.GetRef(i), copies.GetRef(i));
    }
};

REGISTER_IMPLEMENTATION(LVTRRulesDupSpreadResponder, kLVTRRulesDupSpreadResponderImpl.Get());
