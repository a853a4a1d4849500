// Whether a page item may take a link's content, on real host items, with the 2-D barcode module absent
// and present.
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "data/definitions/RecordDefinition.h"
#include "walkers/document/LVTRFrameLinkUse.h"

namespace {
using namespace text_building;

// Puts one question, IsFrameUsableForLink, to four kinds of page item with different link types,
// and compares the answers with a table. The fixture builds the items in a new document, and the
// rows refer to them by pointer to member. The same table runs twice, first without the barcode
// module and then with a fake one that claims the frame, so a row whose two answers differ shows
// the module's influence.
constexpr PMIID kTwoDBarcodeIID{0x169B00};
// Lies outside the types 0 to 3 used in the table; Usable turns it into a null record pointer.
constexpr int16 kNoRecord = -1;

class FrameLinkUse : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        const UIDRef spread(fDataBase, FirstSpread(fDocument));
        fTextFrame = UIDRef(fDataBase, host::AddTextFrame(spread, PMRect{0, 0, 100, 100}));
        // A graphic frame holds something; an empty frame is not one yet.
        fGraphicFrame = UIDRef(fDataBase, host::AddPageItem(spread, kSplineItemBoss, PMRect{0, 0, 50, 50}));
        // The nested item is the sole difference between the graphic frame and the empty one,
        // which share a boss class and bounds.
        host::AddPageItem(fGraphicFrame, kSplineItemBoss, PMRect{10, 10, 20, 20});
        fEmptyFrame = UIDRef(fDataBase, host::AddPageItem(spread, kSplineItemBoss, PMRect{0, 0, 50, 50}));
        fGroup = UIDRef(fDataBase, host::AddPageItem(spread, kGroupItemBoss, PMRect{0, 0, 50, 50}));
    }

    // The answer for a record of `type`, or for no record with kNoRecord.
    static int16 Usable(const UIDRef& item, int16 type, int16 barcodeCheck) {
        ExtractionRecord record{};
        record.type = type;
        return IsFrameUsableForLink(item, type == kNoRecord ? nullptr : &record, barcodeCheck);
    }

public:
    // Public because the table takes pointers to these members as &FrameLinkUse::fTextFrame, which
    // C++ does not allow for protected members, even from a derived test class.
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    // The items a case names.
    UIDRef fTextFrame, fGraphicFrame, fEmptyFrame, fGroup;
};

// One question with its two expected answers, one for each state of the module.
struct Case {
    const char* name;
    UIDRef FrameLinkUse::*item;
    int16 type;
    int16 barcodeCheck;
    int16 withoutModule;
    int16 withModuleClaiming;
};

TEST_F(FrameLinkUse, TheItemsKindTheLinkTypeAndTheBarcodeModuleDecide) {
    // A text frame takes types 0 and 1 in either state, but types 2 and 3 only if the barcode
    // check is asked for and the module claims the frame. The rows without the check stay 0 even
    // with the module present.
    const Case cases[] = {
        {"graphic frame, text link", &FrameLinkUse::fGraphicFrame, 0, 1, 0, 0},
        {"graphic frame, no record", &FrameLinkUse::fGraphicFrame, kNoRecord, 0, 0, 0},
        {"empty frame, text link", &FrameLinkUse::fEmptyFrame, 0, 1, 1, 1},
        {"empty frame, picture link", &FrameLinkUse::fEmptyFrame, 1, 0, 0, 0},
        {"other item, text link", &FrameLinkUse::fGroup, 0, 0, 1, 1},
        {"other item, picture link", &FrameLinkUse::fGroup, 1, 1, 0, 0},
        {"other item, no record", &FrameLinkUse::fGroup, kNoRecord, 0, 0, 0},
        {"text frame, no record", &FrameLinkUse::fTextFrame, kNoRecord, 0, 1, 1},
        {"text frame, text link", &FrameLinkUse::fTextFrame, 0, 0, 1, 1},
        {"text frame, picture link", &FrameLinkUse::fTextFrame, 1, 0, 1, 1},
        {"text frame, article", &FrameLinkUse::fTextFrame, 2, 0, 0, 0},
        {"text frame, group picture", &FrameLinkUse::fTextFrame, 3, 0, 0, 0},
        {"text frame, group picture, barcode check", &FrameLinkUse::fTextFrame, 3, 1, 0, 1},
        {"text frame, article, barcode check", &FrameLinkUse::fTextFrame, 2, 1, 0, 1},
        {"text frame, text link, barcode check", &FrameLinkUse::fTextFrame, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Usable(this->*c.item, c.type, c.barcodeCheck), c.withoutModule);
    }
    // Created after the first loop, so that loop runs without the module, and alive until the test
    // ends. The 1 written through slot 6 is the claim, and status 0 reports success.
    ScopedFakeModule<0> module(kTwoDBarcodeIID, [](ModuleCallBlock* block) {
        *static_cast<uint8*>(GetModuleSlot(static_cast<ModuleDataBlock*>(block->data)->slots, 6)) = 1;
        block->status = 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", module claiming");
        EXPECT_EQ(Usable(this->*c.item, c.type, c.barcodeCheck), c.withModuleClaiming);
    }
}
} // namespace
