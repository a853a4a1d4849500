// The variable-link palette's data and display: what it lists, what it shows of the selection's link,
// which controls a user can reach, and its size.
#include "ui/palettes/LVTRVarLinkPalette.h"
#include "ui/palettes/LVTRVarLinkPaletteWidgets.h"

#include "IActiveContext.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IPageItemTypeUtils.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/FieldText.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRLinkTextHelpers.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/MergeStateSetters.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "ui/palettes/LVTRMainPalette.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "widgets/TLWColorSample.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Fills the variable-link palette's lists, shows the selection's link in them and sets the state
// and size of its controls. VarLinkPalettePopulate loads names from the current definition and
// records whether the document's own definition differs. VarLinkPaletteReadSelection classifies
// the selection, reads its link into VarLinkPaletteState, passes a read link to
// VarLinkPaletteShowLink and ends with VarLinkPaletteUpdateStates, which reads back the lock box
// and drop-downs and so must run last. Catalog() splits the work: one mode has column rows and
// three fixed sizes, the other has list boxes mirroring the drop-downs and a collapsible height.
// Resizing and constraining share the size globals below.
PMReal gVarLinkPaletteMinWidth = 362;
// Both width limits are starting values: VarLinkPaletteConstrain overwrites them with the one
// width that fits the mode and interface language, so the palette cannot be widened by dragging.
PMReal gVarLinkPaletteMaxWidth = 362;
// This limit moves at run time. VarLinkPaletteResize lowers it to the collapsed height when
// collapsing and sets it to the minimum expanded height when expanding, so code that reads it gets
// a value that depends on the last resize.
PMReal gVarLinkPaletteMinHeight = 256;
PMReal gVarLinkPaletteMaxHeight = 1045;
// Besides being tested as a flag, this is added to icon number 20727, so it has to stay 0 or 1:
// collapsed gives icon 20727, expanded gives 20728.
int16 gVarLinkPaletteExpanded = 1;
// The height an expanding palette returns to outside the catalog mode. It is overwritten when the
// palette collapses with `remember` set.
double gVarLinkPaletteSavedHeight = 120.0;
int16 gVarLinkProofShowsKeys = 0;

using namespace varlinkpalette;

namespace {
// Sizes are floating point, so a difference this small counts as equal and does not cause a size
// to be rewritten.
constexpr PMReal kTolerance = 1e-8;
// These caps bound the loops that ask for records by index, so a source that never reports its end
// cannot keep a fill running.
constexpr int32 kMaxFields = 1500;
constexpr int32 kMaxCriteria = 500;
constexpr int32 kMaxStyles = 100;
constexpr int32 kMaxRules = 1500;
constexpr int32 kMaxSequenceColumns = 1000;

void Enable(IDialogController* palette, WidgetID widget, bool on) {
    TLWEnableWidget(palette, widget, on ? 1 : 0);
}

void Show(IDialogController* palette, WidgetID widget, bool on) {
    TLWShowWidget(palette, widget, on ? 1 : 0);
}

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

// Marks the text as not translatable, so that values such as "1" are shown as they are and not
// looked up as string keys.
PMString Literal(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

// Returns null when the lookup fails, so callers must allow for having no definition. The record
// is borrowed from the definition store: nothing here frees it.
RecordDefinition* CurrentDefinition() {
    RecordDefinition* definition = nullptr;
    if (FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0) != 0)
        return nullptr;
    return definition;
}

// Accepts a null definition and an empty name, answering null for both without a lookup. The name
// is a Pascal string, so its first byte is the length; the pointer itself must not be null.
ExtractionRecord* FieldRecord(const RecordDefinition* definition, ConstStringPtr name) {
    ExtractionRecord* record = nullptr;
    if (!definition || name[0] == 0 || FindExtractionRecordByName(definition, name, &record, 0) != 0)
        return nullptr;
    return record;
}

// The picked field's name, brackets dropped.
void PickedField(IDialogController* palette, Str255 name) {
    // Index -1 stands for the selected entry. Dropping the brackets matters because ShowName may
    // have put a missing name in the list in bracketed form, and the lookups that follow need the
    // plain name.
    GetDropDownItemPStringUnbracketed(Panel(palette), kFieldPopup, -1, name, kLinkNameMaxLength);
}

// Rebuilds a drop-down from names, keeping the selected entry's text when it is still there.
template <class NameAt>
void RebuildPopup(IDialogController* palette, WidgetID popup, const char* noneKey, int32 maximum,
                  NameAt nameAt) {
    IPanelControlData* panel = Panel(palette);
    Str255 kept;
    // The selected text has to be saved before the drop-down is cleared, since the row number
    // means nothing once the entries change.
    GetDropDownItemPString(panel, popup, -1, kept, sizeof kept);
    ClearDropDown(panel, popup);
    if (noneKey)
        AddDropDownItemByKey(panel, popup, noneKey, kTLWDropDownAppend, 1);
    Str255 name;
    // `nameAt` must number its names from 0 without gaps: the first false result or empty name
    // ends the list, even if later indexes hold names. The none entry does not count towards
    // `maximum`.
    for (int32 index = 0, added = 0; added < maximum; ++index) {
        if (!nameAt(index, name) || name[0] == 0)
            break;
        AddDropDownItemPString(panel, popup, name, kTLWDropDownAppend, 0);
        ++added;
    }
    // If the kept name is gone, or nothing was selected, row 0 is chosen. With "Price" selected
    // and a new definition that has no "Price", the search gives a negative row and the selection
    // falls back to the first entry.
    if (kept[0] == 0 || SelectDropDownItemByPString(panel, popup, kept, 1) < 0)
        TLWSelectDropDownItem(palette, popup, 0, kFalse, 0);
}

// Fills a list box with a drop-down's entries, its icons from `icon` (0 for none).
template <class IconOf>
void MirrorPopupInList(IDialogController* palette, WidgetID popup, WidgetID list, WidgetID textWidget,
                       WidgetID iconWidget, IconOf icon) {
    IControlView* listView = TLWFindWidget(palette, list);
    if (!listView)
        return;
    TLXListBoxHelper helper(Panel(palette), kLVTRPluginID, list);
    // Redrawing is held back while the rows are replaced and must be switched on again after the
    // loop; a return added between the two calls would leave the list suspended.
    helper.SetListRedrawSuspended(1);
    helper.RemoveAllListItems();
    const int32 count = TLWGetListItemCount(palette, popup);
    for (int32 i = 0; i < count; ++i) {
        int32 index = i;
        const PMString text = TLWGetDropDownItemText(palette, popup, index);
        helper.AddListItem(text, textWidget, -1);
        const int32 iconID = icon(text);
        // Row i of the list is row i of the drop-down, which is why the loop index can place the
        // icon. An icon of 0 or an invalid icon widget, as the rule list passes, leaves the row
        // without one.
        if (iconID != 0 && iconWidget.IsValid())
            helper.SetListItemIcon(iconID, iconWidget, i);
    }
    helper.SetListRedrawSuspended(0);
    // The list takes over the drop-down's selection, so the two show the same choice after a
    // rebuild. A selection outside the copied rows is ignored.
    const int32 selected = TLWGetDropDownSelection(palette, popup);
    if (selected >= 0 && selected < count)
        helper.SelectListItem(selected, kFalse);
}

// Does nothing for a missing list or a negative row, so callers can pass a drop-down's selection
// directly.
void SelectListRow(IDialogController* palette, WidgetID list, int32 row) {
    if (!TLWFindWidget(palette, list) || row < 0)
        return;
    TLXListBoxHelper helper(Panel(palette), kLVTRPluginID, list);
    // The drop-down can hold a bracketed name added after the list was mirrored, so its selected
    // row may lie past the end of the list. In that case the list keeps its selection.
    if (row < helper.GetListItemCount())
        helper.SelectListItem(row, kFalse);
}

// Shows a name in a drop-down, bracketed when the list lacks it; `missing` tells which.
void ShowName(IDialogController* palette, WidgetID popup, ConstStringPtr name, int16* missing) {
    *missing = 0;
    // An empty name means the link does not use this kind of entry. That is not a missing name, so
    // row 0 is selected and the flag stays 0.
    if (name[0] == 0) {
        TLWSelectDropDownItem(palette, popup, 0, kFalse, 0);
        return;
    }
    SelectOrAddBracketedDropDownItem(Panel(palette), popup, name, 0, missing);
}

// Components run from 0 to 65535, so 65535, 0, 0 is full red. The samples get the same colour,
// whether or not they are visible at the time.
void SetSamples(IDialogController* palette, int32 red, int32 green, int32 blue) {
    for (WidgetID sample : kSamples)
        SetColorSampleWidget(Panel(palette), sample, red, green, blue, 0);
}

bool IsTextFrameItem(const UIDRef& item) {
    return FrameContentTypeOf(item) == IFrameContentType::kTextContent;
}

// If the utility interface cannot be obtained, the item counts as not being a group.
bool IsGroupItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsGroup(item);
}

// The first entry of magicKey is the key type. A null record gives 0, the same answer as a field
// whose key the user types.
int32 KeyTypeOf(const ExtractionRecord* record) {
    return record ? record->magicKey[0] : 0;
}

// Types 1, 3, 5 and 6 have labels of their own; any other value, 0 included, gets the direct key
// label.
const char* KeyTypeKey(int32 type) {
    switch (type) {
    case 1:
        return "0x1B9B00kLVTRVariableLinkOptionsKeyTypePopupLinkOnPageKey";
    case 3:
        return "0x1B9B00kLVTRVariableLinkOptionsKeyTypePopupPreviousTextKey";
    case 5:
        return "0x1B9B00kLVTRVariableLinkOptionsKeyTypePopupCurrentTextKey";
    case 6:
        return "0x1B9B00kLVTRVariableLinkOptionsKeyTypePopupPreviousKeyKey";
    default:
        return "0x1B9B00kLVTRVariableLinkOptionsKeyTypePopupDirectKey";
    }
}
} // namespace

// The catalog mode has one width for all languages; the other mode needs 461 instead of 362 when
// the interface is not English. VarLinkPaletteResize repeats these numbers, so a change here has
// to be made there too.
PMReal VarLinkPaletteWidth() {
    if (Catalog())
        return 362;
    return gEnglishInterface ? 362 : 461;
}

// Corrects a proposed size in place. The width is forced to the fixed value, while the height is
// held between the current limits: with limits of 256 and 1045, a height of 100 becomes 256 and
// 1200 becomes 1045.
void VarLinkPaletteConstrain(PMReal* width, PMReal* height) {
    const PMReal fixed = VarLinkPaletteWidth();
    gVarLinkPaletteMinWidth = fixed;
    gVarLinkPaletteMaxWidth = fixed;
    // NaN needs its own test because comparisons with it are false: without isnan, a NaN width or
    // height would pass the range checks and be kept.
    if (std::isnan(*width) || std::fabs(*width - fixed) > kTolerance)
        *width = fixed;
    if (std::isnan(*height) || *height < gVarLinkPaletteMinHeight - kTolerance)
        *height = gVarLinkPaletteMinHeight;
    else if (*height > gVarLinkPaletteMaxHeight + kTolerance)
        *height = gVarLinkPaletteMaxHeight;
}

// The size number is kept in notesFieldCount. Values other than 1, 2 or 3 read as 1, so a stored 0
// or 7 gives the smallest size in VarLinkPaletteResize.
int16 VarLinkPaletteSizePref() {
    const int16 size = gMergePrefs.notesFieldCount;
    return size >= 1 && size <= 3 ? size : 1;
}

// Counts from 1, while drop-down rows count from 0, so callers subtract 1 to select the row:
// layout 3 is row 2.
int16 VarLinkPaletteSequenceLayoutPref() {
    const int16 layout = gMergePrefs.sequenceLayout;
    return layout >= 1 && layout <= 3 ? layout : 1;
}

int16 VarLinkPaletteAuxEntryPref() {
    const int16 entry = gMergePrefs.paletteAuxEntry;
    return entry == 1 || entry == 2 ? entry : 1;
}

// An unusable count is replaced by 20, not moved to the nearest limit: 1000 is kept, but 1001 and
// 0 both give 20.
int32 VarLinkPaletteSequenceColumnsPref() {
    const int32 columns = gMergePrefs.sequenceColumns;
    return columns >= 1 && columns <= kMaxSequenceColumns ? columns : 20;
}

// The stored height is a fixed-point number with 16 fraction bits, so 19660800 / 65536 is 300. The
// result is then held between the height limits, and the lower one depends on whether the palette
// was last collapsed or expanded.
double VarLinkPaletteExpandedHeightPref() {
    const double height = gMergePrefs.paletteHeight / 65536.0;
    return std::min<double>(std::max<double>(height, gVarLinkPaletteMinHeight), gVarLinkPaletteMaxHeight);
}

// Gathers record indexes first and sorts them if asked, then rebuilds the drop-down through the
// sorted order. Without a current definition no entries are gathered and the drop-down ends up
// empty.
void VarLinkPaletteFillFieldPopup(IDialogController* palette, VarLinkPaletteState&) {
    RecordDefinition* definition = CurrentDefinition();
    struct Entry {
        int32 index;
        int32 position;
    };
    std::vector<Entry> entries;
    for (int32 index = 0; definition && index < kMaxFields; ++index) {
        ExtractionRecord* record = nullptr;
        if (GetExtractionRecordByIndex(definition, index, &record, 0) != 0 || !record)
            break;
        const int16 position = GetFieldIndexByName(definition, record->field);
        // The position is looked up by the record's `field`, not by the `name` shown in the list.
        // A field that is not found gets the largest 32-bit position and so sorts after those that
        // are.
        entries.push_back({index, position >= 0 ? position : 0x7FFFFFFF});
    }
    // The sort is stable, so fields with equal positions, including those not found, keep the
    // definition's order. Records 0, 1 and 2 at positions 4, not found and 2 come out as 2, 0, 1.
    if (gMergePrefs.orderFieldsByPosition)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.position < b.position; });
    // No none entry is passed, so row 0 is the first field and a row number equals the index into
    // `entries`. An empty name would end the list early.
    RebuildPopup(palette, kFieldPopup, nullptr, kMaxFields, [&](int32 n, Str255 name) {
        if (n >= static_cast<int32>(entries.size()))
            return false;
        ExtractionRecord* record = nullptr;
        GetExtractionRecordByIndex(definition, entries[n].index, &record, 0);
        TLWCopyPStringMax(name, record ? record->name : reinterpret_cast<ConstStringPtr>("\0"), 256);
        return true;
    });
}

// Sets the title and definitionMissing, then reloads the lists from the current definition.
// VarLinkPaletteUpdateStates depends on that flag, so this has to run before a refresh for the
// flag to be up to date.
void VarLinkPalettePopulate(IDialogController* palette, VarLinkPaletteState& state, bool firstTime) {
    ConstStringPtr current = GetCurrentDefinitionName();
    ConstStringPtr documentName = gDocumentDDFLink.definitionName;
    PMString title;
    // A document tied to another definition shows that definition's name with a suffix and marks
    // it missing, which later disables the assign button and the controls that follow `usable`.
    // The lists below are still filled from the current definition.
    if (documentName[0] != 0 && TLWComparePStrings(documentName, current) != 0) {
        TLWPlatformPStringToPMString(title, documentName, 0);
        title.Append(Translated("0x1B9B00kLVTRVarLinkMissingDDFFieldTitleText"));
        state.definitionMissing = 1;
    } else {
        TLWPlatformPStringToPMString(title, current, 0);
        state.definitionMissing = 0;
    }
    title.SetTranslatable(kFalse);
    TLWSetWidgetText(palette, kDefinitionTitle, title);

    RecordDefinition* definition = nullptr;
    const OSErr found = FindDefinitionByName(current, &definition, 0);
    // Without a definition the function stops here, before the drop-downs are touched, so they
    // keep their earlier entries. LastStatus is changed only by a real error code.
    if (found != 0 || !definition) {
        if (found != 0)
            LastStatus = found;
        return;
    }
    VarLinkPaletteFillFieldPopup(palette, state);
    if (Catalog())
        RebuildPopup(palette, kCriteriaPopup, "0x1B9E00kLVTRBracketedPopupEntryNone", kMaxCriteria,
                     [&](int32 n, Str255 name) {
                         SearchCriteria* record = nullptr;
                         if (GetSearchCriteriaByIndex(definition, n, &record, 0) != 0 || !record)
                             return false;
                         TLWCopyPStringMax(name, record->name, 256);
                         return true;
                     });
    RebuildPopup(palette, kStylePopup, "0x1B9E00kLVTRBracketedPopupEntryNone", kMaxStyles,
                 [&](int32 n, Str255 name) {
                     StyleRecord* record = nullptr;
                     if (GetStyleRecordByIndex(definition, n, &record, 0) != 0 || !record)
                         return false;
                     TLWCopyPStringMax(name, record->name, 256);
                     return true;
                 });
    // Only rules of kind 1 are listed; the rules module answers by index until it runs out.
    std::vector<std::vector<uint8>> rules;
    Str255 ruleName{};
    int16 ruleType = 0;
    // This first call only finds out whether the rules module is there. The loop then starts again
    // at index 0, so the first rule is not lost.
    if (RulesGetRuleEntry(current, ruleName, &ruleType, 0) != kRulesModuleAbsent) {
        for (int32 index = 0; index < kMaxRules; ++index) {
            ruleName[0] = 0;
            if (RulesGetRuleEntry(current, ruleName, &ruleType, index) != 0 || ruleName[0] == 0)
                break;
            // Rules of other kinds are filtered out into a separate vector because RebuildPopup
            // needs an unbroken index. Each entry holds the length byte and the characters: the
            // name "Sum" takes 4 bytes, the first being 3.
            if (ruleType == 1)
                rules.emplace_back(ruleName, ruleName + ruleName[0] + 1);
        }
    }
    RebuildPopup(palette, kRulePopup, "0x1B9E00kLVTRBracketedPopupEntryNone", kMaxRules,
                 [&](int32 n, Str255 name) {
                     if (n >= static_cast<int32>(rules.size()))
                         return false;
                     std::copy(rules[n].begin(), rules[n].end(), name);
                     return true;
                 });
    if (!Catalog()) {
        // The lists copy the drop-downs, so this must follow both rebuilds. A field's icon is
        // found by looking its text up in the definition again; text that matches no field gets no
        // icon.
        MirrorPopupInList(
            palette, kFieldPopup, kFieldList, kFieldListText, kFieldListIcon, [&](const PMString& text) {
                Str255 name;
                TLWPMStringToPlatformPString(text, name, kLinkNameMaxLength);
                const ExtractionRecord* record = FieldRecord(definition, name);
                return record ? GetLinkTypeIconID(record->type, record->dataFormatOn ? kTrue : kFalse) : 0;
            });
        MirrorPopupInList(palette, kRulePopup, kRuleList, kRuleListText, WidgetID(),
                          [](const PMString&) { return 0; });
    }
    // These entries depend on preferences and not on the definition, so later calls leave them,
    // and what the user picked in them, alone.
    if (firstTime) {
        if (Catalog()) {
            IPanelControlData* panel = Panel(palette);
            const int32 columns = VarLinkPaletteSequenceColumnsPref();
            for (WidgetID popup : {kFirstColumnPopup, kLastColumnPopup}) {
                ClearDropDown(panel, popup);
                AddDropDownItemByKey(panel, popup, "0x1B9E00kLVTRPopupEntryFirstColumn", kTLWDropDownAppend,
                                     1);
                // Numbered entries start at 2 because the first column has its own wording. With
                // 20 columns the list has 21 entries: first at row 0, columns 2 to 20 at rows 1 to
                // 19, last at row 20.
                for (int32 column = 2; column <= columns; ++column) {
                    PMString entry = Translated("0x1B9E00kLVTRPopupEntryColumn");
                    entry.Append(" ");
                    entry.AppendNumber(column);
                    entry.SetTranslatable(kFalse);
                    AddDropDownItem(panel, popup, entry, kTLWDropDownAppend);
                }
                AddDropDownItemByKey(panel, popup, "0x1B9E00kLVTRPopupEntryLastColumn", kTLWDropDownAppend,
                                     1);
                TLWSelectDropDownItem(palette, popup, 0, kFalse, 0);
            }
            TLWSelectDropDownItem(palette, kLayoutPopup, VarLinkPaletteSequenceLayoutPref() - 1, kFalse, 0);
            TLWSelectDropDownItem(palette, kAuxEntryPopup, VarLinkPaletteAuxEntryPref() - 1, kFalse, 0);
            LayoutPaletteButtonRow();
        }
        TLWSetWidgetIcon(palette, kExpandButton, 20727 + gVarLinkPaletteExpanded);
    }
}

void VarLinkPaletteReadSelection(IDialogController* palette, VarLinkPaletteState& state,
                                 IActiveContext* context) {
    // The old kind is saved before it is reset, so that a caller can tell whether the kind of
    // selection changed.
    state.previousKind = state.kind;
    state.kind = kVarLinkPaletteNothing;
    const int16 kind = GetSelectionKind(context);
    state.items = UIDList();
    state.itemsHoldGroup = false;
    if (kind == kSelectionKindText || kind == kSelectionKindCells) {
        state.kind = kind == kSelectionKindText ? kVarLinkPaletteText : kVarLinkPaletteCells;
        // Text and cells may use the sequence mode, so the saved choice is restored. Selected
        // items force it to 0 without touching the saved value, which comes back with the next
        // text selection.
        state.sequenceMode = state.savedSequenceMode;
        Enable(palette, kModeButton, true);
    } else if (kind == kSelectionKindItems) {
        UIDList items;
        GetSelectedFrames(context, &items, 0, 0);
        // The first item alone decides whether the selection counts as a text frame or another
        // item, even when several kinds are selected together.
        if (items.Length() > 0)
            state.kind =
                IsTextFrameItem(items.GetRef(0)) ? kVarLinkPaletteTextFrame : kVarLinkPaletteOtherItem;
        state.sequenceMode = 0;
        Enable(palette, kModeButton, false);
    }
    // Clearing the link, its status and its range first keeps the previous selection's link from
    // showing through when the switch below reads none. The auxiliary keys use the shared handle
    // gWorkHandles[0], so the state does not own them.
    state.link = dbLinkRec{};
    state.link.status = -1;
    state.link.auxKeys = gWorkHandles[0];
    state.linkStart = state.linkLength = -1;
    switch (state.kind) {
    case kVarLinkPaletteText:
        GetTextSelectionRange(context, &state.textStart, &state.textLength, nullptr, 0);
        GetSelectedTextLink(context, state.textStart, state.textLength, 0, &state.link, &state.linkStart,
                            &state.linkLength, 0);
        break;
    case kVarLinkPaletteCells:
        GetSelectedCells(context, &state.cells, 0);
        GetSelectedCellLink(context, state.cells, 0, &state.link, &state.linkStart, &state.linkLength, 0);
        break;
    case kVarLinkPaletteTextFrame:
    case kVarLinkPaletteOtherItem:
        GetSelectedFrames(context, &state.items, 1, 0);
        // This second query can come back empty although the first found items. The kind then
        // drops to nothing, so the refresh does not offer actions for an empty list.
        if (state.items.Length() == 0) {
            state.kind = kVarLinkPaletteNothing;
            break;
        }
        // One group among the items is enough to set the flag, which makes UpdateAssignButton
        // refuse the whole selection.
        for (int32 i = 0; i < state.items.Length(); ++i)
            state.itemsHoldGroup = state.itemsHoldGroup || IsGroupItem(state.items.GetRef(i));
        GetSelectedFrameLink(context, state.items, 0, &state.link, 0);
        break;
    default:
        break;
    }
    // Without a link, only the key field is reset, and only outside the catalog mode. The other
    // controls keep their contents, so choices made for one selection carry over to the next.
    if (state.LinkRead())
        VarLinkPaletteShowLink(palette, state);
    else if (!Catalog())
        TLWSetWidgetText(palette, kKeyField, Literal("1"));
    // Runs after the link is shown because it reads the lock box and the picked field from the
    // controls themselves.
    VarLinkPaletteUpdateStates(palette, state);
}

void VarLinkPaletteShowLink(IDialogController* palette, VarLinkPaletteState& state) {
    if (!state.LinkRead()) {
        if (!Catalog())
            TLWSetWidgetText(palette, kKeyField, Literal("1"));
        return;
    }
    const dbLinkRec& link = state.link;
    PMString key;
    TLWPlatformPStringToPMString(key, link.key, 0);
    TLWSetWidgetText(palette, kKeyField, key);
    // The four `missing` flags follow the order field, rule, criteria, style. The drop-down must
    // be set before its list, since the list row is taken from the drop-down's new selection.
    ShowName(palette, kFieldPopup, link.extractionRecord, &state.missing[0]);
    if (!Catalog())
        SelectListRow(palette, kFieldList, TLWGetDropDownSelection(palette, kFieldPopup));
    ShowName(palette, kRulePopup, link.ruleName, &state.missing[1]);
    if (!Catalog())
        SelectListRow(palette, kRuleList, TLWGetDropDownSelection(palette, kRulePopup));
    ShowName(palette, kCriteriaPopup, link.searchCriteria, &state.missing[2]);
    ShowName(palette, kStylePopup, link.styleRecord, &state.missing[3]);
    // The boxes use 2 for checked and 1 for unchecked; VarLinkPaletteUpdateStates tests the lock
    // box for 2.
    TLWSetTriState(palette, kLockBox, link.locked ? 2 : 1);
    TLWSetTriState(palette, kAssociateBox, link.associateMe ? 2 : 1);
    const ConstStringPtr matches[3] = {link.match1, link.match2, link.match3};
    const WidgetID matchFields[3] = {kMatch1, kMatch2, kMatch3};
    for (int i = 0; i < 3; ++i) {
        PMString text;
        TLWPlatformPStringToPMString(text, matches[i], 0);
        TLWSetWidgetText(palette, matchFields[i], text);
    }
    if (link.auxKeys)
        SetWidgetTextFromPStringList(Panel(palette), kAuxKeys, link.auxKeys);

    RecordDefinition* definition = CurrentDefinition();
    const ExtractionRecord* named = FieldRecord(definition, link.extractionRecord);
    // The link counts as locked for its colour if either the link or the field it names is locked.
    // The field is looked up by the link's own name, and an unknown field adds no lock.
    const bool locked = link.locked || (named && named->locked);
    if (locked)
        SetSamples(palette, 65535, 0, 0);
    else if (Catalog())
        SetSamples(palette, 577, 43860, 60159);
    else
        SetSamples(palette, 0, 32768, 4528);
    // A field's own colour replaces the one chosen above, but not for a link that is itself
    // locked. A lock on the field alone does not stop it, so the red set for that case can be
    // replaced here.
    if (gMergePrefs.colourTagBarsByExtractionRecord && !state.definitionMissing && !link.locked) {
        Str255 picked;
        PickedField(palette, picked);
        const ExtractionRecord* record = FieldRecord(definition, picked);
        // The casts bring the components into 0 to 65535: a component held as -1 becomes 65535.
        if (record && record->useColorAttr)
            SetSamples(palette, static_cast<uint16>(record->colorAttr[0]),
                       static_cast<uint16>(record->colorAttr[1]), static_cast<uint16>(record->colorAttr[2]));
    }
}

namespace {
// The assign button: whether the selection can take a link, and whether it assigns, replaces, inserts
// or tags.
void UpdateAssignButton(IDialogController* palette, const VarLinkPaletteState& state, bool catalog,
                        bool replaces) {
    const int32 kind = state.kind;
    bool assign = false;
    switch (kind) {
    case kVarLinkPaletteText:
        // In the catalog mode text needs either a link to replace or at least one selected
        // character. In the other mode a bare insertion point will do, since a placeholder can be
        // inserted there.
        assign = catalog ? replaces || state.textLength > 0 : true;
        break;
    case kVarLinkPaletteCells:
        assign = true;
        break;
    case kVarLinkPaletteTextFrame:
    case kVarLinkPaletteOtherItem:
        assign = !state.itemsHoldGroup;
        break;
    default:
        break;
    }
    Enable(palette, kAssignButton, assign && !state.definitionMissing);
    // The tests run in order of priority, with replacing first. Outside the catalog mode, text
    // without a link gives the insert title at length 0 and this default title at length 5. The
    // title is set even when the button is disabled.
    const char* title = "0x1B9B00kLVTRVarLinkAssignButtonTitleText";
    if (replaces)
        title = "0x1B9B00kLVTRVarLinkReplaceButtonTitleText";
    else if (kind == kVarLinkPaletteOtherItem)
        title = "0x1B9B00kLVTRVarLinkTagPicButtonTitleText";
    else if (!catalog && kind == kVarLinkPaletteText && state.textLength <= 0)
        title = "0x1B9B00kLVTRVarLinkInsertButtonTitleText";
    else if (!catalog && kind == kVarLinkPaletteTextFrame)
        title = "0x1B9B00kLVTRVarLinkTagBoxButtonTitleTextKey";
    TLWSetWidgetTitle(palette, kAssignButton, PMString(title), kTrue);
}

// The catalog mode's match, auxiliary key and column rows.
void UpdateCatalogMatchRows(IDialogController* palette, bool usable) {
    Enable(palette, kCatalogLabel12, usable);
    Enable(palette, kAuxEntryPopup, usable);
    Enable(palette, kMatch1, usable);
    // Adding 1 turns the row into the numbering of VarLinkPaletteAuxEntryPref. Row 1 becomes 2 and
    // shows the auxiliary keys; any other row shows the first match field, so the two never appear
    // together.
    const int32 auxEntry = TLWGetDropDownSelection(palette, kAuxEntryPopup) + 1;
    Show(palette, kMatch1, auxEntry != 2);
    Show(palette, kPasteMatch1, auxEntry != 2);
    Show(palette, kAuxKeys, auxEntry == 2);
    Show(palette, kPasteAuxKeys, auxEntry == 2);
    for (WidgetID widget : {kMatch2, kMatch3, kMatch2Label, kMatch3Label})
        Enable(palette, widget, usable);
    // The first column can be chosen only with the first layout, row 0. Whether these widgets are
    // visible is settled separately by the sequence rows of kWidgetRows.
    const bool firstColumnOn = usable && TLWGetDropDownSelection(palette, kLayoutPopup) == 0;
    Enable(palette, kFirstColumnLabel, firstColumnOn);
    Enable(palette, kFirstColumnPopup, firstColumnOn);
    for (WidgetID widget :
         {kLastColumnLabel, kLastColumnPopup, kLayoutLabel, kLayoutPopup, kTablePrefsButton})
        Enable(palette, widget, usable);
}

// The mode button's icon: the sequence mode, or what the selection is and whether its link is read and
// locked.
int32 ModeIcon(const VarLinkPaletteState& state, bool read) {
    const int32 kind = state.kind;
    // Stays in force for text without a read link when the sequence mode is off. With a read link,
    // text gives 20005, or 20006 if the link is locked; the sequence mode takes precedence over
    // both.
    int32 icon = 20004;
    if (kind == kVarLinkPaletteNothing)
        icon = state.sequenceMode ? 20007 : 20004;
    else if (kind == kVarLinkPaletteText || kind == kVarLinkPaletteCells) {
        if (state.sequenceMode)
            icon = 20007;
        else if (read && state.textLength >= 0)
            icon = state.link.locked ? 20006 : 20005;
    } else if (kind == kVarLinkPaletteOtherItem)
        icon = read ? (state.link.locked ? 20010 : 20009) : 20008;
    else if (kind == kVarLinkPaletteTextFrame)
        icon = 20008;
    return icon;
}

// In the catalog mode the key label names the picked field's key type; a field with a typed key takes
// no key of the user's.
void ShowKeyTypeOfPickedField(IDialogController* palette) {
    Str255 picked;
    PickedField(palette, picked);
    const ExtractionRecord* record = FieldRecord(CurrentDefinition(), picked);
    if (record) {
        PMString label = Translated(KeyTypeKey(KeyTypeOf(record)));
        label.Append(":");
        label.SetTranslatable(kFalse);
        TLWSetWidgetText(palette, kKeyLabel, label);
        // The field is only ever disabled further here: if the table has already turned it off, a
        // direct key type must not turn it on again.
        if (TLWIsWidgetEnabled(palette, kKeyField))
            Enable(palette, kKeyField, KeyTypeOf(record) == 0);
        // The placeholder is written only into an empty field, so a key already shown is kept.
        if (KeyTypeOf(record) != 0 && TLWGetWidgetText(palette, kKeyField).empty())
            TLWSetWidgetText(palette, kKeyField, Literal("<TBD>"));
    }
}
// What the palette's controls follow, worked out once a refresh.
struct PaletteConditions {
    // Something is selected and the current definition is there.
    bool usable;
    // Depends on a front document and not on the selection, so these controls stay available with
    // nothing selected.
    bool document;
    // The key field takes typing: always in the catalog mode, else unless the preferences turn it off.
    bool keyOn;
    // The field, rule and style drop-downs: with a selection in the catalog mode, with a document in
    // the other.
    bool fieldsOn;
    // Previous and next walk the placeholders of a text selection.
    bool usableText;
    // The selection's link was read, so it can be removed.
    bool usableRead;
    // The value samples: for a read link, and in the catalog mode's sequence.
    bool samples;
    // Follows the preference alone, whatever the selection or document.
    bool dialogButtons;
    // Starting a merge is offered only while none is running.
    bool mergeIdle;
    // One link, not a sequence over the range.
    bool single;
    // The exact opposite of `single`, stored separately because a table row points to one member
    // and cannot negate it.
    bool sequence;
};

// Enabling and showing are independent, so a widget that needs both has two rows, as the key field
// does.
enum class RowEffect : uint8 { kEnable, kShow };
// The operating modes a row holds in; in the other mode the palette leaves the widget as it is.
enum class RowMode : uint8 { kBoth, kCatalog, kVdp };

// Ties one widget to one condition. A control that depends on more than one condition needs either
// a new member in PaletteConditions or code in the update functions that run after the table.
struct WidgetRow {
    WidgetID widget;
    RowEffect effect;
    RowMode mode;
    // A pointer to a member, not a value: it is applied to the conditions of the current refresh,
    // which lets the table itself stay constant.
    bool PaletteConditions::*condition;
};

constexpr RowEffect kEnabled = RowEffect::kEnable;
constexpr RowEffect kShown = RowEffect::kShow;
constexpr RowMode kBoth = RowMode::kBoth;
constexpr RowMode kCatalogOnly = RowMode::kCatalog;
constexpr RowMode kVdpOnly = RowMode::kVdp;
using C = PaletteConditions;

// The widgets whose state is one condition.
const WidgetRow kWidgetRows[] = {
    {kKeyLabel, kEnabled, kBoth, &C::keyOn},
    {kKeyField, kEnabled, kBoth, &C::keyOn},
    {kPasteKey, kEnabled, kBoth, &C::usable},
    {kFieldLabel, kEnabled, kBoth, &C::fieldsOn},
    {kFieldPopup, kEnabled, kBoth, &C::fieldsOn},
    {kRuleLabel, kEnabled, kBoth, &C::fieldsOn},
    {kRulePopup, kEnabled, kBoth, &C::fieldsOn},
    {kStylePopup, kEnabled, kBoth, &C::fieldsOn},
    {kFieldList, kEnabled, kVdpOnly, &C::document},
    {kRuleList, kEnabled, kVdpOnly, &C::document},
    {kVdpControl90, kEnabled, kVdpOnly, &C::document},
    {kVdpControl91, kEnabled, kVdpOnly, &C::document},
    {kVdpControl2C, kEnabled, kVdpOnly, &C::document},
    {kCriteriaLabel, kEnabled, kBoth, &C::usable},
    {kCriteriaPopup, kEnabled, kBoth, &C::usable},
    {kCatalogLabel07, kEnabled, kCatalogOnly, &C::usable},
    {kPasteMatch1, kEnabled, kCatalogOnly, &C::usable},
    {kPasteMatch2, kEnabled, kCatalogOnly, &C::usable},
    {kPasteMatch3, kEnabled, kCatalogOnly, &C::usable},
    {kPasteAuxKeys, kEnabled, kCatalogOnly, &C::usable},
    {kLockBox, kEnabled, kBoth, &C::usable},
    {kAssociateBox, kEnabled, kBoth, &C::usable},
    {kMergeIntoButton, kEnabled, kBoth, &C::usable},
    {kPreviousButton, kEnabled, kBoth, &C::usableText},
    {kNextButton, kEnabled, kBoth, &C::usableText},
    {kRemoveButton, kEnabled, kBoth, &C::usableRead},
    {kSamples[0], kShown, kBoth, &C::samples},
    {kSamples[1], kShown, kBoth, &C::samples},
    {kDialogButtons[0], kEnabled, kBoth, &C::dialogButtons},
    {kDialogButtons[1], kEnabled, kBoth, &C::dialogButtons},
    {kDialogButtons[2], kEnabled, kBoth, &C::dialogButtons},
    {kDialogButtons[3], kEnabled, kBoth, &C::dialogButtons},
    // The catalog mode shows the key for one link, the sequence table's columns for a sequence.
    {kKeyLabel, kShown, kCatalogOnly, &C::single},
    {kKeyField, kShown, kCatalogOnly, &C::single},
    {kPasteKey, kShown, kCatalogOnly, &C::single},
    {kFirstColumnLabel, kShown, kCatalogOnly, &C::sequence},
    {kFirstColumnPopup, kShown, kCatalogOnly, &C::sequence},
    {kLastColumnLabel, kShown, kCatalogOnly, &C::sequence},
    {kLastColumnPopup, kShown, kCatalogOnly, &C::sequence},
    {kLayoutLabel, kShown, kCatalogOnly, &C::sequence},
    {kLayoutPopup, kShown, kCatalogOnly, &C::sequence},
    {kTablePrefsButton, kShown, kCatalogOnly, &C::sequence},
    {kStartMergeButton, kEnabled, kBoth, &C::mergeIdle},
};

void ApplyWidgetRows(IDialogController* palette, const PaletteConditions& conditions, bool catalog) {
    // Only the other mode's rows are skipped; rows for both modes match neither value and are
    // always applied.
    const RowMode skipped = catalog ? RowMode::kVdp : RowMode::kCatalog;
    for (const WidgetRow& row : kWidgetRows) {
        if (row.mode == skipped)
            continue;
        const bool on = conditions.*row.condition;
        if (row.effect == RowEffect::kEnable)
            Enable(palette, row.widget, on);
        else
            Show(palette, row.widget, on);
    }
}
} // namespace

// Works out the conditions once, applies the table, then handles the controls that need more than
// one condition. It changes widgets but not `state`, so it can be repeated after a control
// changes.
void VarLinkPaletteUpdateStates(IDialogController* palette, VarLinkPaletteState& state) {
    const bool catalog = Catalog();
    const int32 kind = state.kind;
    const bool read = state.LinkRead();
    PaletteConditions conditions{};
    conditions.usable = kind != kVarLinkPaletteNothing && !state.definitionMissing;
    conditions.document = GetFrontDocument() != nullptr;
    conditions.keyOn = conditions.document && (catalog || !gMergePrefs.keyFieldDisabled);
    conditions.fieldsOn = catalog ? conditions.usable : conditions.document;
    conditions.usableText = conditions.usable && kind == kVarLinkPaletteText;
    conditions.usableRead = conditions.usable && read;
    conditions.single = state.sequenceMode == 0;
    conditions.sequence = !conditions.single;
    // In the catalog mode's sequence the samples show even without a read link; otherwise they
    // need one.
    conditions.samples = conditions.usableRead || (catalog && conditions.sequence);
    conditions.dialogButtons = gMergePrefs.paletteDialogButtonsEnabled != 0;
    conditions.mergeIdle = IsMergeIdle() != 0;
    ApplyWidgetRows(palette, conditions, catalog);

    // The picture follows the box as it stands, not the link, so a box just changed by the user
    // shows at once. Checked gives 20109 or 20110, unchecked 20111 or 20112, the second of each
    // pair when the controls are unusable.
    const bool lockSelected = TLWGetTriState(palette, kLockBox) == 2;
    const bool usable = conditions.usable;
    TLWSetWidgetIcon(palette, kLockPicture,
                     lockSelected ? (usable ? 20109 : 20110) : (usable ? 20111 : 20112));
    // In the sequence mode the button never offers to replace, even if a link was read, while the
    // remove button still works on that link.
    UpdateAssignButton(palette, state, catalog, read && conditions.single);
    if (catalog)
        UpdateCatalogMatchRows(palette, usable);
    TLWSetWidgetIcon(palette, kModeButton, ModeIcon(state, read));
    // After the table: the key type may disable the key field the table enabled.
    if (catalog && !state.definitionMissing)
        ShowKeyTypeOfPickedField(palette);
}

// The catalog mode sets one of three fixed sizes and ignores `remember`. The other mode switches
// between the saved height and the collapsed one, according to gVarLinkPaletteExpanded, which the
// caller must set first.
void VarLinkPaletteResize(IDialogController* palette, bool remember) {
    InterfacePtr<IControlView> panel(palette, UseDefaultIID());
    if (!panel)
        return;
    PMRect frame = panel->GetFrame();
    if (Catalog()) {
        const int16 size = VarLinkPaletteSizePref();
        frame.right = frame.left + 362;
        // Sizes 1, 2 and 3 are 294, 342 and 414 high, and the picture for the chosen size is the
        // one left visible.
        frame.bottom = frame.top + (size == 1 ? 294 : size == 2 ? 342 : 414);
        for (int i = 0; i < 3; ++i)
            Show(palette, kSizePictures[i], size == i + 1);
        panel->SetFrame(frame);
        return;
    }
    if (gVarLinkPaletteExpanded) {
        frame.bottom = frame.top + gVarLinkPaletteSavedHeight;
    } else {
        // The height must be saved before the frame is shortened. A caller whose palette is
        // already collapsed has to pass false, or the collapsed height would replace the one to
        // return to.
        if (remember)
            gVarLinkPaletteSavedHeight = frame.Height();
        frame.bottom = frame.top + gPaletteCollapsedHeight;
        // Lowered so that VarLinkPaletteConstrain accepts the collapsed height instead of raising
        // it to the expanded minimum.
        gVarLinkPaletteMinHeight = gPaletteCollapsedHeight;
        TLWShowPanel(kLVTRMainPaletteWidgetID, 0);
    }
    // The lists are unbound while the panel changes size so that they do not stretch or shrink
    // with it. Their bindings are put back once the new frames are set.
    for (WidgetID list : {kFieldList, kRuleList})
        TLWSetWidgetFrameBinding(palette, list, kBindNone);
    frame.right = frame.left + (gEnglishInterface ? 362 : 461);
    panel->SetFrame(frame);
    for (WidgetID list : {kFieldList, kRuleList}) {
        if (gVarLinkPaletteExpanded) {
            PMRect listFrame;
            TLWGetWidgetFrame(palette, list, listFrame);
            // List frames are measured from the panel's top, so the panel's height is the bottom
            // edge. When collapsing, this step is skipped and the lists keep their frames.
            listFrame.bottom = frame.Height();
            TLWSetWidgetFrame(palette, list, listFrame);
        }
        TLWSetWidgetFrameBinding(palette, list, 11);
    }
    if (gVarLinkPaletteExpanded) {
        // Expanding raises the limit again, so that dragging cannot shrink the open palette to its
        // collapsed height.
        gVarLinkPaletteMinHeight = gPaletteMinExpandedHeight;
        TLWShowPanel(kLVTRMainPaletteWidgetID, 1);
    }
    TLWSetWidgetIcon(palette, kExpandButton, 20727 + gVarLinkPaletteExpanded);
}
