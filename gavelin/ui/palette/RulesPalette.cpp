// The rules palette's routines over its widgets: what it shows of the current rule set, the record
// definition, its target and the target's tag, and its size.
#include "ui/palette/RulesPalette.h"

#include "IActiveContext.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IDocument.h"
#include "IDropDownListController.h"
#include "IPageList.h"
#include "IPaletteUtils.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UtilsBoss.h"
#include "engine/GavelinLifecycle.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/RuleModel.h"
#include "engine/RuleStore.h"
#include "engine/RulesPrefs.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "tags/RuleFrameSelection.h"
#include "ui/common/RulesDialogIDs.h"
#include "widgets/TLWColorSample.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

// Moves data between the palette's widgets and the RulesPaletteState that the caller passes in.
// RefreshRulesPalette fills the pop-ups, the list and the status line; ShowTargetTag or
// ShowRequestedTag then puts the cached tag into the controls, UpdatePaletteButtons derives titles
// and enabling from both, and BuildTagFromControls reads the controls back into a tag. Entry 0 of
// either pop-up is the none entry, so an index of 0 or less means no choice. The expansion flag
// and the heights are globals shared by the size routines, not part of the state.
uint16 gRulesPaletteStatus = 0;
uint8 gRulesPaletteExpanded = 1;
double gRulesPaletteHeight = kRulesPaletteMinExpandedHeight;

namespace {
constexpr double kTolerance = 1e-8;
// These two limits bound the loop in RebuildPopup. Skipped entries count towards them as well, so
// link rules use up part of the 1500.
constexpr int32 kMaxRules = 1500;
constexpr int32 kMaxSearchCriteria = 500;
constexpr int32 kMaxKeyText = 64;
constexpr int16 kBindAll = kBindLeft | kBindTop | kBindRight | kBindBottom;
constexpr const char* kNoneEntryKey = "0xE6300kLVTRRulesPanelPopupItemNoneKey";
constexpr const char* kPaletteMenuKey = "0xE6300kLVTRRulesPaletteWindowMenuEntryKey";

// The minimum height follows the expansion; the palette's own view reads it when a user resizes.
double gRulesPaletteMinHeight = kRulesPaletteMinExpandedHeight;

InterfacePtr<IPanelControlData> PanelOf(IDialogController* palette) {
    return InterfacePtr<IPanelControlData>(palette, UseDefaultIID());
}

double PaletteWidth() {
    return gEnglishInterface ? kRulesPaletteWidth : kRulesPaletteForeignWidth;
}

PMString Literal(ConstStringPtr text) {
    PMString result;
    TLWPlatformPStringToPMString(result, text, 0);
    return result;
}

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

// Byte 0 holds the length, so memcmp runs on equal lengths alone, and two empty strings match
// without comparing a byte. Case counts.
bool SamePString(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

IDocument* ContextDocument() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    return context ? context->GetContextDocument() : nullptr;
}

// What a source of pop-up names answers for entry n.
enum class NextName { kEnd, kAdd, kSkip };

// Rebuilds a drop-down: the none entry, then the names `next` gives until the end or an empty name;
// the entry chosen before is chosen again when it is still there, else the first.
template <typename Next>
void RebuildPopup(IDialogController* palette, WidgetID widget, int32 maximum, Next next) {
    InterfacePtr<IPanelControlData> panel = PanelOf(palette);
    Str255 chosen;
    // The choice is kept as text and read before the list is cleared, because the same name may
    // come back at another index.
    GetDropDownItemPString(panel.get(), widget, -1, chosen, sizeof chosen);
    ClearDropDown(panel.get(), widget);
    AddDropDownItemByKey(panel.get(), widget, kNoneEntryKey, kTLWDropDownAppend, 1);
    for (int32 n = 0; n < maximum; ++n) {
        // The name starts empty on each pass, so a source that answers without writing a name ends
        // the loop.
        Str255 name = {0};
        const NextName answer = next(n, name);
        if (answer == NextName::kEnd || name[0] == 0)
            break;
        if (answer == NextName::kAdd)
            AddDropDownItemPString(panel.get(), widget, name, kTLWDropDownAppend, 0);
    }
    // Clearing also dropped any bracketed placeholder. If that was the chosen entry, its text is
    // not found and the none entry at 0 is selected; the state's placeholder flag is not touched
    // here.
    if (SelectDropDownPStringExact(panel.get(), widget, chosen) < 0)
        TLWSelectDropDownItem(palette, widget, 0, kFalse, 0);
}

void ShowStatusLine(IDialogController* palette, RulesPaletteState& state) {
    Str255 current = {0};
    Str255 documentDefinition = {0};
    GetCurrentRecordDefinitionNames(current, documentDefinition);
    PMString line;
    // The definition counts as missing when the document names one and it differs from the current
    // one. An empty document name shows the current definition instead.
    if (documentDefinition[0] != 0 && !SamePString(documentDefinition, current)) {
        state.definitionMissing = 1;
        line = Literal(documentDefinition);
        line.Append(Translated("0xE6300kLVTRRulesPanelDDFMissingKey"));
    } else {
        state.definitionMissing = 0;
        line = Literal(current);
    }
    // The line is built from a definition's name and text that is already translated, so it must
    // not be looked up as a string key again.
    line.SetTranslatable(kFalse);
    TLWSetWidgetText(palette, kRulesPaletteStatusWidgetID, line);
}

// A failed lookup, an empty name or a name not listed here leaves the icon as it was.
void ShowProductLogo(IDialogController* palette) {
    PMString product;
    if (GetMainProductName(&product) != 0 || product.empty())
        return;
    const std::string name = product.GetUTF8String();
    if (name == "Lumivare")
        TLWSetWidgetIcon(palette, kRulesPaletteLogoWidgetID, 20725);
    else if (name == "Quintaro")
        TLWSetWidgetIcon(palette, kRulesPaletteLogoWidgetID, 20724);
}

// The page's name as the document's page list gives it, in parentheses; the page becomes current.
PMString FormatTagPageSuffix(IDocument* document, RulesPaletteState& state) {
    // Refreshes the page in the state as a side effect, so the page named in a button's title and
    // the page in the state agree.
    GetActiveLayoutPageId(nullptr, &state.currentPage);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // Without a page list, as with a null document, the index is -1.
    const int32 index = pages ? pages->GetPageIndex(UID(static_cast<uint32>(state.currentPage))) : -1;
    PMString name;
    TLWGetPageName(name, document, index);
    PMString suffix(" (", PMString::kNoTranslate);
    suffix.Append(name);
    suffix.Append(")");
    return suffix;
}

void SelectListRows(IDialogController* palette, ConstStringPtr name) {
    TLXListBoxHelper list(palette, kGavelinPluginID, kRulesPaletteRuleListWidgetID);
    // Earlier rows are deselected first, so that the selection holds rows of this name and no
    // leftovers.
    list.DeselectAllListItems(kFalse);
    list.SelectListItemsByText(kRulesPaletteRuleNameCellWidgetID, Literal(name), kFalse);
}

void SelectCriteria(IDialogController* palette, RulesPaletteState& state, ConstStringPtr name) {
    InterfacePtr<IPanelControlData> panel = PanelOf(palette);
    // A tag without search criteria was made with the none entry.
    if (name[0] == 0) {
        // SelectOrBracketDropDownItem returns on an empty text before it removes anything, so the
        // old placeholder and its flag have to be cleared here.
        RemoveBracketedDropDownItems(panel.get(), kRulesPaletteCriteriaPopupWidgetID);
        state.criteriaPlaceholder = 0;
        TLWSelectDropDownItem(palette, kRulesPaletteCriteriaPopupWidgetID, 0, kFalse, 0);
        return;
    }
    SelectOrBracketDropDownItem(panel.get(), kRulesPaletteCriteriaPopupWidgetID, name, 0,
                                &state.criteriaPlaceholder);
}

// The chosen entry's name without the brackets of a placeholder; empty for the none entry.
void GetChosenName(IDialogController* palette, WidgetID widget, int16 placeholder, StringPtr name) {
    InterfacePtr<IPanelControlData> panel = PanelOf(palette);
    const int32 chosen = TLWGetDropDownSelection(palette, widget);
    // Emptied before the early return, so the none entry and a missing selection both give an
    // empty name. The buffer must hold 256 bytes, the size passed on below.
    name[0] = 0;
    if (chosen <= 0)
        return;
    GetDropDownItemPString(panel.get(), widget, chosen, name, 256);
    // The flag alone does not settle it, since a rebuilt pop-up loses its placeholder while the
    // flag may still be 1. The entry must also be the last one and carry both brackets, so a real
    // name elsewhere in the list keeps its own.
    const bool bracketed = placeholder && chosen == TLWGetListItemCount(palette, widget) - 1 &&
                           name[0] >= 2 && name[1] == '<' && name[name[0]] == '>';
    if (!bracketed)
        return;
    // For "<Logo>" the length is 6: the 4 bytes from position 2 move to position 1 and the length
    // becomes 4, giving "Logo". The ranges overlap, hence memmove.
    std::memmove(name + 1, name + 2, name[0] - 2);
    name[0] = static_cast<uint8>(name[0] - 2);
}
} // namespace

void ShowRulesPalette(int16 flag) {
    InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
    if (!palettes)
        return;
    // The palettes by the names of their Window menu entries.
    std::map<std::u16string, WidgetID> byMenuName;
    // With two palettes of one name, emplace keeps the first, which is also the one
    // IsRulesPaletteVisible stops at.
    for (int32 n = 0; n < palettes->CountPalettes(); ++n) {
        const WidgetID panel = palettes->GetNthPalettePanel(n);
        byMenuName.emplace(palettes->GetPaletteMenuName(panel).GetUTF16(), panel);
    }
    const auto found = byMenuName.find(PMString(kPaletteMenuKey).GetUTF16());
    if (found != byMenuName.end())
        palettes->ShowPalette(found->second, flag == 1 ? kTrue : kFalse);
}

int16 IsRulesPaletteVisible() {
    InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
    // The pointer is tested in the loop's condition, so a missing utility interface gives 0, the
    // same as a palette that is not found.
    for (int32 n = 0; palettes && n < palettes->CountPalettes(); ++n) {
        const WidgetID panel = palettes->GetNthPalettePanel(n);
        if (palettes->GetPaletteMenuName(panel).GetUTF16() == PMString(kPaletteMenuKey).GetUTF16())
            return palettes->IsPaletteVisible(panel) ? 1 : 0;
    }
    return 0;
}

int32 SelectDropDownPStringExact(IPanelControlData* panel, WidgetID widget, ConstStringPtr text) {
    if (!text || text[0] == 0)
        return -1;
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    InterfacePtr<IStringListControlData> list(view, UseDefaultIID());
    InterfacePtr<IDropDownListController> controller(view, UseDefaultIID());
    if (!list || !controller)
        return -1;
    // Compared as UTF-16 units, so case and accents must match exactly; with duplicates the first
    // entry wins.
    const std::u16string wanted = Literal(text).GetUTF16();
    for (int32 n = 0; n < list->Length(); ++n) {
        if (list->GetString(n).GetUTF16() != wanted)
            continue;
        // The last argument holds back the change notification, so selecting from code does not
        // look like a choice made by the user.
        controller->Select(n, kTrue, kFalse);
        return n;
    }
    return -1;
}

int32 SelectOrBracketDropDownItem(IPanelControlData* panel, WidgetID widget, ConstStringPtr text,
                                  int16 translatable, int16* placeholder) {
    // An empty text leaves both the placeholder flag and the earlier bracketed entries as they
    // are; callers that want them gone must remove them.
    if (!text || text[0] == 0)
        return -1;
    if (placeholder)
        *placeholder = 0;
    // Removed before the search, so placeholders of earlier tags do not pile up and the index
    // returned is not shifted afterwards.
    RemoveBracketedDropDownItems(panel, widget);
    const int32 found = SelectDropDownPStringExact(panel, widget, text);
    if (found >= 0)
        return found;
    AddBracketedDropDownItem(panel, widget, text, kTLWDropDownAppend, translatable);
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    InterfacePtr<IStringListControlData> list(view, UseDefaultIID());
    InterfacePtr<IDropDownListController> controller(view, UseDefaultIID());
    if (!list || !controller)
        return -1;
    // The placeholder was appended, so it is the last entry. GetChosenName relies on that position
    // to recognize it.
    const int32 added = list->Length() - 1;
    controller->Select(added, kTrue, kFalse);
    if (placeholder)
        *placeholder = 1;
    return added;
}

void ConstrainRulesPaletteSize(PMReal* width, PMReal* height) {
    const double fixed = PaletteWidth();
    // NaN fails every ordered comparison and would pass through unchanged, so it is tested on its
    // own. The tolerance lets tiny rounding differences stand.
    if (std::isnan(*width) || std::fabs(*width - fixed) > kTolerance)
        *width = fixed;
    // While expanded, 300 becomes 313 and 2000 becomes 1040. Collapsed, the lower limit is 143, so
    // 300 stays.
    if (std::isnan(*height) || *height < gRulesPaletteMinHeight - kTolerance)
        *height = gRulesPaletteMinHeight;
    else if (*height > kRulesPaletteMaxHeight + kTolerance)
        *height = kRulesPaletteMaxHeight;
}

void LoadRulesPaletteSize() {
    LoadRulesPrefs();
    gRulesPaletteExpanded = gRulesPrefs.paletteOption != 0 ? 1 : 0;
    // The preference holds the height in units of 1/65536: 20512768 gives 313.
    // SaveRulesPaletteHeight writes the same form.
    const double height = static_cast<int32>(gRulesPrefs.paletteLayout) / 65536.0;
    // Clamped to the expanded limits even when the palette starts collapsed, because this is the
    // height it takes when it is next expanded.
    gRulesPaletteHeight = std::min(std::max(height, kRulesPaletteMinExpandedHeight), kRulesPaletteMaxHeight);
}

void ApplyPaletteExpansion(IDialogController* palette, bool remember) {
    InterfacePtr<IControlView> panel(palette, UseDefaultIID());
    if (!panel)
        return;
    PMRect frame = panel->GetFrame();
    frame.right = frame.left + PaletteWidth();
    // The list is unbound while the panel's frame changes, so that it does not stretch along and
    // end up with a frame other than the one set below. The binding is put back after both
    // branches.
    TLWSetWidgetFrameBinding(palette, kRulesPaletteRuleListWidgetID, kBindNone);
    if (gRulesPaletteExpanded) {
        frame.bottom = frame.top + gRulesPaletteHeight;
        panel->SetFrame(frame);
        PMRect list;
        TLWGetWidgetFrame(palette, kRulesPaletteRuleListWidgetID, list);
        // Leaves 20 units below the list: a panel 313 high puts the list's bottom at 293.
        list.bottom = gRulesPaletteHeight - 20;
        TLWSetWidgetFrame(palette, kRulesPaletteRuleListWidgetID, list);
        gRulesPaletteMinHeight = kRulesPaletteMinExpandedHeight;
        TLWShowPanel(kRulesPalettePanelWidgetID, 1);
    } else {
        TLWShowPanel(kRulesPalettePanelWidgetID, 0);
        // The frame was read on entry, so it still has the height from before collapsing.
        // Remembering a panel that is already collapsed would lose the user's height, as 143 is
        // raised to 313.
        if (remember)
            gRulesPaletteHeight = std::min(std::max<double>(frame.Height(), kRulesPaletteMinExpandedHeight),
                                           kRulesPaletteMaxHeight);
        // From here ConstrainRulesPaletteSize accepts 143; with the expanded minimum it would
        // raise it to 313.
        gRulesPaletteMinHeight = kRulesPaletteCollapsedHeight;
        frame.bottom = frame.top + kRulesPaletteCollapsedHeight;
        panel->SetFrame(frame);
    }
    TLWSetWidgetFrameBinding(palette, kRulesPaletteRuleListWidgetID, kBindAll);
    TLWShowWidget(palette, kRulesPaletteRuleListWidgetID, gRulesPaletteExpanded ? 1 : 0);
    // The flag is 0 or 1 and picks one of two consecutive icon IDs, so it must not hold another
    // value.
    TLWSetWidgetIcon(palette, kRulesPaletteExpandWidgetID, kRulesPaletteExpandIcon + gRulesPaletteExpanded);
}

void SaveRulesPaletteHeight(IDialogController* palette) {
    InterfacePtr<IControlView> panel(palette, UseDefaultIID());
    // While collapsed, the panel's height is not the one to keep, so neither the remembered height
    // nor the preference is overwritten.
    if (!gRulesPaletteExpanded || !panel)
        return;
    gRulesPaletteHeight = panel->GetFrame().Height();
    // Rounded to the nearest 1/65536: 400.5 is stored as 26247168.
    gRulesPrefs.paletteLayout = static_cast<int32>(std::floor(gRulesPaletteHeight * 65536.0 + 0.5));
    SaveRulesPrefsFile();
}

void RefreshRulesPalette(IDialogController* palette, RulesPaletteState& state, bool rebuild) {
    state.refreshedTarget = state.target;
    ShowStatusLine(palette, state);
    // Without a rebuild the rule pop-up keeps its entries, including a bracketed one, and
    // FillRuleList copies them into the list. The rebuild therefore has to come before that call.
    if (rebuild)
        RebuildPopup(palette, kRulesPaletteRulePopupWidgetID, kMaxRules, [](int32 n, StringPtr name) {
            int16 type = 0;
            if (GetRuleEntryAt(nullptr, name, &type, n) != 0)
                return NextName::kEnd;
            // Link rules tag no frame or page.
            return type == kBoxRuleType || type == kPageRuleType ? NextName::kAdd : NextName::kSkip;
        });
    FillSearchCriteriaPopup(palette);
    InterfacePtr<IPanelControlData> panel = PanelOf(palette);
    for (WidgetID indicator : {kRulesPaletteIndicatorWidgetID, kRulesPaletteSecondIndicatorWidgetID})
        SetColorSampleWidget(panel.get(), indicator, 0, 40863, 61166, 2.0);
    ShowProductLogo(palette);
    FillRuleList(palette);
    TLWSetWidgetIcon(palette, kRulesPaletteExpandWidgetID, kRulesPaletteExpandIcon + gRulesPaletteExpanded);
}

void FillSearchCriteriaPopup(IDialogController* palette) {
    RebuildPopup(palette, kRulesPaletteCriteriaPopupWidgetID, kMaxSearchCriteria,
                 [](int32 n, StringPtr name) {
                     int32 index = n;
                     // The first failing index ends the list, so names behind a gap would not be
                     // reached.
                     return GetSearchCriteriaName(&index, name) == 0 ? NextName::kAdd : NextName::kEnd;
                 });
}

void FillRuleList(IDialogController* palette) {
    TLXListBoxHelper list(palette, kGavelinPluginID, kRulesPaletteRuleListWidgetID);
    // Redrawing stays off until the last line of this routine. An early return added in between
    // would leave the list frozen.
    list.SetListRedrawSuspended(1);
    list.DeselectAllListItems(kFalse);
    list.RemoveAllListItems();
    InterfacePtr<IPanelControlData> panel = PanelOf(palette);
    IControlView* popup = panel ? panel->FindWidget(kRulesPaletteRulePopupWidgetID) : nullptr;
    InterfacePtr<IStringListControlData> entries(popup, UseDefaultIID());
    for (int32 n = 0; entries && n < entries->Length(); ++n) {
        // Row n stands for pop-up entry n, with the none entry as row 0 and no icon. The selection
        // below and the icon calls depend on this match.
        list.AddListItem(entries->GetString(n), kRulesPaletteRuleNameCellWidgetID, -1);
        if (n == 0)
            continue;
        Str255 name;
        TLWPMStringToPlatformPString(entries->GetString(n), name, 255);
        RuleEntry rule;
        // A name the set lacks, such as a bracketed placeholder, keeps its row but gets no icon;
        // skipping the row itself would shift those after it.
        if (FindRuleInSet(nullptr, name, &rule) != 0)
            continue;
        list.SetListItemIcon(rule.type == kPageRuleType ? kRulesPalettePageRuleIcon
                                                        : kRulesPaletteBoxRuleIcon,
                             kRulesPaletteRuleIconCellWidgetID, n);
    }
    // The rows follow the pop-up's order, so its index selects the matching row directly.
    const int32 chosen = TLWGetDropDownSelection(palette, kRulesPaletteRulePopupWidgetID);
    if (chosen >= 0)
        list.SelectListItem(chosen, kFalse);
    list.SetListRedrawSuspended(0);
}

bool SearchKeyOptionOn() {
    // Starts at 0, so the option counts as off when the call does not set it.
    uint8 option = 0;
    GetActiveModuleMode(nullptr, &option);
    return option == 1;
}

void ResetKeyFieldUnlessSearchKey(IDialogController* palette) {
    if (!SearchKeyOptionOn())
        TLWSetWidgetText(palette, kRulesPaletteKeyFieldWidgetID, PMString("1", PMString::kNoTranslate));
}

namespace {
// The cached tag into the controls. The key field shows the tag's own text when `keyAlways`, else only
// for a box rule or while records are found by search keys.
void ShowTag(IDialogController* palette, RulesPaletteState& state, bool keyAlways) {
    // Without a tag the rule and criteria pop-ups keep what the user chose, ready for tagging the
    // next target; just the key field may go back to "1".
    if (!state.HasTag()) {
        ResetKeyFieldUnlessSearchKey(palette);
        return;
    }
    RuleEntry rule;
    const int16 found = FindRuleInSet(nullptr, state.tag.ruleName, &rule);
    // A rule the set does not define still goes on and is shown in brackets. Any other failure
    // leaves the controls untouched.
    if (found != 0 && found != kRulesUndefinedRule)
        return;
    InterfacePtr<IPanelControlData> panel = PanelOf(palette);
    SelectOrBracketDropDownItem(panel.get(), kRulesPaletteRulePopupWidgetID, state.tag.ruleName, 0,
                                &state.rulePlaceholder);
    SelectListRows(palette, state.tag.ruleName);
    // The type is read after a successful lookup alone, as it means nothing for an undefined rule.
    // For a page rule with key text "12" and no search keys, ShowTargetTag shows "1" and
    // ShowRequestedTag shows "12".
    const bool keyText = keyAlways || (found == 0 && rule.type == kBoxRuleType) || SearchKeyOptionOn();
    TLWSetWidgetText(palette, kRulesPaletteKeyFieldWidgetID,
                     keyText ? Literal(state.tag.keyText) : PMString("1", PMString::kNoTranslate));
    SelectCriteria(palette, state, state.tag.criteriaName);
}
} // namespace

void ShowTargetTag(IDialogController* palette, RulesPaletteState& state) {
    ShowTag(palette, state, false);
}

void ShowRequestedTag(IDialogController* palette, RulesPaletteState& state) {
    ShowTag(palette, state, true);
}

int16 GetChosenRule(IDialogController* palette, StringPtr name) {
    name[0] = 0;
    const int32 chosen = TLWGetDropDownSelection(palette, kRulesPaletteRulePopupWidgetID);
    if (chosen <= 0)
        return 0;
    InterfacePtr<IPanelControlData> panel = PanelOf(palette);
    // Unlike GetChosenName, this keeps a placeholder's brackets. The lookup of "<Logo>" then fails
    // unless a rule has that very name, and the type is 0.
    GetDropDownItemPString(panel.get(), kRulesPaletteRulePopupWidgetID, chosen, name, 256);
    RuleEntry rule;
    return FindRuleInSet(nullptr, name, &rule) == 0 ? rule.type : 0;
}

void BuildTagFromControls(IDialogController* palette, const RulesPaletteState& state,
                          objectRuleSlugRec* tag) {
    // Clears the whole record, so fields not filled below are zero. That includes the status,
    // which HasTag reads as a tag being present.
    std::memset(static_cast<void*>(tag), 0, sizeof *tag);
    tag->version = 2;
    TLWPMStringToPlatformPString(TLWGetWidgetText(palette, kRulesPaletteKeyFieldWidgetID), tag->keyText,
                                 kMaxKeyText);
    if (tag->keyText[0] == 0) {
        // The field is changed along with the tag, so the user sees the key that will be used.
        TLWSetWidgetText(palette, kRulesPaletteKeyFieldWidgetID, PMString("1", PMString::kNoTranslate));
        TLWCStringToPString(tag->keyText, "1");
    }
    // The names go in without brackets, so tagging again from a placeholder keeps the real rule
    // name.
    GetChosenName(palette, kRulesPaletteRulePopupWidgetID, state.rulePlaceholder, tag->ruleName);
    GetChosenName(palette, kRulesPaletteCriteriaPopupWidgetID, state.criteriaPlaceholder, tag->criteriaName);
}

void UpdatePaletteButtons(IDialogController* palette, RulesPaletteState& state) {
    IDocument* document = ContextDocument();
    Str255 rule;
    const int16 type = GetChosenRule(palette, rule);
    if (type == kBoxRuleType) {
        TLWSetWidgetTitle(palette, kRulesPaletteTagWidgetID,
                          PMString("0xE6300kLVTRRulesPanelTagButtonTitleKey"), kTrue);
        // A box rule can be applied to selected frames alone; with the page as target the button
        // is disabled.
        TLWEnableWidget(palette, kRulesPaletteTagWidgetID, state.target == kRulesTargetFrames ? 1 : 0);
    } else if (type == kPageRuleType) {
        PMString title = Translated("0xE6300kLVTRRulesPanelTagPageButtonTitleKey");
        // Also updates the current page in the state, which happens on this branch and not for a
        // box rule.
        title.Append(FormatTagPageSuffix(document, state));
        // Passed as finished text, because it already holds the translated title and a page name.
        // The box rule's title above is still a key.
        TLWSetWidgetTitle(palette, kRulesPaletteTagWidgetID, title, kFalse);
        TLWEnableWidget(palette, kRulesPaletteTagWidgetID, TLWGetPageCount(document) > 0 ? 1 : 0);
    } else {
        // The title is left as it was; a disabled button keeps the wording of the last rule type.
        TLWEnableWidget(palette, kRulesPaletteTagWidgetID, 0);
    }

    // The general title stays when there is no tag, and the button is then disabled below.
    const char* removeTitle = "0xE6300kLVTRRulesPanelRemoveButtonTitleKey";
    if (state.HasTag() && state.target == kRulesTargetFrames)
        removeTitle = "0xE6300kLVTRRulesPanelRemoveFrameRuleButtonTitleKey";
    else if (state.HasTag() && state.target == kRulesTargetPage)
        removeTitle = "0xE6300kLVTRRulesPanelRemovePageRuleButtonTitleKey";
    TLWSetWidgetTitle(palette, kRulesPaletteRemoveWidgetID, PMString(removeTitle), kTrue);
    TLWEnableWidget(palette, kRulesPaletteRemoveWidgetID, state.HasTag() ? 1 : 0);
    for (WidgetID indicator : {kRulesPaletteIndicatorWidgetID, kRulesPaletteSecondIndicatorWidgetID})
        TLWShowWidget(palette, indicator, state.HasTag() ? 1 : 0);
    TLWEnableWidget(palette, kRulesPaletteReportWidgetID, state.target != kRulesTargetNone ? 1 : 0);

    int16 mode = 0;
    uint8 option = 0;
    GetActiveModuleMode(&mode, &option);
    // Normalized to 0 or 1, since it also serves as the show flag for the search widgets. Option
    // values other than 1 count as off.
    const int16 searchKey = option == 1 ? 1 : 0;
    TLWSetWidgetTitle(palette, kRulesPaletteKeyTitleWidgetID,
                      PMString(searchKey ? "0xE6300kLVTRRulesPanelSearchKeyTitleTextKey"
                                         : "0xE6300kLVTRRulesPanelSequenceTitleTextKey"),
                      kTrue);
    for (WidgetID widget : {kRulesPaletteCriteriaButtonWidgetID, kRulesPaletteCriteriaTitleWidgetID,
                            kRulesPaletteCriteriaPopupWidgetID, kRulesPalettePasteWidgetID})
        TLWShowWidget(palette, widget, searchKey);
    // The field gives up its right end while the search widgets are shown: 334 instead of 354, or
    // 430 instead of 451 in the wider layout. Both frames must be kept in step with the palette's
    // two widths.
    PMRect field{75, 7, searchKey ? 334.0 : 354.0, 24};
    if (!gEnglishInterface) {
        field.left = 85;
        field.right = searchKey ? 430 : 451;
    }
    TLWSetWidgetFrame(palette, kRulesPaletteKeyFieldWidgetID, field);
    // The key field and its title can be used in mode 0 alone, whichever rule is chosen.
    for (WidgetID widget : {kRulesPaletteKeyFieldWidgetID, kRulesPaletteKeyTitleWidgetID})
        TLWEnableWidget(palette, widget, mode == 0 ? 1 : 0);
}
