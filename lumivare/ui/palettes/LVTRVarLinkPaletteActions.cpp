// What the variable-link palette does when a user acts on it: builds a link from its controls and
// assigns it, inserts the placeholder of a text link, proofs the result, and runs its buttons, pop-ups
// and lists.
#include "foundation/messages/LVTRMessageNumbers.h"
#include "merge/MergeControlRoutines.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"
#include "ui/palettes/LVTRVarLinkPalette.h"
#include "ui/palettes/LVTRVarLinkPaletteWidgets.h"

#include "IActiveContext.h"
#include "ICommandSequence.h"
#include "IDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/LVTRSequences.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>

using namespace varlinkpalette;

namespace {
// ParseAuxKeys and the auxiliary entry pop-up show 304 at once through ShowNumberedError; the
// other three codes are left in LastStatus for later reporting.
constexpr int16 kKeyTooLongErr = 89;
constexpr int16 kNoDefinitionErr = 105;
constexpr int16 kAuxKeysErr = 304;
constexpr int16 kRulesAbsentErr = 319;
// 255 is the most a Pascal string's length byte can count, so what ClipboardText reads fits a
// Str255 whole.
constexpr uint32 kClipboardMaximum = 255;

void PString(const PMString& text, StringPtr destination, int16 maximum) {
    TLWPMStringToPlatformPString(text, destination, maximum);
}

// The result is marked untranslatable because it holds user data, such as names and keys, that
// must not be looked up as a string key.
PMString FromPString(ConstStringPtr text) {
    PMString result;
    TLWPlatformPStringToPMString(result, text, 0);
    result.SetTranslatable(kFalse);
    return result;
}

// The key field shows the prompt to pick a key for a moment, then empty.
void FlashKeyPrompt(IDialogController* palette) {
    TLWFlashFieldPrompt(palette, kKeyField, PMString("0x1B9B00kLVTRVarLinkSelectAKeyTextKey"), PMString());
}

// Parses the auxiliary keys field into the process-wide handle. A failure beeps (no memory) or shows
// error 304 with the offending characters selected.
bool ParseAuxKeys(IDialogController* palette) {
    // The handle is shared: BuildLink and StepToTextLink store the same gWorkHandles[0] in a
    // link's auxKeys, so a new parse changes the keys those records refer to.
    const int32 result = ParseCommaListFromWidget(Panel(palette), kAuxKeys, gWorkHandles[0]);
    if (result == 0)
        return true;
    // -1 must be tested before the result is split, since it is a plain failure code and not a
    // packed range.
    if (result == -1) {
        TLWSysBeep();
        return false;
    }
    // Any other result packs the offending range, the low 16 bits giving the first position and
    // the high 16 bits the second: 0x00090004 selects from 4 to 9.
    ShowNumberedError(nullptr, kAuxKeysErr);
    TLWSetEditSelection(palette, kAuxKeys, result & 0xFFFF, (result >> 16) & 0xFFFF);
    return false;
}

// The selected entry of a pop-up, brackets dropped, when it is not the first ("none") entry.
void PickedName(IDialogController* palette, WidgetID popup, uint8* name) {
    // The empty name stands for "none", and it is what the caller gets for entry 0 or a negative
    // index.
    name[0] = 0;
    if (TLWGetDropDownSelection(palette, popup) > 0)
        GetDropDownItemPStringUnbracketed(Panel(palette), popup, -1, name, kLinkNameMaxLength);
}

// The clipboard's text: at most 255 bytes, NUL bytes dropped.
PMString ClipboardText() {
    char bytes[kClipboardMaximum];
    // The count goes in as the buffer's capacity and comes back as the number of bytes to scan.
    uint32 count = kClipboardMaximum;
    if (TLWGetClipboardText(0, 0, &count, bytes) != 0)
        return PMString();
    std::string text;
    for (uint32 i = 0; i < count; ++i)
        if (bytes[i] != 0)
            text.push_back(bytes[i]);
    Str255 pascal;
    // The length is taken after the NUL bytes were dropped, so it can be smaller than the count
    // the clipboard gave.
    pascal[0] = static_cast<uint8>(text.size());
    std::memcpy(pascal + 1, text.data(), text.size());
    return FromPString(pascal);
}

// Returns the text untouched unless the preference is on; otherwise it goes through a Pascal
// buffer, which NormalizeLinkKey edits in place, and so is held to 255 bytes.
PMString NormalisedKey(const PMString& text) {
    if (!gMergePrefs.normalisePastedKeys)
        return text;
    Str255 key;
    PString(text, key, 255);
    NormalizeLinkKey(key, sizeof key);
    return FromPString(key);
}

bool ControlHeld() {
    return (TLWGetModifierKeys() & kTLWCmdKey) != 0;
}

// The column a column pop-up names: its index, or -1 for its last entry.
int32 ColumnOf(IDialogController* palette, WidgetID popup) {
    // In a pop-up of 5 entries index 2 gives 2 and index 4 gives -1. A pop-up with a single entry
    // gives -1 too, as its first entry is also its last.
    const int32 index = TLWGetDropDownSelection(palette, popup);
    const int32 count = TLWGetListItemCount(palette, popup);
    return count > 0 && index == count - 1 ? -1 : index;
}

// Controls are populated first, then the link is shown in them, and the states are updated last,
// on what the first two steps left. Only the populate step is told whether this is the first time.
void Refresh(IDialogController* palette, VarLinkPaletteState& state, bool firstTime) {
    VarLinkPalettePopulate(palette, state, firstTime);
    VarLinkPaletteShowLink(palette, state);
    VarLinkPaletteUpdateStates(palette, state);
}

// A button that works on the definitions first brings back the front document's definition when the
// set lacks it; false when that failed.
bool DefinitionRestored(IDialogController* palette, VarLinkPaletteState& state) {
    // The flag is not consulted: each success refreshes the palette, so the button's handler then
    // works with refreshed controls and state.
    int16 changed = 0;
    if (RestoreMissingDocumentDefinition(&changed) != 0)
        return false;
    Refresh(palette, state, false);
    return true;
}

// True means the caller must stop. The refusal is left as a pending status with the document's
// definition name as its text. The handlers that ask this are marked needsDefinition in kButtons,
// so the state they test has just been refreshed.
bool RefuseMissingDefinition(const VarLinkPaletteState& state) {
    if (!state.definitionMissing)
        return false;
    LastStatus = kNoDefinitionErr;
    SetPendingErrorText(gDocumentDDFLink.definitionName);
    return true;
}

// The flag is raised however the dialog ended; RefreshAfterDefinitionsChanged later consumes it.
void RunDefinitionDialog(int32 resource) {
    RunDialogById(resource, 0, 0, -1, -1, 0);
    gDefinitionsChanged = 1;
}

// Replaces the whole text of the field, so a caller that wants to add to it must pass the old text
// along, as PasteKey does for auxiliary keys.
void PasteInto(IDialogController* palette, WidgetID field, const PMString& text) {
    TLWSetWidgetText(palette, field, text);
}
} // namespace

OSErr VarLinkPaletteInsertTextLink(IDialogController* palette, VarLinkPaletteState& state,
                                   IActiveContext* context) {
    // A caret at an existing link is widened to that link's range, so the link is assigned anew
    // over its own text. With linkStart 10 and linkLength 6 the range becomes 6 characters from
    // 10, and no placeholder is built.
    if (state.textLength == 0 && state.linkStart >= 0 && state.linkLength >= 0) {
        state.textStart = state.linkStart;
        state.textLength = state.linkLength;
    }
    PMString placeholder;
    // Only a caret needs text made for it. For a record named Price with key 42 the placeholder is
    // Price(42) between chevrons, followed by a space; a real range keeps its text and leaves the
    // placeholder empty.
    if (state.textLength == 0) {
        placeholder = PMString("0x1B9B00kLVTRLeftChevronStringKey");
        // Translated before anything is appended, because the lookup needs the bare string key.
        placeholder.Translate();
        placeholder.Append(FromPString(state.link.extractionRecord));
        // Byte 0 is the length, so this matches exactly the key "1" and not "12". That key is left
        // out of the placeholder unless gVarLinkProofShowsKeys is set.
        const bool keyIsOne = state.link.key[0] == 1 && state.link.key[1] == '1';
        if (gMergePrefs.showValuesAfterAssign && (!keyIsOne || gVarLinkProofShowsKeys)) {
            placeholder.Append("(");
            placeholder.Append(FromPString(state.link.key));
            placeholder.Append(")");
        }
        PMString right("0x1B9B00kLVTRRightChevronStringKey");
        right.Translate();
        placeholder.Append(right);
        placeholder.Append(" ");
        placeholder.SetTranslatable(kFalse);
    }
    (void)palette;
    // Trimming works on copies, so a failure leaves the range in the state as it was.
    int32 start = state.textStart;
    int32 length = state.textLength;
    OSErr status = TrimTextSelection(context, &start, &length, 0, 0);
    if (status != 0)
        return status;
    // A range that trims to nothing gives no text to link. Status -1 makes LinkRead false, so
    // although Apply then returns 0, the proof that follows stops at once.
    if (length == 0 && placeholder.empty()) {
        state.link.status = -1;
        return 0;
    }
    // The trimmed range is kept because VarLinkPaletteProof reads it from the state after an
    // assign.
    state.textStart = start;
    state.textLength = length;
    // Without the select flag the placeholder's closing space stays outside the link.
    return InsertTextLink(context, start, length, placeholder.empty() ? nullptr : &placeholder, 0,
                          &state.link, &state.linkStart, &state.linkLength, 0);
}

OSErr VarLinkPaletteBuildLink(IDialogController* palette, bool withKey, dbLinkRec* link) {
    *link = dbLinkRec{};
    link->origin = 6;
    link->variant = 0;
    // The record only refers to the shared handle; ParseAuxKeys below fills it, so no keys are
    // copied here.
    link->auxKeys = gWorkHandles[0];
    // No test for a "none" entry here, unlike PickedName: the first entry of the field pop-up
    // counts as a field name like the rest.
    GetDropDownItemPStringUnbracketed(Panel(palette), kFieldPopup, -1, link->extractionRecord,
                                      kLinkNameMaxLength);
    PickedName(palette, kRulePopup, link->ruleName);
    // Outside Catalog mode the criteria name keeps the empty record's initial value, whatever the
    // pop-up holds.
    if (Catalog())
        PickedName(palette, kCriteriaPopup, link->searchCriteria);
    PickedName(palette, kStylePopup, link->styleRecord);
    // Only the tri-state value 2 counts as set; every other value, here and for the associate box,
    // stores 0.
    link->locked = TLWGetTriState(palette, kLockBox) == 2 ? 1 : 0;
    link->associateMe = TLWGetTriState(palette, kAssociateBox) == 2 ? 1 : 0;
    PString(TLWGetWidgetText(palette, kMatch1), link->match1, 255);
    PString(TLWGetWidgetText(palette, kMatch2), link->match2, 255);
    PString(TLWGetWidgetText(palette, kMatch3), link->match3, 255);
    // Parsed before the key is looked at, so a sequence has its auxiliary keys checked too, and
    // bad ones are reported ahead of a missing key.
    if (!ParseAuxKeys(palette))
        return -1;
    // Apply asks for no key when it assigns a sequence, so the record's key stays as initialised
    // and the key field may be empty.
    if (!withKey)
        return 0;
    Str255 key;
    PString(TLWGetWidgetText(palette, kKeyField), key, 255);
    if (key[0] == 0) {
        FlashKeyPrompt(palette);
        return -1;
    }
    // The limit counts the field's text before trimming: 62 characters and 3 spaces make 65 and
    // are refused with 89.
    if (key[0] > kLinkKeyMaxLength) {
        LastStatus = kKeyTooLongErr;
        return kKeyTooLongErr;
    }
    // When trimming removed something, the field is rewritten and selected, so the user sees the
    // key that is really stored.
    if (gMergePrefs.trimTextSelections) {
        int32 removed = 0;
        TrimPStringWhiteSpace(key, &removed);
        if (removed > 0) {
            TLWSetWidgetText(palette, kKeyField, FromPString(key));
            TLWSetEditSelection(palette, kKeyField, 0, 0x7FFF);
        }
        // A key of nothing but white space passes the first empty test and is caught here, after
        // the trim.
        if (key[0] == 0) {
            FlashKeyPrompt(palette);
            return -1;
        }
    }
    TLWCopyPStringMax(link->key, key, sizeof link->key);
    return 0;
}

OSErr VarLinkPaletteApply(IDialogController* palette, VarLinkPaletteState& state, IActiveContext* context) {
    // Only a single link asks, and only when a link was read at the selection; a sequence goes
    // ahead without the question. Declining returns before the controls are read or the document
    // is touched.
    if (state.sequenceMode == 0 && state.LinkRead() && gMergePrefs.askBeforeReplacingLink) {
        Str255 message;
        GetMessageText(message, lvmsg::kReplaceLinkQuestion);
        if (!AskYesNoPString(message, 1, 0))
            return -1;
    }
    // Built in a local record, so that a refusal by the controls leaves the link held in the state
    // intact.
    dbLinkRec link;
    const OSErr built = VarLinkPaletteBuildLink(palette, state.sequenceMode == 0, &link);
    if (built != 0)
        return built;

    OSErr status = 0;
    if (state.sequenceMode == 0) {
        // Must be set before the switch: VarLinkPaletteInsertTextLink takes the placeholder's name
        // and key from state.link, and the insert routines are handed that same record.
        state.link = link;
        // The commands of one assign are grouped so that a single undo takes them all back. The
        // sequence has to be ended on every path, so the cases below break and do not return.
        ICommandSequence* sequence = BeginNamedCommandSequence("0x1B9B00kLVTRAssignVariableLinkStringKey");
        switch (state.kind) {
        case kVarLinkPaletteText:
            status = VarLinkPaletteInsertTextLink(palette, state, context);
            break;
        case kVarLinkPaletteCells:
            status =
                InsertTableLink(context, state.cells, 1, &state.link, &state.linkStart, &state.linkLength, 0);
            break;
        // Both kinds of page item take the same route through the selected items; the link range
        // in the state plays no part in it.
        case kVarLinkPaletteTextFrame:
        case kVarLinkPaletteOtherItem:
            status = ApplyFrameLink(context, state.items, 1, &state.link, 0);
            break;
        default:
            break;
        }
        EndCommandSequenceIfAny(sequence);
    } else {
        state.link = link;
        state.firstColumn = ColumnOf(palette, kFirstColumnPopup);
        state.lastColumn = ColumnOf(palette, kLastColumnPopup);
        // The pop-up counts from 0 and the layout from 1, so picking the third entry gives layout
        // 3.
        state.sequenceLayout = TLWGetDropDownSelection(palette, kLayoutPopup) + 1;
        ICommandSequence* sequence =
            BeginNamedCommandSequence("0x1B9B00kLVTRAssignVariableLinksSequenceStringKey");
        // A sequence needs a text range or table cells to run over; SwitchSequenceMode accordingly
        // leaves the mode alone while a frame or another item is selected.
        if (state.kind == kVarLinkPaletteText)
            status =
                ApplySequenceToTextSelection(context, state.textStart, state.textLength, 1, &state.link,
                                             state.sequenceLayout, state.firstColumn, state.lastColumn, 0);
        else if (state.kind == kVarLinkPaletteCells)
            status = ApplySequenceToTableSelection(context, state.cells, 1, &state.link, state.sequenceLayout,
                                                   state.firstColumn, state.lastColumn, 0);
        EndCommandSequenceIfAny(sequence);
        gViewRedrawRequest = 1;
    }
    // Written only on failure, so a success does not wipe out a status that is still pending.
    if (status != 0)
        LastStatus = status;
    return status;
}

void VarLinkPaletteProof(IDialogController*, VarLinkPaletteState& state, IActiveContext* context) {
    // Needs the preference, an open document and a link with status 0. The last condition also
    // stops the proof after a text selection that trimmed to nothing.
    if (!gMergePrefs.showValuesAfterAssign || !GetFrontDocument() || !state.LinkRead())
        return;
    gMergeState.recordSelection = 2;
    // Cleared before each proof, so a value left by an earlier one does not carry over.
    // InsertTextLink reads the flag when it builds the next placeholder.
    gVarLinkProofShowsKeys = 0;
    OSErr status = 0;
    switch (state.kind) {
    case kVarLinkPaletteText:
        // The flag after the length tells a range from a caret: 1 when the state's range has a
        // length, 0 when it is empty.
        status =
            ProofTextSelection(context, state.textStart, state.textLength, state.textLength != 0 ? 1 : 0, 0);
        break;
    case kVarLinkPaletteCells:
        status = ProofTableSelection(context, state.cells, 1, 0);
        break;
    case kVarLinkPaletteTextFrame:
    case kVarLinkPaletteOtherItem:
        status = ProofSelectedFrames(context, state.items, 1, 0);
        break;
    default:
        break;
    }
    if (status != 0)
        LastStatus = status;
}

namespace {
// Any non-zero result, a declined question included, skips the proof.
void ApplyAndProof(IDialogController* palette, VarLinkPaletteState& state, IActiveContext* context) {
    if (VarLinkPaletteApply(palette, state, context) == 0)
        VarLinkPaletteProof(palette, state, context);
}

// A press of one of the palette's buttons.
using ButtonPress = void (*)(IDialogController* palette, VarLinkPaletteState& state, IActiveContext* context,
                             WidgetID button);

// Runs on the palette's selection the routine of its kind: the text range, the table cells, or the
// selected frames and items; 0 for a selection none of them takes.
template <class OnText, class OnCells, class OnItems>
OSErr ActOnSelection(const VarLinkPaletteState& state, IActiveContext* context, OnText onText,
                     OnCells onCells, OnItems onItems) {
    // The routines are passed by name and must share one shape: the context, then the selection,
    // then 1 and 0. The selection is a start and a length for text, a GridArea for cells and a
    // UIDList for items.
    if (state.kind == kVarLinkPaletteText)
        return onText(context, state.textStart, state.textLength, 1, 0);
    if (state.kind == kVarLinkPaletteCells)
        return onCells(context, state.cells, 1, 0);
    if (state.kind == kVarLinkPaletteTextFrame || state.kind == kVarLinkPaletteOtherItem)
        return onItems(context, state.items, 1, 0);
    // With 0 the callers leave LastStatus alone, so pressing a button without a suitable selection
    // passes silently.
    return 0;
}

void MergeIntoSelection(IDialogController*, VarLinkPaletteState& state, IActiveContext* context, WidgetID) {
    RecordDefinition* definition = nullptr;
    // Without a current definition in the set there is nothing to merge from, and the press ends
    // without a message.
    if (FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0) != 0 || !definition)
        return;
    OSErr status = RelinkDataFileFromFullPath(GetCurrentDefinitionName(), &definition, 0);
    // Requested whatever the relink returned, whereas the selection's routine runs only after a
    // relink of 0. A failure of either step ends up in LastStatus.
    RequestSingleRecordFill();
    if (status == 0)
        status = ActOnSelection(state, context, PriceTextSelection, PriceTableSelection, PullSelectedFrames);
    if (status != 0)
        LastStatus = status;
}

void StepToTextLink(IDialogController*, VarLinkPaletteState& state, IActiveContext* context,
                    WidgetID button) {
    if (state.kind != kVarLinkPaletteText)
        return;
    // Emptied first so that nothing of the last link lingers in the record. The reset also drops
    // the auxiliary key handle, which is why it is put back before the search.
    state.link = dbLinkRec{};
    state.link.auxKeys = gWorkHandles[0];
    // One handler serves both buttons, and the widget ID sets the direction. The link and range
    // found go straight into the state, and the result of the search is not reported.
    if (button == kPreviousButton)
        GetPreviousTextLink(context, state.textStart, state.textLength, 1, &state.link, &state.linkStart,
                            &state.linkLength, 0);
    else
        GetNextTextLink(context, state.textStart, state.textLength, 1, &state.link, &state.linkStart,
                        &state.linkLength, 0);
}

// The removal sits in one command sequence, so one undo restores every link it took out; the
// sequence is ended before the status is looked at.
void RemoveLinks(IDialogController*, VarLinkPaletteState& state, IActiveContext* context, WidgetID) {
    ICommandSequence* sequence =
        BeginNamedCommandSequence("0x1B9B00kLVTRRemoveVariableLinksSequenceStringKey");
    const OSErr status = ActOnSelection(state, context, RemoveTextLinks, RemoveTableLinks, RemoveFrameLinks);
    EndCommandSequenceIfAny(sequence);
    if (status != 0)
        LastStatus = status;
}

void Assign(IDialogController* palette, VarLinkPaletteState& state, IActiveContext* context, WidgetID) {
    ApplyAndProof(palette, state, context);
}

void OpenLinksDialog(IDialogController* palette, VarLinkPaletteState& state, IActiveContext*, WidgetID) {
    if (RefuseMissingDefinition(state))
        return;
    // The dialog opens on the picked field's link and tells the palette's refresh what it changed.
    Str255 name = {0};
    // A missing field is shown bracketed in the pop-up, so the name is read without brackets.
    GetDropDownItemPStringUnbracketed(Panel(palette), kFieldPopup, -1, name, kLinkNameMaxLength);
    // The dialog receives the address of the flag and sets it itself, whereas RunDefinitionDialog
    // raises it after each run.
    RunVariableLinksDialog(name, &gDefinitionsChanged);
}

void OpenCriteriaDialog(IDialogController*, VarLinkPaletteState& state, IActiveContext*, WidgetID) {
    if (!RefuseMissingDefinition(state))
        RunDefinitionDialog(259);
}

void OpenStyleDialog(IDialogController*, VarLinkPaletteState& state, IActiveContext*, WidgetID) {
    if (!RefuseMissingDefinition(state))
        RunDefinitionDialog(261);
}

// The document's own definition comes back first when it went missing.
void OpenDefinitionsDialog(IDialogController* palette, VarLinkPaletteState& state, IActiveContext*,
                           WidgetID) {
    // A failed restore does not stop this button, which is why its entry in kButtons has
    // needsDefinition false: the definitions dialog can still be opened, provided the preview lock
    // check returns 0.
    int16 changed = 0;
    if (RestoreMissingDocumentDefinition(&changed) == 0)
        Refresh(palette, state, false);
    if (CheckDataPreviewLock(1) == 0)
        RunDefinitionDialog(252);
}

void SwitchSequenceMode(IDialogController* palette, VarLinkPaletteState& state, IActiveContext*, WidgetID) {
    // The saved mode changes together with the current one, so both hold the user's latest choice:
    // from 0 both become 1. With a frame or another item selected neither changes, but the control
    // states are still updated.
    if (state.kind != kVarLinkPaletteTextFrame && state.kind != kVarLinkPaletteOtherItem)
        state.sequenceMode = state.savedSequenceMode = state.sequenceMode ? 0 : 1;
    VarLinkPaletteUpdateStates(palette, state);
}

void OpenTablePrefs(IDialogController*, VarLinkPaletteState&, IActiveContext*, WidgetID) {
    // Run directly and not through RunDefinitionDialog, so closing it does not mark the
    // definitions as changed.
    RunDialogById(260, 0, 0, -1, -1, 0);
}

void StartMergeRun(IDialogController*, VarLinkPaletteState&, IActiveContext*, WidgetID) {
    // The pending status is handed to the merge and replaced by what it returns, success included.
    LastStatus = GetMergeControl().startMerge(LastStatus, 1);
}

// The key, or one more auxiliary key; with Control held the link is assigned at once.
void PasteKey(IDialogController* palette, VarLinkPaletteState& state, IActiveContext* context,
              WidgetID button) {
    // Both paste buttons pass the text through the key normaliser; PasteMatch does not, so match
    // values arrive as they were copied.
    const PMString text = NormalisedKey(ClipboardText());
    if (button == kPasteKey) {
        PasteInto(palette, kKeyField, text);
    } else {
        // An auxiliary key is added to the list: "A1" in the field and "B2" on the clipboard give
        // "A1, B2". An empty field gets no leading comma.
        PMString keys = TLWGetWidgetText(palette, kAuxKeys);
        if (!keys.empty())
            keys.Append(", ");
        keys.Append(text);
        keys.SetTranslatable(kFalse);
        PasteInto(palette, kAuxKeys, keys);
    }
    // The shortcut works only while the assign button is enabled, so it obeys the same conditions
    // as a press of it. It calls the apply routine alone, and no proof follows.
    if (ControlHeld() && TLWIsWidgetEnabled(palette, kAssignButton))
        VarLinkPaletteApply(palette, state, context);
}

void PasteMatch(IDialogController* palette, VarLinkPaletteState&, IActiveContext*, WidgetID button) {
    PasteInto(palette,
              button == kPasteMatch1   ? kMatch1
              : button == kPasteMatch2 ? kMatch2
                                       : kMatch3,
              ClipboardText());
}

void SelectRuleSet(IDialogController* palette, VarLinkPaletteState& state, IActiveContext*, WidgetID) {
    if (RefuseMissingDefinition(state))
        return;
    Str255 rule;
    PickedName(palette, kRulePopup, rule);
    // Without a picked rule the press does nothing. Of the results only an absent rules module is
    // reported.
    if (rule[0] != 0 && RulesSelectRuleSet(GetCurrentDefinitionName(), rule) == kRulesModuleAbsent)
        LastStatus = kRulesAbsentErr;
}

void ExpandOrCollapse(IDialogController* palette, VarLinkPaletteState&, IActiveContext*, WidgetID) {
    // The global is switched before the resize because VarLinkPaletteResize is not told the new
    // state in its arguments. The preference is then copied from it and saved.
    gVarLinkPaletteExpanded = gVarLinkPaletteExpanded ? 0 : 1;
    VarLinkPaletteResize(palette, true);
    gMergePrefs.paletteExpanded = static_cast<uint8>(gVarLinkPaletteExpanded);
    SavePrefsFile();
}

void RefreshAfterDefinitionsChanged(IDialogController* palette, VarLinkPaletteState& state, IActiveContext*,
                                    WidgetID) {
    // While the palette is not attached the flag stays set, so the change is still picked up by a
    // later trigger.
    if (!state.attached || !gDefinitionsChanged)
        return;
    // Cleared before the refresh, so a change raised while refreshing is kept for the next
    // trigger. The rules are notified last, once the palette is up to date.
    gDefinitionsChanged = 0;
    Refresh(palette, state, true);
    NotifyRulesChanged();
}

struct ButtonEntry {
    WidgetID button;
    // The press first needs the document's definition back when it went missing.
    bool needsDefinition;
    // Receives the widget ID as well, because one handler may stand behind several buttons.
    ButtonPress press;
};

// VarLinkPaletteHandleControl runs the first entry that matches, and a widget not listed here is
// ignored. kRefreshTrigger goes through the same table, so it too acts only on kTrueStateMessage.
const ButtonEntry kButtons[] = {
    {kMergeIntoButton, true, MergeIntoSelection},
    {kPreviousButton, false, StepToTextLink},
    {kNextButton, false, StepToTextLink},
    {kRemoveButton, false, RemoveLinks},
    {kAssignButton, false, Assign},
    {kLinksDialogButton, true, OpenLinksDialog},
    {kCriteriaButton, true, OpenCriteriaDialog},
    {kStyleButton, true, OpenStyleDialog},
    {kDefinitionsButton, false, OpenDefinitionsDialog},
    {kModeButton, false, SwitchSequenceMode},
    {kTablePrefsButton, false, OpenTablePrefs},
    {kStartMergeButton, false, StartMergeRun},
    {kPasteKey, false, PasteKey},
    {kPasteAuxKeys, false, PasteKey},
    {kPasteMatch1, false, PasteMatch},
    {kPasteMatch2, false, PasteMatch},
    {kPasteMatch3, false, PasteMatch},
    {kRuleButton, true, SelectRuleSet},
    {kExpandButton, true, ExpandOrCollapse},
    {kRefreshTrigger, false, RefreshAfterDefinitionsChanged},
};
} // namespace

// Messages are sorted in order: the field and rule lists by widget, then pop-ups by their change
// message, then buttons by the true-state message. Each stage returns, so a message is handled at
// most once.
void VarLinkPaletteHandleControl(IDialogController* palette, VarLinkPaletteState& state,
                                 IActiveContext* context, WidgetID widget, ClassID change) {
    // Lists select the same entry in their pop-up.
    if (widget == kFieldList || widget == kRuleList) {
        if (change != kListSelectionChangedMessage)
            return;
        TLXListBoxHelper list(Panel(palette), kLVTRPluginID, widget);
        const int32 row = list.GetSelectedListIndex();
        // The pop-up has to follow the list before anything is applied, because BuildLink reads
        // names from the pop-ups and never from the lists. A negative row leaves the pop-up as it
        // is.
        if (row >= 0)
            TLWSelectDropDownItem(palette, widget == kFieldList ? kFieldPopup : kRulePopup, row, kFalse, 0);
        if (gMergePrefs.applyOnPick)
            ApplyAndProof(palette, state, context);
        return;
    }
    if (change == kPopupChangeStateMessage) {
        if (widget == kFieldPopup || widget == kRulePopup) {
            if (gMergePrefs.applyOnPick) {
                ApplyAndProof(palette, state, context);
            } else if (!Catalog()) {
                // When a pick is not applied and the mode is not Catalog, the list is moved to the
                // pop-up's row. An index past the end of the list is left alone.
                const int32 index = TLWGetDropDownSelection(palette, widget);
                TLXListBoxHelper list(Panel(palette), kLVTRPluginID,
                                      widget == kFieldPopup ? kFieldList : kRuleList);
                if (index >= 0 && index < list.GetListItemCount())
                    list.SelectListItem(index, kFalse);
            }
            VarLinkPaletteUpdateStates(palette, state);
        } else if (widget == kLayoutPopup) {
            VarLinkPaletteUpdateStates(palette, state);
        } else if (widget == kAuxEntryPopup) {
            const int32 index = TLWGetDropDownSelection(palette, kAuxEntryPopup);
            // The first entry is accepted only if the auxiliary keys parse. Bad keys put the
            // pop-up on its second entry, show the error and select the offending text; a lack of
            // memory only beeps. Either way the return below comes before the preference is saved.
            if (index == 0) {
                const int32 result = ParseCommaListFromWidget(Panel(palette), kAuxKeys, gWorkHandles[0]);
                if (result != 0) {
                    if (result == -1) {
                        TLWSysBeep();
                    } else {
                        TLWSelectDropDownItem(palette, kAuxEntryPopup, 1, kFalse, 0);
                        ShowNumberedError(nullptr, kAuxKeysErr);
                        TLWSetEditSelection(palette, kAuxKeys, result & 0xFFFF, (result >> 16) & 0xFFFF);
                    }
                    VarLinkPaletteUpdateStates(palette, state);
                    return;
                }
            }
            // The preference counts from 1, so the first entry is stored as 1 and the second as 2.
            gMergePrefs.paletteAuxEntry = static_cast<int16>(index + 1);
            SavePrefsFile();
            VarLinkPaletteUpdateStates(palette, state);
        }
        return;
    }
    if (change != kTrueStateMessage)
        return;
    for (const ButtonEntry& entry : kButtons)
        if (entry.button == widget) {
            // The restore refreshes the palette first, so the handler gets a state that is up to
            // date; if it fails, the press is dropped.
            if (entry.needsDefinition && !DefinitionRestored(palette, state))
                return;
            entry.press(palette, state, context, widget);
            return;
        }
}
