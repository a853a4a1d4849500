// What the rules dialogs and palette share: drop-down lists by text, names from the front document
// (styles, swatches, parent spreads), and showing tagged items and pages in the layout view.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;
class ILayoutView;
class IPanelControlData;

// The highest index whose text (translated first with `translate`) equals `text` (case-sensitive with
// `matchCase`); -1 when none does. Nothing is selected.
int32 FindDropDownItemByPString(IPanelControlData* panel, WidgetID widget, ConstStringPtr text,
                                int16 translate, int16 matchCase);
// The selected entry's text into `text` (256 bytes); the selected index (-1 for none: empty text).
int32 GetSelectedDropDownPString(IPanelControlData* panel, WidgetID widget, StringPtr text, int16 translate);
void InsertDropDownItemPString(IPanelControlData* panel, WidgetID widget, int32 position,
                               ConstStringPtr text);
void ClearDropDownList(IPanelControlData* panel, WidgetID widget);

// Names at an index of the front document's lists (the application's without a document), at most
// `size` - 1 characters; empty when there is none.
void GetCharStyleNameAt(int32 index, StringPtr name, int32 size);
void GetParaStyleNameAt(int32 index, StringPtr name, int32 size);
void GetSwatchNameAt(int32 index, StringPtr name, int32 size);
// -1 without a front document.
int32 CountParentSpreads();

// The name (without its folder) of a file the user chose to open, under `title` when given; empty when
// the user cancelled.
PMString ChooseFileName(const PMString* title);

// Scrolls the view to the item's top-left corner; false when it cannot.
bool ScrollToPageItem(ILayoutView* view, const UIDRef& item);
// Makes the page current in the front layout view; false without one or for a page it does not show.
bool ShowPageInLayout(const UIDRef& page, const UIDRef& spread);
void RefreshActiveLayoutView();
// Deselects everything the active selection holds.
void ClearLayoutSelection();
