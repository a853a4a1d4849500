// One session of the main paths, run again and again with an allocation failing somewhere in it: start-up on
// the examples' roaming files, the idle save, loading definitions, indexing a data file and opening it,
// fetching a record, a link's blob both ways, the preferences, a story whose link is pulled, the document
// saved and opened again, and shutdown. The sweeps over the memory service and over the C++ heap share it.
#pragma once

#include "ClockControl.h"
#include "HeapFailures.h"
#include "HostDocumentFiles.h"
#include "HostText.h"
#include "InProgramLumivare.h"
#include "LiveObjects.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "TextBuilding.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "drivers/LVTRStartupShutdown.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace allocation_sweep {
namespace fs = boost::filesystem;
using namespace text_building;

// As small as a definition that links a field can be: every allocation it costs is swept many times.
inline constexpr char kDefinitions[] = "\"Values\" recordDefinition;\n"
                                       "\tTALVERNJNT signature;\n"
                                       "\t1:\"Id\", 2:\"Name\" fieldName;\n"
                                       "\t\"Id\" keyField;\n"
                                       "\t1 fileType;\n"
                                       "\t2 osType;\n"
                                       "\t\"Name\" extractionRecord;\n"
                                       "\t\t\"Name\" field;\n";

inline constexpr int64 kRunStartTime = 1767225600000; // 2026-01-01

inline std::string Text(ConstStringPtr pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// What a run that reports success must have produced, the same whichever allocation failed.
struct Results {
    std::string fetched;
    std::string decodedKey;
    std::string decodedExtraction;
    uint8 restoredPreference = 0;
    std::string pulled;
    std::string reopened;
    std::string reopenedLink;

    bool operator==(const Results& other) const {
        return fetched == other.fetched && decodedKey == other.decodedKey &&
               decodedExtraction == other.decodedExtraction &&
               restoredPreference == other.restoredPreference && pulled == other.pulled &&
               reopened == other.reopened && reopenedLink == other.reopenedLink;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Results& r) {
    return out << "{fetched " << r.fetched << ", decoded " << r.decodedKey << "/" << r.decodedExtraction
               << ", preference " << int(r.restoredPreference) << ", pulled " << r.pulled << ", reopened "
               << r.reopened << " (" << r.reopenedLink << ")}";
}

// How a run ended: the step that gave a non-zero status (empty when none did) and that status.
struct RunOutcome {
    std::string failedStep;
    int32 status = 0;
    bool escaped = false; // a std::bad_alloc left a step
    // The heap allocations counted before each step began, in the order of the steps run.
    std::vector<std::pair<std::string, int64_t>> heapMarks;
    Results results;
};

class SweptSession : public InProgramLumivare {
protected:
    // The host stays up for all runs: a run starts the plug-in and shuts it down, as the host's
    // start-up and shutdown services do, on a fresh root folder.
    void SetUp() override {
        StartWithLumivare(StartupState::kKeep);
        ASSERT_TRUE(Problems().empty()) << Problems().front();
        ShutdownLumivare();
        definitionsPath = fData.Path() + "/values.ddf";
        WriteWholeFile(definitionsPath, kDefinitions);
    }
    void TearDown() override {
        host::MemoryServiceControl::FailNthAllocation(0);
        heap_failures::Disarm();
        host::UIScript::SetAllowUnexpected(false);
        InProgramLumivare::TearDown();
    }

    // Every run starts from empty folders, as on a fresh installation.
    static void EmptyFolder(const std::string& path) {
        for (fs::directory_iterator it(path), end; it != end; ++it)
            fs::remove_all(it->path());
    }

    using Step = std::function<int32()>;
    struct NamedStep {
        const char* name;
        Step run;
    };

    // The whole path; the steps after one that fails are not run, shutdown always is.
    RunOutcome RunMainPath() {
        fs::remove_all(fs::path(fRoaming.Path()) / "Talvern");
        SeedRoamingFolder();
        EmptyFolder(fWork.Path());
        // Waits and tag ids follow a clock that stands still: every run sees the same times, and none
        // sleeps.
        host::ClockControl::Fix(kRunStartTime);
        const std::string dataPath = fWork.Path() + "/values.csv";
        WriteWholeFile(dataPath, "1,Anna\n2,Ben\n3,Cleo\n");
        const std::string documentPath = fWork.Path() + "/links.dtpdoc";

        shutdownEscaped = false;
        RunOutcome outcome;
        Results& results = outcome.results;
        RecordDefinition* definition = nullptr;
        OpenSource* source = nullptr;
        IDocument* document = nullptr;
        UID storyUID = kInvalidUID;
        InterfacePtr<ITextModel> story;

        const NamedStep steps[] = {
            {"start-up",
             [&]() -> int32 {
                 StartupLumivare();
                 return LastStatus;
             }},
            {"the idle save",
             [&]() -> int32 {
                 // What start-up changed in the definitions is written by the idle task's next run.
                 return SaveCurrentDefinitions(noErr);
             }},
            {"load definitions",
             [&]() -> int32 {
                 uint8 cancelled = 0;
                 Str255 name = {0};
                 const OSErr status =
                     ImportCurrentDefinitions(&cancelled, name, definitionsPath.c_str(), noErr);
                 if (status != noErr)
                     return status;
                 if (cancelled)
                     return -2;
                 return FindDefinitionByName(PStr("Values"), &definition, noErr);
             }},
            {"index the data file",
             [&]() -> int32 {
                 if (!definition)
                     return -3;
                 TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Values"), 256);
                 int16 answer = 0;
                 OSErr status = OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr,
                                                            nullptr, noErr, dataPath.c_str());
                 if (status != noErr)
                     return status;
                 if (!source || answer < 0)
                     return -4;
                 TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, source->indexPath,
                                      std::strlen(source->indexPath));
                 return SyncDefinitionWithDataSource(PStr("Values"), source, &definition, noErr);
             }},
            {"open the index",
             [&]() -> int32 {
                 if (!definition)
                     return -3;
                 OSErr status = CloseAllDataSources(noErr);
                 source = nullptr;
                 if (status != noErr)
                     return status;
                 int16 answer = 0;
                 status = OpenDataSourceForDefinition(definition, 1, 0, 0, &source, &answer, nullptr, nullptr,
                                                      noErr, nullptr);
                 if (status == noErr && (!source || answer < 0))
                     return -4;
                 return status;
             }},
            {"fetch a record",
             [&]() -> int32 {
                 ExtractionRecord* name = nullptr;
                 OSErr status = FindExtractionRecordByName(definition, PStr("Name"), &name, noErr);
                 if (status != noErr)
                     return status;
                 if (!name)
                     return -5;
                 PStr key("2");
                 FetchRequest request{};
                 request.recordNumber = -1;
                 request.key = key;
                 request.extractionRecord = name;
                 Ptr buffer = nullptr;
                 int32 length = 0;
                 int16 fetchStatus = 0;
                 status = FetchRecordFields(source, &request, 0, &buffer, &length, &fetchStatus, noErr);
                 if (buffer) {
                     heap_failures::Pause bookkeeping;
                     results.fetched.assign(buffer, static_cast<size_t>(length));
                 }
                 TLWDisposePtr(buffer);
                 return status != noErr ? status : fetchStatus;
             }},
            {"encode and decode a link",
             [&]() -> int32 {
                 dbLinkRec link = Link("Name", "3");
                 Handle auxKeys = TLWNewHandle(0);
                 if (!auxKeys)
                     return memFullErr;
                 const PStr aux("aux");
                 OSErr status = TLWAppendBytesToHandle(aux.bytes, auxKeys, 1 + aux.bytes[0]);
                 link.auxKeys = auxKeys;
                 Ptr blob = nullptr;
                 if (status == noErr)
                     status = EncodeLinkTag(&link, &blob, noErr);
                 dbLinkRec decoded{};
                 decoded.auxKeys = auxKeys;
                 status = DecodeLinkTag(blob, 1, &decoded, status);
                 if (status == noErr) {
                     heap_failures::Pause bookkeeping;
                     results.decodedKey = Text(decoded.key);
                     results.decodedExtraction = Text(decoded.extractionRecord);
                 }
                 TLWDisposeHandle(auxKeys);
                 return status;
             }},
            {"write and read the preferences",
             [&]() -> int32 {
                 gMergePrefs.trimTextSelections = 1;
                 SavePrefsFile();
                 gMergePrefs.trimTextSelections = 0;
                 const int16 status = LoadPrefsFile();
                 results.restoredPreference = gMergePrefs.trimTextSelections;
                 return status;
             }},
            {"make a story with a link",
             [&]() -> int32 {
                 document = host::DocumentFile::New(host::NewDocumentSettings());
                 if (!document)
                     return -6;
                 IDataBase* database = GetDataBase(document);
                 const UID frame =
                     host::AddTextFrame(UIDRef(database, FirstSpread(document)), PMRect{0, 0, 300, 300});
                 storyUID = host::GetTextFrameStory(database, frame);
                 story = Story(document, storyUID);
                 if (!story)
                     return -7;
                 // The text typed is the caller's, made before it asks: not swept.
                 std::shared_ptr<WideString> typed;
                 {
                     heap_failures::Pause bookkeeping;
                     typed = std::make_shared<WideString>(WideString::FromUTF8("Dear 123456789!"));
                 }
                 const ErrorCode inserted = AtTheHostsEdge([&]() -> int32 {
                     InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
                     return Process(commands->InsertCmd(0, typed));
                 });
                 if (inserted != kSuccess)
                     return inserted;
                 // The link is put in as the plug-in's menu action puts it, below the host's edge.
                 tagDataRec identity;
                 InterfacePtr<ILVTRDataTagManager> manager;
                 const int32 ready = AtTheHostsEdge([&]() -> int32 {
                     InitTagDataRec(&identity, 0);
                     manager =
                         InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
                     return manager ? noErr : -8;
                 });
                 if (ready != noErr)
                     return ready;
                 Ptr blob = nullptr;
                 const dbLinkRec link = Link("Name", "2");
                 const OSErr status = EncodeLinkTag(&link, &blob, noErr);
                 if (status != noErr)
                     return status;
                 return manager->ReplaceDataTag(story.get(), &identity, blob, 5, 9);
             }},
            {"pull the story",
             [&]() -> int32 {
                 InitMergeState();
                 gMergeState.mergeRunning = 1;
                 int32 status = 0;
                 {
                     LVTRPullStoryCallback pull(0, 100, PMString(), nullptr, nullptr, nullptr, definition,
                                                source, 0, nullptr, 0);
                     status = pull.GetStatus();
                     int32 start = 0;
                     int32 length = story->TotalLength() - 1;
                     if (status == 0)
                         status = pull.ProcessStory(story.get(), &start, &length, nullptr, nullptr);
                 }
                 InitMergeState();
                 if (status == 0)
                     status = LastStatus;
                 heap_failures::Pause bookkeeping;
                 results.pulled = StoryText(story.get());
                 return status;
             }},
            {"save and open the document",
             [&]() -> int32 {
                 std::string problem;
                 story.reset();
                 // The file's name is the caller's, made before it asks: not swept.
                 const IDFile file = [&] {
                     heap_failures::Pause bookkeeping;
                     return IDFile(documentPath);
                 }();
                 ErrorCode saved = host::DocumentFile::SaveAs(document, file, &problem);
                 host::DocumentFile::Close(document);
                 document = nullptr;
                 if (saved != kSuccess)
                     return saved;
                 document = host::DocumentFile::Open(file, true, &problem);
                 if (!document)
                     return -9;
                 story = Story(document, storyUID);
                 if (!story)
                     return -10;
                 {
                     heap_failures::Pause bookkeeping;
                     results.reopened = StoryText(story.get());
                 }
                 dbLinkRec link{};
                 int32 linkStart = -1;
                 int32 linkLength = -1;
                 const OSErr status = GetNextLinkInStory(story.get(), 0, 0, &link, &linkStart, &linkLength);
                 heap_failures::Pause bookkeeping;
                 if (status == noErr)
                     results.reopenedLink = Text(link.key) + " at " + std::to_string(linkStart) + ", " +
                                            std::to_string(linkLength) + " long";
                 return status;
             }},
        };

        // The C++ heap counts (and fails) only what the steps ask; it stops counting after shutdown.
        heap_failures::Arm(heapFailure);
        for (const NamedStep& step : steps) {
            {
                heap_failures::Pause bookkeeping;
                outcome.heapMarks.emplace_back(step.name, heap_failures::gState.asked);
            }
            int32 status = 0;
            // Plug-in code is entered from the host's edges (start-up services, idle tasks, commands,
            // menus), which catch what escapes: an exception out of a step stops it as they would.
            try {
                status = step.run();
            } catch (const std::bad_alloc&) {
                status = memFullErr;
                heap_failures::Pause bookkeeping;
                outcome.escaped = true;
            }
            // What the plug-in could not report to its caller waits in the engine status for the idle
            // task, which shows it.
            if (status == 0)
                status = LastStatus;
            if (status != 0) {
                heap_failures::Pause bookkeeping;
                outcome.failedStep = step.name;
                outcome.status = status;
                break;
            }
        }
        story.reset();
        if (document) {
            try {
                host::DocumentFile::Close(document);
            } catch (const std::bad_alloc&) {
                outcome.escaped = true;
            }
        }
        {
            heap_failures::Pause bookkeeping;
            outcome.heapMarks.emplace_back("close and shut down", heap_failures::gState.asked);
        }
        EndRun();
        // Closing the document and the shutdown report through the engine status.
        if (outcome.failedStep.empty() && LastStatus != noErr) {
            outcome.failedStep = "close and shut down";
            outcome.status = LastStatus;
        }
        return outcome;
    }

    // What the user does through the host (typing, a menu action) runs below the host's edge, which
    // ends it with the out-of-memory status when memory runs out.
    template <class Body> static int32 AtTheHostsEdge(Body body) {
        try {
            return body();
        } catch (const std::bad_alloc&) {
            return memFullErr;
        }
    }

    static dbLinkRec Link(const std::string& extraction, const std::string& key) {
        dbLinkRec link{};
        SetField(link.extractionRecord, sizeof link.extractionRecord, extraction);
        SetField(link.key, sizeof link.key, key);
        return link;
    }
    static void SetField(uint8* field, size_t size, const std::string& text) {
        CopyPStringToField(field, PStr(text), static_cast<int32>(size));
    }

    struct Leftovers {
        int32 bosses = 0;
        int32 implementations = 0;
        int32 blocks = 0;
        int32 foreignDisposals = 0;
        bool operator==(const Leftovers& o) const {
            return bosses == o.bosses && implementations == o.implementations && blocks == o.blocks &&
                   foreignDisposals == o.foreignDisposals;
        }
    };
    static Leftovers Live() {
        const host::LiveObjectCounts counts = host::GetLiveObjectCounts();
        return {counts.bosses, counts.implementations, host::MemoryServiceControl::LiveBlocks(),
                host::MemoryServiceControl::ForeignDisposals()};
    }

    // The plug-in's shutdown, which may meet the failure too; then the session holds what it held
    // before the run.
    void EndRun() {
        try {
            ShutdownLumivare();
        } catch (const std::bad_alloc&) {
            // Reported by the host's shutdown as it reports any exception of a service.
            shutdownEscaped = true;
        }
        heapAsked = heap_failures::Disarm();
        host::MemoryServiceControl::FailNthAllocation(0);
        liveAfterRun = Live();
    }

    // The roaming folder as the main job seeds it: the examples' record definitions, their data
    // file named by its path.
    void SeedRoamingFolder() {
        const std::string examples = FixturePath("../../examples");
        std::string text = ReadWholeFile(examples + "/Record Definitions");
        const std::string marker = "@EXAMPLES@";
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
            text.replace(at, marker.size(), examples);
        fs::create_directories(DefinitionsFolder());
        WriteWholeFile(DefinitionsFolder() + "/Record Definitions", text);
        seededDefinitions = text;
    }
    std::string DefinitionsFolder() const { return fRoaming.Path() + "/Talvern/Lumivare"; }

    // What a run left on disk that must never be there: a definition without a name in the
    // definitions file, an output device without a name in the preference file.
    std::string DamageOnDisk() const {
        const std::string definitions = DefinitionsFolder() + "/Record Definitions";
        if (fs::exists(definitions)) {
            static const std::regex nameless("(^|\n)\"\" recordDefinition;");
            if (std::regex_search(ReadWholeFile(definitions), nameless))
                return "a definition without a name in " + definitions;
        }
        const std::string prefs = fRoaming.Path() + "/Talvern/Config/Lumivare.prf";
        if (fs::exists(prefs) && fs::file_size(prefs) == sizeof(MergePrefsRecord)) {
            const std::string bytes = ReadWholeFile(prefs);
            MergePrefsRecord record;
            std::memcpy(static_cast<void*>(&record), bytes.data(), sizeof record);
            for (const OutputDeviceEntry& device : record.outputDevices) {
                if (device.deviceID == 0)
                    break;
                if (device.name[0] == 0)
                    return "an output device without a name in " + prefs;
            }
        }
        return "";
    }

    TempFolder fData{"lumivare-sweep-fixtures"};
    TempFolder fWork{"lumivare-sweep"};
    std::string definitionsPath;
    Leftovers baseline;
    Leftovers liveAfterRun;
    std::string seededDefinitions;
    // The C++ heap allocation a run fails (0: none), how many the last run asked, and whether its
    // shutdown let a std::bad_alloc out.
    int64_t heapFailure = 0;
    int64_t heapAsked = 0;
    bool shutdownEscaped = false;
};

} // namespace allocation_sweep
