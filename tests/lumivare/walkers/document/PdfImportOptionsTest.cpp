// The PDF import options of a frame: the stored JSON to the byte, the older 4-byte record, defaults
// for what a record does not say, one undo step per change with the page-number adornment, and JSON of
// any shape from documents.
#include "DialogActions.h"
#include "InProgramLumivare.h"

#include "CreateObject.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageItemAdornmentList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRPdfImportOptions.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// Writes PDF import options to a single frame, either through SetPDFPageNumber or as raw record
// bytes, and checks what GetPDFImportOptions, the stored bytes, the adornment and the undo history
// say afterwards. The fixture fixes the crop and transparency preferences first, because they are
// the answers where a record says nothing. Results are gathered in a struct whose starting values
// match no expected answer, so an output the call leaves untouched shows up as a failure. An
// interceptor that records commands without stopping them shows which ones a removal runs.
struct Options {
    int32 result = 99;
    int32 page = -1;
    int32 crop = -1;
    uint16 transparent = 99;
    int16 fromJson = -1;
};

// Sees every command run: its class and, for the adornment commands, the adornment class and items.
class CommandLog : public ICommandInterceptor {
public:
    // The log lives on the test's stack, so counting references does nothing. The test has to
    // remove it from the processor before it goes out of scope.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    int32 InterceptProcessCommand(ICommand* command) override {
        std::string entry = host::FormatID(GetClass(command));
        // Only commands that carry a class ID get the longer entry, such as "0x2C3C 0x1B9E18 "
        // followed by the frame's UID; the others are logged by their class alone.
        InterfacePtr<IClassIDData> adornment(command, UseDefaultIID());
        if (adornment) {
            entry += " " + host::FormatID(adornment->GetClassID());
            for (int32 i = 0; i < command->GetItemList().Length(); ++i)
                entry += " " + std::to_string(command->GetItemList().At(i).Get());
        }
        entries.push_back(entry);
        // Lets the command run on as usual, so logging does not change what the test observes.
        return kCommandNotIntercepted;
    }
    int32 InterceptExecuteCommand(ICommand*) override { return kCommandNotIntercepted; }
    int32 InterceptUndoCommand(ICommand*) override { return kCommandNotIntercepted; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    int32 InterceptRedoCommand(ICommand*) override { return kCommandNotIntercepted; }

    std::vector<std::string> entries;
};

class PdfImportOptions : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // With these values a crop of 4 and a transparency of 0 in the tests below mean that the
        // preference was used and not the record.
        gMergePrefs.pdfCropTo = 4;
        gMergePrefs.pdfTransparentBackground = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fFrame = UIDRef(fDataBase,
                        host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)), kSplineItemBoss));
        fProcessor = InterfacePtr<ICommandProcessor>(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    }

    // The processor reference is given up before the base class shuts the program down, and the
    // dialog's global frame is cleared so that no reference into this document reaches the next
    // test.
    void TearDown() override {
        fProcessor = InterfacePtr<ICommandProcessor>();
        gPdfPageDialogFrame = UIDRef();
        InProgramLumivare::TearDown();
    }

    Options Get() {
        Options options;
        options.result = GetPDFImportOptions(fFrame, &options.page, &options.crop, &options.transparent,
                                             &options.fromJson);
        return options;
    }
    // The record's bytes, or "(none)".
    std::string Record(uint32 type) {
        Ptr data = nullptr;
        uint32 size = 0;
        if (!ReadSlugRecord(fFrame, kSlugOnPageItem, type, &data, &size, 0))
            return "(none)";
        // Built with the size, since the older record holds zero bytes. The buffer that
        // ReadSlugRecord handed out belongs to the caller and is disposed of once copied.
        std::string bytes(data, size);
        TLWDisposePtr(data);
        return bytes;
    }
    // Bypasses SetPDFPageNumber, so a test can store short, broken or foreign content under either
    // record type.
    void Store(uint32 type, const std::string& bytes) {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_EQ(WriteSlugRecord(fFrame, kSlugOnPageItem, type, data, static_cast<uint32>(bytes.size()), 0),
                  1);
    }

    bool HasPageNumberAdornment() const {
        InterfacePtr<IPageItemAdornmentList> list(static_cast<IPageItemAdornmentList*>(
            fDataBase->Instantiate(fFrame.GetUID(), IID_IPAGEITEMADORNMENTLIST)));
        // The same class ID appears as text in the command log's expected entry.
        return list && list->HasAdornment(ClassID(0x1B9E18));
    }
    std::string FrameText() const { return std::to_string(fFrame.GetUID().Get()); }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fFrame;
    InterfacePtr<ICommandProcessor> fProcessor;
};
} // namespace

// The undo count is compared with the one taken at the start, because setting up the document may
// already have left steps. Setting adds one step and removing a second, while the undo and redo in
// between return to the same count.
TEST_F(PdfImportOptions, SettingAndRemovingChangeTheTextAndTheAdornmentInOneUndoStepEach) {
    EXPECT_EQ(Get().result, -1);
    const int32 steps = fProcessor->CountUndoSteps(fDataBase);
    const int32 crop = 2;
    const int16 transparent = 1;
    SetPDFPageNumber(fFrame, 3, &crop, &transparent);
    // Compared as text, so the order of the keys, the version written as a string and the
    // transparency written as true are part of the stored format.
    EXPECT_EQ(
        Record(kSlugPDFImportOptions),
        R"({"pdfImportOptions":{"version":"2","pageNumber":3,"cropTo":2,"transparentBackground":true}})");
    ASSERT_EQ(fProcessor->CountUndoSteps(fDataBase), steps + 1);
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0).GetUTF8String(),
              "0x1B9D00kLVTRSetPDFPageNumberMenuKey");
    EXPECT_TRUE(HasPageNumberAdornment());

    const Options options = Get();
    EXPECT_EQ(options.result, 0);
    EXPECT_EQ(options.page, 3);
    EXPECT_EQ(options.crop, 2);
    EXPECT_EQ(options.transparent, 1);
    EXPECT_EQ(options.fromJson, 1);

    // Undoing the single step takes away both the record and the adornment; redo brings them back,
    // so that the removal below has something to remove.
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Record(kSlugPDFImportOptions), "(none)");
    EXPECT_FALSE(HasPageNumberAdornment()) << "the adornment came in the same step";
    EXPECT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_TRUE(HasPageNumberAdornment());

    RemovePDFPageNumber(fFrame);
    EXPECT_EQ(Record(kSlugPDFImportOptions), "(none)");
    EXPECT_FALSE(HasPageNumberAdornment());
    ASSERT_EQ(fProcessor->CountUndoSteps(fDataBase), steps + 2);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_NE(Record(kSlugPDFImportOptions), "(none)");
    EXPECT_TRUE(HasPageNumberAdornment());
}

// A null pointer for crop or transparency keeps the stored value. A transparency of 7 is stored as
// true, like any other nonzero value.
TEST_F(PdfImportOptions, SettingOnlyThePageKeepsCropAndTransparency) {
    const int32 crop = 6;
    const int16 transparent = 7;
    SetPDFPageNumber(fFrame, 1, &crop, &transparent);
    SetPDFPageNumber(fFrame, 9, nullptr, nullptr);
    EXPECT_EQ(
        Record(kSlugPDFImportOptions),
        R"({"pdfImportOptions":{"version":"2","pageNumber":9,"cropTo":6,"transparentBackground":true}})");
    // An invalid reference is ignored, and the frame still has page 9.
    SetPDFPageNumber(UIDRef(), 2, nullptr, nullptr);
    EXPECT_EQ(Get().page, 9);
}

TEST_F(PdfImportOptions, TheOlderRecordIsReadAndKeptInStep) {
    // Four bytes, lowest first: 05 00 00 00 is page 5. Such a record has no crop or transparency,
    // so those come from the preferences, and fromJson is 0.
    Store(kSlugPDFPageNumber, std::string("\x05\x00\x00\x00", 4));
    Options options = Get();
    EXPECT_EQ(options.result, 0);
    EXPECT_EQ(options.page, 5);
    EXPECT_EQ(options.crop, 4);
    EXPECT_EQ(options.transparent, 0);
    EXPECT_EQ(options.fromJson, 0);

    // 258 is 0x0102, so the older record becomes 02 01 00 00. A number above 255 shows that more
    // than the first byte is written.
    SetPDFPageNumber(fFrame, 258, nullptr, nullptr);
    EXPECT_EQ(Record(kSlugPDFPageNumber), std::string("\x02\x01\x00\x00", 4));
    EXPECT_EQ(Get().crop, 4) << "the defaults became the stored options";

    RemovePDFPageNumber(fFrame);
    EXPECT_EQ(Record(kSlugPDFPageNumber), "(none)");
    EXPECT_EQ(Record(kSlugPDFImportOptions), "(none)");
    EXPECT_EQ(Get().result, -1);

    // With three bytes no number can be read, so the page falls back to 1, yet the result is 0
    // because a record exists.
    Store(kSlugPDFPageNumber, std::string("\x05\x00\x00", 3));
    options = Get();
    EXPECT_EQ(options.result, 0) << "a short record is there but says nothing";
    EXPECT_EQ(options.page, 1);
    // JSON is recognized by its content even under the older record's type, so fromJson is 1 here.
    Store(kSlugPDFPageNumber, R"({"pdfImportOptions":{"version":"2","pageNumber":12}})");
    options = Get();
    EXPECT_EQ(options.page, 12);
    EXPECT_EQ(options.fromJson, 1);
}

TEST_F(PdfImportOptions, RemovingOptionsAFrameDoesNotHaveChangesNothing) {
    EXPECT_EQ(Get().result, -1);
    EXPECT_FALSE(HasPageNumberAdornment());
    const int32 steps = fProcessor->CountUndoSteps(fDataBase);
    // Taken before the log is installed, so that the entries come from the two removals alone.
    const std::vector<std::string> before = host::DocumentFile::Dump(fDocument);
    CommandLog log;
    fProcessor->InstallInterceptor(&log);
    RemovePDFPageNumber(fFrame);
    RemovePDFPageNumber(UIDRef());
    fProcessor->RemoveInterceptor(&log);
    EXPECT_EQ(log.entries, std::vector<std::string>{"0x2C3C 0x1B9E18 " + FrameText()})
        << "the adornment's removal is still asked for, and nothing more";
    EXPECT_EQ(Get().result, -1);
    EXPECT_EQ(host::DocumentFile::Dump(fDocument), before);
    // The adornment command may leave a step of its own or none; both are accepted, as the
    // document's content is unchanged.
    EXPECT_LE(fProcessor->CountUndoSteps(fDataBase), steps + 1);
}

// A version other than the string "2" makes the whole record count for nothing. Numbers must be
// written as integers that fit an int32: 3.5, 1e3, 2147483648 and -2147483649 all fall back to the
// default. Transparency must be a JSON boolean, so 1 is ignored. There is no lower limit for the
// page, so -7 is returned as stored.
TEST_F(PdfImportOptions, JsonThatSaysNothingUsableLeavesTheDefaults) {
    struct Case {
        const char* json;
        int32 page;
        int32 crop;
        uint16 transparent;
    };
    const std::vector<Case> cases = {
        {R"({"pdfImportOptions":{"version":"1","pageNumber":3,"cropTo":2}})", 1, 4, 0},
        {R"({"pdfImportOptions":{"version":2,"pageNumber":3}})", 1, 4, 0},
        {R"({"pdfImportOptions":{"pageNumber":3}})", 1, 4, 0},
        {R"({"pdfImportOptions":"2"})", 1, 4, 0},
        {R"(["pdfImportOptions"])", 1, 4, 0},
        {R"({"pdfImportOptions":{"version":"2","pageNumber":3.5,"cropTo":"2"}})", 1, 4, 0},
        {R"({"pdfImportOptions":{"version":"2","pageNumber":2147483648,"cropTo":-2147483649}})", 1, 4, 0},
        {R"({"pdfImportOptions":{"version":"2","pageNumber":1e3,"transparentBackground":1}})", 1, 4, 0},
        {R"({"pdfImportOptions":{"version":"2","pageNumber":-7,"transparentBackground":true}})", -7, 4, 1},
        {R"({"pdfImportOptions":{"version":"2","cropTo":3)", 1, 4, 0},
        {"\xFF\xFE{", 1, 4, 0},
        {"", 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Store(kSlugPDFImportOptions, c.json);
        const Options options = Get();
        EXPECT_EQ(options.result, 0);
        EXPECT_EQ(options.page, c.page);
        EXPECT_EQ(options.crop, c.crop);
        EXPECT_EQ(options.transparent, c.transparent);
        // fromJson tells only that the record held text, not that the text was usable: even the
        // broken rows give 1, and just the empty record gives 0.
        EXPECT_EQ(options.fromJson, *c.json ? 1 : 0);
    }
}

TEST_F(PdfImportOptions, ThePageDialogIsRunForTheFrame) {
    int32 page = 0;
    // The dialog's script has to be set up before the dialog opens; it presses Cancel.
    host::UIScript::ExpectDialog(kLVTRPluginID, kPDFPageDialogRsrcID,
                                 {Act(host::DialogAction::kPress, kCancelButton_WidgetID)});
    EXPECT_EQ(OpenPDFPageDialog(fFrame), 1);
    // The frame stays in the global after the dialog has closed; TearDown clears it.
    EXPECT_EQ(gPdfPageDialogFrame, fFrame);
    int32 crop = 0;
    uint16 transparent = 0;
    EXPECT_EQ(GetPDFImportOptions(fFrame, &page, &crop, &transparent, nullptr), -1)
        << "Cancel stored nothing";
    // A null item answers -1, as a frame without options does, and null outputs are accepted.
    EXPECT_EQ(GetPDFImportOptionsOfItem(nullptr, &page, nullptr, nullptr, nullptr), -1);
}
