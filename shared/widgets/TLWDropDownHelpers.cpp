/*
 * Edits, searches and reads the entries of drop-down widgets, and converts comma-separated field
 * text to and from packed Pascal strings. Each call looks its widget up afresh, and the drop-down
 * functions do nothing or report no entry when DropDownList finds no list. Reading and comparing
 * go through Shown, so they work on the text after translation rather than on stored keys. Entries
 * in angle brackets stand for a name the list itself lacks; SelectOrAddBracketedDropDownItem
 * clears the old ones before it searches, and adds one only when the search fails.
 */
#include "widgets/TLWDropDownHelpers.h"

#include "CAlert.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// The list of a drop-down, only when the widget is one (has its controller).
InterfacePtr<IStringListControlData> DropDownList(IPanelControlData* panel, WidgetID widget) {
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    InterfacePtr<IDropDownListController> controller(view, UseDefaultIID());
    if (!controller)
        return InterfacePtr<IStringListControlData>();
    return InterfacePtr<IStringListControlData>(view, UseDefaultIID());
}

// EntryText and SelectDropDownItemByText use the result without a null check, because they have
// already got a list from DropDownList, which requires this controller.
InterfacePtr<IDropDownListController> DropDownController(IPanelControlData* panel, WidgetID widget) {
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    return InterfacePtr<IDropDownListController>(view, UseDefaultIID());
}

// Translates its own by-value copy, so the caller's string keeps its key.
PMString Shown(PMString entry) {
    if (entry.IsTranslatable())
        entry.Translate();
    return entry;
}

// The end index in the high half, the start in the low half. Both are held below 32767, so that no
// error reads as -1 (no memory) or as a negative number, whatever the length of the text.
int32 ErrorPosition(int32 end, int32 start) {
    // An end of 300 and a start of 40 give 300 * 65536 + 40 = 19660840.
    constexpr int32 kLastPosition = 32766;
    const uint32 high = static_cast<uint32>(std::min(end, kLastPosition));
    const uint32 low = static_cast<uint32>(std::min(start, kLastPosition));
    return static_cast<int32>((high << 16) | low);
}

PMString FromPascal(ConstStringPtr text, int32 translatable) {
    PMString result;
    if (text)
        TLWPlatformPStringToPMString(result, text, translatable);
    return result;
}

// The entry at `index` (-1: the selected one), or false when there is none.
bool EntryText(IPanelControlData* panel, WidgetID widget, int32 index, PMString& text) {
    InterfacePtr<IStringListControlData> list = DropDownList(panel, widget);
    if (!list)
        return false;
    if (index == -1) {
        InterfacePtr<IDropDownListController> controller = DropDownController(panel, widget);
        index = controller->GetSelected();
    }
    // The range check covers the controller's answer too, so a negative selected index ends as no
    // entry.
    if (index < 0 || index >= list->Length())
        return false;
    text = Shown(list->GetString(index));
    return true;
}
} // namespace

void AddDropDownItem(IPanelControlData* panel, WidgetID widget, const PMString& text, int32 index) {
    if (InterfacePtr<IStringListControlData> list = DropDownList(panel, widget))
        list->AddString(text, index < 0 ? IStringListControlData::kEnd : index, kTrue, kTrue);
}

void AddDropDownItemPString(IPanelControlData* panel, WidgetID widget, ConstStringPtr text, int32 index,
                            int16 translatable) {
    AddDropDownItem(panel, widget, FromPascal(text, translatable ? 1 : 0), index);
}

void AddDropDownItemByKey(IPanelControlData* panel, WidgetID widget, const char* key, int32 index,
                          int16 translate) {
    // With `translate` the entry is stored already translated; without it the key goes into the
    // list, and Shown translates it on reading if it is still translatable.
    PMString entry(key);
    if (translate)
        entry.Translate();
    AddDropDownItem(panel, widget, entry, index);
}

void ClearDropDown(IPanelControlData* panel, WidgetID widget) {
    if (InterfacePtr<IStringListControlData> list = DropDownList(panel, widget))
        list->Clear(kTrue, kTrue);
}

void RemoveDropDownItem(IPanelControlData* panel, WidgetID widget, int32 index) {
    if (InterfacePtr<IStringListControlData> list = DropDownList(panel, widget))
        list->RemoveString(index, kTrue, kTrue);
}

void GetDropDownItemPString(IPanelControlData* panel, WidgetID widget, int32 index, StringPtr destination,
                            int32 size) {
    // `size` counts the whole buffer, length byte included: 64 leaves room for 63 bytes of text.
    // The destination is emptied first, so a missing entry reads as an empty string.
    if (!destination || size < 1)
        return;
    destination[0] = 0;
    PMString text;
    if (EntryText(panel, widget, index, text))
        TLWPMStringToPlatformPString(text, destination, static_cast<int16>(std::min<int32>(size - 1, 255)));
}

bool16 DropDownHasItemText(IPanelControlData* panel, WidgetID widget, const PMString& text) {
    InterfacePtr<IStringListControlData> list = DropDownList(panel, widget);
    if (!list)
        return kFalse;
    for (int32 i = 0; i < list->Length(); ++i)
        if (Shown(list->GetString(i)) == text)
            return kTrue;
    return kFalse;
}

int32 SelectDropDownItemByText(IPanelControlData* panel, WidgetID widget, const PMString& text,
                               int16 matchCase) {
    InterfacePtr<IStringListControlData> list = DropDownList(panel, widget);
    if (!list || text.empty())
        return -1;
    // The first match wins and is selected. Only a matchCase of exactly 1 passes kTrue to Compare.
    for (int32 i = 0; i < list->Length(); ++i)
        if (Shown(list->GetString(i)).Compare(text, matchCase == 1 ? kTrue : kFalse) == 0) {
            DropDownController(panel, widget)->Select(i, kTrue, kTrue);
            return i;
        }
    return -1;
}

int32 SelectDropDownItemByPString(IPanelControlData* panel, WidgetID widget, ConstStringPtr text,
                                  int16 matchCase) {
    if (!text || text[0] == 0)
        return -1;
    // The text is marked as not translatable, so it must already be in the form the user sees.
    return SelectDropDownItemByText(panel, widget, FromPascal(text, 0), matchCase);
}

void AddBracketedDropDownItem(IPanelControlData* panel, WidgetID widget, ConstStringPtr name, int32 index,
                              int16 translatable) {
    PMString entry("<", PMString::kNoTranslate);
    // The name is translated before the brackets go round it, since the joined text is no key.
    // Marking the entry untranslatable then makes Shown return it unchanged.
    entry.Append(Shown(FromPascal(name, translatable ? 1 : 0)));
    entry.Append(">");
    entry.SetTranslatable(kFalse);
    AddDropDownItem(panel, widget, entry, index);
}

void RemoveBracketedDropDownItems(IPanelControlData* panel, WidgetID widget) {
    InterfacePtr<IStringListControlData> list = DropDownList(panel, widget);
    if (!list)
        return;
    // Goes backwards because a removal shifts the entries after it. Going forwards through "<B>",
    // "<C>", removing index 0 would move "<C>" there and the next step would miss it.
    for (int32 i = list->Length() - 1; i >= 0; --i) {
        const PMString entry = Shown(list->GetString(i));
        if (!entry.empty() && entry[0] == '<')
            list->RemoveString(i, kTrue, kTrue);
    }
}

void GetDropDownItemPStringUnbracketed(IPanelControlData* panel, WidgetID widget, int32 index,
                                       StringPtr destination, int32 maximum) {
    if (!destination)
        return;
    destination[0] = 0;
    PMString text;
    if (!EntryText(panel, widget, index, text))
        return;
    PMString bare;
    // Drops brackets wherever they stand, not just the outer pair: "<A>B" gives "AB".
    for (int32 i = 0; i < text.CharCount(); ++i)
        if (text[i] != '<' && text[i] != '>')
            bare.Append(text[i]);
    // `maximum` counts text bytes without the length byte, unlike `size` in
    // GetDropDownItemPString, so the buffer needs maximum + 1 bytes.
    TLWPMStringToPlatformPString(bare, destination, static_cast<int16>(std::clamp<int32>(maximum, 0, 255)));
}

int32 SelectOrAddBracketedDropDownItem(IPanelControlData* panel, WidgetID widget, ConstStringPtr name,
                                       int16 translatable, int16* added) {
    if (!name || name[0] == 0)
        return -1;
    if (added)
        *added = 0;
    // Must come before the search and the add, so that bracketed entries from earlier calls do not
    // pile up.
    RemoveBracketedDropDownItems(panel, widget);
    const int32 found = SelectDropDownItemByPString(panel, widget, name, 0);
    if (found >= 0)
        return found;
    AddBracketedDropDownItem(panel, widget, name, kTLWDropDownAppend, translatable);
    // Adding returns no index, so the same bracketed text is built again and searched for, which
    // also selects the new entry.
    PMString entry("<", PMString::kNoTranslate);
    entry.Append(Shown(FromPascal(name, translatable ? 1 : 0)));
    entry.Append(">");
    uchar bracketed[256];
    TLWPMStringToPlatformPString(entry, bracketed, 255);
    const int32 index = SelectDropDownItemByPString(panel, widget, bracketed, 1);
    if (added && index >= 0)
        *added = 1;
    return index;
}

// Packs the items end to end, each as a length byte and its text: "Red,,Blue" gives 3 Red 4 Blue,
// 9 bytes, with the empty item dropped. Returns 0 on success, -1 for a null handle or no memory,
// and otherwise an ErrorPosition.
int32 ParseCommaListToPStrings(const PMString& text, Handle list) {
    if (!list)
        return -1;
    const int32 length = text.CharCount();
    // Each item costs at most one length byte per character it holds.
    std::string work;
    work.reserve(static_cast<size_t>(length) * 2);
    std::string item;
    int32 itemStart = 0;
    // Runs one step past the last character, so that the end of the text closes the final item as
    // a comma would.
    for (int32 i = 0; i <= length; ++i) {
        if (i < length && text[i] != ',') {
            // The character that overflows ends the error, so that an item starting the text does
            // not answer 0, which reads as success.
            if (item.size() == 255)
                return ErrorPosition(i, itemStart);
            const std::string bytes =
                PMString(std::u16string(1, text[i]), PMString::kNoTranslate).GetPlatformString();
            // Adds exactly one byte per character, so item.size() is also the number of
            // characters. The limit of 255 above keeps the item within the 256-byte Pascal buffer
            // below.
            item.push_back(bytes.empty() ? '?' : bytes[0]);
            continue;
        }
        uchar pascal[256];
        pascal[0] = static_cast<uchar>(item.size());
        std::memcpy(pascal + 1, item.data(), item.size());
        TLWTrimPString(pascal);
        // The limit of 64 applies after trimming. In "ab," followed by 70 letters the item starts
        // at 3 and ends at 73, giving 73 * 65536 + 3 = 4784131.
        if (pascal[0] > 64)
            return ErrorPosition(i, itemStart);
        if (pascal[0] > 0)
            work.append(reinterpret_cast<const char*>(pascal), pascal[0] + 1u);
        item.clear();
        itemStart = i + 1;
    }
    // The handle is first touched here, after the whole text has parsed, so a position error
    // leaves the old list as it was.
    TLWSetHandleSize(list, static_cast<uint32>(work.size()));
    if (TLWMemError() != 0 || TLWGetHandleSize(list) != work.size())
        return -1;
    if (!work.empty())
        std::memcpy(*list, work.data(), work.size());
    return 0;
}

int32 ParseCommaListFromWidget(IPanelControlData* panel, WidgetID widget, Handle list) {
    if (!list)
        return -1;
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    InterfacePtr<ITextControlData> data(view, UseDefaultIID());
    // A missing widget counts as empty text: the list is emptied and the result is 0.
    return ParseCommaListToPStrings(data ? data->GetString() : PMString(), list);
}

int32 SetWidgetTextFromPStringList(IPanelControlData* panel, WidgetID widget, Handle list) {
    if (!list)
        return -1;
    PMString joined("", PMString::kNoTranslate);
    const uint32 size = TLWGetHandleSize(list);
    const uchar* bytes = reinterpret_cast<const uchar*>(*list);
    // The walk stops at a string whose length byte would carry it past the end. For the 9 bytes 3
    // Red 4 Blue, `at` goes 0, 4, 9 and the text is "Red, Blue".
    for (uint32 at = 0; at < size && at + 1 + bytes[at] <= size; at += 1 + bytes[at]) {
        if (at > 0)
            joined.Append(", ");
        joined.Append(FromPascal(bytes + at, 0));
    }
    joined.SetTranslatable(kFalse);
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    if (InterfacePtr<ITextControlData> data{view, UseDefaultIID()})
        data->SetString(joined, kTrue, kTrue);
    return 0;
}

bool WarnIfFieldTextTooLong(const PMString& text, int32 maximum, const char* fieldNameKey) {
    // Measures bytes in the platform encoding, not characters. With a maximum of 63, 63 bytes pass
    // and 64 bring the warning.
    if (static_cast<int32>(text.GetPlatformString().size()) <= maximum)
        return false;
    PMString message("0x1B9B00kLVTRDialogFieldTextTooLongMessageKey");
    message.Translate();
    PMString field(fieldNameKey);
    field.Translate();
    PMString number("", PMString::kNoTranslate);
    number.AppendNumber(maximum);
    // The markers are filled in after translation, because only the translated message is sure to
    // hold them: ^0 takes the field's name and ^1 the limit.
    TLWReplaceAll(message, PMString("^0", PMString::kNoTranslate), field);
    TLWReplaceAll(message, PMString("^1", PMString::kNoTranslate), number);
    // The finished message is no longer a key, so it is marked to be shown as it stands.
    message.SetTranslatable(kFalse);
    CAlert::WarningAlert(message);
    return true;
}
