/*
 * Small helpers between the rules dialogs and the host application's interfaces. They fall into
 * three groups: drop-down lists reached through a panel and a widget ID, names read by index from
 * the front document's style and swatch lists, and actions on the active layout view. Each call
 * looks its interfaces up afresh and keeps nothing between calls. A missing panel, widget,
 * document or view is no error here: the function does nothing or returns its empty, -1 or false
 * result.
 */
#include "ui/common/RulesDialogSupport.h"

#include "IControlView.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDropDownListController.h"
#include "IGeometry.h"
#include "ILayoutControlData.h"
#include "ILayoutScrolling.h"
#include "ILayoutUIUtils.h"
#include "ILayoutView.h"
#include "IMasterSpreadList.h"
#include "IPanelControlData.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "IStringListControlData.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ISwatchInfo.h"
#include "ISwatchList.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"
#include "StyleIDs.h"
#include "UtilsBoss.h"
#include "engine/RulesSupport.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWFrontDocument.h"

namespace {
// A null panel gives a null view and so a null interface, which lets callers test one pointer for
// a missing panel, a missing widget and a widget without this interface.
template <class Face> InterfacePtr<Face> WidgetFace(IPanelControlData* panel, WidgetID widget) {
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    return InterfacePtr<Face>(view, UseDefaultIID());
}

// Null text becomes an empty string. The characters go through the platform conversion because
// Pascal strings here hold platform-encoded bytes, not Unicode.
PMString FromPascal(ConstStringPtr text) {
    PMString result;
    if (text)
        TLWPlatformPStringToPMString(result, text, 0);
    return result;
}

// Shared by the character and paragraph style lookups, which differ only in the group's interface
// ID. The buffer is made an empty Pascal string first, so an exit for a missing list, a bad index
// or a missing style leaves a valid empty name.
void StyleNameAt(PMIID group, int32 index, StringPtr name, int32 size) {
    if (name && size > 0)
        name[0] = 0;
    InterfacePtr<IStyleGroupManager> styles(
        static_cast<IStyleGroupManager*>(QueryPreferences(group, GetFrontDocument())));
    if (!styles || index < 0 || index >= styles->GetStyleCount())
        return;
    // The list gives only a UID, which means something only together with its database, so the
    // style is opened from the database that holds the list.
    InterfacePtr<IStyleInfo> style(::GetDataBase(styles.get()), styles->GetNthStyleUID(index),
                                   UseDefaultIID());
    if (style)
        CopyPMStringToPascalBuffer(style->GetName(), name, size);
}

bool Equal(const PMString& a, const PMString& b, bool matchCase) {
    return a.Compare(b, matchCase ? kTrue : kFalse) == 0;
}
} // namespace

int32 FindDropDownItemByPString(IPanelControlData* panel, WidgetID widget, ConstStringPtr text,
                                int16 translate, int16 matchCase) {
    InterfacePtr<IStringListControlData> list(WidgetFace<IStringListControlData>(panel, widget));
    if (!list || !text)
        return -1;
    const PMString wanted = FromPascal(text);
    // Going down from the last entry decides between duplicates: with equal entries at 2 and 5 the
    // result is 5.
    for (int32 i = list->Length() - 1; i >= 0; --i) {
        // The entry is a local copy, so translating it for the comparison leaves the list's own
        // string as it was.
        PMString entry = list->GetString(i);
        if (translate)
            entry.Translate();
        if (Equal(entry, wanted, matchCase != 0))
            return i;
    }
    return -1;
}

// The text is emptied before anything can fail. The buffer must hold a whole Str255, since the
// copy is bounded by a fixed 256 and not by a size from the caller.
int32 GetSelectedDropDownPString(IPanelControlData* panel, WidgetID widget, StringPtr text, int16 translate) {
    if (text)
        text[0] = 0;
    InterfacePtr<IStringListControlData> list(WidgetFace<IStringListControlData>(panel, widget));
    InterfacePtr<IDropDownListController> controller(WidgetFace<IDropDownListController>(panel, widget));
    if (!list || !controller)
        return -1;
    const int32 selected = controller->GetSelected();
    // An index outside the list is handed back unchanged with empty text, so a caller must not
    // take a non-negative result alone as proof that a text was found.
    if (selected < 0 || selected >= list->Length())
        return selected;
    PMString entry = list->GetString(selected);
    if (translate)
        entry.Translate();
    CopyPMStringToPascalBuffer(entry, text, 256);
    return selected;
}

void InsertDropDownItemPString(IPanelControlData* panel, WidgetID widget, int32 position,
                               ConstStringPtr text) {
    InterfacePtr<IStringListControlData> list(WidgetFace<IStringListControlData>(panel, widget));
    if (!list || !text)
        return;
    PMString entry = FromPascal(text);
    // Names come from documents and users. Marked as not translatable, they are shown literally
    // even if one happens to match a string table key.
    entry.SetTranslatable(kFalse);
    list->AddString(entry, position);
}

void ClearDropDownList(IPanelControlData* panel, WidgetID widget) {
    InterfacePtr<IStringListControlData> list(WidgetFace<IStringListControlData>(panel, widget));
    if (list)
        list->Clear();
}

void GetCharStyleNameAt(int32 index, StringPtr name, int32 size) {
    StyleNameAt(IID_ICHARSTYLEGROUPMANAGER, index, name, size);
}

void GetParaStyleNameAt(int32 index, StringPtr name, int32 size) {
    StyleNameAt(IID_IPARASTYLEGROUPMANAGER, index, name, size);
}

// Works like the style lookup: empty name first, then the range check, then the swatch opened by
// UID from the list's own database.
void GetSwatchNameAt(int32 index, StringPtr name, int32 size) {
    if (name && size > 0)
        name[0] = 0;
    InterfacePtr<ISwatchList> swatches(
        static_cast<ISwatchList*>(QueryPreferences(IID_ISWATCHLIST, GetFrontDocument())));
    if (!swatches || index < 0 || index >= swatches->GetSwatchCount())
        return;
    InterfacePtr<ISwatchInfo> swatch(::GetDataBase(swatches.get()), swatches->GetNthSwatchUID(index),
                                     UseDefaultIID());
    if (swatch)
        CopyPMStringToPascalBuffer(swatch->GetName(), name, size);
}

int32 CountParentSpreads() {
    IDocument* document = GetFrontDocument();
    InterfacePtr<IMasterSpreadList> parents(document, UseDefaultIID());
    return parents ? parents->GetMasterSpreadCount() : -1;
}

bool ScrollToPageItem(ILayoutView* view, const UIDRef& item) {
    InterfacePtr<ILayoutScrolling> scrolling(view, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (!scrolling || !geometry)
        return false;
    const PMRect bounds = geometry->GetSpreadBounds();
    scrolling->ScrollTo(PMPoint{bounds.left, bounds.top}, 0, 0);
    return true;
}

bool ShowPageInLayout(const UIDRef& page, const UIDRef&) {
    ILayoutView* view = GetActiveContextView();
    InterfacePtr<ILayoutControlData> layout(view, UseDefaultIID());
    // The order of the tests matters: the view's interface and the page's UID are checked before
    // SetPage is called with them.
    return layout && page.GetUID().IsValid() && layout->SetPage(page.GetUID());
}

PMString ChooseFileName(const PMString* title) {
    SDKFileOpenChooser chooser;
    if (title)
        chooser.SetTitle(*title);
    chooser.AddAllFiles();
    chooser.ShowDialog();
    if (!chooser.IsChosen())
        return PMString();
    const std::string path = chooser.GetPath().GetUTF8String();
    // In UTF-8 the byte for '/' never occurs inside a longer character, so the byte search is
    // exact. "/jobs/may/list.txt" gives "list.txt"; a path without a slash is returned whole.
    const size_t slash = path.find_last_of('/');
    return PMString::FromUTF8(slash == std::string::npos ? path : path.substr(slash + 1),
                              PMString::kNoTranslate);
}

void RefreshActiveLayoutView() {
    ILayoutView* view = GetActiveContextView();
    InterfacePtr<ILayoutUIUtils> utils(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    if (view && utils)
        utils->InvalidateViews(view->GetViewDocument());
}

void ClearLayoutSelection() {
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    if (ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr)
        selection->DeselectAll();
}
