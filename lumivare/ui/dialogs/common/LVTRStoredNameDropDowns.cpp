/*
 * Fills drop-downs with names and turns their selection to and from a stored flag and text. Both
 * fill functions clear the list, add the first item, append the names and end with
 * SelectStoredName, which needs the finished list to tell whether the stored name is in it. Index
 * 0 stands for no choice throughout: it is selected for an empty or switched-off name and read
 * back as off. ReadStoredName reverses the selection and removes the brackets that a missing name
 * was shown in.
 */
#include "ui/dialogs/common/LVTRStoredNameDropDowns.h"

#include "IControlView.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "data/access/RemoteSources.h"
#include "data/delimited/TransTable.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWDropDownHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <boost/filesystem.hpp>

namespace {
// Called back for each listed name. The context must be the pair of panel and widget that
// FillStoredNameDropDown sets up.
void AddName(ConstStringPtr name, void* context) {
    auto* target = static_cast<std::pair<IPanelControlData*, WidgetID>*>(context);
    AddDropDownItemPString(target->first, target->second, name, kTLWDropDownAppend, 0);
}

// Has to run before any name is added, because the other functions rely on the item for none being
// at index 0.
void StartWithFirstItem(IPanelControlData* panel, WidgetID widget, const char* firstItemKey) {
    ClearDropDown(panel, widget);
    AddDropDownItemByKey(panel, widget, firstItemKey, kTLWDropDownAppend, 1);
}

// Does nothing when the panel, the widget or its list controller is missing.
void Select(IPanelControlData* panel, WidgetID widget, int32 index) {
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    InterfacePtr<IDropDownListController> list(view, UseDefaultIID());
    if (list)
        list->Select(index);
}
} // namespace

void SelectStoredName(IPanelControlData* panel, WidgetID widget, const FlaggedStr255& stored) {
    // Takes out a bracketed name left by an earlier selection, so that repeated calls do not pile
    // them up. This must come before the count is taken.
    RemoveBracketedDropDownItems(panel, widget);
    if (!stored.on || stored.text[0] == 0) {
        Select(panel, widget, 0);
        return;
    }
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    InterfacePtr<IStringListControlData> items(view, UseDefaultIID());
    const int32 count = items ? items->Length() : 0;
    // Starts at 1, so a stored name that happens to read like the first item is not mistaken for
    // none.
    for (int32 i = 1; i < count; ++i) {
        Str255 name;
        GetDropDownItemPString(panel, widget, i, name, sizeof name);
        if (TLWComparePStrings(name, stored.text) == 0) {
            Select(panel, widget, i);
            return;
        }
    }
    AddBracketedDropDownItem(panel, widget, stored.text, kTLWDropDownAppend, 0);
    // The count was taken before the append, so it is the index of the new last item: with four
    // items, 0 to 3, the bracketed one is at 4.
    Select(panel, widget, count);
}

void ReadStoredName(IPanelControlData* panel, WidgetID widget, FlaggedStr255* stored) {
    // Cleared first, so that each early return leaves the choice off and its text empty.
    std::memset(stored, 0, sizeof *stored);
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    InterfacePtr<IDropDownListController> list(view, UseDefaultIID());
    const int32 selected = list ? list->GetSelected() : -1;
    // Both the first item (0) and no selection or no list (-1) mean that nothing is chosen.
    if (selected <= 0)
        return;
    stored->on = 1;
    // A missing name shown as "<Old>" is read back as "Old", which the next SelectStoredName can
    // compare again.
    GetDropDownItemPStringUnbracketed(panel, widget, selected, stored->text, 255);
}

void FillStoredNameDropDown(IPanelControlData* panel, WidgetID widget, const char* firstItemKey,
                            StoredNameSource source, ConstStringPtr sourceName, const FlaggedStr255& stored) {
    StartWithFirstItem(panel, widget, firstItemKey);
    // Lives on this function's stack, so the names have to be delivered before the listing call
    // returns.
    std::pair<IPanelControlData*, WidgetID> target(panel, widget);
    if (source == StoredNameSource::kOdbcStatements)
        ListOdbcStatementNames(sourceName, AddName, &target);
    else
        ListHttpRequestNames(sourceName, AddName, &target);
    SelectStoredName(panel, widget, stored);
}

void FillTransTableDropDown(IPanelControlData* panel, WidgetID widget, const char* firstItemKey,
                            const FlaggedStr255& stored) {
    StartWithFirstItem(panel, widget, firstItemKey);
    char folder[kTransTablePathSize] = {0};
    std::vector<std::string> names;
    if (GetTransTableFolder(reinterpret_cast<ConstStringPtr>("\0"), folder, nullptr) == kTransTableFound) {
        // With an error code the iterator reports failure here instead of throwing. A folder that
        // cannot be opened gives no names, and a failure on the way keeps those already read.
        boost::system::error_code error;
        for (boost::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.empty() || name[0] == '.' || boost::filesystem::is_directory(entry->status()))
                continue;
            names.push_back(name);
        }
    }
    // The folder's own order differs from one file system to the next: the user reads a sorted list.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Marked as not translatable, so that a file name is not looked up as a string key.
        PMString item = PMString::FromUTF8(name, PMString::kNoTranslate);
        AddDropDownItem(panel, widget, item, kTLWDropDownAppend);
    }
    SelectStoredName(panel, widget, stored);
}
