// The rule actions on a document the test makes: the frame and page of the context, the layers and
// parent pages of the document of the last page rule, the text actions on a story, and the calls to
// the main plug-in ('ZidM'), the scripting module ('AQMS') and the common-services module ('AQMl'),
// each a fake.
#include "engine/RuleActions.h"
#include "FakeModule.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostPlacedContent.h"
#include "HostStyles.h"
#include "HostText.h"
#include "IAttributeBossList.h"
#include "IDocumentLayer.h"
#include "IGraphicAttrRealNumber.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "InProgramGavelin.h"
#include "PascalString.h"
#include "TempFolder.h"
#include "TextBuilding.h"
#include "UIScript.h"
#include "engine/GavelinServer.h"
#include "engine/RuleEvaluation.h"
#include "portability/TLWMemory.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Performs rule actions on a real two-page document and checks what they change in it, in the data
// and in the calls to other modules. Perform builds the action list, hands over the data in a host
// memory block and returns the first action's status, the list's error, the stop flag and the data
// left over. Two kinds of failure are told apart: one marks its action and lets the list go on,
// the other also sets the error that ends the list. Alerts must be queued before the action that
// shows them, and the fixture checks at the end that none was missing or unexpected.
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr PMIID kScriptingModuleIID{0x12D800};
constexpr PMIID kCommonServicesModuleIID{0xFA406};

using text_building::NewFrameStory;
using text_building::StoryText;

class RuleActions : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        // Expectations and failures are kept outside the fixture; what an earlier test left there
        // would otherwise be counted in this one's TearDown.
        host::UIScript::Reset();
        ModuleModeByte = 0;
        AlertOverrideByte = 0;
        host::NewDocumentSettings settings;
        settings.name = PMString("Actions", PMString::kNoTranslate);
        settings.pages = 2;
        settings.masterName = PMString("A-Parent", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        // A second parent, so an action has something to change to. Its name has the same form as
        // the first, a prefix, a dash and a name.
        fOther = host::AddMasterSpread(fDocument, PMString("B-Other", PMString::kNoTranslate), 1);
        fTeal = host::AddSwatch(fDocument, PMString("Teal", PMString::kNoTranslate),
                                ISwatchInfo::CMYK{1, 0, 0.2, 0});
        fArt = host::AddLayer(fDocument, PMString("Art", PMString::kNoTranslate));
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        // The frame is put on the first spread while the context names the second page, so an
        // action that took the page from the frame's place could give itself away.
        fFrame = UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)),
                                                     kSplineItemBoss, PMRect{36, 36, 136, 136}));
        ZeroModuleRecord(fContext.get());
        fContext->recordNumber = 2;
        fContext->pageNumber = 2;
        fContext->item = fFrame;
        // Page indexes count from 0 and the context's page number from 1, so index 1 and number 2
        // mean the same page.
        fContext->page = UIDRef(fDataBase, Page(1));
        // Five bytes are the length byte and the four letters of a Pascal string; the zeroed
        // record supplies the rest.
        std::memcpy(fContext->ruleName, PStr("Rule"), 5);
        // Normally left by a page rule. The layer actions read it instead of the context, so it is
        // set by hand here.
        CurrentRuleDocument = fDocument;
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID, [this](ModuleCallBlock* block) {
            auto* data = static_cast<ModuleDataBlock*>(block->data);
            // Set to served first; the last branch takes that back for selectors the fake does not
            // know, so an unexpected call fails instead of passing unseen.
            block->status = 0;
            if (block->selector == 541) {
                fCalls.push_back("541 flags " + std::to_string(data->options[0]) + " entry " +
                                 std::to_string(data->numbers[0]));
            } else if (block->selector == 1279) {
                // Slots 1 and 2 hold addresses of the caller's frame and page number, which are
                // valid only during the call, so the fake turns them into text at once.
                const auto* frame = static_cast<const UIDRef*>(GetModuleSlot(data->slots, 1));
                fCalls.push_back("1279 page " +
                                 std::to_string(*static_cast<int32*>(GetModuleSlot(data->slots, 2))) +
                                 (*frame == fFrame ? " of the frame" : ""));
                // Lets a test make the main plug-in refuse the page without installing another
                // fake.
                block->status = fPdfStatus;
            } else if (block->selector == 1407) {
                fCalls.push_back("1407");
            } else {
                block->status = -1;
            }
        });
    }
    void TearDown() override {
        // The fake's handler points back into this fixture, so the fake leaves first, while the
        // host and the members are still there.
        fMain.reset();
        CurrentRuleDocument = nullptr;
        PageItemsFlag = 0;
        // Two separate checks: the first finds alerts that were not expected or not as expected,
        // the second alerts that were expected and never came.
        EXPECT_TRUE(host::UIScript::Failures().empty());
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        ModuleModeByte = 0;
        HostFixture::TearDown();
    }

    UID Page(int32 index) {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return pages->GetNthPageUID(index);
    }

    struct Outcome {
        int16 status;
        // The error of the whole list. It stays 0 when an action merely failed on its own, and a
        // nonzero value means the rest of the list was given up.
        int16 error;
        bool stop;
        std::string data;
    };

    // Performs the actions on `data` in `mode`; the first action's status.
    Outcome Perform(std::vector<std::pair<int16, std::string>> actions, int16 mode = kEvaluateFull,
                    const std::string& data = "old") {
        std::vector<RuleAction> list(actions.size());
        for (size_t i = 0; i < actions.size(); ++i) {
            // Clears the status too, so an action that is never reached reads 0 and cannot show a
            // stray value.
            std::memset(&list[i], 0, sizeof list[i]);
            list[i].type = actions[i].first;
            // Cuts a text that is too long and still closes it with a null, so an action never
            // reads past its field.
            std::snprintf(list[i].text, kRuleActionTextSize, "%s", actions[i].second.c_str());
        }
        auto texts = std::make_unique<ProducedTexts>();
        // The data sits in a host block because an action may replace it: the address of the
        // pointer is passed on, and the block may be another one afterwards. It has no closing
        // null, so the length always goes with it.
        Ptr block = TLWNewPtr(static_cast<uint32>(data.size()));
        std::memcpy(block, data.data(), data.size());
        int32 length = static_cast<int32>(data.size());
        int16 encoding = kPlatformData, reached = 0, error = 0;
        const bool stop = PerformRuleActions(list.data(), static_cast<int16>(list.size()), &block, &length,
                                             &encoding, fContext.get(), mode, texts.get(), &reached, &error);
        // The first entry is read without a check, so the list must not be empty. The data is
        // copied into the outcome before the block is released, and a null block counts as empty
        // data.
        Outcome outcome{list[0].status, error, stop,
                        block ? std::string(block, static_cast<size_t>(length)) : ""};
        // Releases whichever block the pointer holds now, the original or the one an action put in
        // its place.
        TLWDisposePtr(block);
        return outcome;
    }

    std::string Attributes() const { return host::DescribeGraphicAttributes(fDataBase, fFrame.GetUID()); }

    std::string StrokeWeight() const {
        // A frame without an attribute list or without this attribute gives the word none, so a
        // width that was never set cannot pass for a width of 0.
        InterfacePtr<IAttributeBossList> list(fFrame, UseDefaultIID());
        InterfacePtr<IGraphicAttrRealNumber> weight(
            list ? static_cast<IGraphicAttrRealNumber*>(
                       list->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER))
                 : nullptr);
        return weight ? std::to_string(weight->GetRealNumber()) : "none";
    }

    bool Visible(UID layer) const {
        InterfacePtr<IDocumentLayer> data(fDataBase, layer, UseDefaultIID());
        return data->IsVisible();
    }

    UID LayerOf(const UIDRef& item) const {
        // Goes from the item to its parent in the hierarchy and reads the document layer there.
        // This works for an item that lies directly on a spread layer; another parent gives
        // kInvalidUID.
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        InterfacePtr<IHierarchy> parent(hierarchy ? hierarchy->QueryParent() : nullptr);
        InterfacePtr<ISpreadLayer> spreadLayer(parent.get(), UseDefaultIID());
        return spreadLayer ? spreadLayer->GetDocLayerUID() : kInvalidUID;
    }

    UID ParentOf(int32 index) {
        InterfacePtr<IPage> page(fDataBase, Page(index), UseDefaultIID());
        return page->GetMasterSpreadUID();
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fOther, fTeal, fArt;
    UIDRef fFrame;
    std::unique_ptr<RuleContextRecord> fContext = std::make_unique<RuleContextRecord>();
    std::vector<std::string> fCalls;
    int16 fPdfStatus = 0;
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

TEST_F(RuleActions, FrameColoursShadesAndWidthTakeWhatTheyCanReadAndChangeNothingOtherwise) {
    const std::string teal = std::to_string(fTeal.Get());
    // The rows build on each other: the attributes in a row are what that action and the ones
    // before it have left. A row that fails repeats the text of the row above it, which is how it
    // shows that nothing was changed.
    struct Case {
        int16 type;
        const char* text;
        int16 status;
        std::string attributes;
    } cases[] = {
        {kActionFrameColor, "Nope", -1064, ""},
        {kActionFrameColor, "Teal", 0, " fill " + teal},
        {kActionFrameShade, "140", -1016, " fill " + teal},
        {kActionFrameShade, "forty", -1016, " fill " + teal},
        {kActionFrameShade, "40", 0, " fill " + teal + " fill-tint 40"},
        {kActionStrokeColor, "Teal", 0, " fill " + teal + " fill-tint 40 stroke " + teal},
        {kActionStrokeShade, "-5", -1016, " fill " + teal + " fill-tint 40 stroke " + teal},
        {kActionStrokeShade, "25", 0, " fill " + teal + " fill-tint 40 stroke " + teal + " stroke-tint 25"},
        {kActionStrokeWidth, "-1", -1016,
         " fill " + teal + " fill-tint 40 stroke " + teal + " stroke-tint 25"},
        {kActionStrokeWidth, "2.5", 0, " fill " + teal + " fill-tint 40 stroke " + teal + " stroke-tint 25"},
    };
    // Module mode: a swatch not found ends the actions without an alert.
    ModuleModeByte = 1;
    // The shades 140 and -5 are out of range and forty is no number; all three give -1016 and keep
    // the last good value. The missing swatch gives -1064 as status and as error, so it alone
    // would stop a longer list.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
        const Outcome outcome = Perform({{c.type, c.text}});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.error, c.status == -1064 ? -1064 : 0) << "only a missing swatch ends the list";
        EXPECT_EQ(Attributes(), c.attributes);
    }
    // The attribute text does not show the width, so the successful last row looks like the failed
    // one before it. The value itself has to be read separately.
    EXPECT_EQ(StrokeWeight(), std::to_string(2.5));
}

TEST_F(RuleActions, DeleteAndOmitEndTheListAndModeOneLeavesThemAndTheAlertAlone) {
    // No alert is queued, so one that appeared would be reported in TearDown. Both the alert and
    // the deletion are passed over, and the third action still sets the data.
    Outcome outcome = Perform({{kActionShowAlert, "Hi"}, {kActionDeleteFrame, ""}, {kActionSetData, "new"}},
                              kEvaluateDataOnly);
    EXPECT_FALSE(outcome.stop);
    EXPECT_EQ(outcome.data, "new");
    EXPECT_TRUE(fDataBase->IsValidUID(fFrame.GetUID()));

    // The frame is kept and marked nonprinting, and the list stops there, so the data action
    // behind it is not performed.
    outcome = Perform({{kActionOmitFrame, ""}, {kActionSetData, "new"}});
    EXPECT_TRUE(outcome.stop);
    EXPECT_EQ(outcome.data, "old");
    EXPECT_EQ(Attributes(), " nonprinting");

    // Queued just for this call, where the alert comes before the deletion that ends the list.
    host::UIScript::ExpectAlert("Hi there", "OK");
    outcome = Perform({{kActionShowAlert, "Hi there"}, {kActionDeleteFrame, ""}, {kActionSetData, "new"}});
    EXPECT_TRUE(outcome.stop);
    EXPECT_EQ(outcome.data, "old");
    EXPECT_FALSE(fDataBase->IsValidUID(fFrame.GetUID()));

    // In module mode without the override no alert is shown.
    ModuleModeByte = 1;
    EXPECT_EQ(Perform({{kActionShowAlert, "Quiet"}}).status, 0);
}

TEST_F(RuleActions, LayersAreFoundByNameInAnyCaseInTheDocumentOfTheLastPageRule) {
    // Module mode keeps a missing layer from asking the user, so the error can be read without
    // answering an alert.
    ModuleModeByte = 1;
    const UID first = host::FindLayer(fDocument, PMString("Layer 1", PMString::kNoTranslate));
    EXPECT_EQ(Perform({{kActionHideLayer, "aRT"}}).status, 0);
    EXPECT_FALSE(Visible(fArt));
    EXPECT_TRUE(Visible(first));
    // A missing layer is judged differently by action: hiding it sets the error -1068, which ends
    // the list, while moving the frame to it further down gives -1016 as the status.
    EXPECT_EQ(Perform({{kActionHideLayer, "Nope"}}).error, -1068);
    EXPECT_EQ(Perform({{kActionShowLayer, "art"}}).status, 0);
    EXPECT_TRUE(Visible(fArt));
    // The layer that comes with the document is checked along with the added one, so an action
    // that touched one layer alone would not pass.
    EXPECT_EQ(Perform({{kActionHideAllLayers, ""}}).status, 0);
    EXPECT_FALSE(Visible(fArt));
    EXPECT_FALSE(Visible(first));
    EXPECT_EQ(Perform({{kActionShowAllLayers, ""}}).status, 0);
    EXPECT_TRUE(Visible(fArt) && Visible(first));
    EXPECT_EQ(Perform({{kActionMoveToLayer, "Art"}}).status, 0);
    EXPECT_EQ(LayerOf(fFrame), fArt);
    EXPECT_EQ(Perform({{kActionMoveToLayer, "Nope"}}).status, -1016);
    EXPECT_EQ(LayerOf(fFrame), fArt);

    // Without a page rule's document the layer actions do nothing.
    CurrentRuleDocument = nullptr;
    // The status is 0 although nothing was hidden, so a caller cannot take 0 as proof that the
    // layer changed.
    EXPECT_EQ(Perform({{kActionHideLayer, "Art"}}).status, 0);
    EXPECT_TRUE(Visible(fArt));
}

TEST_F(RuleActions, AParentIsNamedByWhatFollowsItsDashAndNoneRemovesIt) {
    const UID parent = ParentOf(1);
    ASSERT_TRUE(parent.IsValid());
    // Other finds B-Other, the part before the dash being left out of the comparison. The full
    // name A-Parent at the end of the test is not found for the same reason.
    EXPECT_EQ(Perform({{kActionParentPage, "Other"}}).status, 0);
    EXPECT_EQ(ParentOf(1), fOther);
    EXPECT_EQ(ParentOf(0), parent) << "only the context's page";
    EXPECT_EQ(Perform({{kActionResizeParentPage, "[None]"}}).status, 0);
    EXPECT_FALSE(ParentOf(1).IsValid());
    // With the flag raised, applying a parent leads to a 1407 call to the main plug-in. The two
    // changes above ran with the flag at 0, so the log holds one entry.
    PageItemsFlag = 1;
    EXPECT_EQ(Perform({{kActionParentPage, "Parent"}}).status, 0);
    EXPECT_EQ(ParentOf(1), parent);
    EXPECT_EQ(fCalls, (std::vector<std::string>{"1407"})) << "asked whether the parent carries tagged items";
    // The user declines to go on without the parent, which sets the error -1067, ends the list and
    // leaves the page as it was.
    host::UIScript::ExpectAlert("Apply Parent Page:", "No");
    const Outcome outcome = Perform({{kActionParentPage, "A-Parent"}});
    EXPECT_EQ(outcome.error, -1067);
    EXPECT_EQ(ParentOf(1), parent);
}

TEST_F(RuleActions, OmitPageAndThePdfPageAreAskedOfTheMainPlugin) {
    // The record and page numbers of the context are both 2, and the entry sent to the main
    // plug-in is 1, one lower because entries count from 0.
    EXPECT_EQ(Perform({{kActionOmitPage, ""}}).status, 0);
    EXPECT_EQ(Perform({{kActionSetPdfPage, "3"}}).status, 0);
    EXPECT_EQ(Perform({{kActionSetPdfPage, "three"}}).status, -1016);
    // Another module's failure code is not passed on: the 7 comes out as the action's own -1016.
    fPdfStatus = 7;
    EXPECT_EQ(Perform({{kActionSetPdfPage, "4"}}).status, -1016);
    // The page given as a word is missing from the log, so it was turned down before the main
    // plug-in was asked.
    EXPECT_EQ(fCalls, (std::vector<std::string>{"541 flags 1 entry 1", "1279 page 3 of the frame",
                                                "1279 page 4 of the frame"}));
}

TEST_F(RuleActions, AScriptTakesTheDataAndGivesItsOutputOrAnAlertWithItsError) {
    const std::string scripts = fInstall.Path() + "/Scripts/Scripts Panel/Talvern";
    boost::filesystem::create_directories(scripts);
    // The name has no extension and is looked up as it stands in the folder made above.
    WriteWholeFile(scripts + "/Tidy", "// script\n");
    std::string input;
    std::vector<std::string> runs;
    int16 runResult = 0;
    // Plays the three steps of a script run: 1224 brings the data, 1201 names the script and its
    // folder, and 1227 asks for the output.
    ScopedFakeModule<2> scripting(kScriptingModuleIID, [&](ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        block->status = 0;
        // The argument record may be left out of a call, so the result is written only when there
        // is a place for it.
        if (result)
            result->result = 0;
        if (block->selector == 1224) {
            Ptr* value = static_cast<Ptr*>(GetModuleSlot(data->slots, 1));
            input.assign(*value, static_cast<size_t>(*static_cast<int32*>(GetModuleSlot(data->slots, 2))));
        } else if (block->selector == 1201) {
            const auto* name = static_cast<const uint8*>(GetModuleSlot(data->slots, 1));
            const auto* folder = static_cast<const IDFile*>(GetModuleSlot(data->slots, 4));
            runs.push_back((folder ? folder->GetPath() : "-") + "/" +
                           std::string(reinterpret_cast<const char*>(name + 1), name[0]));
            block->status = runResult;
        } else if (block->selector == 1227) {
            // Taken from the host's memory and not freed here, because the block goes over to the
            // caller. Its three bytes are reported as 30, and the data must still come out as OUT.
            Ptr output = TLWNewPtr(3);
            std::memcpy(output, "OUT", 3);
            *static_cast<Ptr*>(GetModuleSlot(data->slots, 1)) = output;
            *static_cast<int32*>(GetModuleSlot(data->slots, 2)) = 30;
        }
    });
    Outcome outcome = Perform({{kActionRunScript, "Tidy"}});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(input, "old");
    EXPECT_EQ(outcome.data, "OUT") << "the output's length is held to its block";
    EXPECT_EQ(runs, (std::vector<std::string>{scripts + "/Tidy"}))
        << "the script of the rules' folder is run";
    // The run itself now fails with 5. The user is told, the action gets the 5 as its status, and
    // the error stays 0, so later actions would still be performed; the old data is kept.
    runResult = 5;
    host::UIScript::ExpectAlert("Tidy' (5)");
    outcome = Perform({{kActionRunScript, "Tidy"}});
    EXPECT_EQ(outcome.status, 5);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.data, "old");
}

// A rule set may come from anyone, inside a document or a definitions file: its script action names a
// script of the rules' scripts folder, never a path to some other file; any other name is refused as a
// script that is not there, and nothing reaches the scripting module.
TEST_F(RuleActions, AScriptIsOnlyANameOfTheRulesScriptsFolder) {
    const std::string talvern = fInstall.Path() + "/Scripts/Talvern";
    boost::filesystem::create_directories(talvern + "/Sub");
    // The files behind the paths really exist, so those names are refused for their form and not
    // because nothing is found. Missing.jsx is the plain name with no file, and Sub names a
    // folder.
    WriteWholeFile(talvern + "/Sub/Inner.jsx", "// script\n");
    WriteWholeFile(fInstall.Path() + "/Scripts/Outside.jsx", "// script\n");
    WriteWholeFile(fInstall.Path() + "/Evil.jsx", "// script\n");
    int32 calls = 0;
    ScopedFakeModule<2> scripting(kScriptingModuleIID, [&](ModuleCallBlock* block) {
        ++calls;
        block->status = 0;
    });
    const std::vector<std::string> names{"../Outside.jsx",
                                         "Sub/Inner.jsx",
                                         "..",
                                         ".",
                                         "Sub",
                                         "Missing.jsx",
                                         fInstall.Path() + "/Evil.jsx",
                                         "..\\Outside.jsx",
                                         ""};
    for (const std::string& name : names) {
        // The alert repeats the name as the rule gave it, followed by the code; the empty name
        // leaves just the closing quote in front of it.
        host::UIScript::ExpectAlert(name + "' (29446)");
        const Outcome outcome = Perform({{kActionRunScript, name}});
        EXPECT_EQ(outcome.status, 29446) << name;
        EXPECT_EQ(outcome.data, "old") << name;
    }
    EXPECT_EQ(calls, 0) << "no refused name reaches the scripting module, not even its input";
}

TEST_F(RuleActions, AUrlsTextReplacesTheDataAndAFailedFetchKeepsIt) {
    int16 answer = 0;
    std::string asked;
    ScopedFakeModule<3> services(kCommonServicesModuleIID, [&](ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        block->status = 0;
        // The module always answers status 0, meaning it serves the selector; whether the fetch
        // worked stands in the result. The action's status is taken from there, so -404 comes out
        // as it is.
        result->result = answer;
        asked = static_cast<const PMString*>(GetModuleSlot(data->slots, 1))->GetUTF8String();
        // On failure the output text stays untouched, and the action must then keep the old data
        // instead of emptying it.
        if (answer == 0)
            *static_cast<PMString*>(GetModuleSlot(data->slots, 2)) =
                PMString("fetched", PMString::kNoTranslate);
    });
    Outcome outcome = Perform({{kActionDataFromUrl, "https://example.org/a"}});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.data, "fetched");
    EXPECT_EQ(asked, "https://example.org/a");
    answer = -404;
    outcome = Perform({{kActionDataFromUrl, "https://example.org/b"}});
    EXPECT_EQ(outcome.status, -404);
    EXPECT_EQ(outcome.data, "old");
}

TEST_F(RuleActions, TheDocumentOfTheLastPageRuleIsForgottenWhenItCloses) {
    ASSERT_EQ(CurrentRuleDocument, fDocument);
    host::NewDocumentSettings settings;
    IDocument* other = host::NewDocument(settings);
    // Closing some other document must leave the pointer alone, or the layer actions would stop
    // working whenever an unrelated document is closed.
    host::DocumentFile::Close(other);
    EXPECT_EQ(CurrentRuleDocument, fDocument);
    host::DocumentFile::Close(fDocument);
    EXPECT_EQ(CurrentRuleDocument, nullptr);
    // The document is gone, so the fixture's own pointer is cleared as well and nothing can use it
    // afterwards.
    fDocument = nullptr;
}

TEST_F(RuleActions, TextActionsStyleAndChangeCaseTheRangeOrPutAMissingNameToTheUser) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "anna berg lives in leeds");
    ASSERT_NE(story, nullptr);
    const UID highlight = host::AddStyle(fDocument, host::StyleGroup::kParagraph,
                                         PMString("Highlight", PMString::kNoTranslate));
    ASSERT_TRUE(highlight.IsValid());
    const PStr rule("City");
    // Ranges are half open: 0 to 9 covers anna berg, and 19 to 24 below covers leeds, the last
    // word of the 24 characters.
    EXPECT_EQ(ChangeTextCase(story.get(), 0, 9, "UPPERCASE", 0, rule, fFrame), 0);
    EXPECT_EQ(StoryText(story.get()), "ANNA BERG lives in leeds");
    EXPECT_EQ(ChangeTextCase(story.get(), 19, 24, "Title Case", 0, rule, fFrame), 0);
    EXPECT_EQ(StoryText(story.get()), "ANNA BERG lives in Leeds");
    EXPECT_EQ(ApplyParaStyleToText(story.get(), 0, 5, "Highlight", 0, rule, fFrame), 0);
    const std::vector<std::string> lines = host::DescribeStory(story.get());
    const std::string styled = "style " + std::to_string(highlight.Get());
    // The style is looked for by its UID in the story's description, so the check does not depend
    // on how the style's name is written there.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(styled) != std::string::npos; }));

    // Names of case changes are matched exactly, so the small letters make this an unknown one.
    // The user answers No, which gives -1069 and leaves the text as it is.
    host::UIScript::ExpectAlert("uppercase", "No");
    EXPECT_EQ(ChangeTextCase(story.get(), 0, 9, "uppercase", 0, rule, fFrame), -1069);
    // Yes means going on without the style: the routine answers 0 although nothing was applied.
    host::UIScript::ExpectAlert("Missing", "Yes");
    EXPECT_EQ(ApplyParaStyleToText(story.get(), 0, 5, "Missing", 0, rule, fFrame), 0);
    // In module mode nobody is asked, and the missing name comes back as an error straight away.
    ModuleModeByte = 1;
    EXPECT_EQ(ApplyCharStyleToText(story.get(), 0, 5, "Missing", 0, rule, fFrame), -1065);
    // The three routines share one signature and the same range checks: an end of 40 lies beyond
    // the story, 5 to 2 runs backwards, and a null story has no range at all. The case name is a
    // valid one, so the refusal must come from the range or the story.
    for (auto routine : {&ApplyCharStyleToText, &ApplyParaStyleToText, &ChangeTextCase}) {
        EXPECT_EQ(routine(story.get(), 20, 40, "UPPERCASE", 0, rule, fFrame), -1016);
        EXPECT_EQ(routine(story.get(), 5, 2, "UPPERCASE", 0, rule, fFrame), -1016);
        EXPECT_EQ(routine(nullptr, 0, 1, "UPPERCASE", 0, rule, fFrame), -1016);
    }
    EXPECT_EQ(StoryText(story.get()), "ANNA BERG lives in Leeds");
}
} // namespace
