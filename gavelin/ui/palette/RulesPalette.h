// The rules palette: the rules plug-in's panel, through which the user tags the selected frames with a
// box rule or the current page with a page rule, sees and removes the tag of that target, and opens the
// rules builder, the rules report and the main plug-in's definition dialogs. The observer on the
// palette's boss holds a RulesPaletteState and runs the routines below on it; they reach the widgets
// through the palette's dialog controller.
#pragma once

#include "PMTypes.h"
#include "UIDRef.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWTypes.h"

class IDialogController;
class IPanelControlData;

// What the palette works on.
enum RulesPaletteTarget : int32 {
    kRulesTargetNone = 1,   // no front document with pages
    kRulesTargetFrames = 5, // the rules frame suite reports selected frames
    kRulesTargetPage = 6,   // the current page of the front layout view
};

struct RulesPaletteState {
    int32 target = kRulesTargetNone;
    int32 previousTarget = kRulesTargetNone;
    // The target at the last refresh of the status line.
    int32 refreshedTarget = kRulesTargetNone;
    // The tag the target carries: status 0, or -1 for none.
    objectRuleSlugRec tag{};
    UIDList frames;
    int32 currentPage = 0; // UID
    int16 definitionMissing = 0;
    int16 rulePlaceholder = 0;     // the rule pop-up shows a bracketed entry
    int16 criteriaPlaceholder = 0; // the search-criteria pop-up does

    RulesPaletteState() { tag.status = -1; }
    bool HasTag() const { return tag.status == 0; }
};

// Status in and out of every tag read and write of the palette. Each handler of the palette starts it
// at 0, so that one target's failure does not stop every later read and write.
extern uint16 gRulesPaletteStatus;
// The palette is expanded (its rule list shown), and its height while it is.
extern uint8 gRulesPaletteExpanded;
extern double gRulesPaletteHeight;

// Size limits: the width is fixed (wider when the interface is not in English); the height lies from the
// minimum (collapsed or expanded) to the maximum.
constexpr double kRulesPaletteWidth = 362;
constexpr double kRulesPaletteForeignWidth = 461;
constexpr double kRulesPaletteCollapsedHeight = 143;
constexpr double kRulesPaletteMinExpandedHeight = 313;
constexpr double kRulesPaletteMaxHeight = 1040;

// Shows (1) or hides (0) the palette, found among the host's palettes by its Window menu entry.
void ShowRulesPalette(int16 flag);
// 1 when the palette is visible, else 0.
int16 IsRulesPaletteVisible();

// Selects the first entry whose untranslated text is exactly `text`; its index, or -1 (also for an
// empty text).
int32 SelectDropDownPStringExact(IPanelControlData* panel, WidgetID widget, ConstStringPtr text);
// Selects the entry showing `text`, or appends "<text>" (translated first when `translatable`) and
// selects it, setting `*placeholder`. Earlier bracketed entries go first. The index, or -1 for an empty
// text.
int32 SelectOrBracketDropDownItem(IPanelControlData* panel, WidgetID widget, ConstStringPtr text,
                                  int16 translatable, int16* placeholder);

// The width and height a user's resize keeps to.
void ConstrainRulesPaletteSize(PMReal* width, PMReal* height);
// Expanded flag and height from the rules preferences (a height outside the limits held to them).
void LoadRulesPaletteSize();
// Lays the palette out for gRulesPaletteExpanded: collapsed, its height is kept first when `remember`.
void ApplyPaletteExpansion(IDialogController* palette, bool remember);
// While expanded: the palette's height into the preferences, saved.
void SaveRulesPaletteHeight(IDialogController* palette);

// Status line and, with `rebuild`, the rule pop-up; the search-criteria pop-up, indicators, logo, rule
// list and expand button.
void RefreshRulesPalette(IDialogController* palette, RulesPaletteState& state, bool rebuild);
void FillSearchCriteriaPopup(IDialogController* palette);
void FillRuleList(IDialogController* palette);
// The cached tag into the controls: rule, list rows, key text and search criteria.
void ShowTargetTag(IDialogController* palette, RulesPaletteState& state);
// The same after a refresh request: the tag's own key text whatever its rule.
void ShowRequestedTag(IDialogController* palette, RulesPaletteState& state);
// Titles, states and the key field's layout, after every evaluation.
void UpdatePaletteButtons(IDialogController* palette, RulesPaletteState& state);
// The rule pop-up's chosen rule: its name (256-byte buffer) and type (0 for the none entry and a name
// the set lacks).
int16 GetChosenRule(IDialogController* palette, StringPtr name);
// The tag the controls describe: version 2, the key text (at most 64 characters; "1" for an empty
// field, which is then set to "1"), the chosen rule's name and the chosen search criteria's name (bare,
// empty for the none entry).
void BuildTagFromControls(IDialogController* palette, const RulesPaletteState& state, objectRuleSlugRec* tag);
// Sets the key field to "1" unless the search-key option is on.
void ResetKeyFieldUnlessSearchKey(IDialogController* palette);
// Whether the main plug-in addresses records by a search key.
bool SearchKeyOptionOn();
