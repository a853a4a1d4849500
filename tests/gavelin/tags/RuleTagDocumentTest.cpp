// Rule tags in documents: the tag data on frames, pages and the document, the two set-data commands
// with their adornment and undo, the data tag manager, the frame tag helper, and the selectors' tag
// routines that read, write and remove tags for other modules.
#include "CmdUtils.h"
#include "DocumentStates.h"
#include "FakeModule.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "IPageItemAdornmentList.h"
#include "IPageList.h"
#include "ISpreadList.h"
#include "InProgramGavelin.h"
#include "PascalString.h"
#include "TempFolder.h"
#include "engine/RuleStore.h"
#include "engine/RuleTagSelfQueries.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "tags/GavelinFrameTagHelper.h"
#include "tags/IGavelinDataTagManager.h"
#include "tags/IGavelinDocPrefs.h"
#include "tags/IGavelinFrameTagData.h"
#include "tags/IGavelinPageTagData.h"
#include "tags/RuleSlugStore.h"
#include "tags/RuleTagRecord.h"
#include "tags/RuleTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr PMIID kValorinModuleIID{0x1B9B08};

// Builds a record whose texts are Pascal strings: the copy takes size() + 1 bytes, the length byte
// first. Nothing here checks the sizes, so both texts must fit their fields. The version can be
// chosen so that tests can store records that readers refuse.
objectRuleSlugRec Tag(const std::string& rule, const std::string& key = "1",
                      int32 version = kRuleTagVersion) {
    objectRuleSlugRec tag;
    std::memset(&tag, 0, sizeof tag);
    tag.version = version;
    std::memcpy(tag.ruleName, PStr(rule), rule.size() + 1);
    std::memcpy(tag.keyText, PStr(key), key.size() + 1);
    return tag;
}

// The record's address for the full expression it is used in.
const objectRuleSlugRec* At(const objectRuleSlugRec& tag) {
    return &tag;
}

// Goes by the length byte in front of the text, so a zeroed record gives an empty string.
std::string RuleOf(const objectRuleSlugRec& tag) {
    return std::string(reinterpret_cast<const char*>(tag.ruleName + 1), tag.ruleName[0]);
}

class RuleTagDocument : public InProgramGavelin {
protected:
    // Each test starts with its own two-page document, so page numbers 1 and 2 (indexes 0 and 1)
    // exist and 0 and 3 are the nearest misses. A failed ASSERT here keeps the test body from
    // running with a null document.
    void SetUp() override {
        StartWithGavelin();
        host::NewDocumentSettings settings;
        settings.name = PMString("Tagged", PMString::kNoTranslate);
        settings.pages = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }

    // Puts an untagged 100 by 100 frame on the first spread: the default spans 36 to 136 both
    // ways. Another `left` moves it sideways, so that two frames need not cover each other.
    UIDRef Frame(PMReal left = 36) {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        const UID frame = host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)), kSplineItemBoss,
                                            PMRect{left, 36, left + 100, 136});
        return UIDRef(fDataBase, frame);
    }
    // Takes a 0-based index, while ReadPageRuleTag and WritePageRuleTag take page numbers that
    // start at 1.
    UIDRef Page(int32 index) {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return UIDRef(fDataBase, pages->GetNthPageUID(index));
    }

    // The manager hangs on the session, not on the document, so it can still be asked after a
    // document is closed and reopened.
    static InterfacePtr<ILVTRDataTagManager> Manager() {
        return InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
    }
    // Makes a new block for each call. The tests pass it straight to a Set call and do not dispose
    // of it themselves afterwards.
    static Ptr Encoded(const objectRuleSlugRec& tag) {
        Ptr data = nullptr;
        EXPECT_EQ(EncodeRuleTag(&tag, &data, 0), 0);
        return data;
    }
    // The rule name of the item's tag as the manager reads it; "-" without one.
    std::string FrameRule(const UIDRef& frame) {
        // The manager hands out a block, and the 1 passed to DecodeRuleTag has it freed there. The
        // record starts zeroed because decoding leaves it untouched when the version is not one it
        // knows; the result is then an empty name, which differs from the "-" of an item without a
        // tag.
        RuleTagIdentity identity;
        Ptr data = nullptr;
        if (Manager()->GetFrameTagSlug(frame, identity, &data) != 0)
            return "-";
        objectRuleSlugRec tag{};
        DecodeRuleTag(data, 1, &tag, 0);
        return RuleOf(tag);
    }
    // False for an item with no adornment list as well as for one whose list lacks the rule tag
    // adornment.
    static bool Adorned(const UIDRef& item) {
        InterfacePtr<IPageItemAdornmentList> adornments(item, UseDefaultIID());
        return adornments && adornments->HasAdornment(kLVTRRulesFrameTagAdornmentBoss);
    }
    // Keeps two cases apart: 0 is an empty list, -1 an item that has no list at all.
    static int32 AdornmentCount(const UIDRef& item) {
        InterfacePtr<IPageItemAdornmentList> adornments(item, UseDefaultIID());
        return adornments ? adornments->GetAdornmentCount() : -1;
    }

    // These two belong together. A test that closes and reopens the document has to renew both, as
    // the database pointer is taken from the document.
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    TempFolder fFiles{"rule-tags"};
};

TEST_F(RuleTagDocument, SettingAFrameTagAdornsItOnceRemovingKeepsAnEmptyBlobAndUndoWalksBack) {
    const UIDRef frame = Frame();
    // A frame's tag data shows in the dump once changed, and undo leaves it made: change it before the
    // first state (a tag set and removed leaves an empty blob).
    ASSERT_EQ(Manager()->SetFrameTagSlug(frame, RuleTagIdentity(), Encoded(Tag("Zip"))), 0);
    ASSERT_EQ(Manager()->RemoveFrameTagSlug(frame), 0);
    ASSERT_FALSE(Adorned(frame));
    // The dumps form a chain with one entry before the first command and one after each: four
    // states here for three commands. A new step in this test needs its own dump, or undo is
    // compared with the wrong state.
    std::vector<std::vector<std::string>> states{DumpWithoutRoot(fDocument)};

    ASSERT_EQ(Manager()->SetFrameTagSlug(frame, RuleTagIdentity(), Encoded(Tag("Zip"))), 0);
    EXPECT_EQ(FrameRule(frame), "Zip");
    EXPECT_TRUE(Adorned(frame));
    states.push_back(DumpWithoutRoot(fDocument));

    // Replaces a tag that is already there. The name changes, but the adornment list must stay at
    // one entry.
    ASSERT_EQ(Manager()->SetFrameTagSlug(frame, RuleTagIdentity(), Encoded(Tag("City"))), 0);
    EXPECT_EQ(FrameRule(frame), "City");
    EXPECT_EQ(AdornmentCount(frame), 1) << "an adorned frame is not adorned again";
    states.push_back(DumpWithoutRoot(fDocument));

    ASSERT_EQ(Manager()->RemoveFrameTagSlug(frame), 0);
    EXPECT_EQ(FrameRule(frame), "-");
    EXPECT_FALSE(Adorned(frame));
    // Removing a tag leaves 8 bytes behind, so a length above zero does not mean that the frame is
    // tagged. FrameRule answers "-" for this same frame.
    InterfacePtr<ILVTRFrameTagData> data(frame, UseDefaultIID());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetDataLength(), 8) << "a blob header without records";
    EXPECT_EQ(data->GetOwner().GetUTF8String(), "Gavelin");
    states.push_back(DumpWithoutRoot(fDocument));

    // The document goes by address because reopening puts another document in its place.
    ExpectUndoRedoAndReopen(&fDocument, states, fFiles.Make("undo") + "/tagged.dtpdoc");
}

TEST_F(RuleTagDocument, APageTagTouchesNeitherAdornmentsNorKindAndAddressesPagesByNumber) {
    const UIDRef page = Page(1);
    // The temporary record behind At lives until the end of this statement, long enough for the
    // call.
    ASSERT_EQ(WritePageRuleTag(fDocument, 2, At(Tag("Letter"))), 0) << "page number 2 is the second page";
    InterfacePtr<ILVTRPageTagData> data(page, UseDefaultIID());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetKind(), 0);
    EXPECT_EQ(AdornmentCount(page), -1) << "pages carry no adornment list";

    objectRuleSlugRec read{};
    EXPECT_EQ(ReadPageRuleTag(fDocument, 2, &read, nullptr), 0);
    EXPECT_EQ(RuleOf(read), "Letter");
    EXPECT_EQ(read.status, 0);
    // Page 1 was not tagged, so the record filled by the read before is reset and its status turns
    // from 0 to -1. Callers can go by either the result or the status.
    EXPECT_EQ(ReadPageRuleTag(fDocument, 1, &read, nullptr), kRulesNoPageTag);
    EXPECT_EQ(read.status, -1);

    // The tag written under page number 2 is removed with index 1. Passing the page number here
    // would address the page after it.
    EXPECT_EQ(RemovePageRuleTag(fDocument, 1), 0) << "removing takes a 0-based index";
    EXPECT_EQ(ReadPageRuleTag(fDocument, 2, &read, nullptr), kRulesNoPageTag);
}

TEST_F(RuleTagDocument, TheTagRoutinesRefuseWhatTheyCannotAddress) {
    const UIDRef frame = Frame();
    objectRuleSlugRec read{};
    const objectRuleSlugRec tag = Tag("Zip");
    // A missing record is answered like a missing tag, with the same status.
    EXPECT_EQ(ReadFrameRuleTag(frame, nullptr, nullptr), kRulesNoFrameTag);
    EXPECT_EQ(ReadFrameRuleTag(UIDRef(), &read, nullptr), kRulesNoFrameTag);
    // A valid database with a UID that names no item in it, unlike the empty reference tried just
    // before.
    EXPECT_EQ(ReadFrameRuleTag(UIDRef(fDataBase, UID(999999)), &read, nullptr), kRulesNoFrameTag);
    EXPECT_EQ(ReadFrameRuleTag(frame, &read, nullptr), kRulesNoFrameTag) << "untagged";
    EXPECT_EQ(ReadPageRuleTag(nullptr, 1, &read, nullptr), kRulesNoPageTag);
    EXPECT_EQ(ReadPageRuleTag(fDocument, 0, &read, nullptr), kRulesNoPageTag);
    // With two pages, 0 and 3 lie just outside the valid page numbers on either side.
    EXPECT_EQ(ReadPageRuleTag(fDocument, 3, &read, nullptr), kRulesNoPageTag);

    // Taken after the frame is made, so any difference at the end comes from the refused calls
    // between the two dumps.
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    EXPECT_EQ(WriteFrameRuleTag(frame, nullptr), kRulesNotProcessed);
    EXPECT_EQ(WriteFrameRuleTag(UIDRef(), &tag), kRulesNotProcessed);
    EXPECT_EQ(WritePageRuleTag(nullptr, 1, &tag), kRulesNotProcessed);
    EXPECT_EQ(WritePageRuleTag(fDocument, 3, &tag), kRulesNotProcessed);
    EXPECT_EQ(WritePageRuleTag(fDocument, 0, &tag), kRulesNotProcessed);
    // Index 2 is one past the last page, yet the answer is 0: removal does not report that there
    // was nothing to remove. Only the dump shows that the document was left alone.
    EXPECT_EQ(RemovePageRuleTag(fDocument, 2), 0);
    EXPECT_EQ(DumpWithoutRoot(fDocument), before) << "nothing written";
}

TEST_F(RuleTagDocument, OnlyVersionTwoTagsReadAndEveryWriteStoresVersionTwo) {
    const UIDRef frame = Frame();
    // The manager stores the block as it is given, version included. WriteFrameRuleTag could not
    // set this up, because it stores version 2 whatever the record says.
    for (int32 version : {0, 3}) {
        SCOPED_TRACE(version);
        objectRuleSlugRec stored = Tag("Zip", "1", version);
        ASSERT_EQ(Manager()->SetFrameTagSlug(frame, RuleTagIdentity(), Encoded(stored)), 0);
        // The record starts with a name in it, so the empty name below proves that a failed read
        // clears what an earlier one left.
        objectRuleSlugRec read = Tag("Stale");
        EXPECT_EQ(ReadFrameRuleTag(frame, &read, nullptr), kRulesNoFrameTag);
        EXPECT_EQ(read.ruleName[0], 0) << "the record is zeroed";
        EXPECT_EQ(read.status, -1);
    }
    // A version 1 tag of 300 bytes is no tag either.
    Ptr shortTag = TLWNewPtr(300);
    std::memset(shortTag, 0, 300);
    // Sets the low byte of the version, which makes it 1 in native little-endian order. A version
    // 1 record needs 332 bytes, so these 300 are too few to convert.
    shortTag[0] = 1;
    ASSERT_EQ(Manager()->SetFrameTagSlug(frame, RuleTagIdentity(), shortTag), 0);
    objectRuleSlugRec read{};
    EXPECT_EQ(ReadFrameRuleTag(frame, &read, nullptr), kRulesNoFrameTag);

    // The tag-frame conversion hands over zeroed records: stored as version 2.
    ASSERT_EQ(WriteFrameRuleTag(frame, At(Tag("Zip", "", 0))), 0);
    EXPECT_EQ(ReadFrameRuleTag(frame, &read, nullptr), 0);
    EXPECT_EQ(read.version, 2);
    EXPECT_EQ(RuleOf(read), "Zip");
}

TEST_F(RuleTagDocument, AFrameTagReadFillsTheActionTypesOfItsRule) {
    ScopedFakeModule<1> valorin(kValorinModuleIID, [](ModuleCallBlock* block) {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        std::memcpy(result->text, PStr("Jobs"), 5);
        result->result = 0;
        block->status = 0;
    });
    ASSERT_EQ(CreateRuleSet(PStr("Jobs")), 0);
    Str255 name;
    int16 type = 0;
    // The new set already holds a rule. Its name is asked for at index 0 and not written out here,
    // so the test does not depend on what a default rule is called.
    ASSERT_EQ(GetRuleEntryAt(PStr("Jobs"), name, &type, 0), 0);
    const std::string ruleName(reinterpret_cast<const char*>(name + 1), name[0]);
    const UIDRef frame = Frame();
    ASSERT_EQ(WriteFrameRuleTag(frame, At(Tag(ruleName))), 0);

    objectRuleSlugRec read{};
    // The 99 is a marker: the read appends to the list and does not clear it, so the rule's own
    // action type lands at index 1.
    RuleActionTypeList types{99};
    ASSERT_EQ(ReadFrameRuleTag(frame, &read, &types), 0);
    RuleEntry rule;
    ASSERT_EQ(FindRuleInSet(nullptr, read.ruleName, &rule), 0);
    ASSERT_EQ(types.size(), 2u) << "the one action of the default condition, after what was there";
    EXPECT_EQ(types[1], ConditionsOf(rule)[0].actions[0].type);

    // The tag stands by itself. When its rule cannot be found the read still succeeds, and only
    // the action types are missing.
    ASSERT_EQ(WriteFrameRuleTag(frame, At(Tag("Nowhere"))), 0);
    types.clear();
    EXPECT_EQ(ReadFrameRuleTag(frame, &read, &types), 0) << "a tag of an unknown rule is still a tag";
    EXPECT_TRUE(types.empty());
}

TEST_F(RuleTagDocument, TheManagerAnswersNoTagForFramesWithoutABuffer) {
    const UIDRef frame = Frame();
    // Starts as some non-null pointer, its own address, so that the null check below shows the
    // manager resets the output when it finds nothing.
    Ptr data = reinterpret_cast<Ptr>(&data);
    EXPECT_EQ(Manager()->GetFrameTagSlug(frame, RuleTagIdentity(), &data), 1);
    EXPECT_EQ(data, nullptr);
    // Frame and page tag data are separate interfaces. Each setter is tried on the other kind of
    // item, and both answer 1 where a stored tag gives 0.
    EXPECT_EQ(Manager()->SetFrameTagSlug(Page(0), RuleTagIdentity(), Encoded(Tag("Zip"))), 1)
        << "a page carries no frame tag data";
    EXPECT_EQ(Manager()->SetPageTagSlug(frame, RuleTagIdentity(), Encoded(Tag("Zip"))), 1);
}

TEST_F(RuleTagDocument, TheHelperNamesTaggedItemsAndKeepsTheirTags) {
    // Only `first` gets a tag. `second` stays untagged to the end, to show what the helper does
    // with items that merely could carry one.
    const UIDRef first = Frame(36), second = Frame(236);
    ASSERT_EQ(WriteFrameRuleTag(first, At(Tag("Zip"))), 0);
    LVTRFrameTagHelper helper;
    // An empty list is a failure for naming, but a plain false for the question whether anything
    // is tagged.
    EXPECT_EQ(helper.SetTagName(UIDList(fDataBase), PMString("Name", PMString::kNoTranslate)), kFailure);
    EXPECT_FALSE(helper.AnyItemTagged(UIDList(fDataBase)));

    UIDList items(fDataBase);
    items.Append(first.GetUID());
    items.Append(second.GetUID());
    items.Append(Page(0).GetUID());
    EXPECT_TRUE(helper.AnyItemTagged(items));
    // What counts here is whether an item can carry frame tag data, not whether a rule tag is set:
    // the untagged second frame stays in the list and only the page drops out, leaving 2 of 3.
    helper.KeepTaggedItems(&items);
    ASSERT_EQ(items.Length(), 2) << "the page carries no frame tag data";

    // A name is not a rule tag. The first frame keeps "Zip" and its adornment, and the second gets
    // a name without being adorned.
    ASSERT_EQ(helper.SetTagName(items, PMString("Address", PMString::kNoTranslate)), kSuccess);
    EXPECT_EQ(FrameRule(first), "Zip");
    EXPECT_TRUE(Adorned(first));
    EXPECT_FALSE(Adorned(second));
    std::vector<PMString> names{PMString("Address", PMString::kNoTranslate)};
    // The result counts the named items, 2, while the list takes in only names it does not hold
    // yet. It began with "Address", so it stays at one entry.
    EXPECT_EQ(helper.CollectTagNames(items, &names), 2);
    EXPECT_EQ(names.size(), 1u) << "both are named Address already";
}

TEST_F(RuleTagDocument, TagsSurviveSavingButNamesDoNotAndAnEqualOwnerDirtiesNothing) {
    const UIDRef frame = Frame();
    ASSERT_EQ(WriteFrameRuleTag(frame, At(Tag("Zip"))), 0);
    ASSERT_EQ(WritePageRuleTag(fDocument, 1, At(Tag("Letter"))), 0);
    {
        // The block ends the interface pointer's life before the document it belongs to is closed.
        InterfacePtr<ILVTRFrameTagData> data(frame, UseDefaultIID());
        data->SetName(PMString("Address", PMString::kNoTranslate));
    }
    const std::string path = fFiles.Make("saved") + "/tagged.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    ASSERT_EQ(host::DocumentFile::Close(fDocument), kSuccess);
    fDocument = host::DocumentFile::Open(IDFile(path), true, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    // The old database pointer went with the closed document. The frame's UID still names it in
    // the saved file, but it has to be paired with the new database.
    fDataBase = GetDataBase(fDocument);
    const UIDRef reopened(fDataBase, frame.GetUID());

    objectRuleSlugRec read{};
    EXPECT_EQ(ReadFrameRuleTag(reopened, &read, nullptr), 0);
    EXPECT_EQ(RuleOf(read), "Zip");
    EXPECT_TRUE(Adorned(reopened));
    EXPECT_EQ(ReadPageRuleTag(fDocument, 1, &read, nullptr), 0);
    EXPECT_EQ(RuleOf(read), "Letter");
    InterfacePtr<ILVTRFrameTagData> data(reopened, UseDefaultIID());
    EXPECT_TRUE(data->GetName().empty());
    // Reading tags, names and adornments must not mark the document as changed. This is checked
    // before SetOwner, so that the next check speaks for the owner alone.
    EXPECT_FALSE(fDataBase->IsModified());
    data->SetOwner(PMString("Gavelin", PMString::kNoTranslate));
    EXPECT_FALSE(fDataBase->IsModified()) << "the same owner again";
}

TEST_F(RuleTagDocument, TheDocumentsRuleDataKeepsItsBlob) {
    const UIDRef document(fDataBase, fDataBase->GetRootUID());
    Ptr data = TLWNewPtr(3);
    std::memcpy(data, "abc", 3);
    // Success is 1 here and 0 means refused, the reverse of the tag routines, which answer 0 when
    // all went well.
    ASSERT_EQ(WriteRuleSlugRecord(document, kRuleSlugOnDocument, kRuleTagSlugType, data, 3), 1);
    Ptr read = nullptr;
    int32 length = 0;
    ASSERT_TRUE(ReadRuleSlugRecord(document, kRuleSlugOnDocument, kRuleTagSlugType, &read, &length));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::string(read, read + 3), "abc");
    // The block handed back by the read is the caller's to dispose of.
    TLWDisposePtr(read);
    // With 3 in place of kRuleSlugOnDocument both directions refuse: the read gives false, even
    // with null outputs, and the write gives 0.
    EXPECT_FALSE(ReadRuleSlugRecord(document, 3, kRuleTagSlugType, nullptr, nullptr));
    EXPECT_EQ(WriteRuleSlugRecord(document, 3, kRuleTagSlugType, TLWNewPtr(1), 1), 0);
}
} // namespace

namespace {
// Tags are written directly and then asked for through the plug-in's own module. Rule names and
// not-found statuses must come through unchanged. The page query takes the page number first and
// the document second.
TEST_F(RuleTagDocument, ThePlugInAsksItsOwnModuleForAFrameOrPageTag) {
    const UIDRef frame = Frame();
    ASSERT_EQ(WriteFrameRuleTag(frame, At(Tag("Zip"))), 0);
    ASSERT_EQ(WritePageRuleTag(fDocument, 2, At(Tag("Letter"))), 0);
    objectRuleSlugRec read{};
    EXPECT_EQ(QueryOwnFrameRuleTag(frame, &read), 0);
    EXPECT_EQ(RuleOf(read), "Zip");
    EXPECT_EQ(QueryOwnPageRuleTag(2, fDocument, &read), 0);
    EXPECT_EQ(RuleOf(read), "Letter");
    EXPECT_EQ(QueryOwnPageRuleTag(1, fDocument, &read), kRulesNoPageTag);
    EXPECT_EQ(QueryOwnFrameRuleTag(Frame(200), &read), kRulesNoFrameTag) << "untagged";
}
} // namespace
