/*
 * Prepares generated data with a definition for it, builds templates, drives merges over them and
 * checks the pages that come out. Setup writes the files, then makes the definition and opens its
 * source once; rule sets, link insertion and merges rely on the current definition this leaves
 * behind. That state sits in engine globals and in the ring and set pointers kept here, so one
 * setup can be live at a time until the teardown. A merge run steps the engine's state machine
 * until it is idle or a status other than noErr stops it.
 */
#include "BenchMerge.h"

#include "BenchHost.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostIDs.h"
#include "HostImageFiles.h"
#include "HostPlacedContent.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "drivers/MergeStages.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/MergeMenu.h"
#include "merge/MergeStateSetters.h"
#include "merge/pull/LVTRPullFrameCallback.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

// The index is the field number throughout: it gives the column after Id in the data file, the
// position in the definition and the frame in the template. Reordering the names changes all three
// together.
const char* const kBenchTextFields[kBenchTextFieldCount] = {"Name",    "Company", "Street", "City",  "Zip",
                                                            "Country", "Phone",   "Email",  "Title", "Note"};

namespace {
constexpr int32 kPictures = 10;
constexpr char kPictureField[] = "Picture";
constexpr char kDefinitionName[] = "Addresses";

// MakeDefinition fills both pointers. gRing is what the teardown disposes of; gSet points to the
// set in it, which ReplaceRuleSetBlob needs later.
RecordDefinitionSet* gRing = nullptr;
RecordDefinitionSet* gSet = nullptr;

// A C string as the engine takes names: a Pascal string.
class PascalName {
public:
    explicit PascalName(const char* text) { TLWCStringToPString(fText, text); }
    // The pointer leads into the object itself, so a temporary serves for one call only; a name
    // used longer needs a named PascalName.
    operator ConstStringPtr() const { return fText; }

private:
    Str255 fText;
};

void SetField(StringPtr field, int32 size, const char* text) {
    CopyPStringToField(field, PascalName(text), size);
}

bool WritePictures() {
    for (int32 i = 0; i < kPictures; ++i) {
        // The step changes only the top byte, which runs from 0x20 for the first picture to 0xF8
        // for the tenth, so the colours differ and the sum stays within 32 bits.
        const uint32_t colour = 0x204080FFu + static_cast<uint32_t>(i) * 0x18000000u;
        if (!host::WriteImageFile(BenchFolder() + "/" + BenchPictureName(i), host::ImageFileKind::kPNG, 64,
                                  48, [colour](int32, int32) { return colour; }))
            return false;
    }
    return true;
}

// With NumberedFieldValue, record 12 becomes "12,Name 12,Company 12" and so on, ending in "Note
// 12,./photo2.png". Values go out unquoted, so valueOf must return no comma or line break, or the
// later columns shift.
std::string WriteData(int32 records, const FieldValueOf& valueOf) {
    const std::string path = BenchFolder() + "/addresses.csv";
    std::ofstream out(path, std::ios::binary);
    for (int32 record = 1; record <= records; ++record) {
        out << record;
        for (int32 field = 0; field < kBenchTextFieldCount; ++field)
            out << ',' << valueOf(field, record);
        out << ",./" << BenchPictureName(record) << '\n';
    }
    // An empty path tells SetUpMergeData that opening or writing failed.
    return out ? path : std::string();
}

// The extraction record bears the same name as the field it reads, which is how LinkOf can name it
// by the field. Null means that it could not be created.
ExtractionRecord* AddExtraction(RecordDefinitionSet* set, RecordDefinition* definition, const char* field) {
    ExtractionRecord* extraction = NewExtractionRecord(set, PascalName(field));
    if (!extraction)
        return nullptr;
    SetField(extraction->field, sizeof(Str31), field);
    InsertExtractionRecordByName(definition, extraction);
    return extraction;
}

// Processor time of the one open in MakeDefinition, not elapsed time; it is set even when that
// open fails.
double gIndexBuildSeconds = 0;

// A definition of the data file's fields with one variable link per field, made current, its data file
// opened once so that its index exists before any merge.
bool MakeDefinition(const std::string& dataPath) {
    // The defaults go first, for they would undo the preferences set after them.
    SetPrefsDefaults(0);
    gMergePrefs.checkDataFileLayout = 0;
    gMergePrefs.headerOption = 0;
    gMergePrefs.locateDataFile = 0;
    RecordDefinitionSet* set = nullptr;
    if (NewDefinitionSet(PascalName("Record Definitions"), &gRing, &set, noErr) != noErr)
        return false;
    gSet = set;
    gDefinitionSets = gRing;
    ResetDataAccessGlobals();
    if (AllocateDatabaseHeaderBuffer(noErr) != noErr)
        return false;
    const PascalName name(kDefinitionName);
    DefinitionNode* node = nullptr;
    if (CreateRecordDefinition(set, name, nullptr, nullptr, nullptr, nullptr, &node, noErr) != noErr)
        return false;
    RecordDefinition* definition = &node->definition;
    // Position 1 is Id, 2 to 11 are the text fields and 12 is the picture, matching the column
    // order of WriteData. A column added there needs its entry here at the same place.
    int16 position = 1;
    InsertFieldNameEntry(definition, position++, PascalName("Id"));
    for (const char* field : kBenchTextFields)
        InsertFieldNameEntry(definition, position++, PascalName(field));
    InsertFieldNameEntry(definition, position, PascalName(kPictureField));
    SetField(definition->fixed.keyField, sizeof(Str31), "Id");
    definition->fixed.fileType = 1;
    definition->fixed.osType = 2;
    for (const char* field : kBenchTextFields)
        if (!AddExtraction(set, definition, field))
            return false;
    ExtractionRecord* picture = AddExtraction(set, definition, kPictureField);
    if (!picture)
        return false;
    // Only the picture's record gets another type; those of the text fields keep the one
    // NewExtractionRecord gave them.
    picture->type = kFrameLinkFile;
    TLWCopyPStringMax(GetCurrentDefinitionName(), name, 256);

    OpenSource* source = nullptr;
    int16 answer = 0;
    // The first open of the data file builds its index, as a user's first merge of the file does.
    const double started = ProcessCpuSeconds();
    const OSErr opened = OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr, nullptr,
                                                     noErr, dataPath.c_str());
    // Taken before the result is tested, so that nothing but the open is timed.
    gIndexBuildSeconds = ProcessCpuSeconds() - started;
    if (opened != noErr || !source)
        return false;
    // The index path is copied into the definition and the sync is run while the source is still
    // open; after the closing below, source must not be used.
    TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, source->indexPath,
                         std::strlen(source->indexPath));
    const bool synced = SyncDefinitionWithDataSource(name, source, &definition, noErr) == noErr && definition;
    // The merge opens its source itself, as it would after a start-up.
    CloseAllDataSources(noErr);
    return synced;
}

dbLinkRec LinkOf(const char* extraction, const std::string& rule) {
    // Zeroed first, so that fields not set here, among them ruleName when no rule is given, are
    // empty Pascal strings.
    dbLinkRec link{};
    SetField(link.extractionRecord, sizeof link.extractionRecord, extraction);
    SetField(link.key, sizeof link.key, "1");
    if (!rule.empty())
        SetField(link.ruleName, sizeof link.ruleName, rule.c_str());
    return link;
}

// What the page items under `item` show: each text frame's story and each placed picture.
void DescribeItems(IDataBase* database, UID item, std::vector<std::string>* lines) {
    // An item's own story and placed content are listed before those of its children, which the
    // recursion takes in order. A spread's UID therefore yields everything on its pages.
    const UID story = host::GetTextFrameStory(database, item);
    if (story != kInvalidUID) {
        InterfacePtr<ITextModel> model(
            static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL)));
        // The copy leaves out the story's last character, its closing return, so that a frame's
        // line can equal a plain wanted value.
        WideString text;
        if (model)
            model->CopyText(0, model->TotalLength() - 1, &text);
        lines->push_back(text.GetUTF8String());
    }
    const std::string placed = host::DescribePlacedContent(database, item);
    if (!placed.empty())
        lines->push_back(placed);
    InterfacePtr<IHierarchy> hierarchy(static_cast<IHierarchy*>(database->Instantiate(item, IID_IHIERARCHY)));
    // The test of hierarchy ends the recursion for an item without that interface.
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
        DescribeItems(database, hierarchy->GetChildUID(i), lines);
}
} // namespace

std::string NumberedFieldValue(int32 field, int32 record) {
    return std::string(kBenchTextFields[field]) + ' ' + std::to_string(record);
}

// Record 12 gives photo2.png and record 20 gives photo0.png. WritePictures passes 0 to 9 through
// the same function, so each name a record can give has its file.
std::string BenchPictureName(int32 record) {
    return "photo" + std::to_string(record % kPictures) + ".png";
}

bool SetUpMergeData(int32 records, const FieldValueOf& valueOf) {
    gOperatingMode = 0;
    const std::string data = WriteData(records, valueOf);
    // The order matters: MakeDefinition opens the data file, so it runs only once the pictures and
    // the data are written.
    if (!WritePictures() || data.empty() || !MakeDefinition(data)) {
        std::fprintf(stderr, "the merge's data, pictures or definition could not be made\n");
        return false;
    }
    return true;
}

// The sources close before the definitions go, and gDefinitionSets is cleared so that it does not
// point to a disposed ring. gSet pointed into that ring and is cleared with it.
void TearDownMergeData() {
    ShutdownDataSources(noErr);
    gDefinitionSets = nullptr;
    DisposeDefinitionRing(&gRing);
    gSet = nullptr;
}

double BenchIndexBuildSeconds() {
    return gIndexBuildSeconds;
}

const char* BenchDefinitionName() {
    return kDefinitionName;
}

bool GiveDefinitionRuleSet(const std::string& bytes) {
    const PascalName name(kDefinitionName);
    RecordDefinition* definition = nullptr;
    // Looked up by name, because MakeDefinition keeps the set but not the definition.
    if (FindDefinitionByName(name, &definition, noErr) != noErr || !definition ||
        !ReplaceRuleSetBlob(gSet, &definition->fixed.ruleSetData2, bytes.data(),
                            static_cast<int32>(bytes.size()))) {
        std::fprintf(stderr, "the definition did not take the rule set\n");
        return false;
    }
    // SelectCurrentDefinition reports through this global, so an error left from earlier work
    // would be taken for its own.
    LastStatus = noErr;
    SelectCurrentDefinition(name);
    if (LastStatus != noErr) {
        std::fprintf(stderr, "the definition could not be chosen again: %d\n", int(LastStatus));
        return false;
    }
    return true;
}

bool InsertBenchTextLink(ITextModel* story, int32 at, int32 field, const std::string& rule) {
    const dbLinkRec link = LinkOf(kBenchTextFields[field], rule);
    const PMString placeholder((std::string("<") + kBenchTextFields[field] + ">").c_str(),
                               PMString::kNoTranslate);
    // The call hands back where the link landed; no caller here needs it, so both values are
    // dropped.
    int32 start = 0;
    int32 length = 0;
    return InsertLinkIntoTextModel(story, at, 0, &placeholder, 0, &link, &start, &length, noErr) == noErr;
}

// One page: a column of ten text frames, each holding one text link of key 1 (its field's name as its
// placeholder), and a graphic frame with the picture link beside them; saved, for frame links need a
// document with a file.
std::string MakeBenchTemplate(const BenchTemplate& layout) {
    host::NewDocumentSettings settings;
    settings.name = PMString("Merge bench", PMString::kNoTranslate);
    IDocument* document = host::DocumentFile::New(settings);
    if (!document)
        return std::string();
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const UIDRef spread(database, spreads->GetNthSpreadUID(0));
    std::vector<UIDRef> frames;
    bool made = true;
    // The first failure ends the loop, so prepare, which runs only while made is true, gets all
    // ten frames.
    for (int32 field = 0; field < kBenchTextFieldCount && made; ++field) {
        // Frames are 50 high and 60 apart: field 0 starts at 20, where the default Name frame also
        // lies, and field 9 spans 560 to 610.
        const PMReal top = 20 + 60 * field;
        const UID frame =
            host::AddTextFrame(spread, field == 0 ? layout.nameFrame : PMRect{36, top, 336, top + 50});
        frames.emplace_back(database, frame);
        InterfacePtr<ITextModel> story(static_cast<ITextModel*>(
            database->Instantiate(host::GetTextFrameStory(database, frame), IID_ITEXTMODEL)));
        // linkRules may be shorter than the field list; the fields beyond its end get no rule.
        const std::string rule =
            field < static_cast<int32>(layout.linkRules.size()) ? layout.linkRules[field] : "";
        made = story && InsertBenchTextLink(story.get(), 0, field, rule);
    }
    if (made && layout.picture) {
        const UID picture = host::AddPageItem(spread, kSplineItemBoss, PMRect{360, 20, 560, 170});
        const dbLinkRec link = LinkOf(kPictureField, "");
        made = WriteFrameLink(UIDRef(database, picture), &link) == noErr;
    }
    // Runs after all links are in and before the save, so that what it changes is part of the
    // saved template.
    if (made && layout.prepare)
        made = layout.prepare(document, frames);
    const std::string path = BenchFolder() + "/" + layout.name;
    std::string problem;
    if (made && host::DocumentFile::SaveAs(document, IDFile(path), &problem) != kSuccess) {
        std::fprintf(stderr, "the template could not be saved: %s\n", problem.c_str());
        made = false;
    }
    // Close stands first in the condition so that it also runs when an earlier step failed; with
    // the operands swapped, a failed template would leave its document open.
    if (host::DocumentFile::Close(document) != kSuccess || !made) {
        std::fprintf(stderr, "the template %s could not be made\n", layout.name.c_str());
        return std::string();
    }
    return path;
}

IDocument* OpenBenchTemplate(const std::string& path) {
    std::string problem;
    IDocument* document = host::DocumentFile::Open(IDFile(path), true, &problem);
    if (!document)
        std::fprintf(stderr, "the template could not be opened: %s\n", problem.c_str());
    return document;
}

bool RunBenchMerge(int32 records, MergeType type) {
    // The merge takes its records from this range, which includes both ends: with 50 records it
    // runs from 1 to 50.
    gMergePrefs.mergeUsesRangeString = 1;
    gMergePrefs.rangeFirstRecord = 1;
    gMergePrefs.rangeLastRecord = records;
    host::UIScript::Reset();
    // A preflight ends with its report, which a user closes; what it found is not what is timed.
    if (type == kMergePreflight) {
        host::DialogAction close;
        close.kind = host::DialogAction::kPress;
        close.widget = WidgetID(0xFE0101);
        host::UIScript::ExpectDialog(kLVTRPluginID, 299, {close});
    }
    // Cleared because the loop below stops on any other value, and an old error would end the run
    // before its first step.
    LastStatus = noErr;
    const int32 started = MergeToOutput(type, kNoOutputDevice);
    // Both are tested, since the loop has to begin with a merge that is set up; an idle state
    // would pass for one already finished.
    if (started != 0 || GetMergeState() != kMergeSetUp) {
        std::fprintf(stderr, "the merge did not start: %d\n", started);
        return false;
    }
    // The idle task's merge step, as the task calls it; the task's other work (saving definitions, the
    // palette) belongs to the plug-in that the host loaded, not to this program's copy of the engine.
    for (int32 run = 0; run < 100 && GetMergeState() != kMergeIdle && LastStatus == noErr; ++run) {
        // The status goes into each step and comes back from it, so an error ends the loop. The
        // limit of 100 steps keeps a merge that never becomes idle from hanging the benchmark; the
        // test after the loop then reports it.
        LastStatus = MergeIdleStep(LastStatus);
        // The report's controller ends the run in the plug-in the host loaded, whose merge state is not
        // this program's copy: its close ends this copy's run as well.
        if (type == kMergePreflight && gMergeState.reportShown && !gMergeState.finished)
            SignalMergeRunDone();
    }
    const int16 status = LastStatus;
    const std::vector<std::string> failures = host::UIScript::Failures();
    for (const std::string& failure : failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    // Ending idle is not enough: the status must be noErr and the scripted user interface must
    // have no failures. The slot counts in the message show how far the run came.
    if (GetMergeState() != kMergeIdle || status != noErr || !failures.empty()) {
        std::fprintf(stderr, "the merge did not end cleanly: stage %d, status %d, slots %d of %d\n",
                     int(GetMergeState()), int(status), int(gMergeState.slotsDone),
                     int(gMergeState.totalSlots));
        return false;
    }
    return true;
}

bool CheckLastMergedPage(IDocument* document, int32 records, const std::vector<std::string>& wanted) {
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // Without a page list the count is 0, which fails for any positive number of records.
    const int32 pageCount = pages ? pages->GetPageCount() : 0;
    if (pageCount != records) {
        std::fprintf(stderr, "the merge made %d pages for %d records\n", pageCount, records);
        return false;
    }
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    std::vector<std::string> lines;
    // Only the last spread's content is compared; for the earlier records the page count has to
    // do.
    DescribeItems(database, spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1), &lines);
    for (const std::string& value : wanted) {
        // A wanted value takes one of three forms: a leading star asks for several parts within
        // one line, a leading quotation mark for a text within a line, and anything else must
        // equal a whole line.
        const bool shown = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            if (value[0] == '*') {
                // Parts that one line holds together, in any place (a table's cells).
                size_t from = 1;
                // For "*A|B", from starts at 1 past the star, the bar at 2 gives the part A, and
                // from moves to 3; no further bar is found, so the rest, B, is the last part.
                for (size_t bar = value.find('|', from);; bar = value.find('|', from)) {
                    const std::string part = value.substr(from, bar == std::string::npos ? bar : bar - from);
                    // Rejects this line only; any_of goes on to the next one.
                    if (line.find(part) == std::string::npos)
                        return false;
                    if (bar == std::string::npos)
                        return true;
                    from = bar + 1;
                }
            }
            // The quotation marks belong to the text searched for, so the line must contain them
            // as well.
            return line == value || (value[0] == '"' && line.find(value) != std::string::npos);
        });
        // Stops at the first value missing and prints all lines found, to show what the merge made
        // instead.
        if (!shown) {
            std::fprintf(stderr, "the last page does not show %s; it shows:\n", value.c_str());
            for (const std::string& line : lines)
                std::fprintf(stderr, "  %s\n", line.c_str());
            return false;
        }
    }
    return true;
}

bool SaveBenchDocument(IDocument* document, const std::string& name) {
    std::string problem;
    if (host::DocumentFile::SaveAs(document, IDFile(BenchFolder() + "/" + name), &problem) == kSuccess)
        return true;
    std::fprintf(stderr, "the merged document could not be saved: %s\n", problem.c_str());
    return false;
}

void CloseBenchDocument(IDocument* document) {
    if (document)
        host::DocumentFile::Close(document);
}

double ProcessCpuSeconds() {
    timespec now{};
    // Counts the processor time of all threads of the process and leaves out time spent waiting,
    // so differences between two calls measure work done.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
