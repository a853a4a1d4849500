// The module interface as another plug-in reaches it: the session's 'AQMK' interface, a call block and
// the copy-fit parameters, with the selectors' outcomes as the caller reads them.
#include "CopyFitDocument.h"

#include "IErrorStringService.h"
#include "ISession.h"
#include "engine/FitBatch.h"
#include "engine/FitPanelRoutines.h"
#include "engine/IBrimsetFacade.h"
#include "engine/ModuleRequests.h"
#include "modules/ModuleCallBlock.h"
#include "ui/BrimsetPanel.h"

#include <cstring>

namespace {
// Calls go the way another plug-in would send them: the interface comes from the session, and the
// parameters travel in a call block. The answer has two parts, the block's status, which says
// whether the request was recognised, and the result in the parameters, which says how it went.
// The working settings in gModuleFitSettings outlive a call: 907 and 913 load them, and 900 fits
// with them.
class ModuleInterface : public CopyFitDocument {
protected:
    void SetUp() override {
        CopyFitDocument::SetUp();
        // Zeroed settings have no method enabled, so a test can't fit a frame with settings left
        // over from an earlier one. The preferences are global as well, hence the reset of the
        // disabled byte.
        gModuleFitSettings = prm{};
        gFitPrefs.disabled = 0;
    }
    void TearDown() override {
        gModuleFitSettings = prm{};
        CopyFitDocument::TearDown();
    }

    struct Answer {
        int32 status;
        BrimsetModuleParams params;
    };
    Answer Call(int32 selector, const BrimsetModuleParams& in) {
        InterfacePtr<ILVTRModule> module(
            static_cast<ILVTRModule*>(GetExecutionContextSession()->QueryInterface(IID_IBRIMSETMODULEAPI)));
        // An ASSERT can't be used in a function that returns a value, so a missing interface is
        // recorded here and the call is skipped below.
        EXPECT_TRUE(module);
        Answer answer{-1018, in};
        // The block points at the copy inside the answer, so what the module writes comes back to
        // the test while the caller's own parameters stay as they were.
        ModuleCallBlock block = MakeModuleCallBlock(-1018, selector, &answer.params, nullptr);
        if (module)
            module->HandleModuleCall(&block);
        answer.status = block.status;
        return answer;
    }
    BrimsetModuleParams Params(const UIDRef& frame = UIDRef(), int16 set = 0) {
        BrimsetModuleParams params;
        ZeroModuleRecord(&params);
        params.frame = frame;
        params.fitSet = set;
        return params;
    }
    int32 Result(int32 selector, const BrimsetModuleParams& in) { return Call(selector, in).params.result; }
    BrimsetModuleParams Pages(int16 first, int16 last, int16 set = 1) {
        // A page range names its document by the database alone, so the item ID is left invalid.
        // The pages count from 1, whereas the page index given to Frame counts from 0.
        BrimsetModuleParams params = Params(UIDRef(fDataBase, kInvalidUID), set);
        params.firstPage = first;
        params.lastPage = last;
        return params;
    }
    std::string SetName(const BrimsetModuleParams& params) {
        return std::string(reinterpret_cast<const char*>(params.setName + 1), params.setName[0]);
    }
};

TEST_F(ModuleInterface, ProbesAnswerZeroAndAnUnknownSelectorSetsTheStatus) {
    EXPECT_EQ(Call(401, Params()).params.result, 0);
    EXPECT_EQ(Call(914, Params()).params.result, 0);
    EXPECT_EQ(Call(914, Params()).status, 0);
    // An unknown selector is reported in the status, while a failed request is reported in the
    // result, so the two can be told apart.
    EXPECT_EQ(Call(915, Params()).status, -1);
    ModuleCallBlock block = MakeModuleCallBlock(-1018, 914, nullptr, nullptr);
    DispatchModuleRequest(&block);
    EXPECT_EQ(block.status, -1) << "no first area";
}

TEST_F(ModuleInterface, FitSetsOneToTenOnly) {
    // Zero and 11 lie just outside the ten sets. The name must come back with length zero along
    // with the -1, so that a caller doesn't show an old name.
    for (int16 set : {0, 11, -3}) {
        SCOPED_TRACE(set);
        const Answer answer = Call(906, Params(UIDRef(), set));
        EXPECT_EQ(answer.params.result, -1);
        EXPECT_EQ(answer.params.setName[0], 0);
    }
    const Answer answer = Call(906, Params(UIDRef(), 10));
    EXPECT_EQ(answer.params.result, 0);
    EXPECT_EQ(SetName(answer.params), "Fit Set 10");
    EXPECT_EQ(answer.params.mode, kFitModeShrink);
    EXPECT_EQ(answer.params.strategy, kFitStrategyCumulative);
}

TEST_F(ModuleInterface, FitFrameUsesOnlyTheWorkingSettingsThatSelectOrALoadedTagGave) {
    const UIDRef frame = Frame("Jonas Weber");
    EXPECT_EQ(Result(900, Params(frame)), static_cast<int32>(kFitNoMethodEnabled)) << "before any 907";
    // The answer 1 for a closed panel reaches the caller as -1, as the outcome table below has it.
    // The settings of set 1 are loaded all the same, which is why the next 900 succeeds.
    EXPECT_EQ(Result(907, Params(UIDRef(), 1)), -1) << "no panel: 1, but the settings are loaded";
    EXPECT_EQ(Result(900, Params(frame)), 0);
    InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
    EXPECT_FALSE(facade->IsStoryOverset(StoryRef(frame), kFalse));
    EXPECT_EQ(Result(900, Params()), -1) << "no frame";
    // The pointer isn't a database at all, so the module has to compare it with those of the open
    // documents before it makes any call through it.
    EXPECT_EQ(Result(900, Params(UIDRef(reinterpret_cast<IDataBase*>(this), frame.GetUID()))), -1)
        << "a database that is no open document";
    EXPECT_EQ(Result(900, Params(UIDRef(fDataBase, StoryRef(frame).GetUID()))), -1)
        << "a story is no page item";
}

TEST_F(ModuleInterface, LoadFrameTagTakesTheTagWithoutAPanelAndGetFrameTagAnswersVersionSixOnly) {
    const UIDRef frame = Frame("Maya Patel");
    EXPECT_EQ(Result(913, Params(frame)), -1001);
    EXPECT_EQ(Result(909, Params(frame)), -1001);
    prm settings;
    SetDefaultFitSettings(&settings);
    // The default mode is to shrink, so another mode shows that the answers come from the tag and
    // not from a default set.
    settings.mode = kFitModeEither;
    InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
    brimsetslug tag = MakeFrameTag(settings, 3);
    ASSERT_EQ(facade->SetTags(UIDList(frame), &tag), kSuccess);
    const Answer read = Call(909, Params(frame));
    EXPECT_EQ(read.params.result, 0);
    EXPECT_EQ(read.params.fitSet, 3) << "the stored set number";
    EXPECT_EQ(SetName(read.params), "Fit Set 3");
    EXPECT_EQ(read.params.mode, kFitModeEither);
    EXPECT_EQ(Result(913, Params(frame)), 0);
    EXPECT_EQ(gModuleFitSettings.mode, kFitModeEither);

    // A set number out of range doesn't spoil the record: it can still be stored, but there is no
    // set to take a name from.
    tag = MakeFrameTag(settings, 11);
    ASSERT_EQ(facade->SetTags(UIDList(frame), &tag), kSuccess);
    EXPECT_EQ(Call(909, Params(frame)).params.setName[0], 0) << "no set 11: no name";
    // Version 5 is stored without complaint and then answered like a missing tag, with -1001, by
    // both 909 and 913.
    tag.version = 5;
    ASSERT_EQ(facade->SetTags(UIDList(frame), &tag), kSuccess);
    EXPECT_EQ(Result(909, Params(frame)), -1001);
    EXPECT_EQ(Result(913, Params(frame)), -1001);
}

// A merge loads each tagged frame's tag before fitting it: a shown panel shows the tag, a hidden one is
// left as it was (it fills itself from the current set when it opens).
TEST_F(ModuleInterface, LoadFrameTagShowsTheTagOnlyInAShownPanel) {
    const UIDRef frame = Frame("Maya Patel");
    prm settings;
    SetDefaultFitSettings(&settings);
    settings.mode = kFitModeEither;
    // The default minimum in this row is 1, so a 5 in the panel can only have come from the tag.
    settings.rows[2].minimum = 5;
    InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
    const brimsetslug tag = MakeFrameTag(settings, 3);
    ASSERT_EQ(facade->SetTags(UIDList(frame), &tag), kSuccess);
    ShowBrimsetPanel(1);
    // The controls are fetched while the panel is shown and kept after it is hidden, so that the
    // hidden panel can be read as well.
    InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
    ASSERT_TRUE(panel);
    ShowBrimsetPanel(0);
    ASSERT_FALSE(IsBrimsetPanelVisible());
    prm before{};
    // What the hidden panel holds before the load. The records are compared byte by byte later, so
    // each starts zeroed to keep bytes that the panel doesn't fill from differing.
    ASSERT_EQ(ReadFitSetFromPanel(&before, panel.get()), 1);

    EXPECT_EQ(Result(913, Params(frame)), 0);
    EXPECT_EQ(gModuleFitSettings.mode, kFitModeEither);
    prm hidden{};
    ASSERT_EQ(ReadFitSetFromPanel(&hidden, panel.get()), 1);
    EXPECT_EQ(std::memcmp(&hidden, &before, sizeof hidden), 0) << "a hidden panel is left alone";

    // Opening the panel fills it from the current set, so the tag has to be loaded again before
    // its values can be expected there.
    ShowBrimsetPanel(1);
    EXPECT_EQ(Result(913, Params(frame)), 0);
    prm shown{};
    ASSERT_EQ(ReadFitSetFromPanel(&shown, panel.get()), 1);
    EXPECT_EQ(shown.mode, kFitModeEither);
    EXPECT_EQ(shown.rows[2].minimum, 5.0);
}

TEST_F(ModuleInterface, FitPagesFitsAllPagesForAReversedRangeAndSumsTheCounters) {
    const UIDRef first = Frame("Jonas Weber", 50, 24, 0);
    const UIDRef second = Frame("Maya Patel", 50, 24, 1);
    // 8 by 8 points is too small for this text even at the limits, so the last of the three pages
    // ends overset.
    const UIDRef tiny = Frame("Clara Rossi lives at the harbour", 8, 8, 2);
    // A first page after the last means the whole document. The two frames that fit add nothing to
    // counter1, and the third makes it 1.
    const Answer answer = Call(901, Pages(3, 2));
    EXPECT_EQ(answer.params.result, static_cast<int32>(kFitNotFitted)) << "the last page's frame did not fit";
    InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
    EXPECT_FALSE(facade->IsStoryOverset(StoryRef(first), kFalse)) << "3..2 is every page";
    EXPECT_FALSE(facade->IsStoryOverset(StoryRef(second), kFalse));
    EXPECT_TRUE(facade->IsStoryOverset(StoryRef(tiny), kFalse));
    EXPECT_EQ(answer.params.counter1, 1) << "still overset, counted on the last page";
    // 902 fits by the frames' tags and not by a given set; with no tag on any of the pages it has
    // nothing to fit.
    EXPECT_EQ(Result(902, Pages(1, 3)), static_cast<int32>(kFitNothingFitted))
        << "no tags, from the first page";
    EXPECT_EQ(Result(901, Params()), -1) << "no document";
}

TEST_F(ModuleInterface, ALimitIsCountedAndTheBatchGoesOn) {
    prm settings;
    SetDefaultFitSettings(&settings);
    // The frames are far larger than their text, so growing ends at the maximum of 13 and not
    // because the text runs over. That is the limit this test wants to reach in both frames.
    settings.mode = kFitModeGrow;
    for (FitMethodRow& row : settings.rows)
        row.enabled = 0;
    settings.rows[2].enabled = 1; // point size alone, up to 13 in whole steps
    settings.rows[2].maximum = 13;
    settings.rows[2].step = 1;
    // Index 1 is set 2, the number that the call below passes.
    gFitPrefs.sets[1] = settings;
    const UIDRef first = Frame("Ann", 300, 60, 0, 36);
    const UIDRef second = Frame("Bo", 300, 60, 0, 350);
    const Answer answer = Call(901, Pages(1, 1, 2));
    EXPECT_EQ(answer.params.result, 0) << "each fit ended at its limit";
    // Counter2 takes the fits that ended at a limit, one for each frame, and counter1 those left
    // overset. A limit alone doesn't make the result a failure.
    EXPECT_EQ(answer.params.counter2, 2);
    EXPECT_EQ(answer.params.counter1, 0);
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    for (const UIDRef& frame : {first, second}) {
        InterfacePtr<ITextModel> story = StoryOf(frame);
        const auto runs =
            utils->GetRealAttributeRuns(story.get(), 0, story->TotalLength() - 1, kTextAttrPointSizeBoss);
        // One run means that the whole text has one size, so checking its first value is enough.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(static_cast<double>(runs[0].value), 13) << "the batch went on to the second frame";
    }
}

// The caller learns whether the frame fits: a long fit that gets there answers 0, a fit that ends
// overset at its limits does not.
TEST_F(ModuleInterface, FitFrameAnswersWhetherTheTextFits) {
    struct Case {
        const char* name;
        const char* text;
        PMReal frameSize, pointSize;
        int32 result;
    };
    // In the first case 1,230 steps of 0.1 take the size from 150 down to 27 points, so a cap on
    // the number of steps below that would show as a failure. In the second the text is still too
    // large at the smallest size allowed.
    const Case cases[] = {{"1,230 steps to fit", "Jo", 30, 150, 0},
                          {"no fit at the limits", "Clara Rossi lives at the harbour", 8, 12,
                           static_cast<int32>(kFitNotFitted)}};
    // The working settings are filled directly, without 907, so that one method can be left
    // enabled with a step of its own.
    SetDefaultFitSettings(&gModuleFitSettings);
    for (FitMethodRow& row : gModuleFitSettings.rows)
        row.enabled = 0;
    gModuleFitSettings.rows[2].enabled = 1;
    gModuleFitSettings.rows[2].step = 0.1;
    InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef frame = Frame(c.text, c.frameSize, c.frameSize);
        InterfacePtr<ITextModel> story = StoryOf(frame);
        ASSERT_EQ(text_building::ApplyPointSize(story.get(), 0, story->TotalLength() - 1, c.pointSize),
                  kSuccess);
        EXPECT_EQ(Result(900, Params(frame)), c.result);
        // Ties the answer to the real state of the story: 0 exactly when the text is no longer
        // overset.
        EXPECT_EQ(facade->IsStoryOverset(StoryRef(frame), kFalse), c.result != 0);
    }
}

TEST_F(ModuleInterface, TheDisabledByteRefusesEverySelector) {
    const UIDRef frame = Frame("Oskar Lind");
    gFitPrefs.disabled = 1;
    // The list includes 401 and 914, which otherwise answer 0, so even a caller that only probes
    // is turned away. The status stays 0 because the selectors are known; the refusal is in the
    // result.
    for (int32 selector : {401, 900, 906, 909, 914}) {
        SCOPED_TRACE(selector);
        const Answer answer = Call(selector, Params(frame, 1));
        EXPECT_EQ(answer.params.result, -1);
        EXPECT_EQ(answer.status, 0);
    }
    gFitPrefs.disabled = 0;
}

TEST_F(ModuleInterface, OutcomesMapAsTheCallersReadThem) {
    // Codes 0xF4B05 to 0xF4B08 run down from -6212 to -6215, one lower for each. 0xF4B04 counts as
    // success, 1 becomes -1, and the other codes here pass unchanged.
    const int32 cases[][2] = {{0, 0},           {1, -1},          {0xF4B04, 0},     {0xF4B05, -6212},
                              {0xF4B06, -6213}, {0xF4B07, -6214}, {0xF4B08, -6215}, {0xF4B0A, 0xF4B0A},
                              {-1001, -1001}};
    for (const auto& c : cases)
        EXPECT_EQ(MapFitOutcome(c[0]), c[1]) << c[0];
}

// The panel lies above the engine: the requests reach the one start-up gave them, and without it (a
// program without the user interface) they find it closed.
TEST_F(ModuleInterface, PanelRequestsReachThePanelStartUpGaveAndFindItClosedWithout) {
    const UIDRef frame = Frame("Anna Berg");
    EXPECT_EQ(Result(912, Params()), -1) << "not shown";
    // Opening answers -1 although the panel does open, so success is read from the 912 that
    // follows. 911 behaves the same way when it hides the panel.
    EXPECT_EQ(Result(910, Params()), -1);
    EXPECT_EQ(Result(912, Params()), 0) << "shown";
    // The interface counts sets from 1 and currentSet from 0, so set 3 is stored as 2.
    EXPECT_EQ(Result(907, Params(frame, 3)), 0) << "the open panel takes the set";
    EXPECT_EQ(gFitPrefs.currentSet, 2);
    EXPECT_EQ(Result(904, Params(frame)), 0) << "tagged with the panel's settings";

    // Returns the routines that were in use. They have to be put back before the last two calls,
    // which need the real panel to hide it.
    const FitPanelRoutines* started = UseFitPanelRoutines(nullptr);
    EXPECT_NE(started, nullptr);
    EXPECT_EQ(Result(912, Params()), -1);
    // Asks for set 2, which would make currentSet 1 if it were taken; the 2 below shows that the
    // request changed nothing.
    EXPECT_EQ(Result(907, Params(frame, 2)), -1);
    EXPECT_EQ(gFitPrefs.currentSet, 2);
    EXPECT_EQ(Result(904, Params(frame)), -1);
    UseFitPanelRoutines(started);
    EXPECT_EQ(Result(911, Params()), -1);
    EXPECT_EQ(Result(912, Params()), -1) << "hidden";
}

TEST_F(ModuleInterface, TaggingWithoutAPanelAnswersOneAndClearingATagWorks) {
    const UIDRef frame = Frame("Anna Berg");
    // Tagging by 904 takes its settings from the panel, so it fails without one. The tag to be
    // cleared is therefore set through the facade.
    EXPECT_EQ(Result(904, Params(frame)), -1);
    InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
    prm settings;
    SetDefaultFitSettings(&settings);
    const brimsetslug tag = MakeFrameTag(settings, 1);
    ASSERT_EQ(facade->SetTags(UIDList(frame), &tag), kSuccess);
    EXPECT_EQ(Result(905, Params(frame)), 0);
    EXPECT_FALSE(ReadFrameTag(frame, nullptr));
    BrimsetModuleParams overset = Params(frame);
    // The result says only that the question could be answered; whether the text is overset is in
    // oversetAnswer.
    const Answer answer = Call(903, overset);
    EXPECT_EQ(answer.params.result, 0);
    EXPECT_EQ(answer.params.oversetAnswer, 1);
}
} // namespace

namespace {
class CopyFitErrorStrings : public CopyFitDocument {};

// The texts are compared whole, so a change to their wording has to be made here too. A code
// without a text gives an empty string, whether it lies inside the plug-in's own block or outside
// it.
TEST_F(CopyFitErrorStrings, FitResultsHaveTextsAndOtherCodesNone) {
    EXPECT_EQ(ErrorStringUtils::GetErrorString(kFitNothingFitted).GetUTF8String(),
              "No frame was fitted: none of the frames had overset text that the settings could fit. Check "
              "that the frames are tagged and that their text is overset.");
    EXPECT_EQ(ErrorStringUtils::GetErrorString(kFitCancelled).GetUTF8String(),
              "The fit was cancelled before it finished; frames may be partly fitted. Check them, or use "
              "Undo Fit.");
    EXPECT_TRUE(ErrorStringUtils::GetErrorString(kBrimsetPrefix + 0x40).empty()) << "no text in the table";
    EXPECT_TRUE(ErrorStringUtils::GetErrorString(0x1B9B01).empty()) << "another plug-in's block";
}
} // namespace
