// Control boxes on a document of one spread with three pages: marking and unmarking by kind, the
// assignment that keeps the file-name and copies boxes unique, the document check before a merge, and
// the collection and page filter that output modules ask for.
#include "InProgramLumivare.h"

#include "HostDocuments.h"
#include "IAttributeBossList.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGraphicAttrClassID.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IGraphicAttributeUtils.h"
#include "IPageItemAdornmentList.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "TextBuilding.h"
#include "UIScript.h"
#include "UtilsBoss.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRAdornmentIDs.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/layout/LVTRControlBoxes.h"

#include <cstring>
#include <string>

namespace {
using namespace text_building;

// Each test starts with a fresh document in which the three pages sit side by side, so a frame's
// horizontal position decides which page it belongs to. The helpers read the frame's slug record,
// graphic attributes, nonprinting flag and adornment straight from the document, not through the
// control-box functions under test. An error in those functions therefore cannot hide itself in
// the expected values.
class ControlBoxes : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        host::NewDocumentSettings settings;
        settings.pages = 3;
        settings.pagesPerSpread = 3;
        fDocument = host::NewDocument(settings);
        // A fatal failure here leaves SetUp at once and the test body is not run, so GetDataBase
        // does not get a null document. TearDown still runs.
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        // The collected names live outside the fixture and refer to frames of this test's
        // document, so they are dropped before the base class tears down.
        ClearControlBoxNames();
        InProgramLumivare::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    // A frame on page `page` (1-based; each page is 612 points wide), or on the pasteboard above page 1
    // for page 0.
    UIDRef Frame(int32 page, PMReal top = 100) {
        // Page 3 gives 2 * 612 + 100 = 1324, so the frame spans 1324 to 1404, well inside the
        // page's 1224 to 1836. Page 0 gives y = -400 and a bottom edge at -360, above the pages;
        // `top` has no effect there.
        const PMReal left = page == 0 ? 100 : (page - 1) * 612 + 100;
        const PMReal y = page == 0 ? -400 : top;
        return Ref(host::AddPageItem(Ref(FirstSpread(fDocument)), kSplineItemBoss,
                                     PMRect{left, y, left + 80, y + 40}));
    }
    // The bytes of the item's control-box record; empty without one.
    std::string Record(const UIDRef& item) const {
        Ptr data = nullptr;
        uint32 size = 0;
        if (!ReadSlugRecord(item, kSlugOnPageItem, kSlugControlBox, &data, &size, 0) || !data)
            return {};
        // The length is passed because the record holds zero bytes: a small kind has three of
        // them, and building from a plain C string would stop at the first. The block belongs to
        // the caller after the read, hence the dispose once it is copied.
        std::string bytes(data, size);
        TLWDisposePtr(data);
        return bytes;
    }
    template <class T> InterfacePtr<T> Attribute(const UIDRef& item, ClassID cls) const {
        InterfacePtr<IAttributeBossList> list(
            static_cast<IAttributeBossList*>(fDataBase->Instantiate(item.GetUID(), IID_IATTRIBUTEBOSSLIST)));
        // An item without an attribute list, or a list without this attribute, gives an empty
        // pointer. The three getters below turn that into a fallback value instead of
        // dereferencing it.
        return InterfacePtr<T>(list ? static_cast<T*>(list->QueryBoss(cls, T::kDefaultIID)) : nullptr);
    }
    PMReal Real(const UIDRef& item, ClassID cls) const {
        InterfacePtr<IGraphicAttrRealNumber> value = Attribute<IGraphicAttrRealNumber>(item, cls);
        // A missing attribute reads as -1, which no test expects, so it cannot be mistaken for a
        // tint or weight that was really set to 0.
        return value ? value->GetRealNumber() : PMReal(-1);
    }
    UID Colour(const UIDRef& item, ClassID cls) const {
        InterfacePtr<IGraphicAttrUID> value = Attribute<IGraphicAttrUID>(item, cls);
        return value ? value->GetUIDData() : kInvalidUID;
    }
    ClassID Stroker(const UIDRef& item) const {
        InterfacePtr<IGraphicAttrClassID> value = Attribute<IGraphicAttrClassID>(item, kStrokeTypeAttrBoss);
        return value ? value->GetClassIDData() : ClassID();
    }
    int32 Nonprinting(const UIDRef& item) const {
        InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
        // Starts at a value that is neither of the two the tests expect, so a call that leaves it
        // unset fails the comparison.
        int32 nonprinting = -1;
        utils->GetItemNonprint(item, &nonprinting);
        return nonprinting;
    }
    bool Adorned(const UIDRef& item) const {
        InterfacePtr<IPageItemAdornmentList> list(static_cast<IPageItemAdornmentList*>(
            fDataBase->Instantiate(item.GetUID(), IID_IPAGEITEMADORNMENTLIST)));
        return list && list->HasAdornment(kLVControlBoxTextAdornmentBoss);
    }
    UID Swatch(const char* name) const {
        InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
        return swatches->GetSwatchUID(fDataBase, PMString(name, PMString::kNoTranslate));
    }
    int32 Kind(const UIDRef& item) const {
        const std::string bytes = Record(item);
        // Stays -1 when there is no record or when its size is not exactly that of an int32. The
        // tests therefore read -1 as "not a control box", distinct from kind 0.
        int32 kind = -1;
        if (bytes.size() == sizeof kind)
            std::memcpy(&kind, bytes.data(), sizeof kind);
        return kind;
    }
    // Builds the expected record by shifts, so it does not depend on the machine's byte order: 9
    // becomes the bytes 9, 0, 0, 0. The conversion to unsigned keeps the shifts well defined for
    // negative values too.
    static std::string LittleEndian(int32 value) {
        const uint32 bits = static_cast<uint32>(value);
        return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                static_cast<char>(bits >> 24)};
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(ControlBoxes, MarkingColoursTheFrameByKindAndUnmarkingResetsIt) {
    // Colour does not identify a kind: 2 to 5 share yellow, and 9 gets the same magenta as 0. The
    // record is what tells them apart, which is why each pass compares its bytes as well.
    const struct {
        int32 kind;
        const char* swatch;
    } cases[] = {{0, "Magenta"}, {1, "Cyan"},   {2, "Yellow"}, {3, "Yellow"},
                 {4, "Yellow"},  {5, "Yellow"}, {9, "Magenta"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new frame for each kind, so no attribute left by the previous pass can satisfy a
        // check.
        const UIDRef frame = Frame(1);
        MarkControlBox(frame, c.kind);
        EXPECT_EQ(Record(frame), LittleEndian(c.kind));
        EXPECT_EQ(Colour(frame, kFillColorAttrBoss), Swatch(c.swatch));
        EXPECT_EQ(Colour(frame, kStrokeColorAttrBoss), Swatch(c.swatch));
        EXPECT_EQ(Real(frame, kFillTintAttrBoss), 20);
        EXPECT_EQ(Real(frame, kStrokeTintAttrBoss), 100);
        EXPECT_EQ(Real(frame, kStrokeWeightAttrBoss), 5);
        EXPECT_EQ(Stroker(frame), ClassID(0x5A38));
        EXPECT_EQ(Nonprinting(frame), 1);
        EXPECT_TRUE(Adorned(frame));

        // Unmarking is expected to end in one fixed plain state, whatever the kind was. The
        // frame's look before marking is not recorded, so nothing here promises that an earlier
        // look returns.
        UnmarkControlBox(frame);
        // Empty means that no record can be read. A stored kind 0 would give four zero bytes, so
        // the two cases stay distinct.
        EXPECT_EQ(Record(frame), "");
        EXPECT_EQ(Colour(frame, kFillColorAttrBoss), Swatch("None"));
        EXPECT_EQ(Colour(frame, kStrokeColorAttrBoss), Swatch("None"));
        EXPECT_EQ(Real(frame, kFillTintAttrBoss), 0);
        EXPECT_EQ(Real(frame, kStrokeTintAttrBoss), 0);
        EXPECT_EQ(Real(frame, kStrokeWeightAttrBoss), 0);
        EXPECT_EQ(Stroker(frame), ClassID(0x5A29));
        EXPECT_EQ(Nonprinting(frame), 0);
        EXPECT_FALSE(Adorned(frame));
    }
}

TEST_F(ControlBoxes, AssigningKeepsTheFileNameAndCopiesBoxesUnique) {
    const UIDRef first = Frame(1);
    const UIDRef second = Frame(2);
    AssignControlBoxKind(first, 0);
    EXPECT_EQ(Kind(first), 0);

    // Continue moves the role; the question comes once.
    host::UIScript::ExpectAlert("already is a control box of this kind", "Continue");
    // The first frame still holds kind 0, so this assignment collides with it. The answer has to
    // be scripted beforehand because the alert comes up inside the call.
    AssignControlBoxKind(second, 0);
    // -1 means that the first frame has lost its record altogether, not that it was given some
    // other kind.
    EXPECT_EQ(Kind(first), -1);
    EXPECT_FALSE(Adorned(first));
    EXPECT_EQ(Kind(second), 0);
    CheckUIScriptRecord();

    // Abort leaves both frames as they were, the old kind of the frame assigned included.
    AssignControlBoxKind(first, 2);
    host::UIScript::ExpectAlert("already is a control box of this kind", "Abort");
    AssignControlBoxKind(first, 0);
    // Still 2 and not -1: the frame must not be unmarked before the question is answered, or an
    // abort would lose its old kind.
    EXPECT_EQ(Kind(first), 2);
    EXPECT_EQ(Colour(first, kFillColorAttrBoss), Swatch("Yellow"));
    EXPECT_EQ(Kind(second), 0);
    CheckUIScriptRecord();

    // Reassigning a box its own kind asks nothing; PostScript kinds may repeat.
    AssignControlBoxKind(second, 0);
    // No alert is scripted for these calls. The second frame gives up kind 0 for 3, and the first
    // then takes 3 as well, so two boxes of kind 3 stand side by side without a question.
    AssignControlBoxKind(second, 3);
    AssignControlBoxKind(first, 3);
    EXPECT_EQ(Kind(first), 3);
    EXPECT_EQ(Kind(second), 3);
}

TEST_F(ControlBoxes, TheMergeCheckFindsTheBoxesAndRefusesDuplicatesAndThePasteboard) {
    // Preset to a value the check does not report, so the 0 expected below must have been written
    // by the call.
    int16 cancelled = -1;
    // Both slots start with real frames to show that the call resets them when the document has no
    // boxes, instead of leaving what the caller passed in.
    UIDRef frames[2] = {Frame(1), Frame(1)};
    EXPECT_EQ(FindControlBoxes(fDocument, &cancelled, frames), 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(frames[0], UIDRef());
    EXPECT_EQ(frames[1], UIDRef());

    const UIDRef copies = Frame(2);
    const UIDRef name = Frame(3);
    MarkControlBox(copies, 1);
    MarkControlBox(name, 0);
    // A box of another kind, which must not end up in either slot of the result.
    MarkControlBox(Frame(3, 300), 4);
    EXPECT_EQ(FindControlBoxes(fDocument, &cancelled, frames), 1);
    EXPECT_EQ(cancelled, 0);
    // The slots go by kind, not by page or order of creation: kind 0 is in the first and kind 1 in
    // the second, although the copies box was made first and lies on the earlier page.
    EXPECT_EQ(frames[0], name);
    EXPECT_EQ(frames[1], copies);

    const UIDRef secondCopies = Frame(1, 400);
    MarkControlBox(secondCopies, 1);
    host::UIScript::ExpectAlert("more than one file-name box or copies box");
    EXPECT_EQ(FindControlBoxes(fDocument, &cancelled, frames), 0);
    // The return value is 0 here just as it was for a document without boxes. A caller has to look
    // at `cancelled` to tell a refused merge from one with nothing to find.
    EXPECT_EQ(cancelled, 1);
    CheckUIScriptRecord();
    UnmarkControlBox(secondCopies);
    UnmarkControlBox(copies);
    UnmarkControlBox(name);

    // Only the walk's first box is asked about its place.
    const UIDRef loose = Frame(0);
    // The kind 4 box on page 3 is still marked, so the document now has one box on a page and one
    // off it. The walk has to meet the loose one first for the alert to come.
    MarkControlBox(loose, 2);
    for (const char* button : {"Abort", "Continue"}) {
        SCOPED_TRACE(button);
        host::UIScript::ExpectAlert("lies on the pasteboard", button);
        // The frame slots may be left out. The result is 0 for both buttons, as neither remaining
        // box is of kind 0 or 1, so the button shows in `cancelled` alone.
        EXPECT_EQ(FindControlBoxes(fDocument, &cancelled, nullptr), 0);
        EXPECT_EQ(cancelled, std::string(button) == "Abort" ? 1 : 0);
        CheckUIScriptRecord();
    }
}

TEST_F(ControlBoxes, CollectingAndFilteringByKindAndPage) {
    const UIDRef onFirst = Frame(1);
    const UIDRef onThird = Frame(3);
    const UIDRef otherKind = Frame(3, 300);
    const UIDRef loose = Frame(0);
    Frame(2); // no box
    MarkControlBox(onFirst, 2);
    MarkControlBox(onThird, 2);
    MarkControlBox(otherKind, 5);
    MarkControlBox(loose, 2);

    UIDList all(fDataBase);
    all.Append(UID(999999)); // left alone by the collection
    EXPECT_EQ(CollectControlBoxes(fDocument, &all), 0);
    // Four is exactly the number of marked frames, each looked up below. So the list holds neither
    // the UID appended before the call nor the unmarked frame on page 2.
    EXPECT_EQ(all.Length(), 4);
    for (const UIDRef& box : {onFirst, onThird, otherKind, loose})
        EXPECT_GE(all.Location(box.GetUID()), 0);

    all.Append(UID(999999)); // no object: skipped
    UIDList kept(fDataBase);
    // The output list starts with a frame that the first filter must not return. A length of 1
    // afterwards shows that the list is replaced and not added to.
    kept.Append(onFirst.GetUID());
    // Pages count from 0 here, unlike in Frame: the range 2 to 2 is the third page. Two boxes lie
    // there, and the one of kind 5 is dropped by its kind.
    EXPECT_EQ(FilterControlBoxes(&all, 2, 2, 2, &kept), 0);
    ASSERT_EQ(kept.Length(), 1);
    EXPECT_EQ(kept.GetRef(0), onThird);
    EXPECT_EQ(FilterControlBoxes(&all, 2, 0, 2, &kept), 0);
    EXPECT_EQ(kept.Length(), 2) << "the pasteboard's box is on no page";
    // Finding nothing is still a success: the call returns 0 and empties the list that held two
    // boxes from the call before.
    EXPECT_EQ(FilterControlBoxes(&all, 5, 1, 1, &kept), 0);
    EXPECT_TRUE(kept.IsEmpty());

    // Each missing list is reported as -1, which keeps it apart from the 0 of a run that found
    // nothing.
    EXPECT_EQ(CollectControlBoxes(fDocument, nullptr), -1);
    EXPECT_EQ(FilterControlBoxes(nullptr, 2, 0, 2, &kept), -1);
    EXPECT_EQ(FilterControlBoxes(&all, 2, 0, 2, nullptr), -1);
}

TEST_F(ControlBoxes, TheTemplatesBoxesAreKeptWithKindAndLabelUntilCleared) {
    const UIDRef copies = Frame(1);
    const UIDRef odd = Frame(2);
    MarkControlBox(copies, 1);
    MarkControlBox(odd, 7);
    CollectControlBoxNames(fDocument);
    ASSERT_EQ(GetControlBoxNames().size(), 2u);
    for (const ControlBoxName& entry : GetControlBoxNames()) {
        // The entries are told apart by their frame, so the test does not depend on the order in
        // which the boxes were collected.
        if (entry.frame == copies) {
            EXPECT_EQ(entry.kind, 1);
            EXPECT_EQ(entry.label.GetUTF8String(), "Number of Copies");
        } else {
            EXPECT_EQ(entry.frame, odd);
            EXPECT_EQ(entry.kind, 7);
            // A kind without a label is still kept, with its number and an empty label; it is not
            // left out of the list.
            EXPECT_TRUE(entry.label.empty());
        }
    }
    ClearControlBoxNames();
    EXPECT_TRUE(GetControlBoxNames().empty());
}

} // namespace
