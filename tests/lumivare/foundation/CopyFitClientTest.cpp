// The main plug-in's side of the copy-fit plug-in, through the router: answers taken from the
// parameters, the names it hands back held to their field, and -1 for everything while it is absent.
#include "FakeCopyFit.h"
#include "FakeModule.h"
#include "HostDocuments.h"
#include "HostFixture.h"
#include "HostText.h"
#include "PascalString.h"
#include "TextBuilding.h"

#include "foundation/clients/LVTRCopyFitClient.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Calls the copy-fit client with and without a FakeCopyFit in scope. The fake records the
// selectors it receives and answers from its own fields, which the tests change between calls.
class CopyFitClient : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
    // The database pointer is only a non-null marker made from the fixture's address and must
    // never be followed. It serves the calls where the frame's id is all that the fake looks at.
    UIDRef Frame(uint32 uid) { return UIDRef(reinterpret_cast<IDataBase*>(this), UID(uid)); }
};

TEST_F(CopyFitClient, FitSetNamesForSetsOneToTenOnly) {
    FakeCopyFit<> brimset;
    Str255 name;
    for (int16 set : {int16(0), int16(11), int16(-1)}) {
        SCOPED_TRACE(set);
        // An old name is put in before each call, so a refused set number must be seen to clear
        // it.
        std::memcpy(name, "\x03old", 4);
        EXPECT_EQ(FitGetSetName(name, set), -1);
        EXPECT_EQ(name[0], 0) << "emptied first";
    }
    EXPECT_EQ(FitGetSetName(name, 10), 0);
    EXPECT_EQ(FromPString(name), "Set 10");
    EXPECT_EQ(FitSelectSet(11), -1);
    EXPECT_EQ(FitSelectSet(1), 0);

    // A length byte past the 32-byte field is held to it.
    brimset.setName = std::string(40, 'n');
    EXPECT_EQ(FitGetSetName(name, 2), 0);
    EXPECT_EQ(name[0], 31);
}

TEST_F(CopyFitClient, FrameCallsCarryTheFrameAndTakeTheAnswerFromTheParameters) {
    FakeCopyFit<> brimset;
    EXPECT_EQ(FitHello(), 0);
    EXPECT_EQ(FitFrame(Frame(3)), -6213);
    EXPECT_TRUE(FitFrameHasTag(Frame(7)));
    EXPECT_FALSE(FitFrameHasTag(Frame(8)));
    // Loading a tag is asked only for a text frame.
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    IDataBase* database = GetDataBase(document);
    const UIDRef spread(database, text_building::FirstSpread(document));
    const UIDRef text(database, host::AddTextFrame(spread, PMRect{0, 0, 50, 50}));
    const UIDRef untagged(database, host::AddTextFrame(spread, PMRect{60, 0, 110, 50}));
    const UIDRef empty(database, host::AddPageItem(spread, kSplineItemBoss, PMRect{0, 60, 50, 110}));
    // Only the first text frame is tagged, so -1001 for the second comes from the plug-in and
    // shows that this frame was sent.
    brimset.tagged = {text.GetUID().Get()};
    EXPECT_EQ(FitLoadFrameTag(untagged), -1001);
    EXPECT_EQ(FitLoadFrameTag(text), 0);
    // Noted before the two refused calls, whose -1 must come from the client without a call being
    // made.
    const int before = brimset.Calls();
    EXPECT_EQ(FitLoadFrameTag(UIDRef()), -1);
    EXPECT_EQ(FitLoadFrameTag(empty), -1);
    EXPECT_EQ(brimset.Calls(), before) << "an invalid frame or one without text is not sent";
    brimset.tagged = {7};
    EXPECT_FALSE(FitIsPanelShown());
    brimset.panelShown = true;
    EXPECT_TRUE(FitIsPanelShown());
    EXPECT_EQ(FitShowPanel(), -1);
    EXPECT_EQ(FitHidePanel(), -1);
    // The recorded order matches the calls above: 913 appears twice, for the two text frames, and
    // has no entry for the empty reference or the item without text.
    EXPECT_EQ(brimset.selectors, (std::vector<int32>{914, 900, 909, 909, 913, 913, 912, 912, 910, 911}));
}

TEST_F(CopyFitClient, AnAbsentCopyFitPlugInAnswersMinusOne) {
    Str255 name;
    std::memcpy(name, "\x03old", 4);
    EXPECT_EQ(FitHello(), -1);
    EXPECT_EQ(FitGetSetName(name, 1), -1);
    // The name is cleared even when there is no plug-in to ask.
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(FitFrame(Frame(7)), -1);
    EXPECT_EQ(FitSelectSet(1), -1);
    EXPECT_FALSE(FitFrameHasTag(Frame(7)));
    EXPECT_FALSE(FitIsPanelShown());
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    // A real text frame, so the -1 below is due to the absent plug-in and not to the client's own
    // check of the frame.
    const UIDRef text(GetDataBase(document),
                      host::AddTextFrame(UIDRef(GetDataBase(document), text_building::FirstSpread(document)),
                                         PMRect{0, 0, 50, 50}));
    EXPECT_EQ(FitLoadFrameTag(text), -1);
}
} // namespace
