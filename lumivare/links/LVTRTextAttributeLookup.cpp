/*
 * Finds the attribute in effect at a text index by going from the most specific source to the most
 * general. QueryTextAttributeAt asks the character strand and then the paragraph strand; within
 * each, QueryStrandAttribute tries the run's override and then climbs the based-on chain from the
 * style StyleAt gives. The character strand's whole chain, its root style included, comes before
 * any paragraph override.
 */
#include "links/LVTRTextAttributeLookup.h"

#include "IAttributeBossList.h"
#include "IAttributeStrand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "StyleIDs.h"
#include "TextIDs.h"

UID StyleAt(ITextModel* model, ClassID strandClass, int32 at) {
    if (!model)
        return kInvalidUID;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IID_IATTRIBUTESTRAND)));
    const UID style = strand ? strand->GetStyleUID(at, nullptr) : kInvalidUID;
    // A run without a valid style falls through to the root style, which is reached from the
    // document at the database's root UID. When the document or its style manager is missing, the
    // answer is kInvalidUID, and the caller's walk ends before its first step.
    if (style.IsValid())
        return style;
    IDataBase* database = model->GetStoryDataBase();
    InterfacePtr<IDocument> document(
        database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                 : nullptr);
    const PMIID group =
        strandClass == kParaAttrStrandBoss ? IID_IPARASTYLEGROUPMANAGER : IID_ICHARSTYLEGROUPMANAGER;
    InterfacePtr<IStyleGroupManager> styles(
        document ? static_cast<IStyleGroupManager*>(QueryPreferences(group, document.get())) : nullptr);
    return styles ? styles->GetRootStyleUID() : kInvalidUID;
}

IPMUnknown* QueryStrandAttribute(ITextModel* model, ClassID strandClass, int32 at, ClassID cls, PMIID iid) {
    if (!model)
        return nullptr;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IID_IATTRIBUTESTRAND)));
    if (!strand)
        return nullptr;
    // Kept in a raw pointer, not an InterfacePtr, because the reference goes on to the caller.
    if (IPMUnknown* found = strand->QueryOverride(at, cls, iid, nullptr))
        return found;
    IDataBase* database = model->GetStoryDataBase();
    UID style = StyleAt(model, strandClass, at);
    // Based-on chains are short; the bound keeps a damaged loop from hanging.
    for (int32 depth = 0; database && style.IsValid() && depth < 64; ++depth) {
        InterfacePtr<IAttributeBossList> attributes(
            static_cast<IAttributeBossList*>(database->Instantiate(style, IID_IATTRIBUTEBOSSLIST)));
        if (IPMUnknown* found = attributes ? attributes->QueryBoss(cls, iid) : nullptr)
            return found;
        InterfacePtr<IStyleInfo> info(static_cast<IStyleInfo*>(database->Instantiate(style, IID_ISTYLEINFO)));
        // A style without style info gives kInvalidUID, which ends the walk as the top of the
        // chain does.
        style = info ? info->GetBasedOn() : kInvalidUID;
    }
    return nullptr;
}

IPMUnknown* QueryTextAttributeAt(ITextModel* model, int32 at, ClassID cls, PMIID iid) {
    if (IPMUnknown* found = QueryStrandAttribute(model, kCharAttrStrandBoss, at, cls, iid))
        return found;
    return QueryStrandAttribute(model, kParaAttrStrandBoss, at, cls, iid);
}
