// Frame links made, removed and read for another plug-in: the link it builds, the frame suite it
// reaches through the selection and what it does without items, record name or suite; and the
// extraction record of a frame's link.
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/document/LVTRModuleFrameLinks.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// The first byte of a Pascal string is its length and the text follows without a terminator, so 4
// L o g o becomes "Logo".
std::string Text(ConstStringPtr pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// Two unlinked frames on the first spread and the selection of the active context. The selection
// matters because frame links are made and removed through it, while reading and writing a link
// directly needs only the frame.
class ModuleFrameLinks : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fFrames = UIDList(fDataBase);
        for (const PMRect& bounds : {PMRect{10, 10, 100, 100}, PMRect{200, 10, 300, 100}})
            fFrames.Append(
                host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss, bounds));
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_NE(context, nullptr);
        fSelection = context->GetContextSelection();
    }
    // The global may point at the ring that fRing owns, so it is cleared before the ring is
    // disposed of; otherwise it would point at freed memory. The current definition name and
    // LastStatus also outlive a test and are reset before the base class shuts down.
    void TearDown() override {
        gDefinitionSets = nullptr;
        DisposeDefinitionRing(&fRing);
        GetCurrentDefinitionName()[0] = 0;
        LastStatus = 0;
        InProgramLumivare::TearDown();
    }
    // The key of each frame's link, "-" for a frame without one.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (int32 i = 0; i < fFrames.Length(); ++i) {
            dbLinkRec link;
            std::memset(&link, 0, sizeof link);
            // The read answers 0 for a frame without a link too, so its result cannot tell the two
            // apart. The status in the record does: 0 means that a link was found, and only then
            // is its key used.
            EXPECT_EQ(ReadFrameLink(fFrames.GetRef(i), &link), 0);
            keys.push_back(link.status == 0 ? Text(link.key) : "-");
        }
        return keys;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDList fFrames;
    ISelectionManager* fSelection = nullptr;
    RecordDefinitionSet* fRing = nullptr;
};

TEST_F(ModuleFrameLinks, TheLinkCarriesTheNamesTheLockAndTheKeyOrOne) {
    // Lock and key are passed by address, so that null can mean "not given". A missing key becomes
    // the text "1" and a missing lock 0.
    const uint8 locked = 1;
    const int32 key = 42;
    const struct {
        const char* name;
        const uint8* locked;
        const int32* key;
        const char* style;
        const char* rule;
        std::string expectedKey;
        uint8 expectedLock;
    } cases[] = {
        {"no key, no lock", nullptr, nullptr, nullptr, nullptr, "1", 0},
        {"key and lock", &locked, &key, "Price", "Rule 1", "42", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dbLinkRec link;
        // Filling the record with 0xA5 exposes a field that the builder forgets: auxKeys, for one,
        // would not be null.
        std::memset(&link, 0xA5, sizeof link);
        // Both strings are named objects so that their bytes outlive the call. In the first case
        // null is passed instead of them, which tests an absent name rather than an empty one.
        const PStr style(c.style ? c.style : "");
        const PStr rule(c.rule ? c.rule : "");
        BuildModuleFrameLink(&link, PStr("Logo"), c.style ? static_cast<ConstStringPtr>(style) : nullptr,
                             c.rule ? static_cast<ConstStringPtr>(rule) : nullptr, c.locked, c.key);
        EXPECT_EQ(link.origin, 6);
        EXPECT_EQ(link.status, 0);
        EXPECT_EQ(link.variant, 0);
        EXPECT_EQ(link.locked, c.expectedLock);
        EXPECT_EQ(link.associateMe, 0);
        // The number 42 is stored as text, so the comparison is between strings.
        EXPECT_EQ(Text(link.key), c.expectedKey);
        EXPECT_EQ(Text(link.extractionRecord), "Logo");
        EXPECT_EQ(Text(link.styleRecord), c.style ? c.style : "");
        EXPECT_EQ(Text(link.ruleName), c.rule ? c.rule : "");
        EXPECT_EQ(link.auxKeys, nullptr);
    }
}

TEST_F(ModuleFrameLinks, LinksAreAppliedAndRemovedThroughTheFrameSuiteOfTheSelection) {
    const std::vector<std::string> none{"-", "-"};
    // The frames must be selected first, because the suite that does the work is found through the
    // selection and not through the list.
    ASSERT_TRUE(fSelection->SelectPageItems(fFrames));
    EXPECT_EQ(CreateFrameLinksForItems(&fFrames, PStr("Logo"), nullptr, nullptr, nullptr, nullptr), 0);
    // No key was given, so both frames carry the default "1".
    EXPECT_EQ(Keys(), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(RemoveFrameLinksFromItems(&fFrames), 0);
    EXPECT_EQ(Keys(), none);

    // A missing list, an empty name and a null name answer 0, just as success does. Only reading
    // the keys afterwards shows that nothing was linked.
    EXPECT_EQ(CreateFrameLinksForItems(nullptr, PStr("Logo"), nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(CreateFrameLinksForItems(&fFrames, PStr(""), nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(CreateFrameLinksForItems(&fFrames, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(RemoveFrameLinksFromItems(nullptr), 0);
    EXPECT_EQ(Keys(), none);

    // Without page items selected there is no frame suite to act.
    fSelection->DeselectAll();
    // The answer is 0 here as well, although the list and the name are good, so again the
    // unchanged keys carry the proof.
    EXPECT_EQ(CreateFrameLinksForItems(&fFrames, PStr("Logo"), nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Keys(), none);
}

TEST_F(ModuleFrameLinks, AFramesLinkLeadsToItsExtractionRecordInTheCurrentDefinition) {
    RecordDefinitionSet* set = nullptr;
    ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &fRing, &set, noErr), noErr);
    // The lookup gets no definition as an argument. It depends on this global ring and on the
    // current definition name set below, so both must be in place before the first query.
    gDefinitionSets = fRing;
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(set, PStr("People"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
              noErr);
    RecordDefinition* definition = nullptr;
    ASSERT_EQ(FindDefinitionInRing(set->definitions, PStr("People"), &definition, noErr), noErr);
    ExtractionRecord* logo = NewExtractionRecord(set, PStr("Logo"));
    // The definition keeps this very record, which is why the found pointer can be compared with
    // logo further down.
    ASSERT_TRUE(InsertExtractionRecordByName(definition, logo));
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("People"), 256);

    const UIDRef linked(fDataBase, fFrames[0]);
    const UIDRef unknown(fDataBase, fFrames[1]);
    dbLinkRec link;
    BuildModuleFrameLink(&link, PStr("Logo"), nullptr, nullptr, nullptr, nullptr);
    // The links are written straight to the frames, so this test needs no selection.
    ASSERT_EQ(WriteFrameLink(linked, &link), 0);
    // The builder fills the whole record anew, so one variable serves for both links. No
    // extraction record is called "Gone", which leaves the second frame with a link that leads
    // nowhere.
    BuildModuleFrameLink(&link, PStr("Gone"), nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(WriteFrameLink(unknown, &link), 0);

    ExtractionRecord* found = nullptr;
    Str255 key;
    EXPECT_EQ(GetFrameLinkExtractionRecord(linked, &found, key), 0);
    EXPECT_EQ(found, logo);
    // The key was left out when the link was built, so the default "1" comes back.
    EXPECT_EQ(Text(key), "1");
    EXPECT_EQ(GetFrameLinkExtractionRecord(linked, &found, nullptr), 0);
    // The pointer still holds logo from the call before. A failed lookup has to set it to null, or
    // a caller would go on with the wrong record.
    EXPECT_EQ(GetFrameLinkExtractionRecord(unknown, &found, nullptr), 1);
    EXPECT_EQ(found, nullptr);
    // A third frame that never had a link gives the same answer 1 as a link whose record is
    // unknown.
    const UID plain = host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss,
                                        PMRect{0, 300, 50, 350});
    EXPECT_EQ(GetFrameLinkExtractionRecord(UIDRef(fDataBase, plain), &found, nullptr), 1);
    // The output for the record is required, unlike the key: without it the call answers 1 even
    // for a good link.
    EXPECT_EQ(GetFrameLinkExtractionRecord(linked, nullptr, nullptr), 1);
}
} // namespace
