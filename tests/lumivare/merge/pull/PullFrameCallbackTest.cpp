// The pull of frame links: which frames it takes, how a link's value is produced and settled (no-data
// modes, no match, lookup errors, prefix and suffix, rules), the frame rules, the magic-key pass, the
// frames a placement retyped, the caller's processed flag, damaged link records, the records of merged
// pages, a merge chunk's whole frame pass over three pages, and the pull of one selected page item.
#include "FakeRules.h"
#include "FramePullFixture.h"

#include "HostDocumentFiles.h"
#include "HostImageFiles.h"
#include "IHierarchy.h"
#include "ISpreadList.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "merge/MergeLists.h"
#include "merge/pages/MergeTables.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRPageItemOperations.h"

#include <functional>
#include <vector>

namespace {
using namespace text_building;

} // namespace

// The filter is fixed when the pull is made, so each row builds its own probe and shows it both
// frames. Both frames carry the same link, Name with key 2, so a refusal can come from the kind of
// frame alone. Evaluate answers false for a frame that the filter leaves out.
TEST_F(FramePullFixture, TakesTheFramesItsKindFilterNames) {
    const UID textFrame = LinkedTextFrame("Name", "2", "old");
    const UID graphicFrame = LinkedGraphicFrame("Name", "2");
    struct Case {
        int32 filter;
        bool text, graphic;
    };
    const Case cases[] = {{kPullTextFramesOnly, true, false},
                          {kPullOtherFramesOnly, false, true},
                          {kPullAllFrames, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        FramePullProbe pull(this, c.filter);
        ASSERT_EQ(pull.GetStatus(), 0);
        EXPECT_EQ(pull.Evaluate(Ref(textFrame), nullptr), c.text);
        EXPECT_EQ(pull.Evaluate(Ref(graphicFrame), nullptr), c.graphic);
    }
}

// Each row stores its link in a new graphic frame and evaluates it without placing anything. The
// text, the status and the three flags are compared apart because they vary independently: mode 1
// still produces the text <No Data>, but hasValue 0 says that it is not to be used.
TEST_F(FramePullFixture, SettlesTheValueOfALink) {
    // City is Oslo in record 1 and empty in record 2, so one extraction record serves two rows.
    // Key 1 gives "Mr " + "Oslo" + "!", and key 2 gives the bare no-data text, because prefix and
    // suffix go around real data and not around a substitute.
    ExtractionRecord* framed = AddExtraction("Framed", "City");
    framed->prefix.on = 1;
    SetPString(framed->prefix.text, sizeof framed->prefix.text, "Mr ");
    framed->suffix.on = 1;
    SetPString(framed->suffix.text, sizeof framed->suffix.text, "!");
    // A lock can come from the link itself or from its extraction record. Either way the value is
    // still looked up and comes out as Anna with status 0; the lock is reported beside it in the
    // locked flag.
    dbLinkRec lockedLink = Link("Name", "1");
    lockedLink.locked = 1;
    struct Case {
        const char* label;
        dbLinkRec link;
        // This preference changes the status and not the text. Key 99 matches no record, so both
        // rows give <No Match>, but the status is -2 with the flag on and 0 with it off, and only
        // the -2 is counted as unresolved.
        uint8 flagNoMatch;
        std::string value;
        int16 status;
        uint8 hasValue, deleteFrame, locked;
    };
    const Case cases[] = {
        {"plain", Link("Name", "1"), 1, "Anna", 0, 1, 0, 0},
        // Frames take the substitute texts of the picture set.
        {"no data, mode 0: its substitute", Link("City0", "2"), 1, "<No Data>", -3, 1, 0, 0},
        {"no data, mode 1: kept", Link("City1", "2"), 1, "<No Data>", -3, 0, 0, 0},
        {"no data, mode 2: deleted", Link("City2", "2"), 1, "<No Data>", -3, 1, 1, 0},
        {"prefix and suffix", Link("Framed", "1"), 1, "Mr Oslo!", 0, 1, 0, 0},
        {"no prefix on no data", RuledLink("Framed", "2", ""), 1, "<No Data>", -3, 1, 0, 0},
        {"no match flagged", Link("Name", "99"), 1, "<No Match>", -2, 1, 0, 0},
        {"no match not flagged", Link("Name", "99"), 0, "<No Match>", 0, 1, 0, 0},
        {"locked by its extraction record", Link("Locked", "1"), 1, "Anna", 0, 1, 0, 1},
        {"locked by the link", lockedLink, 1, "Anna", 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gMergePrefs.flagNoMatch = c.flagNoMatch;
        // The counters checked at the end of the loop are expected to be exactly 0 or 1, so the
        // merge state has to start afresh for every row. mergeRunning is set after the reset so
        // that the reset cannot undo it.
        InitMergeState();
        gMergeState.mergeRunning = 1;
        const UID frame = GraphicFrame();
        StoreFrameLink(frame, c.link);
        FramePullProbe pull(this);
        std::string value;
        ASSERT_TRUE(pull.Evaluate(Ref(frame), &value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pull.valueStatus, c.status);
        EXPECT_EQ(pull.hasValue, c.hasValue);
        EXPECT_EQ(pull.deleteFrame, c.deleteFrame);
        EXPECT_EQ(pull.locked, c.locked);
        EXPECT_EQ(gMergeState.unresolvedLinks, c.status == -2 ? 1 : 0);
        // Four rows end with status -3, but two of them count as empty values. City0 and Framed
        // with key 2 show a substitute in a frame that stays; City1 has no value to use, and the
        // frame of City2 is to be deleted.
        EXPECT_EQ(gMergeState.emptyLinkValues, c.status == -3 && c.hasValue && !c.deleteFrame ? 1 : 0);
    }
}

TEST_F(FramePullFixture, LinkRulesChangeTheValueAndItsStatus) {
    gMergePrefs.rulesEnabled = 1;
    // The rule set is not handed to the pull, which finds it by itself, so the object has to stay
    // alive until the last Evaluate of the loop.
    FakeRules rules;
    struct Case {
        const char* label;
        dbLinkRec link;
        std::string value;
        int16 status;
    };
    // A rule can move the status both ways. Empty turns a found value into -3 and brings in the
    // link's no-data text, which is "none" for City3 and nothing for Name. Replace lifts City0
    // with key 2 from no data to status 0. With key 99 the Replace rule leaves no trace, and the
    // -2 stands.
    const Case cases[] = {
        {"a rule replaces the value", RuledLink("Name", "1", "Replace"), "RULED", 0},
        {"emptied: the no-data text of mode 3", RuledLink("City3", "1", "Empty"), "none", -3},
        {"emptied without a no-data text", RuledLink("Name", "1", "Empty"), "", -3},
        {"text for a link without data", RuledLink("City0", "2", "Replace"), "RULED", 0},
        {"no rule runs for no match", RuledLink("Name", "99", "Replace"), "<No Match>", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const UID frame = GraphicFrame();
        StoreFrameLink(frame, c.link);
        FramePullProbe pull(this);
        std::string value;
        ASSERT_TRUE(pull.Evaluate(Ref(frame), &value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pull.valueStatus, c.status);
    }
}

TEST_F(FramePullFixture, ALookupErrorIsNotedAndTheWalkGoesOn) {
    gMergePrefs.rulesEnabled = 1;
    FakeRules rules;
    const UID frame = GraphicFrame();
    // Record 1 exists and has a name, so the rule called Missing, which the rule set does not
    // define, is the one thing that can fail here.
    StoreFrameLink(frame, RuledLink("Name", "1", "Missing"));

    // The link is named at the merge's end, not now: no alert, and the walk is not cancelled.
    ClearMergeProblemLists();
    int16 cancel = 0;
    // Two separate pulls meet the same frame, which sets the counter apart from the list:
    // linkLookupErrors rises with each meeting and ends at 2, while the list of names keeps one
    // entry. Evaluate still answers true, so the error has to be read from valueStatus, which is
    // -1.
    for (int32 pass = 0; pass < 2; ++pass) {
        FramePullProbe pull(this);
        pull.SetCancelFlagForTest(&cancel);
        ASSERT_TRUE(pull.Evaluate(Ref(frame), nullptr));
        EXPECT_EQ(pull.valueStatus, -1);
    }
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(gMergeState.lastMergeError, -6029);
    EXPECT_EQ(gMergeState.linkLookupErrors, 2);
    ASSERT_EQ(gUnfilledLinkList.size(), 1u) << "a link met twice is named once";
    EXPECT_EQ(gUnfilledLinkList[0], PMString("Name", PMString::kNoTranslate));
    // The list is emptied here so that finding it empty below proves that the Catalog mode added
    // no name. The counter is not part of these lists and runs on, from 2 to 3.
    ClearMergeProblemLists();

    // The Catalog mode shows the error once, at the end of the processing.
    gOperatingMode = 1;
    cancel = 0;
    FramePullProbe pull(this);
    pull.SetCancelFlagForTest(&cancel);
    ASSERT_TRUE(pull.Evaluate(Ref(frame), nullptr));
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(gMergeState.deferredLookupError, 1);
    EXPECT_EQ(gMergeState.linkLookupErrors, 3);
    EXPECT_TRUE(gUnfilledLinkList.empty());
    // The mode is a global that outlives this test, so it is put back by hand; otherwise later
    // tests in the same process could start in the Catalog mode.
    gOperatingMode = 0;
}

TEST_F(FramePullFixture, FrameRulesNameThePdfPageOrDeleteTheFrame) {
    gMergePrefs.rulesEnabled = 1;
    // Of the three actions only the first has both the page type and a number as its text. The
    // second has the type without a number, and the third has the number 7 under another type, so
    // 3 is the one page that can be taken.
    const auto pageRule = [](const UIDRef&, RuleActionList* list) {
        list->count = 3;
        list->actions[0].type = kRuleActionPdfPage;
        std::strcpy(list->actions[0].text, "3");
        list->actions[1].type = kRuleActionPdfPage;
        std::strcpy(list->actions[1].text, "x3"); // not a number: passed over
        list->actions[2].type = 10;
        std::strcpy(list->actions[2].text, "7");
    };
    {
        FakeRules rules(pageRule);
        const UID frame = LinkedGraphicFrame("Name", "1");
        FramePullProbe merge(this);
        ASSERT_TRUE(merge.Evaluate(Ref(frame), nullptr));
        EXPECT_EQ(merge.pdfPage, -1); // only a preflight takes the page from the rules
        FramePullProbe preflight(this);
        // This flag is what makes the probe a preflight. The same frame and the same rule left
        // pdfPage at -1 in the probe above, where the flag was not set.
        preflight.trackAssets = 1;
        ASSERT_TRUE(preflight.Evaluate(Ref(frame), nullptr));
        EXPECT_EQ(preflight.pdfPage, 3);
    }
    {
        // A rule list whose count is beyond the list is read up to its end, each text up to its size.
        FakeRules hostile([](const UIDRef&, RuleActionList* list) {
            // The count comes from the rule and is not to be believed: a reader that trusted 30000
            // would run far past the array. The loop goes over the real array instead, so every
            // entry is filled whatever the length is.
            list->count = 30000;
            for (RuleAction& action : list->actions) {
                action.type = kRuleActionPdfPage;
                std::memset(action.text, '9', sizeof action.text); // no terminator
            }
            // This is the one entry with a short, terminated number among texts of nothing but
            // nines. A result of 5 shows that the reader got as far as index 32 and took no page
            // from the unterminated texts before it.
            std::strcpy(list->actions[32].text, "5");
        });
        const UID frame = LinkedGraphicFrame("Name", "1");
        FramePullProbe preflight(this);
        preflight.trackAssets = 1;
        ASSERT_TRUE(preflight.Evaluate(Ref(frame), nullptr));
        EXPECT_EQ(preflight.pdfPage, 5);
    }
    {
        // The rule deletes the very frame that is being evaluated, so the pull must not touch the
        // frame after its rules have run. Evaluate answers false, and processed starts at 7 so
        // that the 0 found afterwards must have been written by the pull.
        FakeRules deleting([](const UIDRef& item, RuleActionList*) { DeletePageItem(item); });
        const UID frame = LinkedGraphicFrame("Name", "1");
        int16 processed = 7;
        FramePullProbe pull(this, kPullAllFrames, &processed);
        EXPECT_FALSE(pull.Evaluate(Ref(frame), nullptr));
        EXPECT_EQ(processed, 0);
    }
}

// Links of this type need two passes, since the link they take their key from may lie anywhere on
// the page. The passes share their state through gMergeState: magicKeyLinkCount tells that links
// are waiting, and magicKeyPass tells a new pull which links are its own.
TEST_F(FramePullFixture, TheMagicKeyPassGivesFirstOnLinksTheirKey) {
    Extraction("Magic")->magicKey[0] = kMagicKeyFirstOnPage;
    const UID magic = LinkedGraphicFrame("Magic", "5");
    const UID plain = LinkedGraphicFrame("Name", "1");
    gMergeState.recordSelection = kPullModeProcessDocument;

    // First pass: the link waits for the second and is counted.
    FramePullProbe first(this);
    EXPECT_FALSE(first.Evaluate(Ref(magic), nullptr));
    EXPECT_TRUE(first.Evaluate(Ref(plain), nullptr));
    EXPECT_EQ(gMergeState.magicKeyLinkCount, 1);

    // Second pass: no link on the page to take the key from.
    gMergeState.magicKeyPass = 1;
    FramePullProbe second(this);
    // In the second pass the roles are reversed. The plain link was taken in the first pass and is
    // now refused, so it is not pulled twice.
    EXPECT_FALSE(second.Evaluate(Ref(plain), nullptr));
    ASSERT_TRUE(second.Evaluate(Ref(magic), nullptr));
    EXPECT_EQ(FromPString(second.linkRecord.key), kNoLinkKey);
    // The key is written back into the link stored on the frame and not just into the pull's
    // working copy. The rest of the stored link has to survive this, which the name of the
    // extraction record checks.
    EXPECT_EQ(FromPString(StoredFrameLink(magic).key), kNoLinkKey);
    EXPECT_EQ(FromPString(StoredFrameLink(magic).extractionRecord), "Magic");
}

TEST_F(FramePullFixture, APulledFrameReportsToTheCallerAndARetypedOneIsPassedOver) {
    // A link that names no variable link is a bad tag: processed (the flag says so), noted.
    const UID linked = LinkedGraphicFrame("No Such Link", "1");
    const UID bare = GraphicFrame();
    int16 processed = 0;
    FramePullProbe pull(this, kPullAllFrames, &processed);
    pull.Pull(Ref(linked));
    EXPECT_EQ(processed, 1);
    // The status is cleared so that an error noted for the bad link does not carry over into the
    // next pull, which uses the same probe.
    LastStatus = 0;
    pull.Pull(Ref(bare));
    EXPECT_EQ(processed, 0); // only the last frame counts

    UIDList retyped(database);
    retyped.Append(linked);
    // retypedFrames is a global pointer to a list on this test's stack, so it is set back to null
    // right after the pull. The frame itself is unchanged: it gave processed 1 above and gives 0
    // now just because its UID is in the list.
    retypedFrames = &retyped;
    pull.Pull(Ref(linked));
    retypedFrames = nullptr;
    EXPECT_EQ(processed, 0);
    LastStatus = 0;
}

TEST_F(FramePullFixture, GivesTheRecordItWasMadeFor) {
    LVTRPullFrameCallback pull(0, 0, PMString(), kPullAllFrames, nullptr, nullptr, nullptr, definition,
                               source, 4, PStr("K17"), 0);
    ASSERT_EQ(pull.GetStatus(), 0);
    int16 state = 0;
    Str255 key = {0};
    pull.GetRecordKey(&state, key);
    EXPECT_EQ(state, 4);
    EXPECT_EQ(FromPString(key), "K17");
    // A caller may leave out either result; the call with two null pointers just has to return.
    pull.GetRecordKey(nullptr, nullptr);

    // With the current name emptied and a null definition passed to the constructor, there is
    // nowhere left to take a definition from. The refusal shows up in GetStatus, which callers
    // have to ask before they use the pull.
    GetCurrentDefinitionName()[0] = 0;
    LVTRPullFrameCallback none(0, 0, PMString(), kPullAllFrames, nullptr, nullptr, nullptr, nullptr, nullptr,
                               0, nullptr, 0);
    EXPECT_EQ(none.GetStatus(), 1);
}

TEST_F(FramePullFixture, PullPageItemPullsTheItemAndItsChildren) {
    // A text frame's story is reached through its text column.
    InterfacePtr<ITextModel> story = FramedStory("Dear xx!");
    ASSERT_EQ(TagLink(story.get(), 5, 2, Link("Name", "2")), kSuccess);
    InterfacePtr<IHierarchy> spread(database, FirstSpread(document), UseDefaultIID());
    // The helper returns the story and not its frame, so the frame is looked up in the hierarchy.
    // A new item goes in as the last child, so the last child of the last layer is the frame that
    // was just made.
    InterfacePtr<IHierarchy> layer(database, spread->GetChildUID(spread->GetChildCount() - 1),
                                   UseDefaultIID());
    const UID textFrame = layer->GetChildUID(layer->GetChildCount() - 1);
    EXPECT_EQ(PullPageItem(Ref(textFrame)), 0);
    EXPECT_EQ(StoryText(story.get()), "Dear Bruno!");

    // Items that are no frames hand the pull on to their children.
    InterfacePtr<ITextModel> second = FramedStory("xx");
    ASSERT_EQ(TagLink(second.get(), 0, 2, Link("Name", "1")), kSuccess);
    EXPECT_EQ(PullPageItem(Ref(FirstSpread(document))), 0);
    EXPECT_EQ(StoryText(second.get()), "Anna");

    // A text frame's own frame link goes through the frame pull.
    const UID linked = LinkedTextFrame("Text", "1", "old");
    EXPECT_EQ(PullPageItem(Ref(linked)), 0);
    EXPECT_EQ(FrameText(linked), "Anna");

    // Without a definition in effect the pulls cannot be made.
    GetCurrentDefinitionName()[0] = 0;
    EXPECT_EQ(PullPageItem(Ref(textFrame)), 1);
}

// In a merge of pages the record is worked out from the place of the frame: its page leads to a
// slot, the slot to a record, and the key counts on from there. No record number is given to the
// pull.
TEST_F(FramePullFixture, MergedPagesTakeTheRecordOfTheirSlot) {
    host::NewDocumentSettings settings;
    settings.pages = 3;
    settings.pagesPerSpread = 1;
    document = host::NewDocument(settings);
    ASSERT_NE(document, nullptr);
    // The database has to change together with the document. UIDs have a meaning only inside their
    // own database, so references made from the old one would point at items of the fixture's
    // first document.
    database = GetDataBase(document);
    ResetMergeTables(noErr);
    gMergeTables.pagesPerSlot = 1;
    // One page entry and one record pair are added per slot, so that page 0 belongs to record 0,
    // page 1 to record 1 and page 2 to record 2.
    for (int32 slot = 0; slot < 3; ++slot) {
        ASSERT_EQ(AddPageTableEntry(noErr), noErr);
        ASSERT_EQ(AppendRecordPagePair(slot, 0, noErr), noErr);
    }
    gMergeState.impositionMode = kImposeNUp;
    gMergeState.recordsPerPage = 1;
    gMergeState.recordSelection = kPullModeMergePages;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    struct Case {
        int32 spread;
        const char* key;
        const char* value;
        int32 record;
    };
    // Key 1 means the page's own record and key 2 the one after it, with records counted from 0.
    // Spread 1 with key 1 gives 1 + 1 - 1 = 1, and spread 0 with key 2 gives 0 + 2 - 1 = 1, so
    // both show Bruno. usedKey keeps the key as the link has it, not the record number.
    const Case cases[] = {{0, "1", "Anna", 0}, {1, "1", "Bruno", 1}, {0, "2", "Bruno", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spread) + " " + c.key);
        const UID frame = host::AddPageItem(Ref(spreads->GetNthSpreadUID(c.spread)), kSplineItemBoss,
                                            PMRect{10, 10, 110, 110});
        StoreFrameLink(frame, Link("Name", c.key));
        FramePullProbe pull(this);
        std::string value;
        ASSERT_TRUE(pull.Evaluate(Ref(frame), &value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pull.recordNumber, c.record);
        EXPECT_EQ(FromPString(pull.usedKey), c.key);
    }
    ResetMergeTables(noErr);
}

// The frame pass of a merge chunk: three built pages, each with the template's frames, walked once
// with both pulls; each page shows its record's content, in the document and in its saved file.
TEST_F(FramePullFixture, AMergeChunkFillsTheFramesOfEachPage) {
    ASSERT_TRUE(host::WriteImageFile(data.Path() + "/12345", host::ImageFileKind::kPNG, 20, 20,
                                     [](int32, int32) { return 0x00FF00FFu; }));
    // The file is written without an extension, under the very name that the picture link of the
    // first page delivers, and the search path leads to its folder. The other two pages find no
    // picture, and with markMissingPictures on they get a marker instead, so all three frames end
    // with one child.
    definition->fixed.pictureSearch.enable = 1;
    std::snprintf(definition->fixed.pictureSearch.searchPath, kAssetPathSize, "%s", data.Path().c_str());
    gMergePrefs.markMissingPictures = 1;
    gMergePrefs.promptMissingFiles = 0;
    host::NewDocumentSettings settings;
    settings.pages = 3;
    settings.pagesPerSpread = 1;
    document = host::NewDocument(settings);
    ASSERT_NE(document, nullptr);
    database = GetDataBase(document);
    ResetMergeTables(noErr);
    gMergeTables.pagesPerSlot = 1;
    for (int32 slot = 0; slot < 3; ++slot) {
        ASSERT_EQ(AddPageTableEntry(noErr), noErr);
        ASSERT_EQ(AppendRecordPagePair(slot, 0, noErr), noErr);
    }
    gMergeState.impositionMode = kImposeNUp;
    gMergeState.recordsPerPage = 1;
    gMergeState.recordSelection = kPullModeMergePages;
    // The walk needs a list in which frames retyped by a placement are kept, so that they are not
    // pulled a second time. The list is local and the pointer global, which is why the pointer is
    // cleared as soon as the walk returns.
    UIDList retyped(database);
    retypedFrames = &retyped;

    struct PageFrames {
        UID picture, text, article;
    };
    std::vector<PageFrames> pages;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    for (int32 i = 0; i < 3; ++i) {
        const UIDRef spread = Ref(spreads->GetNthSpreadUID(i));
        PageFrames page;
        page.picture = host::AddPageItem(spread, kSplineItemBoss, PMRect{10, 10, 110, 110});
        StoreFrameLink(page.picture, Link("Picture", "1"));
        page.text = host::AddTextFrame(spread, PMRect{200, 10, 350, 90});
        text_building::Insert(FrameStory(page.text).get(), 0, "old");
        StoreFrameLink(page.text, Link("Text", "1"));
        // Key 14 of a one-up merge: the fourteenth record from the page's own, whose value names a file.
        page.article = host::AddTextFrame(spread, PMRect{200, 200, 350, 290});
        StoreFrameLink(page.article, Link("Article", "14"));
        pages.push_back(page);
    }

    int16 processed = 0;
    int16 promptPictures = 1;
    int16 promptArticles = 1;
    LVTRPullFrameCallback framePull(0, 0, PMString(), kPullAllFrames, &processed, &promptPictures,
                                    &promptArticles, definition, source, 0, nullptr, 0);
    PullProbe storyPull(this, 0);
    ASSERT_EQ(framePull.GetStatus(), 0);
    int16 cancel = 0;
    int32 items = 0;
    int32 characters = 0;
    EXPECT_EQ(WalkDocumentPageItems(document, &framePull, &storyPull, 0, 0, kWalkDocumentPages, 0, 0, &items,
                                    &characters, &cancel, 0),
              0);
    retypedFrames = nullptr;
    EXPECT_EQ(cancel, 0);

    // Record 3's name arrives in the platform encoding (Windows-1252 here).
    const char* names[] = {"Anna", "Bruno", "\xC3\x83(\xC3\xBF\xC3\xA2\xE2\x80\x9A\xC2\xAC"};
    // Key 14 counts on from the record of each page: pages 0, 1 and 2 reach records 13, 14 and 15,
    // counted from 0. The first names a file that can be read, the second a file that is not
    // there, and the third has no data.
    const std::string articles[] = {"From a file", "<MISSING!> " + data.Path() + "/missing.txt", "<No Data>"};
    for (int32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const PageFrames& page = pages[static_cast<size_t>(i)];
        InterfacePtr<IHierarchy> picture(Ref(page.picture), UseDefaultIID());
        EXPECT_EQ(picture->GetChildCount(), 1); // the picture, or the missing-file marker
        EXPECT_EQ(FrameText(page.text), names[i]);
        EXPECT_EQ(FrameText(page.article), articles[i]);
    }
    // The flag speaks for the frame pulled last, so 1 here means that the walk ended on a frame
    // whose link was processed.
    EXPECT_EQ(processed, 1);

    // The saved document holds the same: per page the picture (or its marker) and the two texts.
    const IDFile saved(data.Path() + "/merged.dtpdoc");
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, saved, &problem), kSuccess) << problem;
    std::vector<std::string> lines;
    ASSERT_TRUE(host::DocumentFile::DumpFile(saved, &lines, &problem)) << problem;
    std::vector<std::string> shown;
    // The dump is cut down to what does not depend on UIDs or positions. A placed item is kept
    // from the word "placed" on and a text from its first quote on, so a text line has to contain
    // a quote.
    for (const std::string& line : lines) {
        const size_t placed = line.find(" placed ");
        if (placed != std::string::npos)
            shown.push_back(line.substr(placed + 1));
        else if (line.compare(0, 5, "text ") == 0)
            shown.push_back(line.substr(line.find('"')));
    }
    const std::vector<std::string> expected = {
        "placed png \"12345\" link ok",
        "placed tiff \"Pasted Image.tif\" link embedded",
        "placed tiff \"Pasted Image.tif\" link embedded",
        "\"Anna\\u000D\"",
        "\"From a file\\u000D\"",
        "\"Bruno\\u000D\"",
        "\"<MISSING!> " + data.Path() + "/missing.txt\\u000D\"",
        "\"\xC3\x83(\xC3\xBF\xC3\xA2\xE2\x80\x9A\xC2\xAC\\u000D\"",
        "\"<No Data>\\u000D\"",
        "\"<MISSING!> {\\\\rtf1 Hi {\\\\b Bold}}\\u000D\"",
        "\"<MISSING!> z\\u000D\"",
    };
    EXPECT_EQ(shown, expected);
    ResetMergeTables(noErr);
}

TEST_F(FramePullFixture, ADamagedFrameLinkChangesNothingAndLeavesItsError) {
    // The strings with zero bytes are built with an explicit length, because a constructor that
    // looks for a terminator would stop at the first zero and leave an empty record.
    const std::string broken[] = {std::string("\x00\x00\x00\x40\x00\x01", 6), std::string(3, '\xFF'),
                                  std::string("\x00\x00\x00\x0C\x00\x01\x00\x00\xFF\xFF\x02k", 12)};
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes.size());
        const UID frame = TextFrame("kept");
        Ptr blob = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(blob, bytes.data(), bytes.size());
        // The bytes are written straight into the frame's record, since StoreFrameLink takes a
        // finished link structure and could not store a damaged one. A result of 1 means that the
        // record was written.
        ASSERT_EQ(WriteSlugRecord(Ref(frame), kSlugOnPageItem, kSlugFrameLink, blob,
                                  static_cast<uint32>(bytes.size()), 0),
                  1);
        // The status is cleared just before the pull, so a value other than 0 afterwards must come
        // from the pull and not from preparing the frame.
        LastStatus = 0;
        int16 processed = 0;
        FramePullProbe pull(this, kPullAllFrames, &processed);
        pull.Pull(Ref(frame));
        EXPECT_NE(LastStatus, 0);
        EXPECT_EQ(FrameText(frame), "kept");
        LastStatus = 0;
    }
}

TEST_F(FramePullFixture, ATextLinkTurnsAnEmptyFrameIntoATextFrameHoldingTheValue) {
    const UID frame = LinkedGraphicFrame("Text", "1");
    EXPECT_EQ(PullPageItem(Ref(frame)), 0);
    EXPECT_EQ(FrameText(frame), "Anna");
    // The key is a Pascal string whose first byte is its length, so 1 stands for the one character
    // of key "1".
    EXPECT_EQ(StoredFrameLink(frame).key[0], 1) << "the frame keeps its link";
}
