/*
 * Turns an action ID chosen in the plug-in's menus into the work behind it. RunMenuAction first
 * searches constant tables whose rows name a companion module call, an index builder selector, a
 * script or a process mode, then a table of routines that receive the active context. The first
 * matching row runs and ends the search, so true means that the ID was known, not that the work
 * succeeded. Several routines leave their result in LastStatus, and those that import or reload
 * definitions raise gDefinitionsChanged. Script entries looked up on a component take a separate
 * way, through RunDynamicOptionsAction.
 */
#include "ui/menus/LVTRMenuActions.h"

#include "CAlert.h"
#include "FileChooser.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IDFile.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/options/ITLWActionIDToPMStringData.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/suites/ILVTRSuiteText.h"
#include "links/tags/LVTRTaggedTextImport.h"
#include "merge/batch/ProcessDocument.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "ui/dialogs/links/LVTRAssignPhDialog.h"
#include "ui/dialogs/links/LVTRChangeKeysDialog.h"
#include "ui/dialogs/links/LVTRSearchReplacePhDialog.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"
#include "ui/menus/LVTRActionSelection.h"
#include "ui/menus/LVTRDocumentOptionPair.h"
#include "ui/menus/LVTRPlugInScripts.h"
#include "walkers/document/LVTRTextFrameThreads.h"
#include "walkers/layout/LVTRControlBoxes.h"
#include "walkers/layout/LVTRPageItemActions.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// The status by which the group picture, index builder, frame tagger and linear barcode calls are
// recognised as absent. The 2D barcode calls are compared with kTwoDBarcodeFailed instead.
constexpr int16 kModuleAbsent = -1018;
constexpr uint32 kCtrlF2Flag = 0x800;
constexpr ActionID kShortcutEditorAction{0x10C01};
constexpr int32 kSearchReplaceDialog = 284;

// The companion modules' menu entries that only call the module: the call, and the error key shown
// when the module is absent.
struct ModuleEntry {
    uint32 action;
    // RunTableEntry compares the result with kModuleAbsent and nothing else, so another error
    // status from the module raises no message here.
    int16 (*call)();
    const char* absentKey;
};
// A row of kModuleEntries holds a function without parameters, so each group picture command gets
// a small wrapper that binds its number.
int16 GroupPictureSave() {
    return GroupPictureMenuAction(61);
}
int16 GroupPictureImport() {
    return GroupPictureMenuAction(62);
}
int16 GroupPictureSaveToMaster() {
    return GroupPictureMenuAction(63);
}
int16 GroupPictureImportFromMaster() {
    return GroupPictureMenuAction(64);
}
int16 GroupPicturePreferences() {
    return GroupPictureMenuAction(65);
}
constexpr ModuleEntry kModuleEntries[] = {
    {0x1B9B32, OdbcOpenSetup, "0x1B9E00kLVTRErrorODBCModuleNotPresent"},
    {0x1B9BA6, HttpOpenSetup, "0x1B9E00kLVTRErrorHTTPModuleNotPresent"},
    {0x1B9D15, GroupPictureSave, "0x1B9E00kLVTRErrorGroupPictureNotPresent"},
    {0x1B9D16, GroupPictureImport, "0x1B9E00kLVTRErrorGroupPictureNotPresent"},
    {0x1B9D18, GroupPictureSaveToMaster, "0x1B9E00kLVTRErrorGroupPictureNotPresent"},
    {0x1B9D19, GroupPictureImportFromMaster, "0x1B9E00kLVTRErrorGroupPictureNotPresent"},
    {0x1B9D1B, GroupPicturePreferences, "0x1B9E00kLVTRErrorGroupPictureNotPresent"},
    {0x1B9D26, OptimizerRun, "0x1B9E00kLVTRErrorVDPOptimizerNotPresent"},
};
// The index builder's entries, selectors 1372 to 1376 in this order; its absence is a host alert.
constexpr uint32 kIndexBuilderActions[] = {0x1B9D2A, 0x1B9D2B, 0x1B9D2C, 0x1B9D2D, 0x1B9D2F};
// Paired with kIndexBuilderActions by position, so a new action needs its selector at the same
// index. The actions skip 0x1B9D2E, which is a separator in the menu, while the selectors run on
// without a gap.
constexpr int32 kIndexBuilderSelectors[] = {1372, 1373, 1374, 1375, 1376};
// The launchers of Help, each a script of the options folders.
struct ScriptEntry {
    uint32 action;
    const char* script;
};
constexpr ScriptEntry kScriptEntries[] = {
    {0x1B9C04, "TLW Convert Text Patterns.jsxbin"},
    {0x1B9D48, "TLW Packager Launcher.jsxbin"},
    {0x1B9D49, "TLW Create Imposition Template Launcher.jsxbin"},
    {0x1B9D4A, "TLW PDF Imposer Launcher.jsxbin"},
    {0x1B9D4B, "TLW Create Document From PDF.jsxbin"},
};
// The Catalog processing entries and the process mode each starts.
struct ProcessEntry {
    uint32 action;
    int16 mode;
};
// Two IDs share mode -1; the other four start modes 0 to 3, so 0x1B9BAA runs mode 2.
constexpr ProcessEntry kProcessEntries[] = {{0x1B9B08, -1}, {0x1B9B14, -1}, {0x1B9BA8, 0},
                                            {0x1B9BA9, 1},  {0x1B9BAA, 2},  {0x1B9BAB, 3}};

// The text is translated before the host's alert receives it. This path is used for the index
// builder; the other absence messages go through ShowErrorByKey.
void ShowHostError(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    CAlert::ErrorAlert(text);
}

// A preference byte switched and the preference file written.
void FlipPreference(uint8* byte) {
    *byte = *byte ? 0 : 1;
    // Written at each switch, so the new value does not wait for a later save. Callers that need a
    // redraw ask for it after this returns.
    SavePrefsFile();
}

// The one candidate frame that is a text frame, or false.
bool OneTextFrameCandidate(IActiveContext* context, UIDRef* frame) {
    // None and several both fail, so no frame is picked on the user's behalf. The caller's frame
    // is written only on success.
    const UIDList candidates = CandidateFrames(context);
    if (candidates.Length() != 1 || !IsTextFrameItem(candidates.GetRef(0)))
        return false;
    *frame = candidates.GetRef(0);
    return true;
}

// The first frame selected through the frame suite, else the text selection's frame.
bool FirstCandidate(IActiveContext* context, UIDRef* frame) {
    const UIDList candidates = CandidateFrames(context);
    if (candidates.Length() == 0)
        return false;
    *frame = candidates.GetRef(0);
    return true;
}

// Stricter than FirstCandidate: there must be exactly one frame, and it must come from the frame
// suite, with no fallback to the frame of a text selection.
bool OneSelectedFrame(IActiveContext* context, UIDRef* frame) {
    UIDList frames;
    if (!SelectedFramesOfSuite(context, &frames) || frames.Length() != 1)
        return false;
    *frame = frames.GetRef(0);
    return true;
}

// Works on the text selection if the selection offers the text suite, and otherwise on the story
// of a single selected text frame. A null context leaves both without a target, and nothing is
// imported.
void ImportTaggedText(IActiveContext* context) {
    // The flag works in reverse: holding the key passes 0, and without it the import receives 1.
    const int16 convert = (TLWGetModifierKeys() & kCtrlF2Flag) != 0 ? 0 : 1;
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    if (InterfacePtr<ILVTRSuiteText> text{selection, UseDefaultIID()}) {
        int32 start = 0;
        int32 length = 0;
        UIDRef story;
        text->GetSelectionRange(start, length, story);
        InterfacePtr<ITextModel> model(story, UseDefaultIID());
        // The import takes a start and an end, not a length: a selection at 120 of 30 characters
        // passes 120 and 150, and a bare insertion point passes the same position twice.
        if (model)
            ChooseAndImportTaggedTextFile(model.get(), convert, start, start + length);
        // Once the text suite is there it decides alone; a missing story model does not fall
        // through to the frame case.
        return;
    }
    UIDRef frame;
    if (!OneSelectedFrame(context, &frame) || !IsTextFrameItem(frame))
        return;
    UIDRef story;
    GetTextFrameStoryRef(&story, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    // No range is selected here, so both ends are 0 and the import is aimed at the start of the
    // story.
    if (model)
        ChooseAndImportTaggedTextFile(model.get(), convert, 0, 0);
}

void RemoveControlBox(IActiveContext* context) {
    UIDList frames;
    // An answer from the frame suite is final: its first frame is unmarked, or nothing happens
    // when its list is empty. Only without that answer does the text selection's frame come into
    // play.
    if (SelectedFramesOfSuite(context, &frames)) {
        if (frames.Length() > 0)
            UnmarkControlBox(frames.GetRef(0));
        return;
    }
    UIDRef frame;
    if (!FirstCandidate(context, &frame))
        return;
    // Opened only after a frame was found, so that an action without a target leaves no empty
    // sequence behind.
    ICommandSequence* sequence =
        BeginNamedCommandSequence("0x1B9D00kLVTRRemoveControlBoxCommandSequenceName");
    UnmarkControlBox(frame);
    EndCommandSequenceIfAny(sequence);
}

void CreateTwoDBarcode(IActiveContext* context) {
    UIDRef frame;
    if (!OneTextFrameCandidate(context, &frame)) {
        ShowErrorByKey("0x1B9E00kLVTRError2DBarCodeNoFrameSelected");
        return;
    }
    // This single failure value is what the user sees as an absent module; other results pass
    // without a message.
    if (TwoDBarcodeEditFrame(frame) == kTwoDBarcodeFailed)
        ShowErrorByKey("0x1B9E00kLVTRError2DBarCodeModuleNotPresent");
}

void TagDataFrame(IActiveContext* context) {
    UIDRef frame;
    if (!OneTextFrameCandidate(context, &frame)) {
        ShowErrorByKey("0x1B9E00kLVTRErrorDataFrameNoFrameSelected");
        return;
    }
    if (FrameTaggerTagFrame(frame) == kModuleAbsent)
        ShowErrorByKey("0x1B9E00kLVTRErrorFrameTaggerNotPresent");
}

void OpenBarcodeUtility() {
    // Three outcomes: 0 ends quietly, kModuleAbsent gets its own message, and another status is
    // shown to the user as a number.
    const int16 status = LinearBarcodeOpenDialog();
    if (status == 0)
        return;
    if (status == kModuleAbsent) {
        ShowErrorByKey("0x1B9E00kLVTRErrorBarCodeModuleNotPresent");
        return;
    }
    // The status becomes plain digits, -50 for instance giving the text "-50", and is marked as
    // not translatable because it is not a string key.
    const PMString code = PMString::FromUTF8(std::to_string(status), PMString::kNoTranslate);
    ShowErrorByKeyWithArgs("0x1B9E00kLVTRErrorBarCodeModuleError", &code, nullptr, nullptr);
}

void ImportDefinitionFromChosenDocument() {
    // A nonzero answer stops the action before a file is asked for, so the definitions stay as
    // they are. The set import and the data sync begin with the same test.
    if (CheckDataPreviewLock(1))
        return;
    IDFile file;
    if (host::ChooseFileToOpen(PMString("0x1B9D00kLVTRImportDDFFromDocMenuKey", PMString::kTranslatable), {},
                               &file))
        ImportDefinitionFromDocument(file, 1, nullptr);
}

void ImportDefinitionSet() {
    if (CheckDataPreviewLock(1))
        return;
    Str255 name = {0};
    // The name is copied before the import, since the pointer need not stay good while definitions
    // are replaced; afterwards the copy selects the same definition again. Byte 0 of a Str255 is
    // its length, so a name of 3 characters copies 4 bytes. Without a current name the copy is
    // skipped.
    if (ConstStringPtr current = GetCurrentDefinitionName())
        std::memcpy(name, current, static_cast<size_t>(current[0]) + 1);
    uint8 cancelled = 0;
    LastStatus = ImportCurrentDefinitions(&cancelled, nullptr, nullptr, 0);
    gDefinitionsChanged = 1;
    SelectCurrentDefinition(name);
}

void SyncDefinitionData() {
    if (CheckDataPreviewLock(1))
        return;
    uint8 failed = 0;
    LastStatus = OpenCurrentDefinitionData(&failed, 0, nullptr);
    // Failure can show in the status or in the separate byte; both must be clear before the
    // definitions count as changed.
    if (LastStatus == 0 && !failed)
        gDefinitionsChanged = 1;
}

// The module is asked for the current state at each call, so a palette closed by other means
// cannot leave a stale flag here. ToggleCopyFitPanel works the same way.
void ToggleRulesPalette() {
    if (RulesIsPaletteVisible())
        RulesHidePalette();
    else
        RulesShowPalette();
}

void ToggleCopyFitPanel() {
    if (FitIsPanelShown())
        FitHidePanel();
    else
        FitShowPanel();
}

// Hands over to the action manager with a fixed action ID instead of opening a dialog itself;
// without an action manager nothing happens.
void OpenShortcutEditor(IActiveContext* context) {
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    if (actions)
        actions->PerformAction(context, kShortcutEditorAction);
}

// Searches the four constant tables one after the other and answers true as soon as a row matches,
// even if the module behind it is absent. False lets RunMenuAction go on to kMenuActions.
bool RunTableEntry(uint32 id) {
    for (const ModuleEntry& entry : kModuleEntries)
        if (entry.action == id) {
            if (entry.call() == kModuleAbsent)
                ShowErrorByKey(entry.absentKey);
            return true;
        }
    const auto builder = std::find(std::begin(kIndexBuilderActions), std::end(kIndexBuilderActions), id);
    if (builder != std::end(kIndexBuilderActions)) {
        // The offset found in the action list picks the selector: 0x1B9D2D stands at index 3 and
        // sends 1375.
        if (IndexBuilderMenuAction(kIndexBuilderSelectors[builder - std::begin(kIndexBuilderActions)]) ==
            kModuleAbsent)
            ShowHostError("0x1B9B00kLVTRErrorIndexBuilderNotPresent");
        return true;
    }
    for (const ScriptEntry& entry : kScriptEntries)
        if (entry.action == id) {
            RunPlugInScript(PMString(entry.script, PMString::kNoTranslate));
            return true;
        }
    for (const ProcessEntry& entry : kProcessEntries)
        if (entry.action == id) {
            LastStatus = ProcessDocumentFromMenu(0, entry.mode);
            return true;
        }
    return false;
}

// The menu actions that run one routine each, by action ID.
struct MenuActionEntry {
    uint32 action;
    // A plain function pointer, so the lambdas in the table must not capture. Routines that do not
    // need the context still accept it, to fit the one type.
    void (*run)(IActiveContext* context);
};

// The empty routines of 0x1B9B05 and 0x1B9B06 claim their IDs, so RunMenuAction answers true for
// them without doing work. 0x1B9B12 and 0x1B9D01 open the same dialog: one belongs to the Catalog
// menus, the other to the Vdp menus.
const MenuActionEntry kMenuActions[] = {
    {0x1B9B03, [](IActiveContext*) { SyncDefinitionData(); }},
    {0x1B9B05, [](IActiveContext*) {}},
    {0x1B9B06, [](IActiveContext*) {}},
    {0x1B9B0C,
     [](IActiveContext*) {
         // Switched before the views are invalidated, so that the redraw finds the new setting.
         FlipPreference(&gMergePrefs.drawTagBars);
         InvalidateAllDocumentViews();
     }},
    {0x1B9B11, [](IActiveContext*) { RunAssignPlaceholderDialog(&gDefinitionsChanged); }},
    {0x1B9B12, [](IActiveContext*) { RunChangeKeysDialog(&gDefinitionsChanged); }},
    {0x1B9D01, [](IActiveContext*) { RunChangeKeysDialog(&gDefinitionsChanged); }},
    {0x1B9B1C, [](IActiveContext*) { RunVariableLinksDialog(nullptr, &gDefinitionsChanged); }},
    {0x1B9B22, OpenShortcutEditor},
    {0x1B9B2B,
     [](IActiveContext*) {
         // The replacement needs both a dialog that ran and one that was not cancelled; the cancel
         // state is read only after the dialog has closed.
         if (RunDialogById(kSearchReplaceDialog, kLVTRModalDialogKind, 0, -1, -1, 0) &&
             !SearchReplaceDialogWasCancelled())
             SearchReplacePlaceholders();
     }},
    {0x1B9B34, ImportTaggedText},
    {0x1B9B36,
     [](IActiveContext*) {
         if (IDocument* document = GetFrontDocument())
             DeleteOrphanedStories(document);
     }},
    {0x1B9BA3, [](IActiveContext*) { ToggleDocumentOptionPair(); }},
    {0x1B9BA5, [](IActiveContext*) { FlipPreference(&gMergePrefs.showValuesAfterAssign); }},
    {0x1B9BB3,
     [](IActiveContext*) {
         FlipPreference(&gMergePrefs.drawRuleAndStyleBars);
         // Raises a request for a redraw instead of invalidating the views directly as 0x1B9B0C
         // does.
         gViewRedrawRequest = 1;
     }},
    {0x1B9D0E, RemoveControlBox},
    {0x1B9D0F,
     [](IActiveContext* context) {
         UIDRef frame;
         if (OneSelectedFrame(context, &frame))
             ToggleVariableMark(frame);
     }},
    {0x1B9D11, [](IActiveContext*) { ToggleRulesPalette(); }},
    {0x1B9D12, [](IActiveContext*) { ToggleCopyFitPanel(); }},
    {0x1B9D14, [](IActiveContext*) { OpenBarcodeUtility(); }},
    {0x1B9D20, [](IActiveContext*) { ImportDefinitionFromChosenDocument(); }},
    {0x1B9D22, CreateTwoDBarcode},
    {0x1B9D23,
     [](IActiveContext* context) {
         UIDRef frame;
         // Looser than CreateTwoDBarcode: the first candidate is taken even when there are
         // several, and it is not tested for being a text frame.
         if (FirstCandidate(context, &frame))
             TwoDBarcodeCommand(frame);
     }},
    {0x1B9D24, TagDataFrame},
    {0x1B9D25,
     [](IActiveContext* context) {
         UIDRef frame;
         if (OneSelectedFrame(context, &frame))
             RunFrameTaggerOnFrame(frame);
         else
             TLWSysBeep();
     }},
    {0x1B9D27,
     [](IActiveContext* context) {
         UIDRef frame;
         if (OneSelectedFrame(context, &frame))
             ToggleImagePassThroughMark(frame);
     }},
    {0x1B9D28, [](IActiveContext*) { ImportDefinitionSet(); }},
    {0x1B9D29,
     [](IActiveContext*) {
         uint8 cancelled = 0;
         LastStatus = ExportCurrentDefinitions(&cancelled, 0);
     }},
    {0x1B9D47,
     [](IActiveContext*) {
         if (TwoDBarcodeModuleCommand() == kTwoDBarcodeFailed)
             ShowErrorByKey("0x1B9E00kLVTRError2DBarCodeModuleNotPresent");
     }},
};
} // namespace

bool RunMenuAction(ActionID action, IActiveContext* context) {
    const uint32 id = action.Get();
    // No ID stands in both these tables and kMenuActions, so the order matters only if a new row
    // repeats one; the row here would then win.
    if (RunTableEntry(id))
        return true;
    for (const MenuActionEntry& entry : kMenuActions)
        if (entry.action == id) {
            entry.run(context);
            return true;
        }
    return false;
}

bool RunDynamicOptionsAction(IPMUnknown* component, ActionID action) {
    InterfacePtr<ITLWActionIDToPMStringData> entries(component, UseDefaultIID());
    PMString script;
    PMString name;
    // Find has to match the action before a script is run; a component without the interface gives
    // the same false as an unknown ID.
    if (!entries || !entries->Find(action, script, name))
        return false;
    RunPlugInScript(script);
    return true;
}
