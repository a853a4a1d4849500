// The rules frame suite over the user's selection: tags set on, read from and removed off the selected
// frames, and the selected items turned into frames.
#include "HostDocuments.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGraphicFrameData.h"
#include "IObserver.h"
#include "IPageItemAdornmentList.h"
#include "ISelectionExtension.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISpreadList.h"
#include "ISubject.h"
#include "InProgramGavelin.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "UtilsBoss.h"
#include "tags/IGavelinSuiteFrame.h"
#include "tags/RuleFrameSelection.h"
#include "tags/RuleTagRecord.h"
#include "tags/RuleTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The tests select page items in a one-page document and reach the rules frame suite through the
// active selection. Tags are written by the suite and read back with the frame functions, or the
// other way round, so neither side is checked only against itself. Selecting comes first, because
// without a selection there is no suite to query. The last test attaches an observer to the
// selection and counts what it hears when tags change.
objectRuleSlugRec Tag(const std::string& rule) {
    objectRuleSlugRec tag;
    std::memset(&tag, 0, sizeof tag);
    std::memcpy(tag.ruleName, PStr(rule), rule.size() + 1);
    tag.keyText[0] = 1;
    tag.keyText[1] = '1';
    return tag;
}

// The first byte gives the length, so the name needs no terminator and bytes after it are ignored.
std::string RuleOf(const objectRuleSlugRec& tag) {
    return std::string(reinterpret_cast<const char*>(tag.ruleName + 1), tag.ruleName[0]);
}

// What the selection tells its observers: the changed suites of each notification.
class SelectionObserver : public CObserver {
public:
    SelectionObserver() : CObserver(nullptr) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Reference counting does nothing because the observer is a local variable of the test; its
    // lifetime ends with the scope and not with a last release.
    void AddRef() const override {}
    void Release() const override {}
    // The cast of changedBy relies on both the message and the protocol matching, so they are
    // tested first. Messages that name no changed suite are dropped, which means the size of heard
    // counts only notifications that carry something.
    void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
        if (change == kSelectionChangedMessage && protocol == IID_ISELECTIONMANAGER) {
            const auto* message = static_cast<const SelectionMessage*>(changedBy);
            if (!message->Notifications().IsEmpty())
                heard.push_back(message->Notifications().List());
        }
    }
    // One inner list per notification, in the order of arrival.
    std::vector<std::vector<PMIID>> heard;
};

// Holds the document, its only spread and the active selection for the tests. Every test gets its
// own document, so tags and selections do not carry over.
class RulesFrameSuite : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        host::NewDocumentSettings settings;
        settings.pages = 1;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = UIDRef(fDataBase, spreads->GetNthSpreadUID(0));
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        // Without the selection utilities this becomes null and the ASSERT below ends the set-up,
        // so the helpers can use fSelection unchecked.
        fSelection = utils ? utils->GetActiveSelection() : nullptr;
        ASSERT_NE(fSelection, nullptr);
    }

    // Frames are 80 wide, so left edges of 36, 136 and 236 give the spans 36 to 116, 136 to 216
    // and 236 to 316, which do not overlap.
    UID Frame(PMReal left) {
        return host::AddPageItem(fSpread, kSplineItemBoss, PMRect{left, 36, left + 80, 116});
    }
    // A failing ASSERT leaves only this helper; the test that called it records the failure and
    // runs on.
    void Select(std::initializer_list<UID> uids) {
        UIDList items(fDataBase);
        for (UID uid : uids)
            items.Append(uid);
        ASSERT_TRUE(fSelection->SelectPageItems(items));
    }
    // Queried anew on each call, because whether the selection offers the suite depends on what is
    // selected at that moment. The result can be null, so a test checks it or selects something
    // first.
    InterfacePtr<ILVTRSuiteFrame> Suite() {
        return InterfacePtr<ILVTRSuiteFrame>(fSelection, UseDefaultIID());
    }
    // An item without an adornment list counts as not adorned.
    bool Adorned(UID uid) {
        InterfacePtr<IPageItemAdornmentList> adornments(UIDRef(fDataBase, uid), UseDefaultIID());
        return adornments && adornments->HasAdornment(kLVTRRulesFrameTagAdornmentBoss);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fSpread;
    ISelectionManager* fSelection = nullptr;
};

TEST_F(RulesFrameSuite, ATagSetOnThreeSelectedFramesIsStoredOnEachAndAdornsThem) {
    const UID a = Frame(36), b = Frame(136), c = Frame(236);
    EXPECT_FALSE(Suite()) << "nothing selected: no suite";
    Select({a, b, c});
    ASSERT_TRUE(Suite());
    UIDList items(fDataBase);
    ASSERT_EQ(Suite()->GetSelectedItems(&items, 0), 0);
    ASSERT_EQ(items.Length(), 3);
    // Tag leaves the version at the zero it cleared the record to, so the 2 read back below must
    // come from the storing.
    const objectRuleSlugRec tag = Tag("Zip");
    ASSERT_EQ(Suite()->SetRuleTag(items, 0, &tag, 0), 0);
    for (UID uid : {a, b, c}) {
        objectRuleSlugRec read{};
        EXPECT_EQ(ReadFrameRuleTag(UIDRef(fDataBase, uid), &read, nullptr), 0);
        EXPECT_EQ(RuleOf(read), "Zip");
        EXPECT_EQ(read.version, 2) << "stored as version 2 whatever the caller filled in";
        EXPECT_TRUE(Adorned(uid));
    }
    EXPECT_TRUE(Suite()->HasTaggedItems());
    EXPECT_EQ(Suite()->SetTagName(PMString("Names", PMString::kNoTranslate)), kSuccess);
    objectRuleSlugRec read{};
    EXPECT_EQ(ReadFrameRuleTag(UIDRef(fDataBase, a), &read, nullptr), 0) << "naming keeps the tags";

    // The same item list is used as for setting. Afterwards both the tag and the adornment must be
    // gone from all three frames.
    ASSERT_EQ(Suite()->RemoveRuleTag(items, 0, 0), 0);
    for (UID uid : {a, b, c}) {
        EXPECT_EQ(ReadFrameRuleTag(UIDRef(fDataBase, uid), &read, nullptr), kRulesNoFrameTag);
        EXPECT_FALSE(Adorned(uid));
    }
}

TEST_F(RulesFrameSuite, TheFirstTaggedFrameAnswersAndNoneLeavesStatusMinusOne) {
    // The untagged frame is selected ahead of the tagged one, so an answer of "City" shows that
    // the search passes over frames without a tag.
    const UID untagged = Frame(36), tagged = Frame(136);
    const objectRuleSlugRec cityTag = Tag("City");
    ASSERT_EQ(WriteFrameRuleTag(UIDRef(fDataBase, tagged), &cityTag), 0);
    Select({untagged, tagged});
    UIDList items(fDataBase);
    Suite()->GetSelectedItems(&items, 0);
    // Starting from a recognisable name tells a record that was filled in from one that was left
    // alone.
    objectRuleSlugRec read = Tag("Before");
    ASSERT_EQ(Suite()->GetRuleTag(items, 0, &read, 0), 0);
    EXPECT_EQ(RuleOf(read), "City");
    EXPECT_EQ(read.status, 0);

    UIDList none(fDataBase);
    none.Append(untagged);
    read = Tag("Before");
    // Finding no tag is not an error: the call returns 0, the name stays "Before", and only the
    // status of -1 tells the caller.
    ASSERT_EQ(Suite()->GetRuleTag(none, 0, &read, 0), 0);
    EXPECT_EQ(RuleOf(read), "Before");
    EXPECT_EQ(read.status, -1);
    // With -1004 as the last argument, the same call that gave 0 above returns that code, so an
    // error the caller already has is passed through.
    EXPECT_EQ(Suite()->GetRuleTag(none, 0, &read, -1004), -1004);
}

TEST_F(RulesFrameSuite, SelectedItemsBecomeTheirFrames) {
    const UID text = host::AddTextFrame(fSpread, PMRect{36, 200, 236, 300});
    const UID plain = Frame(300);
    InterfacePtr<IGraphicFrameData> frameData(UIDRef(fDataBase, text), UseDefaultIID());
    ASSERT_TRUE(frameData);
    // The layout selection holds page items: the text frame's multi-column item is one, its columns
    // are not.
    Select({frameData->GetTextContentUID(), plain});
    UIDList items;
    GetSelectedRuleFrames(&items);
    ASSERT_EQ(items.Length(), 2);
    // The result keeps the order of the selection, which is why the entries can be compared by
    // position.
    EXPECT_EQ(items[0], text) << "an item inside a frame counts as its frame";
    EXPECT_EQ(items[1], plain);

    fSelection->DeselectAll();
    // The list still holds the two frames from the call above; finding it empty shows that the
    // function clears it and does not merely add nothing.
    GetSelectedRuleFrames(&items);
    EXPECT_TRUE(items.IsEmpty());
}
TEST_F(RulesFrameSuite, ChangingASelectedFramesTagTellsTheSelectionsObservers) {
    const UID selected = Frame(36), other = Frame(136);
    // Selecting happens before the observer is attached, so the selection change itself is not
    // among the counted notifications.
    Select({selected});
    SelectionObserver observer;
    InterfacePtr<ISubject> subject(fSelection, UseDefaultIID());
    ASSERT_TRUE(subject);
    subject->AttachObserver(&observer, IID_ISELECTIONMANAGER, IID_IOBSERVER);
    const objectRuleSlugRec tag = Tag("Zip");

    ASSERT_EQ(WriteFrameRuleTag(UIDRef(fDataBase, other), &tag), 0);
    EXPECT_TRUE(observer.heard.empty()) << "an unselected frame";
    ASSERT_EQ(WriteFrameRuleTag(UIDRef(fDataBase, selected), &tag), 0);
    // The size is asserted before the first entry is used, since indexing an empty vector would be
    // undefined.
    ASSERT_EQ(observer.heard.size(), 1u);
    EXPECT_EQ(observer.heard[0], std::vector<PMIID>{IID_ILVTRSUITEFRAME});
    // Removing a tag counts as a change just as writing one does, hence the second notification.
    ASSERT_EQ(RemoveFrameRuleTag(UIDRef(fDataBase, selected)), 0);
    EXPECT_EQ(observer.heard.size(), 2u);

    fSelection->DeselectAll();
    ASSERT_EQ(WriteFrameRuleTag(UIDRef(fDataBase, selected), &tag), 0);
    EXPECT_EQ(observer.heard.size(), 2u) << "nothing selected any more";
    // The subject must let go of the observer before the test returns, because the observer is
    // destroyed with the test's scope.
    subject->DetachObserver(&observer, IID_ISELECTIONMANAGER, IID_IOBSERVER);
}
} // namespace
