// The parts of a dragged link that the end-to-end drag does not reach: the placeholder text's key, the
// data-exchange handler that takes only a link record's size, and drop targets that refuse a drag without
// the private flavour or a command other than the drop.
#include "InProgramLumivare.h"

#include "CreateObject.h"
#include "IDataExchangeHandler.h"
#include "IDragDropController.h"
#include "IDragDropTargetFlavorHelper.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "portability/TLWPascalStrings.h"
#include "ui/palettes/LVTRVariableLinkDragDrop.h"

#include <string>
#include <vector>

namespace {
constexpr ClassID kHandlerBoss{0x1B9B2C};
constexpr ClassID kPageItemTargetBoss{0x1B9B2E};
constexpr ClassID kTableTargetBoss{0x1B9B2F};

// A drag that offers the flavours a test declares, with the plug-in's handler behind the link flavour.
class TestDrag final : public IDragDropController {
public:
    IDataExchangeHandler* GetHandler(PMFlavor flavor) override {
        if (flavor != kLVTRVariableLinkFlavor)
            return nullptr;
        if (!fHandler)
            fHandler = InterfacePtr<IDataExchangeHandler>(CreateObject2<IDataExchangeHandler>(kHandlerBoss));
        return fHandler.get();
    }
    void AddFlavor(PMFlavor flavor) override { fFlavors.push_back(flavor); }
    bool16 OffersFlavor(PMFlavor flavor) const override {
        for (PMFlavor offered : fFlavors)
            if (offered == flavor)
                return kTrue;
        return kFalse;
    }
    IControlView* GetSourceWidget() const override { return nullptr; }
    IControlView* GetTargetWidget() const override { return nullptr; }
    int32 GetDropBeforeRow() const override { return -1; }
    PMPoint GetDragMouseLocation() const override { return {}; }

private:
    InterfacePtr<IDataExchangeHandler> fHandler;
    std::vector<PMFlavor> fFlavors;
};

class VariableLinkDragDrop : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }
};

TEST_F(VariableLinkDragDrop, ThePlaceholderNamesTheKeyUnlessItIsOne) {
    struct Case {
        std::string key, text;
    };
    for (const Case& c :
         {Case{"1", "«City» "}, Case{"7", "«City(7)» "}, Case{"11", "«City(11)» "}, Case{"", "«City()» "}}) {
        SCOPED_TRACE(c.key);
        dbLinkRec link{};
        TLWCopyPString(link.extractionRecord, PStr("City"));
        TLWCopyPString(link.key, PStr(c.key));
        EXPECT_EQ(VarLinkDropPlaceholderText(link).GetUTF8String(), c.text);
    }
}

TEST_F(VariableLinkDragDrop, TheHandlerTakesOnlyALinkRecordsSize) {
    InterfacePtr<IDataExchangeHandler> handler(CreateObject2<IDataExchangeHandler>(kHandlerBoss));
    ASSERT_TRUE(handler);
    InterfacePtr<ILVTRVariableLinkDEData> data(handler.get(), UseDefaultIID());
    ASSERT_TRUE(data);
    EXPECT_EQ(handler->GetFlavor(), kLVTRVariableLinkFlavor);
    EXPECT_EQ(data->Size(), 1000);
    EXPECT_TRUE(handler->IsEmpty());
    for (size_t size : {size_t(0), size_t(999), size_t(1001), sizeof(dbLinkRec)}) {
        handler->SetData(std::vector<uint8>(size, 0x41));
        EXPECT_TRUE(handler->IsEmpty()) << size;
        EXPECT_TRUE(handler->GetData().empty()) << size;
    }
    std::vector<uint8> record(1000, 0);
    record[8] = 1;
    record[9] = '5';
    handler->SetData(record);
    ASSERT_FALSE(handler->IsEmpty());
    EXPECT_EQ(handler->GetData(), record);
    dbLinkRec link{};
    data->Get(&link);
    EXPECT_EQ(FromPString(link.key), "5");
    // A record of another size leaves the one taken before.
    handler->SetData(std::vector<uint8>(10, 0));
    EXPECT_EQ(handler->GetData(), record);
    handler->Clear();
    EXPECT_TRUE(handler->IsEmpty());
    EXPECT_TRUE(data->IsEmpty());
}

TEST_F(VariableLinkDragDrop, TargetsTakeOnlyTheLinkFlavourAndOnlyTheDrop) {
    for (ClassID boss : {kPageItemTargetBoss, kTableTargetBoss}) {
        SCOPED_TRACE(boss.Get());
        InterfacePtr<IDragDropTargetFlavorHelper> target(CreateObject2<IDragDropTargetFlavorHelper>(boss));
        ASSERT_TRUE(target);
        TestDrag drag;
        drag.AddFlavor(0x54455854);
        EXPECT_EQ(target->CouldAcceptTypes(nullptr, &drag), DragDropResponse::kDoNotAccept);
        drag.AddFlavor(kLVTRVariableLinkFlavor);
        EXPECT_EQ(target->CouldAcceptTypes(nullptr, &drag), DragDropResponse::kAcceptCopy);
        // Only a drop command is processed; the flavour without a record makes no drop either.
        EXPECT_EQ(target->ProcessDragDropCommand(nullptr, &drag, 1), kFailure);
        EXPECT_EQ(target->ProcessDragDropCommand(nullptr, &drag, kDragDropDropCommandType), kFailure);
    }
}
} // namespace
