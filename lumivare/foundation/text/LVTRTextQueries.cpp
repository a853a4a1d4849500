/*
 * Finds the story behind a page item by following UIDs within the item's own database.
 * GetTextFrameStoryRef does the lookup for both frames and text on a path, and QueryTextFrameStory
 * adds a type test and turns the reference into a model interface. A failed lookup shows as an
 * invalid reference or a null pointer.
 */
#include "foundation/text/LVTRTextQueries.h"

#include "IDataBase.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "ITextOnPathData.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

InterfacePtr<ITextModel> QueryTextFrameStory(const UIDRef& frame) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    if (!types || !types->IsTextFrame(frame))
        return InterfacePtr<ITextModel>();
    UIDRef story;
    GetTextFrameStoryRef(&story, frame, 0, nullptr);
    IDataBase* database = story.GetDataBase();
    // The database is used only once the reference has proved valid, because a failed lookup
    // leaves it empty.
    return InterfacePtr<ITextModel>(
        story.IsValid() ? static_cast<ITextModel*>(database->Instantiate(story.GetUID(), IID_ITEXTMODEL))
                        : nullptr);
}

void GetTextFrameStoryRef(UIDRef* out, const UIDRef& item, int16 textOnPath, UIDRef* frameRef) {
    if (!out)
        return;
    *out = UIDRef();
    IDataBase* database = item.GetDataBase();
    if (textOnPath) {
        InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
        InterfacePtr<ITextOnPathData> path(item, UseDefaultIID());
        if (!types || !types->IsTextOnPath(item) || !path || !path->HasTextFrame())
            return;
        InterfacePtr<ITextOnPathFrame> text(path->QueryTextFrame());
        if (!text)
            return;
        // *frameRef is written only when the text interface was found, so after a failure it still
        // holds the caller's earlier value.
        if (frameRef)
            *frameRef = UIDRef(database, path->GetTextOnPathUID());
        *out = UIDRef(database, text->GetTextModelUID());
        return;
    }
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    // Without a child there is no multi-column item to ask, and GetChildUID(0) below relies on
    // this test.
    if (!node || node->GetChildCount() < 1)
        return;
    InterfacePtr<IMultiColumnTextFrame> text(database, node->GetChildUID(0), UseDefaultIID());
    if (!text)
        return;
    if (frameRef)
        *frameRef = UIDRef(database, node->GetChildUID(0));
    *out = UIDRef(database, text->GetTextModelUID());
}
