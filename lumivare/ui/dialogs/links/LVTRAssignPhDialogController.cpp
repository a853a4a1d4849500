// The assign placeholder dialog's controller and the routines its observer shares: the selection's kind
// and link, the definition's fields (text or picture links as the selection takes), criteria and
// styles, the checks of the key and the auxiliary keys, and the assign.
#include "CDialogController.h"
#include "IActiveContext.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRAssignPhDialog.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"

#include "IPanelControlData.h"

// One process-wide state for the controller, its observer and the free routines below.
// RunAssignPlaceholderDialog sets openerFlag before the dialog opens, so InitializeDialogFields
// refreshes single members and must not reset the whole struct.
AssignPhState gAssignPhState;

namespace {
constexpr int16 kKeyTooLongErr = 89;
constexpr int16 kAuxKeysErr = 304;
constexpr int32 kMaxFields = 1500;
constexpr int32 kMaxCriteria = 500;
constexpr int32 kMaxStyles = 100;
constexpr int32 kLockedPicture = 20109;
constexpr int32 kUnlockedPicture = 20111;

InterfacePtr<IActiveContext> ActiveContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}

// The pointer is borrowed: the local InterfacePtr gives its reference back on return, so callers
// use the panel at once, while the dialog is alive, and do not release it.
IPanelControlData* Panel(IDialogController* dialog) {
    InterfacePtr<IPanelControlData> panel(dialog, UseDefaultIID());
    return panel.get();
}

// Both page-item kinds take picture links. The answer decides which fields the pop-up lists and
// whether a typed key may be trimmed.
bool PictureKind(int32 kind) {
    return kind == kSelectionKindItems || kind == kSelectionKindItemsAlternate;
}

// Keys and names are user data, so the string is marked untranslatable to keep it from being
// looked up as a string key.
PMString Literal(ConstStringPtr text) {
    PMString result;
    TLWPlatformPStringToPMString(result, text, 0);
    result.SetTranslatable(kFalse);
    return result;
}

// Refills a pop-up with names, selecting the entry of the text it showed before (else the first).
template <class NameAt>
void RefillPopup(IDialogController* dialog, WidgetID popup, int32 maximum, NameAt nameAt) {
    IPanelControlData* panel = Panel(dialog);
    Str255 kept;
    // The shown text has to be read before the clear, which would lose it; index -1 asks for the
    // current entry.
    GetDropDownItemPString(panel, popup, -1, kept, sizeof kept);
    ClearDropDown(panel, popup);
    Str255 name;
    // The index walks the source while added counts the entries made, so skipped names do not use
    // up the maximum. With a text, a picture and a text field and text wanted, index passes 0, 1
    // and 2 and added ends at 2.
    for (int32 index = 0, added = 0; added < maximum && nameAt(index, name); ++index) {
        if (name[0] == 0)
            continue;
        AddDropDownItemPString(panel, popup, name, kTLWDropDownAppend, 0);
        ++added;
    }
    // Falls back to the first entry when the pop-up showed nothing before or the earlier name is
    // not in the new list.
    if (kept[0] == 0 || SelectDropDownItemByPString(panel, popup, kept, 1) < 0)
        TLWSelectDropDownItem(dialog, popup, 0, kFalse, 0);
}

// Rebuilds the pop-ups from the current definition. It has to run before ReadSelection, which
// selects the link's names in these lists. If the definition is not found it returns early and the
// pop-ups, the auxiliary-entry one included, stay as they are.
void FillPopups(IDialogController* dialog, const AssignPhState& state) {
    TLWSetWidgetText(dialog, kLVTRAssignPhDefinitionWidgetID, Literal(GetCurrentDefinitionName()));
    RecordDefinition* definition = nullptr;
    const OSErr found = FindDefinitionByName(GetCurrentDefinitionName(), &definition, noErr);
    if (found != noErr || !definition) {
        // A lookup that reports noErr but gives no definition leaves LastStatus at its former
        // value.
        LastStatus = found != noErr ? found : LastStatus;
        return;
    }
    // Field type 1 goes with page items; the other kinds, an empty selection among them, list the
    // fields of type 0.
    const int16 wanted = PictureKind(state.kind) ? 1 : 0;
    RefillPopup(dialog, kLVTRAssignPhFieldWidgetID, kMaxFields, [&](int32 n, Str255 name) {
        ExtractionRecord* record = nullptr;
        if (GetExtractionRecordByIndex(definition, n, &record, noErr) != noErr || !record)
            return false;
        // An empty name tells RefillPopup to skip this record and go on, whereas returning false
        // would end the list at the first field of the other type.
        name[0] = 0;
        if (record->type == wanted)
            TLWCopyPStringMax(name, record->name, 256);
        return true;
    });
    RefillPopup(dialog, kLVTRAssignPhCriteriaWidgetID, kMaxCriteria, [&](int32 n, Str255 name) {
        SearchCriteria* record = nullptr;
        if (GetSearchCriteriaByIndex(definition, n, &record, noErr) != noErr || !record)
            return false;
        TLWCopyPStringMax(name, record->name, 256);
        return true;
    });
    RefillPopup(dialog, kLVTRAssignPhStyleWidgetID, kMaxStyles, [&](int32 n, Str255 name) {
        StyleRecord* record = nullptr;
        if (GetStyleRecordByIndex(definition, n, &record, noErr) != noErr || !record)
            return false;
        TLWCopyPStringMax(name, record->name, 256);
        return true;
    });
    // The preference counts from 1 and the pop-up from 0, so 2 selects index 1. Values other than
    // 2, such as 0 in a preference not yet set, select index 0.
    const int16 entry = gMergePrefs.assignAuxEntry == 2 ? 2 : 1;
    TLWSelectDropDownItem(dialog, kLVTRAssignPhAuxEntryWidgetID, entry - 1, kFalse, 0);
}

// An invalid box means that the pop-up has no check box, as for the field. Box state 2 is checked
// and 1 unchecked; an empty name unchecks the box and leaves the pop-up's selection alone.
void ShowName(IDialogController* dialog, WidgetID popup, WidgetID box, ConstStringPtr name) {
    if (box.IsValid())
        TLWSetTriState(dialog, box, name[0] != 0 ? 2 : 1);
    if (name[0] == 0)
        return;
    int16 missing = 0;
    // The link may name something the current definition's list does not hold. Such a name is
    // added in brackets rather than dropped, and PickedName reads it back without them.
    SelectOrAddBracketedDropDownItem(Panel(dialog), popup, name, 0, &missing);
}

// Reads the selection and its link by the kind already in the state, then copies a link that was
// read into the controls. Without one it returns before touching them, so they keep what they
// show.
void ReadSelection(IDialogController* dialog, AssignPhState& state) {
    state.link = dbLinkRec{};
    // LinkRead tests for status 0, so the record starts from a nonzero one; a kind without a case
    // below then counts as having no link.
    state.link.status = -1;
    // The link borrows the process-wide handle. ParseAuxKeys writes to the same one, so parsing
    // the field replaces the list read here.
    state.link.auxKeys = gWorkHandles[0];
    state.linkStart = state.linkLength = -1;
    InterfacePtr<IActiveContext> context = ActiveContext();
    switch (state.kind) {
    case kSelectionKindText:
        GetTextSelectionRange(context.get(), &state.textStart, &state.textLength, nullptr, noErr);
        GetSelectedTextLink(context.get(), state.textStart, state.textLength, 0, &state.link,
                            &state.linkStart, &state.linkLength, noErr);
        break;
    case kSelectionKindCells:
        GetSelectedCells(context.get(), &state.cells, noErr);
        GetSelectedCellLink(context.get(), state.cells, 0, &state.link, &state.linkStart, &state.linkLength,
                            noErr);
        break;
    case kSelectionKindItemsAlternate:
    case kSelectionKindItems:
        GetSelectedFrames(context.get(), &state.items, 0, noErr);
        GetSelectedFrameLink(context.get(), state.items, 0, &state.link, noErr);
        break;
    default:
        break;
    }
    if (!state.LinkRead())
        return;
    const dbLinkRec& link = state.link;
    TLWSetWidgetText(dialog, kLVTRAssignPhKeyWidgetID, Literal(link.key));
    ShowName(dialog, kLVTRAssignPhFieldWidgetID, WidgetID(), link.extractionRecord);
    ShowName(dialog, kLVTRAssignPhCriteriaWidgetID, kLVTRAssignPhUseCriteriaWidgetID, link.searchCriteria);
    ShowName(dialog, kLVTRAssignPhStyleWidgetID, kLVTRAssignPhUseStyleWidgetID, link.styleRecord);
    TLWSetTriState(dialog, kLVTRAssignPhLockWidgetID, link.locked ? 2 : 1);
    TLWSetTriState(dialog, kLVTRAssignPhAssociateWidgetID, link.associateMe ? 2 : 1);
    TLWSetWidgetText(dialog, kLVTRAssignPhMatch1WidgetID, Literal(link.match1));
    TLWSetWidgetText(dialog, kLVTRAssignPhMatch2WidgetID, Literal(link.match2));
    TLWSetWidgetText(dialog, kLVTRAssignPhMatch3WidgetID, Literal(link.match3));
    if (link.auxKeys)
        SetWidgetTextFromPStringList(Panel(dialog), kLVTRAssignPhAuxKeysWidgetID, link.auxKeys);
}

// Parses the auxiliary keys field into the process-wide handle: a failure beeps (no memory) or shows
// error 304 with the offending characters selected.
bool ParseAuxKeys(IDialogController* dialog) {
    const int32 result =
        ParseCommaListFromWidget(Panel(dialog), kLVTRAssignPhAuxKeysWidgetID, gWorkHandles[0]);
    if (result == 0)
        return true;
    // This test comes before the unpacking below, because -1 would otherwise be taken for a
    // character range with 0xFFFF in both halves.
    if (result == -1) {
        TLWSysBeep();
        return false;
    }
    ShowNumberedError(nullptr, kAuxKeysErr);
    // The result packs the start in the low 16 bits and the end in the high ones: 0x00070003
    // selects from 3 to 7.
    TLWSetEditSelection(dialog, kLVTRAssignPhAuxKeysWidgetID, result & 0xFFFF, (result >> 16) & 0xFFFF);
    return false;
}

// The key field's key, trimmed (and the field rewritten) when the preference asks and the selection is
// text or cells.
void TypedKey(IDialogController* dialog, const AssignPhState& state, Str255 key, bool rewrite) {
    TLWPMStringToPlatformPString(TLWGetWidgetText(dialog, kLVTRAssignPhKeyWidgetID), key, 255);
    // Keys for page items are taken as typed, whatever the preference says.
    if (!gMergePrefs.trimTextSelections || PictureKind(state.kind))
        return;
    int32 removed = 0;
    TrimPStringWhiteSpace(key, &removed);
    // The field is rewritten only when something was trimmed; otherwise the user's text and
    // insertion point stay untouched.
    if (removed > 0 && rewrite) {
        TLWSetWidgetText(dialog, kLVTRAssignPhKeyWidgetID, Literal(key));
        TLWSetEditSelection(dialog, kLVTRAssignPhKeyWidgetID, 0, 0x7FFF);
    }
}

void FlashKeyPrompt(IDialogController* dialog) {
    TLWFlashFieldPrompt(dialog, kLVTRAssignPhKeyWidgetID, PMString("0x1B9C00kLVTRAssignPhSelectAKeyTextKey"),
                        PMString());
}

void PickedName(IDialogController* dialog, WidgetID popup, uint8* name) {
    GetDropDownItemPStringUnbracketed(Panel(dialog), popup, -1, name, kLinkNameMaxLength);
}

// The dialog framework calls InitializeDialogFields on opening; on OK it calls
// ValidateDialogFields and, once that returns kInvalidWidgetID, ApplyDialogFields. The apply step
// therefore relies on the key and the auxiliary keys having been checked.
class LVTRAssignPhDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        AssignPhState& state = gAssignPhState;
        InterfacePtr<IActiveContext> context = ActiveContext();
        state.kind = GetSelectionKind(context.get());
        // The state outlives the dialog, so a change made in an earlier run has to be cleared or
        // it would be reported to the next opener.
        state.changed = 0;
        FillPopups(this, state);
        ReadSelection(this, state);
        // Runs last because it derives button titles and enabling from the link and the check
        // boxes that ReadSelection has just set.
        AssignPhUpdateStates(this);
    }

    // Returns the widget to go back to, which keeps the dialog open, or kInvalidWidgetID to let
    // the assign go on. The replace question comes first, so answering no leaves the fields
    // unchecked and the link as it was.
    WidgetID ValidateDialogFields() override {
        const AssignPhState& state = gAssignPhState;
        if (state.LinkRead() && gMergePrefs.askBeforeReplacingLink) {
            Str255 message;
            GetMessageText(message, lvmsg::kReplaceLinkQuestion);
            if (!AskYesNoPString(message, 1, 0))
                return kLVTRAssignPhKeyWidgetID;
        }
        Str255 key;
        TLWPMStringToPlatformPString(GetTextControlData(kLVTRAssignPhKeyWidgetID), key, 255);
        if (key[0] == 0) {
            FlashKeyPrompt(this);
            return kLVTRAssignPhKeyWidgetID;
        }
        // The length is measured on the untrimmed text, so blanks that TypedKey would take off
        // still count towards kLinkKeyMaxLength.
        if (key[0] > kLinkKeyMaxLength) {
            ShowNumberedError(nullptr, kKeyTooLongErr);
            TLWSetEditSelection(this, kLVTRAssignPhKeyWidgetID, 0, 0x7FFF);
            return kLVTRAssignPhKeyWidgetID;
        }
        TypedKey(this, state, key, true);
        // A key made of blanks alone passes the first empty test and becomes empty only by the
        // trim, hence the second test.
        if (key[0] == 0) {
            FlashKeyPrompt(this);
            return kLVTRAssignPhKeyWidgetID;
        }
        if (!ParseAuxKeys(this))
            return kLVTRAssignPhAuxKeysWidgetID;
        return kInvalidWidgetID;
    }

    // Builds a fresh record from the controls instead of editing the link read at opening; of that
    // link only its range is used again, for a caret in text. The selection is read anew before
    // the assign.
    void ApplyDialogFields(WidgetID) override {
        AssignPhState& state = gAssignPhState;
        dbLinkRec link{};
        link.origin = 6;
        link.variant = 0;
        link.auxKeys = gWorkHandles[0];
        Str255 key;
        // Only the key's text is needed here; validation has already rewritten the field if
        // something was trimmed.
        TypedKey(this, state, key, false);
        TLWCopyPStringMax(link.key, key, sizeof link.key);
        PickedName(this, kLVTRAssignPhFieldWidgetID, link.extractionRecord);
        // A disabled pop-up can still show an entry, so the check box decides whether its name
        // goes into the link. Unchecked, the name stays as the fresh record has it, and the same
        // holds for the style.
        if (TLWGetTriState(this, kLVTRAssignPhUseCriteriaWidgetID) == 2)
            PickedName(this, kLVTRAssignPhCriteriaWidgetID, link.searchCriteria);
        if (TLWGetTriState(this, kLVTRAssignPhUseStyleWidgetID) == 2)
            PickedName(this, kLVTRAssignPhStyleWidgetID, link.styleRecord);
        link.locked = TLWGetTriState(this, kLVTRAssignPhLockWidgetID) == 2 ? 1 : 0;
        link.associateMe = TLWGetTriState(this, kLVTRAssignPhAssociateWidgetID) == 2 ? 1 : 0;
        TLWPMStringToPlatformPString(TLWGetWidgetText(this, kLVTRAssignPhMatch1WidgetID), link.match1, 255);
        TLWPMStringToPlatformPString(TLWGetWidgetText(this, kLVTRAssignPhMatch2WidgetID), link.match2, 255);
        TLWPMStringToPlatformPString(TLWGetWidgetText(this, kLVTRAssignPhMatch3WidgetID), link.match3, 255);
        // Fills the handle that link.auxKeys was pointed to above. The result is not tested
        // because validation has already parsed this field.
        ParseCommaListFromWidget(Panel(this), kLVTRAssignPhAuxKeysWidgetID, gWorkHandles[0]);

        InterfacePtr<IActiveContext> context = ActiveContext();
        OSErr status = noErr;
        int32 linkStart = 0, linkLength = 0;
        switch (state.kind) {
        case kSelectionKindText: {
            int32 start = -1, length = -1;
            GetTextSelectionRange(context.get(), &start, &length, nullptr, noErr);
            // A caret in a link replaces that link over its own range.
            if (length <= 0 && state.linkStart >= 0 && state.linkLength >= 0) {
                // With a link at 10 of length 5 and a caret at 12, the range becomes start 10 and
                // length 5. A selection with a length of its own keeps its range.
                start = state.linkStart;
                length = state.linkLength;
            }
            state.textStart = start;
            state.textLength = length;
            status = InsertTextLink(context.get(), start, length, nullptr, 1, &link, &linkStart, &linkLength,
                                    noErr);
            break;
        }
        case kSelectionKindCells:
            GetSelectedCells(context.get(), &state.cells, noErr);
            status = InsertTableLink(context.get(), state.cells, 1, &link, &linkStart, &linkLength, noErr);
            break;
        case kSelectionKindItemsAlternate:
        case kSelectionKindItems:
            GetSelectedFrames(context.get(), &state.items, 0, noErr);
            status = ApplyFrameLink(context.get(), state.items, 1, &link, noErr);
            break;
        default:
            break;
        }
        if (status != noErr)
            LastStatus = status;
        // Set whatever the status, so the opener refreshes even when the call returned an error.
        state.changed = 1;
        AssignPhTellOpener();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRAssignPhDialogController, kLVTRAssignPhDialogControllerImpl.Get());

// The pointer is null when the opener passed none and again once RunAssignPlaceholderDialog has
// returned. The OR keeps what the opener's flag already held, so a changed value of 0 alters
// nothing.
void AssignPhTellOpener() {
    if (gAssignPhState.openerFlag)
        *gAssignPhState.openerFlag |= gAssignPhState.changed;
}

// Works out every state from the link read at opening and from the controls as they are now, and
// stores nothing itself. It can therefore run after each message, in whatever order the messages
// come.
void AssignPhUpdateStates(IDialogController* dialog) {
    const AssignPhState& state = gAssignPhState;
    TLWSetWidgetTitle(dialog, kOKButtonWidgetID,
                      PMString(state.LinkRead() ? "0x1B9C00kLVTRAssignPhReplaceButtonTitleKey"
                                                : "0x1B9C00kLVTRAssignPhAssignButtonTitleKey"),
                      kTrue);
    TLWEnableWidget(dialog, kLVTRAssignPhRemoveWidgetID, state.LinkRead() ? 1 : 0);
    TLWEnableWidget(dialog, kLVTRAssignPhCriteriaWidgetID,
                    TLWGetTriState(dialog, kLVTRAssignPhUseCriteriaWidgetID) == 2 ? 1 : 0);
    TLWEnableWidget(dialog, kLVTRAssignPhStyleWidgetID,
                    TLWGetTriState(dialog, kLVTRAssignPhUseStyleWidgetID) == 2 ? 1 : 0);
    TLWSetWidgetIcon(dialog, kLVTRAssignPhLockPictureWidgetID,
                     TLWGetTriState(dialog, kLVTRAssignPhLockWidgetID) == 2 ? kLockedPicture
                                                                            : kUnlockedPicture);
    // Index 1 stands for the auxiliary keys and index 0 for the first match field. Exactly one of
    // the two fields is shown, while the second and third match fields are not touched.
    const bool auxKeys = TLWGetDropDownSelection(dialog, kLVTRAssignPhAuxEntryWidgetID) == 1;
    TLWShowWidget(dialog, kLVTRAssignPhMatch1WidgetID, auxKeys ? 0 : 1);
    TLWShowWidget(dialog, kLVTRAssignPhAuxKeysWidgetID, auxKeys ? 1 : 0);
}

// Runs before the states are updated, so the keys field is still the one in view when the user
// switches to index 0. Its text is parsed first, and a list that does not parse must not disappear
// behind the match field.
void AssignPhAuxEntryChanged(IDialogController* dialog) {
    const int32 index = TLWGetDropDownSelection(dialog, kLVTRAssignPhAuxEntryWidgetID);
    if (index == 0) {
        const int32 result =
            ParseCommaListFromWidget(Panel(dialog), kLVTRAssignPhAuxKeysWidgetID, gWorkHandles[0]);
        // Out of memory says nothing about the text, so there are no characters to select; the
        // preference is left as it was.
        if (result == -1) {
            TLWSysBeep();
            return;
        }
        if (result != 0) {
            // Goes back to the keys entry, so that the observer's following AssignPhUpdateStates
            // keeps the field with the marked characters visible.
            TLWSelectDropDownItem(dialog, kLVTRAssignPhAuxEntryWidgetID, 1, kFalse, 0);
            ShowNumberedError(nullptr, kAuxKeysErr);
            TLWSetEditSelection(dialog, kLVTRAssignPhAuxKeysWidgetID, result & 0xFFFF,
                                (result >> 16) & 0xFFFF);
            return;
        }
    }
    // The reverse of the step in FillPopups: index 0 is saved as 1 and index 1 as 2. It is written
    // at once, so cancelling the dialog does not undo it.
    gMergePrefs.assignAuxEntry = static_cast<int16>(index + 1);
    SavePrefsFile();
}

// The text range is read again here, while cells and page items are those ReadSelection stored at
// opening, which hold because the dialog is modal. The caller passes the changed flag on to the
// opener.
void AssignPhRemoveLinks(IDialogController*) {
    AssignPhState& state = gAssignPhState;
    InterfacePtr<IActiveContext> context = ActiveContext();
    OSErr status = noErr;
    switch (state.kind) {
    case kSelectionKindText: {
        int32 start = -1, length = -1;
        GetTextSelectionRange(context.get(), &start, &length, nullptr, noErr);
        status = RemoveTextLinks(context.get(), start, length, 1, noErr);
        break;
    }
    case kSelectionKindCells:
        status = RemoveTableLinks(context.get(), state.cells, 1, noErr);
        break;
    case kSelectionKindItemsAlternate:
    case kSelectionKindItems:
        status = RemoveFrameLinks(context.get(), state.items, 1, noErr);
        break;
    default:
        break;
    }
    if (status != noErr)
        LastStatus = status;
    state.changed = 1;
}

// The flag belongs to the caller, so it is kept only while the modal dialog runs. It has to be set
// before the call, since OK and the remove button report through it, and is cleared afterwards so
// that no later call writes to a variable that is gone.
void RunAssignPlaceholderDialog(int16* openerFlag) {
    gAssignPhState.openerFlag = openerFlag;
    RunDialogById(kLVTRAssignPhDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    gAssignPhState.openerFlag = nullptr;
}
