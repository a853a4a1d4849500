// A merge another module runs without the user interface: it prepares the merge for a template
// (508), sets the range and options, starts a merge of one type, polls it and reads what it met.
//
// Every setter is refused while any merge stage is active, not only while the module's own merge runs:
// the setters see the merge state a merge of the user's is using too.
#include "merge/module/MergeControl.h"
#include "data/access/LVTRRuleDrivers.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/DocumentPasses.h"
#include "merge/MergeControlRoutines.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeLists.h"
#include "merge/ProcessState.h"
#include "merge/module/ModuleSelectors.h"
#include "merge/module/ModuleServer.h"
#include "merge/module/OutputDevices.h"
#include "merge/preflight/PreflightRun.h"
#include "portability/TLWMemory.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/layout/LVTRControlBoxes.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {
constexpr int kModuleIdSlots = 10;
constexpr size_t kReportBufferSize = 256;
constexpr size_t kFirstReportCapacity = 8;

// Six strings of a module's own report; the bytes as they came (UTF-8 or platform text by slot).
struct ModuleReportEntry {
    std::string strings[6];
};

// Remembers where the last lookup stopped, so that reading entries 0, 1, 2 in turn walks the
// journal once instead of from its start each time.
struct JournalWalk {
    int32 filter = -1;
    int32 passed = 0;   // matching entries passed so far
    int32 position = 0; // the journal position after the last one
};

// What the preparing module handed over. ServePrepareModuleMerge fills it with its own copies and
// ReleaseModuleMergeRequest drops the files and the text; the numbers stay until they are set
// again.
ModuleMergeContext gContext;
// The merge type a module's preflight replaced, put back when the preflight ends; -1 for none.
MergeType gTypeBeforePreflight = -1;
// Byte 0 decides whether a poll runs an idle step; ServeMergeProgress sets it from slot 2.
uint8 gRangeBlock[kRangeBlockSize] = {};
std::vector<ModuleReportEntry> gReportList;
JournalWalk gJournalWalk;

// A merge of the module's, or of the user's, is in a stage: the merge state is taken.
bool MergeStateTaken() {
    // A request of 1 is prepared but not started and does not count as taken, which lets the
    // setters work between preparation and start. Once started, the stage is no longer idle and
    // they are refused.
    return gMergeState.moduleRequest == 2 || gMergeState.stage != kMergeIdle;
}

int16 Code(uint16 number) {
    return static_cast<int16>(number);
}

std::string PascalBytes(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The range-mode codes modules give: false for an unknown code (nothing changed).
bool ApplyRangeMode(int32 code) {
    static const ImpositionMode kModes[] = {kImposeNUp, kImposeCutAndStack, kImposeStackSubset,
                                            kImposeStackRange, kImposeNUp};
    if (code < 0 || code > 4)
        return false;
    // Codes 0 and 4 both give kImposeNUp and differ only in stackSubset, so that flag is written
    // on each change of mode.
    gMergeState.impositionMode = kModes[code];
    gMergePrefs.impositionMode = kModes[code];
    gMergeState.stackSubset = code == 4 ? 1 : 0;
    return true;
}

// Records per page as a module gives them: any number is taken, what divides by it sees at least 1.
void SetModuleRecordsPerPage(int32 perPage) {
    gMergeState.recordsPerPage = perPage < 1 ? 1 : perPage;
}

void CopyRangeIntoPrefs() {
    gMergePrefs.mergeUsesRangeString = 0;
    gMergePrefs.rangeFirstRecord = gMergeState.firstRecord;
    gMergePrefs.rangeLastRecord = gMergeState.lastRecord;
}

// Clears what the last merge left, so that counts, report entries and module ids read later belong
// to the new one. The journal walk goes too, as its position refers to the journal as it was.
void ResetModuleMergeResults() {
    MergeState& state = gMergeState;
    GetMergeControl().resetForMergeStart(noErr);
    state.copiesCount = 1;
    state.copiesFieldName = PMString();
    ClearLinkIssueList();
    ClearPlacedPictureIssueList();
    ClearTextFrameIssueList();
    ClearResourceCheckCounters();
    gReportList.clear();
    gJournalWalk = JournalWalk();
    std::memset(state.moduleIds, 0, sizeof state.moduleIds);
}

bool ReportEntryString(const ModuleCall& call, int n, bool cString, std::string* text) {
    if (!cString) {
        *text = PascalBytes(call.PString(n));
        return true;
    }
    const char* value = call.SlotAs<const char>(n);
    *text = value ? value : "";
    return true;
}

void SetPascal(const ModuleCall& call, int n, const std::string& text) {
    uint8 pascal[256];
    const size_t length = text.size() < 255 ? text.size() : 255;
    pascal[0] = static_cast<uint8>(length);
    std::memcpy(pascal + 1, text.data(), length);
    call.SetPString(n, pascal);
}

// Turns a prepared request into a merge in its first stage. The type is in the preferences before
// prepareMerge runs, and a refusal from then on puts the former type back and sets the request to
// 0. A failed preparation returns its own code.
int16 StartOf(MergeType type, int32 device) {
    MergeState& state = gMergeState;
    // A merge under way keeps its state; a start refused otherwise needs a new preparation.
    if (state.stage != kMergeIdle)
        return kModuleMergeBusyErr;
    if (state.moduleRequest != 1) {
        state.moduleRequest = 0;
        return kModuleMergeBusyErr;
    }
    const MergeType before = gMergePrefs.mergeType;
    gMergePrefs.mergeType = type;
    const int32 prepared = GetMergeControl().prepareMerge();
    if (prepared != kPrepareReady) {
        gMergePrefs.mergeType = before;
        state.moduleRequest = 0;
        return static_cast<int16>(prepared);
    }
    // A device of 0 asks for none. The check follows the preparation, so a missing device also has
    // to undo that: the definition and data source are let go and the open sources closed.
    if (device != 0) {
        if (!HasOutputDevice(device)) {
            gMergePrefs.mergeType = before;
            state.definition = nullptr;
            state.dataSource = nullptr;
            CloseAllDataSources(noErr);
            state.moduleRequest = 0;
            return kModuleNoDeviceErr;
        }
        gMergePrefs.chosenDeviceID = device;
    }
    // Copy fitting switched off gives 0. Index 12, which ApplyModuleFitSet stores for each frame's
    // own tag, becomes the choice but lies outside 1 to 10, so no set is selected for it.
    state.fitChoice = gMergePrefs.copyFitEnabled ? static_cast<int16>(gMergePrefs.copyFitSetIndex) : 0;
    if (state.fitChoice >= 1 && state.fitChoice <= 10)
        FitSelectSet(static_cast<int16>(state.fitChoice));
    SavePrefsFile();
    gModuleMode = 1;
    // Set last, when nothing can fail any more. From here the setters, a new preparation and a
    // second start are refused as busy, though moduleRequest is still 1.
    state.stage = kMergeSetUp;
    return 0;
}

// The frame problem of a journal pair; null when its entry is gone.
const FrameProblem* FrameProblemOf(const MergeProblemPair& pair) {
    // Any kind but kJournalOversetItem is looked up in the picture list, so a font pair must be
    // dealt with before, as ServeJournalEntry does.
    const FrameProblemList& list = pair.kind == kJournalOversetItem ? gOversetItemList : gPictureProblemList;
    return pair.index >= 0 && pair.index < static_cast<int32>(list.size()) ? &list[pair.index] : nullptr;
}

// The n-th pair of the filter's kind, walking on from the last call where it can.
const MergeProblemPair* FindJournalPair(int32 n, int32 filter) {
    JournalWalk& walk = gJournalWalk;
    // The walk only goes forward, so another filter or an entry already passed starts it over.
    // After entry 2 passed is 3: asking for 3 goes on from there, asking for 2 again begins at 0.
    if (walk.filter != filter || n < walk.passed)
        walk = JournalWalk{filter, 0, 0};
    for (; walk.position < gMergeProblemJournal.Count(); ++walk.position) {
        const MergeProblemPair* pair = gMergeProblemJournal.At(walk.position);
        if (filter != 0 && pair->kind != filter)
            continue;
        // Each matching pair is counted, wanted or not. On a hit the position is moved by hand,
        // because the return skips the loop's own step and the next call would count this pair
        // twice.
        if (walk.passed++ == n) {
            ++walk.position;
            return pair;
        }
    }
    return nullptr;
}
} // namespace

const ModuleMergeContext& GetModuleMergeContext() {
    return gContext;
}

uint8* ModuleRangeBlock() {
    return gRangeBlock;
}

// Takes -2 for no change, -1 for copy fitting off, 0 for each frame's own tag and 1 to 10 for a
// set; another number returns false with nothing changed. The preferences are not saved here;
// ServeSetAllMergeOptions does that afterwards.
bool ApplyModuleFitSet(int32 set) {
    if (set == -1) {
        gMergePrefs.copyFitEnabled = 0;
    } else if (set >= 1 && set <= 10) {
        gMergePrefs.copyFitEnabled = 1;
        gMergePrefs.copyFitSetIndex = static_cast<int16>(set);
        FitSelectSet(static_cast<int16>(set));
    } else if (set == 0) {
        // Each frame's own tag: the set chosen in the copy-fit plug-in's own panel.
        gMergePrefs.copyFitEnabled = 1;
        gMergePrefs.copyFitSetIndex = 12;
    } else if (set != -2) {
        return false;
    }
    return true;
}

// Does nothing when no request is held. Setting the kept type to -1 stops a second call from
// overwriting a type chosen in the meantime.
void ReleaseModuleMergeRequest() {
    if (gTypeBeforePreflight != -1) {
        gMergePrefs.mergeType = gTypeBeforePreflight;
        gTypeBeforePreflight = -1;
    }
    gContext.firstFile.reset();
    gContext.secondFile.reset();
    gContext.text.reset();
}

int16 ServeRegisterOutputDevice(const ModuleCall& call) {
    OutputDeviceRegistration registration;
    std::memcpy(&registration, call.record, sizeof registration);
    RegisterOutputDevice(registration);
    return 0;
}

int16 ServeOutputFileName(const ModuleCall& call) {
    // The index in this table is the format code, so the order must stay. Case is ignored: "pdf"
    // gives 3, and a name not listed gives 0, the same as "None".
    static const char* const kFormats[] = {"None", "Native", "EPS", "PDF", "PostScript",
                                           "PPML", "VIPP",   "VPS", "JDT"};
    auto* name = call.SlotAs<uint8>(4);
    if (!name)
        return -1;
    const std::string format = PascalBytes(call.PString(1));
    int32 code = 0;
    for (int32 i = 0; i < static_cast<int32>(sizeof kFormats / sizeof kFormats[0]); ++i)
        if (format.size() == std::strlen(kFormats[i]) &&
            strncasecmp(format.c_str(), kFormats[i], format.size()) == 0)
            code = i;
    uint8 pascal[256];
    // Slot 4 changes form: its 256 bytes are taken in as a Pascal buffer and the result goes back
    // as a C string. A name of length 7 fills bytes 0 to 6, with the ending zero in byte 7.
    std::memcpy(pascal, name, sizeof pascal);
    const int16 result = BuildOutputFileName(code, call.PString(2), call.PString(3), pascal);
    std::memcpy(name, pascal + 1, pascal[0]);
    name[pascal[0]] = 0;
    return result;
}

// The step that must come before a start. It clears old results, takes the document into the merge
// state, counts its links, looks for control boxes and copies the module's values. The request
// becomes 1 only at the end, so a first preparation that fails cannot be started.
int16 ServePrepareModuleMerge(const ModuleCall& call) {
    MergeState& state = gMergeState;
    // A request of 1 is let through, so a module may prepare again before it starts.
    if (state.moduleRequest > 1 || state.stage != kMergeIdle)
        return kModuleMergeBusyErr;
    ResetModuleMergeResults();
    const UIDRef documentRef = call.Ref(1);
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!document)
        return kModuleBadDocumentErr;
    GetMergeControl().takeDocumentIntoState(document.get());
    CollectDocumentParameters(state.outputDocument);
    const DocumentParameters& params = state.documentParameters;
    // Handed out before the test for links, so a document refused for having none still reports
    // both numbers.
    call.SetInt32(6, params.totalLinkCount);
    call.SetInt32(7, params.highestKey);

    state.rulesKind = 2;
    state.firstRecord = 0;
    state.lastRecord = 0;
    state.headerOffset = gMergePrefs.headerOption ? 1 : 0;
    state.impositionMode = gMergePrefs.impositionMode;
    state.mergeRecordCount = 0;

    if (params.totalLinkCount == 0)
        return Code(kModuleNoLinksErr);
    int16 cancelled = 0;
    state.controlFramePresent = FindControlBoxes(document.get(), &cancelled, state.controlFrames) ? 1 : 0;
    if (cancelled)
        return Code(kModuleControlBoxesErr);

    // Has to precede the assignments below: they run only for slots that were passed, so a file or
    // text left out now would otherwise remain from an earlier preparation. The new ones are
    // copies, independent of the module's own objects.
    ReleaseModuleMergeRequest();
    if (auto* file = call.SlotAs<IDFile>(2))
        gContext.firstFile = std::make_unique<IDFile>(*file);
    gContext.firstNumber = call.Int32(3);
    if (auto* file = call.SlotAs<IDFile>(4))
        gContext.secondFile = std::make_unique<IDFile>(*file);
    gContext.secondNumber = call.Int32(5);
    if (auto* text = call.SlotAs<PMString>(8))
        gContext.text = std::make_unique<PMString>(*text);
    gContext.thirdNumber = call.Int32(9);
    state.moduleRequest = 1;
    return 0;
}

// Sets the range by numbers, in the merge state and the preferences alike. Equal bounds pass: 5 to
// 5 is taken, 6 to 5 is refused with nothing changed.
int16 ServeSetRecordRange(const ModuleCall& call) {
    if (MergeStateTaken())
        return kModuleMergeBusyErr;
    const int32 first = call.Int32(1);
    const int32 last = call.Int32(2);
    if (first < 0 || last < 0 || first > last)
        return kModuleRangeErr;
    gMergeState.firstRecord = first;
    gMergeState.lastRecord = last;
    gMergePrefs.headerOption = call.Byte(3);
    gMergeState.headerOffset = call.Byte(3) ? 1 : 0;
    CopyRangeIntoPrefs();
    return 0;
}

int16 ServeSetRangeText(const ModuleCall& call) {
    if (MergeStateTaken())
        return kModuleMergeBusyErr;
    // With no text, or an empty one, both bounds stay 0. A parse error is returned as it is,
    // before the bounds, header or page values are set.
    int32 first = 0;
    int32 last = 0;
    const PMString* text = call.SlotAs<PMString>(1);
    if (text && !text->empty()) {
        const int16 parsed = ParseRecordRange(*text, &first, &last, &gActiveRecordList, nullptr);
        if (parsed != 0)
            return parsed;
    }
    gMergeState.firstRecord = first;
    gMergeState.lastRecord = last;
    gMergePrefs.headerOption = call.Byte(2);
    gMergeState.headerOffset = call.Byte(2) ? 1 : 0;
    SetModuleRecordsPerPage(call.Int32(3));
    return ApplyRangeMode(call.Int32(4)) ? 0 : kModuleRangeModeErr;
}

// A missing slot leaves its option alone, so a module passes only what it wants to change. Slot 4
// is tested by value instead, and 0 counts as not given.
int16 ServeSetAllMergeOptions(const ModuleCall& call) {
    if (MergeStateTaken())
        return kModuleMergeBusyErr;
    if (call.Slot(7)) {
        const int32 mode = call.Int32(7);
        if (mode < 0 || mode > 2)
            return kModuleTextFramesModeErr;
        gMergePrefs.textFramesMode = static_cast<int16>(mode);
    }
    if (call.Slot(6) && !ApplyModuleFitSet(call.Int32(6)))
        return kModuleFitSetErr;
    if (call.Slot(1))
        gMergeState.firstRecord = call.Int32(1);
    if (call.Slot(2))
        gMergeState.lastRecord = call.Int32(2);
    if (call.Slot(3)) {
        gMergePrefs.headerOption = call.Byte(3);
        gMergeState.headerOffset = call.Byte(3) ? 1 : 0;
    }
    if (call.Int32(4) != 0)
        SetModuleRecordsPerPage(call.Int32(4));
    if (call.Slot(5) && !ApplyRangeMode(call.Int32(5)))
        return kModuleRangeModeErr;
    // The order has to match slots 8 to 12: slot 8 writes through the first pointer, slot 12
    // through the fifth.
    uint8* bytes[] = {&gMergePrefs.restartSectionAfterFlaggedPage, &gMergePrefs.option8784,
                      &gMergePrefs.option19069, &gMergePrefs.rekeyGroupPictures,
                      &gMergePrefs.allowMasterSpreadGroupPictures};
    for (int n = 8; n <= 12; ++n)
        if (call.Slot(n))
            *bytes[n - 8] = call.Byte(n);
    CopyRangeIntoPrefs();
    gMergePrefs.recordsPerPage = gMergeState.recordsPerPage;
    SavePrefsFile();
    return 0;
}

// Each selector stands for a merge type and, for print streams, a device. They share StartOf and
// so the same rules for busy and unprepared states; an unknown selector is answered as busy.
int16 ServeStartModuleMerge(const ModuleCall& call) {
    switch (call.selector) {
    case 1210:
        return StartOf(kMergePrintStream, kDevicePPML);
    case 1211:
        return StartOf(kMergeCurrentDocument, 0);
    case 1212:
        return StartOf(kMergeBuildDocument, 0);
    case 1246:
        return StartOf(kMergePrintStream, kDevicePDF);
    case 1248:
        return StartOf(kMergePrintStream, kDevice11010);
    case 1250:
        return StartOf(kMergePrintStream, kDevicePostScript);
    case 1240: {
        // A path that fills its buffer without ending is refused before anything starts.
        std::string report, assets;
        if (!call.CString(1, kModulePathSize, &report) || !call.CString(2, kModulePathSize, &assets))
            return -1;
        // StartOf overwrites the type, so the old one is read first. It is kept for
        // ReleaseModuleMergeRequest only after a successful start, since a refused one leaves the
        // type as it was.
        const MergeType before = gMergePrefs.mergeType;
        const int16 started = StartOf(kMergePreflight, 0);
        if (started != 0)
            return started;
        gTypeBeforePreflight = before;
        // A missing slot goes on as null, which keeps it apart from a path that was passed but is
        // empty.
        SetPreflightOptions(call.Slot(1) ? report.c_str() : nullptr, call.Slot(2) ? assets.c_str() : nullptr,
                            call.SlotAs<const int32>(3), call.SlotAs<const uint8>(4),
                            call.SlotAs<const uint8>(5));
        return 0;
    }
    default:
        return kModuleMergeBusyErr;
    }
}

int16 ServeRuleContext(const ModuleCall& call) {
    // The slots take the context's values in the order the rules plug-in was handed them.
    return GetRuleContextValues(call.SlotAs<int32>(1), call.SlotAs<int32>(2), call.SlotAs<int32>(3),
                                call.SlotAs<uint8>(4), call.SlotAs<int32>(5), call.SlotAs<int32>(6),
                                call.SlotAs<int32>(7), call.SlotAs<UIDRef>(8), call.SlotAs<int32>(9),
                                call.SlotAs<uint8>(10), call.SlotAs<uint8>(11), call.SlotAs<uint8>(12),
                                call.SlotAs<uint8>(13));
}

// Drives the work as well as reporting it: with byte 0 of the range block set, a poll first runs
// an idle step, and the numbers handed out are read after it. The result is the last merge error,
// not a failure of the poll.
int16 ServeMergeProgress(const ModuleCall& call) {
    MergeState& state = gMergeState;
    // Bits are added, not replaced, so a flag given in one poll stays when later ones pass 0.
    if (call.selector == 1206 && call.Slot(1))
        state.outputFlag = static_cast<int16>(state.outputFlag | call.Byte(1));
    // The value is remembered, so a poll without slot 2 goes by the last one set.
    if (call.Slot(2))
        gRangeBlock[0] = call.Byte(2);
    // A processing run under way when the poll came reports its own progress, also on the poll whose
    // idle step ends it; otherwise the percent is the merge's, as its output module counts it.
    const bool processing =
        call.selector == 567 && (gProcessState.processRunning || gProcessState.processModuleState != 0);
    if (gRangeBlock[0])
        RunIdleTaskForModule();
    // 567 polls the processing of a document for a module, 1206 the module's merge.
    call.SetInt32(3, call.selector == 1206 ? state.moduleRequest : gProcessState.processModuleState);
    call.SetInt32(4, processing ? gProcessState.processPercent : state.outputCounters[1]);
    call.SetInt32(5, static_cast<int32>(gUsedFontList.size()));
    int32 issues = static_cast<int32>(gOversetItemList.size());
    if (call.selector != 1206)
        GetTextFrameIssueCount(&issues);
    call.SetInt32(6, issues);
    call.SetInt32(7, static_cast<int32>(gPictureProblemList.size()));
    // Slots 8, 9 and 10 take counters 2, 3 and 4.
    for (int n = 8; n <= 10; ++n)
        call.SetInt32(n, state.outputCounters[n - 6]);
    if (auto* ids = call.SlotAs<uint8>(11))
        std::memcpy(ids, state.moduleIds, sizeof state.moduleIds);
    call.SetInt32(12, state.unresolvedLinks);
    call.SetInt32(13, state.emptyLinkValues);
    call.SetInt32(14, state.linkLookupErrors);
    int32 found = 0;
    int32 missing = 0;
    CountAssets(&found, &missing);
    call.SetInt32(15, found);
    call.SetInt32(16, missing);
    return static_cast<int16>(state.lastMergeError);
}

// Gives the numbers that selector 1206 has in slots 5, 6, 7 and 11, but without running an idle
// step.
int16 ServeProblemCounts(const ModuleCall& call) {
    call.SetInt32(1, static_cast<int32>(gUsedFontList.size()));
    call.SetInt32(2, static_cast<int32>(gOversetItemList.size()));
    call.SetInt32(3, static_cast<int32>(gPictureProblemList.size()));
    if (auto* ids = call.SlotAs<uint8>(4))
        std::memcpy(ids, gMergeState.moduleIds, sizeof gMergeState.moduleIds);
    return static_cast<int16>(gMergeState.lastMergeError);
}

// Finds the n-th journal pair of the kind in slot 2, counted from 0, where kind 0 takes them all,
// and follows its index into the list for that kind. A font fills slots 3, 5 and 7; a frame
// problem fills 3 to 6, and a picture problem 7 as well.
int16 ServeJournalEntry(const ModuleCall& call) {
    if (!call.Slot(1) || !call.Slot(2))
        return 1;
    const int32 n = call.Int32(1);
    const MergeProblemPair* pair = n >= 0 ? FindJournalPair(n, call.Int32(2)) : nullptr;
    if (!pair)
        return kModuleJournalEntryErr;
    call.SetInt32(3, pair->kind);
    if (pair->kind == kJournalUsedFont) {
        if (pair->index < 0 || pair->index >= static_cast<int32>(gUsedFontList.size()))
            return kModuleJournalEntryErr;
        const PMString& name = gUsedFontList[pair->index].name;
        SetPascal(call, 5, name.GetPlatformString());
        if (!call.HandOutCString(7, name.GetUTF8String().c_str()))
            return kModuleMemoryErr;
        return 0;
    }
    const FrameProblem* problem = FrameProblemOf(*pair);
    if (!problem)
        return kModuleJournalEntryErr;
    call.SetInt32(4, problem->value);
    SetPascal(call, 5, problem->label.GetPlatformString());
    if (auto* item = call.SlotAs<UIDRef>(6))
        *item = problem->item;
    if (pair->kind == kJournalPictureProblem &&
        !call.HandOutCString(7, problem->text.GetUTF8String().c_str()))
        return kModuleJournalEntryErr;
    return 0;
}

int16 ServeAddModuleId(const ModuleCall& call) {
    const int32 id = call.Int32(1);
    int32* ids = gMergeState.moduleIds;
    // Zero marks the first free place, so the ids stay packed from the front: with 7 stored,
    // another 7 changes nothing and 9 goes second. The result is 1 when ten other ids are already
    // held.
    for (int i = 0; i < kModuleIdSlots; ++i) {
        if (ids[i] == id)
            return 0;
        if (ids[i] == 0) {
            ids[i] = id;
            return 0;
        }
    }
    return 1;
}

// Returns the strings in the order ServeAddReportEntry took them, one slot later because slot 1 is
// the index: what came in slot 1 leaves in slot 2, and slot 6 in slot 7.
int16 ServeReportEntry(const ModuleCall& call) {
    if (!call.Slot(1))
        return 1;
    const int32 n = call.Int32(1);
    if (n < 0 || n >= static_cast<int32>(gReportList.size()))
        return kModuleReportEntryErr;
    const ModuleReportEntry& entry = gReportList[static_cast<size_t>(n)];
    if (auto* buffer = call.SlotAs<char>(2)) {
        // At most 255 bytes are copied, which leaves room for the ending zero in a buffer of 256.
        const size_t length = UTF8CutLength(entry.strings[0], kReportBufferSize - 1);
        std::memcpy(buffer, entry.strings[0].data(), length);
        buffer[length] = 0;
    }
    SetPascal(call, 3, entry.strings[1]);
    SetPascal(call, 4, entry.strings[2]);
    if (!call.HandOutCString(5, entry.strings[3].c_str()) ||
        !call.HandOutCString(6, entry.strings[4].c_str()))
        return kModuleMemoryErr;
    SetPascal(call, 7, entry.strings[5]);
    return 0;
}

int16 ServeAddReportEntry(const ModuleCall& call) {
    ModuleReportEntry entry;
    // Slots 4 and 5 are read as C strings, the other four as Pascal strings.
    for (int n = 1; n <= 6; ++n)
        ReportEntryString(call, n, n == 4 || n == 5, &entry.strings[n - 1]);
    // A full list grows by half, from 8 to 12 to 18, so that adding many entries does not move
    // them each time.
    if (gReportList.size() == gReportList.capacity())
        gReportList.reserve(gReportList.empty() ? kFirstReportCapacity
                                                : gReportList.capacity() + gReportList.capacity() / 2);
    gReportList.push_back(std::move(entry));
    return 0;
}

int16 ServeAllowPrompts(const ModuleCall& call) {
    // Stays in force for later merges, since neither a new preparation nor
    // ReleaseModuleMergeRequest resets it.
    gContext.allowPrompts = call.Byte(1);
    return 0;
}
