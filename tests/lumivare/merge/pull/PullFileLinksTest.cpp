// The file links of the frame pull: pictures, PDF pages and articles placed by link type; the options
// for empty values and missing files; the prompts a missing or damaged file raises, answered from the
// UI script; the preflight, which only counts; and values that name no file the resolver can take.
#include "FramePullFixture.h"

#include "DialogActions.h"
#include "HostImageFiles.h"
#include "IHierarchy.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/assets/AssetTables.h"
#include "merge/pull/LVTRPullFileLinks.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/document/LVTRFileLinkPaths.h"
#include "walkers/document/LVTRPdfImportOptions.h"
#include "walkers/layout/LVTRGroupPicture.h"

#include <fstream>
#include <string>
#include <vector>

namespace {
// PromptEvents looks for this number as text in the script's log, so the two must be changed
// together.
constexpr int32 kPromptView = 306;
constexpr WidgetID kContinueButton{0x1B9CC0};
constexpr WidgetID kAbortButton{0x1B9CC1};
constexpr WidgetID kNoPromptButton{0x1B9CC2};
constexpr WidgetID kChooseFileButton{0x1B9D16};

host::DialogAction Press(WidgetID widget) {
    return Act(host::DialogAction::kPress, widget);
}

// Two pages, each a differently sized rectangle: page 2 of 200 x 100.
std::string TwoPagePDF() {
    // The position of a string is its object number: the catalog is 1, the page tree 2 and the
    // pages 3 and 4. The references inside the strings depend on that order, so a new object
    // belongs at the end.
    return host::AssemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
    });
}

// The fixture supplies files on disk, extraction records for the missing-file options and empty
// asset lists. Most tests hand a ready value to FileProbe and so leave out the record lookup; the
// last one runs the whole frame pull.
class PullFileLinks : public FramePullFixture {
protected:
    void SetUp() override {
        FramePullFixture::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failed base setup has to
        // be noticed here before its objects are used.
        if (HasFatalFailure())
            return;
        // These settings are global, so they get known values here. Prompts are off; a test that
        // expects a dialog switches them on and scripts the answer first.
        gMergePrefs.promptMissingFiles = 0;
        gMergePrefs.markMissingPictures = 1;
        gMergePrefs.flagNoMatch = 1;
        gModuleMode = 0;
        gShowAlertsInModuleMode = 0;
        // The asset list and tables are global too. The preflight test expects exact counts, which
        // entries left by another test would change.
        ClearAssetList();
        ClearAssetTables();
        ASSERT_TRUE(host::WriteImageFile(File("red.png"), host::ImageFileKind::kPNG, 40, 20,
                                         [](int32, int32) { return 0xFF0000FFu; }));
        std::ofstream(File("two.pdf"), std::ios::binary) << TwoPagePDF();
        // This file exists but cannot be read as a picture, which gives the damaged result instead
        // of the missing one.
        std::ofstream(File("broken.png"), std::ios::binary) << "not a picture";
        std::ofstream(File("story.txt"), std::ios::binary) << "From an article";
        std::ofstream(File("tagged.txt"), std::ios::binary) << "<cs:20>Big";
        AddExtraction("Missing0", "Extra")->missingasset = 0;
        AddExtraction("Missing1", "Extra")->missingasset = 1;
        AddExtraction("Missing2", "Extra")->missingasset = 2;
        AddExtraction("Missing3", "Extra")->missingasset = 3;
        ExtractionRecord* substitute = AddExtraction("Missing3File", "Extra");
        substitute->missingasset = 3;
        std::snprintf(substitute->missingassetstring, sizeof substitute->missingassetstring, "%s",
                      File("red.png").c_str());
        // Filter 1 reads the article as tagged text and filter 4 places it like a picture; the
        // "Article" record of the base fixture covers plain text.
        AddExtraction("Tagged", "Extra")->type = kFrameLinkArticle;
        Extraction("Tagged")->articleImportFilter = 1;
        AddExtraction("ArticleAsPicture", "Extra")->type = kFrameLinkArticle;
        Extraction("ArticleAsPicture")->articleImportFilter = 4;
        // As articles, these records can be checked by reading the text of a frame. Tests that
        // place a picture through one of them change its type first.
        for (const char* name : {"Missing0", "Missing1", "Missing2", "Missing3", "Missing3File"})
            Extraction(name)->type = kFrameLinkArticle;
    }
    // The module flags and asset lists are put back before the base teardown, so later tests do
    // not start in module mode or with old entries.
    void TearDown() override {
        gModuleMode = 0;
        gShowAlertsInModuleMode = 0;
        ClearAssetList();
        ClearAssetTables();
        FramePullFixture::TearDown();
    }

    std::string File(const std::string& name) const { return data.Path() + "/" + name; }
    // A deleted item's UID no longer has a class in the database, so this can be asked after the
    // pull has removed the frame.
    bool Exists(UID item) const { return database->GetClass(item) != kInvalidClass; }
    // Placed content, and a marker rendered into a graphic frame, appear as one child. 0 is an
    // empty frame, while -1 means the item has no hierarchy, so the two cannot be confused.
    int32 Children(UID item) const {
        InterfacePtr<IHierarchy> node(Ref(item), UseDefaultIID());
        return node ? node->GetChildCount() : -1;
    }
    // Lines without "opened" are passed over, so one dialog counts once however many other events
    // it logs.
    std::vector<std::string> PromptEvents() const {
        std::vector<std::string> opened;
        for (const std::string& line : host::UIScript::Events())
            if (line.find("view 306") != std::string::npos && line.find("opened") != std::string::npos)
                opened.push_back(line);
        return opened;
    }

    // The file steps of the pull on one frame with a settled value, as ProcessLink runs them.
    class FileProbe : public FramePullProbe {
    public:
        // The prompt flags belong to the test and are reached through these pointers, so they must
        // outlive the probe. Null stands for a pull that was given no flags.
        FileProbe(PullFileLinks* fixture, int16* promptPictures = nullptr, int16* promptArticles = nullptr)
            : FramePullProbe(fixture, kPullAllFrames, nullptr, promptPictures, promptArticles),
              fixture(fixture) {}
        // The probe owns the last settled value; earlier ones are freed when Settle is called
        // again.
        ~FileProbe() override { FreeValue(); }

        // The link's value settled as `status`; the pull writes into the document of a processing run.
        void Settle(UID item, const std::string& extraction, const std::string& text,
                    int16 status = kPullValueFound) {
            // One probe serves several frames, so everything an earlier Fill may have changed goes
            // back to its start value. Tests that need another value for hasValue, trackAssets or
            // pdfPage must set it after this call, or it is overwritten.
            FreeValue();
            frame = fixture->Ref(item);
            extractionRecord = fixture->Extraction(extraction);
            // The value is bytes with a length and no terminator. An empty text and a text with a
            // NUL inside therefore both reach the pull as they are.
            value = TLWNewPtr(static_cast<int32>(text.size()));
            std::memcpy(value, text.data(), text.size());
            valueLength = static_cast<int32>(text.size());
            valueStatus = status;
            hasValue = 1;
            updateValues = 1;
            trackAssets = 0;
            locked = 0;
            barcodeFile = 0;
            pullMode = kPullModeProcessDocument;
            // -1 means that no rule has chosen a page, which lets the page stored with the frame
            // apply.
            pdfPage = -1;
            placeResult = kPlacePlaced;
            fetchInfo = AssetFetchInfo();
            assetIndex = -1;
            fileFound = 0;
        }
        // ResolveFrameLinkFile and FillFileFrame; the cancel flag the walk would see.
        int16 Fill(int16* cancel = nullptr) {
            // A caller that does not care about cancelling still needs a flag for the pull to
            // write to. The fallback lives only as long as this call, so the pointer is set anew
            // each time.
            int16 walkCancel = 0;
            cancelFlag = cancel ? cancel : &walkCancel;
            // The two steps run in this order because the second fills the frame from the file the
            // first has found. A missing or damaged file is no error status: it is reported in
            // placeResult while the status stays noErr.
            OSErr status = ResolveFrameLinkFile(noErr);
            status = FillFileFrame(status);
            EXPECT_EQ(status, noErr);
            return placeResult;
        }
        UID Item() const { return frame.GetUID(); }
        std::string NewText() const { return newText.GetUTF8String(); }

        using LVTRPullFrameCallback::assetKind;
        using LVTRPullFrameCallback::fetchInfo;
        using LVTRPullFrameCallback::pdfCropTo;

    private:
        PullFileLinks* fixture;
    };
};
} // namespace

TEST_F(PullFileLinks, MissingDamagedAndPdfPageMarkers) {
    const PMString path("/a/b.pdf", PMString::kNoTranslate);
    EXPECT_EQ(FileLinkProblemMarker(kPlaceFileMissing, path, 1).GetUTF8String(), "<MISSING!> /a/b.pdf");
    EXPECT_EQ(FileLinkProblemMarker(kPlaceFileDamaged, path, 1).GetUTF8String(), "<DAMAGED!> /a/b.pdf");
    // The path is data: a "^1" in it is not filled again.
    EXPECT_EQ(FileLinkProblemMarker(kPlacePdfPageMissing, PMString("/x^1.pdf", PMString::kNoTranslate), 7)
                  .GetUTF8String(),
              "Page 7 is not in the PDF file /x^1.pdf");
}

TEST(FileLinkPaths, AValueThatDoesNotFitThePathBufferNamesNoPath) {
    char out[kAssetPathSize];
    // The buffer must hold the terminator as well: 1023 bytes still fit and 1024 do not. On
    // refusal the buffer is emptied, so no shortened path is left in it.
    EXPECT_TRUE(FileLinkValueToPath(std::string(1023, 'a'), out));
    EXPECT_EQ(std::strlen(out), 1023u);
    EXPECT_FALSE(FileLinkValueToPath(std::string(1024, 'a'), out));
    EXPECT_EQ(out[0], 0);
    // The explicit length of 8 keeps the NUL and the "b" behind it; built from the literal alone,
    // the string would end at "/a.png" and be accepted.
    EXPECT_FALSE(FileLinkValueToPath(std::string("/a.png\0b", 8), out));
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(FileLinkValueToPath("/\xE2\x82\xAC.png", out));
    EXPECT_STREQ(out, "/\xE2\x82\xAC.png");
}

TEST_F(PullFileLinks, PlacesAPictureAPdfPageAndReportsAMissingPdfPage) {
    FileProbe pull(this);
    // The global list pointer refers to this local list while the empty frame is being filled. It
    // is cleared further down, so later steps do not add to the list.
    UIDList retyped(database);
    retypedFrames = &retyped;
    pull.Settle(GraphicFrame(), "Picture", File("red.png"));
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    EXPECT_EQ(Children(pull.Item()), 1);
    EXPECT_EQ(pull.NewText(), File("red.png"));
    EXPECT_TRUE(pull.fileFound);
    // The empty frame became a graphic frame; placing again changes nothing of its kind.
    EXPECT_EQ(retyped.Length(), 1);
    pull.Settle(pull.Item(), "Picture", File("red.png"));
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    EXPECT_EQ(pull.oldText.GetUTF8String(), File("red.png")) << "the path of the placed file";
    EXPECT_EQ(retyped.Length(), 1);
    retypedFrames = nullptr;

    // The page comes from the frame's stored PDF options.
    const UID pdfFrame = GraphicFrame(120);
    // Settle leaves pdfPage at -1, so the 2 read after the fill can only come from the options
    // stored here.
    SetPDFPageNumber(Ref(pdfFrame), 2, nullptr, nullptr);
    pull.Settle(pdfFrame, "Picture", File("two.pdf"));
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    EXPECT_EQ(pull.pdfPage, 2);
    EXPECT_EQ(Children(pdfFrame), 1);

    // A page the frame's rules set wins over the stored one; the file lacks it.
    const UID pageFrame = GraphicFrame(240);
    pull.Settle(pageFrame, "Picture", File("two.pdf"));
    // This has to follow Settle, which resets the page. The file has two pages, so page 5 is
    // certain to be absent.
    pull.pdfPage = 5;
    EXPECT_EQ(pull.Fill(), kPlacePdfPageMissing);
    EXPECT_GT(LastGroupPicturePointSize(), 0) << "the page message is rendered into the frame";
}

TEST_F(PullFileLinks, ArticlesAsPlainTextAndThroughTheirImportFilter) {
    FileProbe pull(this);
    const UID plain = TextFrame("old");
    pull.Settle(plain, "Article", File("story.txt"));
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    EXPECT_EQ(FrameText(plain), "From an article");

    const UID tagged = TextFrame("old", 200, 120);
    pull.Settle(tagged, "Tagged", File("tagged.txt"));
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    // This tests that the text begins with "Big": the tag in front must have been consumed by the
    // import, while anything behind the word is accepted.
    EXPECT_EQ(FrameText(tagged).rfind("Big", 0), 0u) << FrameText(tagged);

    // Filter 4 places the article like a picture.
    const UID asPicture = GraphicFrame();
    pull.Settle(asPicture, "ArticleAsPicture", File("red.png"));
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    EXPECT_EQ(Children(asPicture), 1);
}

TEST_F(PullFileLinks, TheMissingAssetOptions) {
    struct Case {
        const char* extraction;
        int16 result;
        const char* text; // the frame's text afterwards; null: the frame is deleted
    };
    const std::string missing = File("gone.txt");
    const Case cases[] = {
        {"Missing0", kPlaceFileMissing, "<MISSING!> "},
        {"Missing1", kPlaceFileMissing, "old"},
        {"Missing2", kPlaceFileMissing, nullptr},
        {"Missing3", kPlaceFileMissing, "<MISSING!> ???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraction);
        FileProbe pull(this);
        const UID frame = TextFrame("old");
        pull.Settle(frame, c.extraction, missing);
        EXPECT_EQ(pull.Fill(), c.result);
        // With option 2 the frame is gone, so there is no story to read and its absence is the
        // whole check.
        if (!c.text) {
            EXPECT_FALSE(Exists(frame));
            continue;
        }
        const std::string expected =
            std::string(c.text) == "<MISSING!> " ? std::string(c.text) + missing : std::string(c.text);
        EXPECT_EQ(FrameText(frame), expected);
    }
    // Option 3 with a file of its own places that file (into a graphic frame here).
    FileProbe pull(this);
    // The substitute is a picture, so the record must be a file link here; as an article link it
    // would be read as text. The result is kPlacePlaced although the link's own file is missing.
    Extraction("Missing3File")->type = kFrameLinkFile;
    pull.Settle(GraphicFrame(), "Missing3File", missing);
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    EXPECT_EQ(pull.NewText(), File("red.png"));
    EXPECT_EQ(Children(pull.Item()), 1);

    // Marking off: a missing file leaves the frame as it was, a damaged one is still marked.
    gMergePrefs.markMissingPictures = 0;
    // Both halves run with marking off: the missing file leaves "old" in place, yet the damaged
    // picture still receives its marker.
    const UID quiet = TextFrame("old");
    pull.Settle(quiet, "Missing0", missing);
    EXPECT_EQ(pull.Fill(), kPlaceFileMissing);
    EXPECT_EQ(FrameText(quiet), "old");
    const UID damaged = GraphicFrame();
    pull.Settle(damaged, "Picture", File("broken.png"));
    EXPECT_EQ(pull.Fill(), kPlaceFileDamaged);
    EXPECT_EQ(Children(damaged), 1) << "the marker is rendered into the frame";
}

TEST_F(PullFileLinks, TheEmptyValueOptions) {
    Extraction("Missing0")->nodata = 0;
    ExtractionRecord* own = Extraction("Missing1");
    // The record's own string is set to something that names no file. The picture placed below
    // thus shows that the settled value is used and not this string.
    own->nodata = 3;
    SetPString(own->nodatastring, sizeof(Str31), "ignored");
    FileProbe pull(this);

    // nodata 0: the substitute the data layer gave is shown.
    const UID shown = TextFrame("old");
    pull.Settle(shown, "Missing0", "<No Data>", kPullEmptyValue);
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    EXPECT_EQ(FrameText(shown), "<No Data>");

    // nodata 1 settles with no value: the frame keeps its content.
    const UID kept = TextFrame("old");
    pull.Settle(kept, "Missing0", "x", kPullEmptyValue);
    // Settle marks the value as present, so this must come after it. The text "x" then has to stay
    // out of the frame.
    pull.hasValue = 0;
    pull.Fill();
    EXPECT_EQ(FrameText(kept), "old");
    EXPECT_EQ(pull.NewText(), "");

    // nodata 3 naming an existing file places it.
    Extraction("Missing1")->type = kFrameLinkFile;
    pull.Settle(GraphicFrame(), "Missing1", File("red.png"), kPullEmptyValue);
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    // Once the substitute turns out to name a file, the status changes from empty to found and the
    // link is treated like an ordinary one.
    EXPECT_EQ(pull.valueStatus, kPullValueFound);
    EXPECT_EQ(Children(pull.Item()), 1);

    // nodata 2: the merge's stored answer to the delete-placeholder question decides.
    Extraction("Missing2")->nodata = 2;
    // With placeholderDontAsk set, the stored answer replaces the question. Answer 1 keeps the
    // frame and its text, 2 deletes it, and 3 keeps it with the text "<Box Deleted>".
    gMergeState.singlePage = 1;
    gMergePrefs.askBeforeDeletingPlaceholders = 1;
    gMergeState.placeholderDontAsk = 1;
    struct Answer {
        int32 answer;
        bool exists;
        const char* text;
    };
    for (const Answer& a : {Answer{1, true, "old"}, Answer{2, false, ""}, Answer{3, true, "<Box Deleted>"}}) {
        SCOPED_TRACE(a.answer);
        gMergeState.placeholderAnswer = a.answer;
        const UID frame = TextFrame("old");
        pull.Settle(frame, "Missing2", "", kPullEmptyValue);
        pull.Fill();
        EXPECT_EQ(Exists(frame), a.exists);
        if (a.exists) {
            EXPECT_EQ(FrameText(frame), a.text);
        }
    }
    EXPECT_TRUE(host::UIScript::Failures().empty()) << "no question while the answer is stored";
}

TEST_F(PullFileLinks, NoMatchAndBadTagSubstitutesFollowTheFlagsOfTheirSet) {
    struct Case {
        int16 status;
        SubstituteTextIndex which;
    };
    // Two statuses with four flag combinations make eight rounds. Article links follow the text
    // set and picture links the picture set: with the text flag 1 and the picture flag 0, the text
    // frame shows "<Sub>" and the graphic frame stays empty.
    for (const Case& c :
         {Case{kPullRecordNotFound, kSubstituteNoMatch}, Case{kPullLookupError, kSubstituteBadTag}}) {
        for (int32 textFlag = 0; textFlag < 2; ++textFlag) {
            for (int32 pictureFlag = 0; pictureFlag < 2; ++pictureFlag) {
                SCOPED_TRACE(testing::Message()
                             << c.status << " text " << textFlag << " picture " << pictureFlag);
                gMergePrefs.textSubstitutes.entries[c.which].enabled = static_cast<uint8>(textFlag);
                gMergePrefs.pictureSubstitutes.entries[c.which].enabled = static_cast<uint8>(pictureFlag);
                FileProbe pull(this);
                const UID text = TextFrame("old");
                pull.Settle(text, "Article", "<Sub>", c.status);
                pull.Fill();
                EXPECT_EQ(FrameText(text), textFlag ? "<Sub>" : "old");
                const UID graphic = GraphicFrame();
                pull.Settle(graphic, "Picture", "<Sub>", c.status);
                pull.Fill();
                EXPECT_EQ(Children(graphic), pictureFlag ? 1 : 0);
            }
        }
    }
}

TEST_F(PullFileLinks, TheMissingFilePromptsAnswers) {
    gMergePrefs.promptMissingFiles = 1;
    int16 promptPictures = 1;
    int16 promptArticles = 1;
    FileProbe pull(this, &promptPictures, &promptArticles);
    const std::string missing = File("gone.png");

    // Abort stops the walk and places nothing.
    host::UIScript::ExpectDialog(kLVTRPluginID, kPromptView, {Press(kAbortButton)});
    int16 cancel = 0;
    const UID aborted = GraphicFrame();
    pull.Settle(aborted, "Picture", missing);
    // The result still reads kPlacePlaced, the value Settle starts with. The cancel bit and the
    // empty frame are what show the abort, not the result.
    EXPECT_EQ(pull.Fill(&cancel), kPlacePlaced);
    EXPECT_EQ(cancel & 1, 1);
    EXPECT_EQ(Children(aborted), 0);

    // Choose File places the chosen file and lists it under the link's value.
    host::UIScript::ExpectDialog(kLVTRPluginID, kPromptView, {Press(kChooseFileButton)});
    // Choose File opens a second dialog, the host's file chooser, which needs an answer of its
    // own.
    host::ExpectFileOpen(File("red.png"));
    const UID chosen = GraphicFrame();
    pull.Settle(chosen, "Picture", missing);
    EXPECT_EQ(pull.Fill(), kPlacePlaced);
    EXPECT_EQ(Children(chosen), 1);
    char path[kAssetPathSize] = {0};
    // The lookup uses the missing path and gets the chosen file back, so the choice is recorded
    // under the link's value.
    ASSERT_EQ(FindAsset(missing.c_str(), path, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(std::string(path), File("red.png"));

    // No Prompt clears the merge's picture flag; the next missing picture is not asked about.
    host::UIScript::ExpectDialog(kLVTRPluginID, kPromptView, {Press(kNoPromptButton)});
    pull.Settle(GraphicFrame(), "Picture", File("gone2.png"));
    EXPECT_EQ(pull.Fill(), kPlaceFileMissing);
    EXPECT_EQ(promptPictures, 0);
    EXPECT_EQ(promptArticles, 1);
    // The picture flag is now 0, so no dialog is scripted here. Three prompts in all are then
    // right: abort, choose file and no prompt.
    pull.Settle(GraphicFrame(), "Picture", File("gone3.png"));
    EXPECT_EQ(pull.Fill(), kPlaceFileMissing);
    EXPECT_EQ(PromptEvents().size(), 3u);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

TEST_F(PullFileLinks, MissingFilesThatAreNeverPromptedFor) {
    gMergePrefs.promptMissingFiles = 1;
    int16 promptPictures = 1;
    FileProbe pull(this, &promptPictures);

    // A substitute text with the no-match flag off.
    gMergePrefs.flagNoMatch = 0;
    SetSubstitute(kSubstituteEndOfFile, "<End>");
    pull.Settle(GraphicFrame(), "Picture", "<End>");
    EXPECT_EQ(pull.Fill(), kPlaceFileMissing);

    // A driving module that keeps its alerts to the log.
    gMergePrefs.flagNoMatch = 1;
    // Module mode suppresses the prompt while gShowAlertsInModuleMode is 0, as the setup leaves
    // it. Prompting and the picture flag are both still on, so neither of them explains the
    // silence.
    gModuleMode = 1;
    pull.Settle(GraphicFrame(), "Picture", File("gone.png"));
    EXPECT_EQ(pull.Fill(), kPlaceFileMissing);
    gModuleMode = 0;

    EXPECT_TRUE(PromptEvents().empty());
    EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
}

TEST_F(PullFileLinks, TheDamagedFilePromptClearsOnlyTheFlagItWasAllowedBy) {
    gMergePrefs.promptMissingFiles = 1;
    struct Case {
        const char* extraction;
        bool flagsGiven;
        int16 pictures; // the flags afterwards
        int16 articles;
    };
    // The flag follows the link type and not the way the file is placed: "ArticleAsPicture" goes
    // in like a picture but clears the article flag. Without flags the dialog still opens, and the
    // local values stay 1.
    const Case cases[] = {
        {"Picture", true, 0, 1},
        {"ArticleAsPicture", true, 1, 0},
        {"Picture", false, 1, 1},
        {"ArticleAsPicture", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extraction << c.flagsGiven);
        int16 pictures = 1;
        int16 articles = 1;
        FileProbe pull(this, c.flagsGiven ? &pictures : nullptr, c.flagsGiven ? &articles : nullptr);
        // Starting the script afresh keeps an unanswered dialog or a failure of one case from
        // being counted in the next.
        host::UIScript::Reset();
        host::UIScript::ExpectDialog(kLVTRPluginID, kPromptView, {Press(kNoPromptButton)});
        const UID frame = GraphicFrame();
        pull.Settle(frame, c.extraction, File("broken.png"));
        // No Prompt changes what is asked later, not this result: the file is still reported as
        // damaged.
        EXPECT_EQ(pull.Fill(), kPlaceFileDamaged);
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(articles, c.articles);
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
    }
    // Abort at the damaged-file prompt stops the walk.
    FileProbe pull(this);
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kPromptView, {Press(kAbortButton)});
    int16 cancel = 0;
    pull.Settle(GraphicFrame(), "Picture", File("broken.png"));
    pull.Fill(&cancel);
    EXPECT_EQ(cancel & 1, 1);
}

TEST_F(PullFileLinks, APreflightOnlyCountsUsesPerPdfOptions) {
    FileProbe pull(this);
    const UID frame = GraphicFrame();
    // The same file with pages 1, 2 and 2 makes two entries for the frame: page 1 used once and
    // page 2 used twice. Uses are thus told apart by their PDF page as well as by the file.
    for (int32 page : {1, 2, 2}) {
        SetPDFPageNumber(Ref(frame), page, nullptr, nullptr);
        pull.Settle(frame, "Picture", File("two.pdf"));
        pull.trackAssets = 1;
        EXPECT_EQ(pull.Fill(), kPlacePlaced);
        EXPECT_EQ(pull.NewText(), pull.oldText.GetUTF8String());
    }
    EXPECT_EQ(Children(frame), 0) << "nothing is placed in a preflight";
    const FrameAssetUseEntry* uses = FindFrameAssetUses(static_cast<int32>(frame.Get()));
    ASSERT_NE(uses, nullptr);
    ASSERT_EQ(uses->uses.Length(), 2);
    EXPECT_EQ(uses->uses.At(0)->pdfPage, 1);
    EXPECT_EQ(uses->uses.At(0)->useCount, 1);
    EXPECT_EQ(uses->uses.At(1)->pdfPage, 2);
    EXPECT_EQ(uses->uses.At(1)->useCount, 2);

    // A missing file in a preflight is only listed.
    pull.Settle(GraphicFrame(), "Picture", File("gone.png"));
    pull.trackAssets = 1;
    EXPECT_EQ(pull.Fill(), kPlaceFileMissing);
    EXPECT_EQ(pull.NewText(), "");
    int32 found = 0, missingCount = 0;
    CountAssets(&found, &missingCount);
    // The three uses of two.pdf count as one asset found, and gone.png is the one missing.
    EXPECT_EQ(found, 1);
    EXPECT_EQ(missingCount, 1);
}

TEST_F(PullFileLinks, ValuesTheResolverCannotTakeAreMissingNeverAnotherFile) {
    FileProbe pull(this);
    // A value of 1024 bytes and more, beginning with a picture's path, is never cut into it.
    const std::string overlong = File("red.png") + std::string(1100, 'x');
    const UID frame = TextFrame("old");
    pull.Settle(frame, "Missing0", overlong);
    EXPECT_EQ(pull.Fill(), kPlaceFileMissing);
    EXPECT_EQ(FrameText(frame), "<MISSING!> " + overlong);
    char path[kAssetPathSize] = {0};
    // A return of 1 with an empty path means the value is listed but has no file; a return of 0
    // would mean it is not listed at all.
    EXPECT_EQ(FindAsset(overlong.c_str(), path, 0, nullptr, nullptr, nullptr), 1) << "listed as missing";
    EXPECT_EQ(path[0], 0);

    // A NUL inside the value: missing, and the name before the NUL is not listed as missing.
    const std::string withNul = File("red.png") + std::string(1, '\0') + "tail";
    pull.Settle(GraphicFrame(), "Picture", withNul);
    EXPECT_EQ(pull.Fill(), kPlaceFileMissing);
    EXPECT_EQ(FindAsset(File("red.png").c_str(), nullptr, 0, nullptr, nullptr, nullptr), 0);

    // A folder is no picture.
    const UID folder = GraphicFrame();
    pull.Settle(folder, "Picture", data.Path());
    // Missing and damaged are both acceptable answers for a folder; the check rules out just that
    // it was placed.
    EXPECT_NE(pull.Fill(), kPlacePlaced);
}

TEST_F(PullFileLinks, AGroupPictureThatDoesNotImportStopsTheWalk) {
    // Without the group picture module nothing imports.
    std::ofstream(File("group.indd"), std::ios::binary) << "x";
    FileProbe pull(this);
    // The alert names the file without its folder. It is expected although missing-file prompts
    // are off, so this failure does not depend on that setting.
    host::UIScript::ExpectAlert("The group picture \"group.indd\" could not be imported.");
    int16 cancel = 0;
    // Cleared first, so the error code read below must come from this fill.
    gMergeState.lastMergeError = 0;
    const UID frame = GraphicFrame();
    pull.Settle(frame, "GroupPicture", File("group.indd"));
    // Unlike a missing or damaged picture, this failure sets the cancel bit without anyone
    // pressing Abort, and it leaves no marker in the frame.
    EXPECT_EQ(pull.Fill(&cancel), kPlaceGroupPictureFailed);
    EXPECT_EQ(pull.assetKind, kAssetGroupPicture);
    EXPECT_EQ(cancel & 1, 1);
    EXPECT_EQ(gMergeState.lastMergeError, -1006);
    EXPECT_EQ(Children(frame), 0);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
}

TEST_F(PullFileLinks, TheWalkFillsEachFrameFromItsRecord) {
    // Record 1's value "12345" is a bare name, found in the definition's picture folder.
    ASSERT_TRUE(host::WriteImageFile(File("12345"), host::ImageFileKind::kPNG, 20, 20,
                                     [](int32, int32) { return 0x00FF00FFu; }));
    // Without the search folder the bare name "12345" leads nowhere; with it, the pull has to
    // report the full path in newText.
    definition->fixed.pictureSearch.enable = 1;
    std::snprintf(definition->fixed.pictureSearch.searchPath, kAssetPathSize, "%s", data.Path().c_str());
    // The plain probe goes through ProcessFrame, so the value comes from the frame's stored link
    // and its record, not from Settle.
    FramePullProbe pull(this);
    ASSERT_EQ(pull.GetStatus(), 0);
    const UID picture = LinkedGraphicFrame("Picture", "1");
    const UID article = LinkedTextFrame("Article", "4", "old");
    const UID missing = LinkedGraphicFrame("Picture", "5");
    int16 cancel = 0;
    pull.Pull(Ref(picture), &cancel);
    EXPECT_EQ(pull.placeResult, kPlacePlaced);
    EXPECT_EQ(pull.newText.GetUTF8String(), File("12345"));
    EXPECT_EQ(Children(picture), 1);
    pull.Pull(Ref(article), &cancel);
    EXPECT_EQ(pull.placeResult, kPlacePlaced);
    EXPECT_EQ(FrameText(article), "From a file");
    pull.Pull(Ref(missing), &cancel);
    EXPECT_EQ(pull.placeResult, kPlaceFileMissing);
    EXPECT_EQ(pull.newText.GetUTF8String(), File("missing.txt"));
    // With prompts off, a missing file is noted and the walk may go on to the next frame.
    EXPECT_EQ(cancel, 0);
}
