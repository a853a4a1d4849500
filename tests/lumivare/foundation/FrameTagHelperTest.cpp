// The frame tag helper over the tag data of page items.
#include "InProgramLumivare.h"

#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "foundation/LVTRFrameTagHelper.h"

#include <vector>

namespace {
class FrameTagHelper : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        const UIDRef spread(fDataBase, spreads->GetNthSpreadUID(0));
        for (UID& frame : fFrames)
            frame = host::AddPageItem(spread, kSplineItemBoss);
    }

    InterfacePtr<IPageItemTagData> TagData(UID frame, PMIID storage = IID_IPAGEITEMTAGDATA) {
        return InterfacePtr<IPageItemTagData>(
            static_cast<IPageItemTagData*>(fDataBase->Instantiate(frame, storage)));
    }
    UIDList List(std::initializer_list<int> frames) {
        UIDList list(fDataBase);
        for (int frame : frames)
            list.Append(fFrames[frame]);
        return list;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fFrames[4];
    LVTRFrameTagHelper fHelper;
};

TEST_F(FrameTagHelper, TaggedItemsAreThoseWithABlobOrATagName) {
    TagData(fFrames[1])->SetTagName(PMString("Price", PMString::kNoTranslate));
    TagData(fFrames[2])->SetBlob("b", 1);
    TagData(fFrames[3])->SetTagName(PMString("Price", PMString::kNoTranslate));
    TagData(fFrames[0], IID_ICATALOGPAGEITEMTAGDATA)->SetTagName(PMString("Catalog only"));

    EXPECT_EQ(fHelper.AnyItemTagged(List({0})), 0) << "only the VDP storage counts";
    EXPECT_EQ(fHelper.AnyItemTagged(List({0, 2})), 1);
    EXPECT_EQ(fHelper.AnyItemTagged(UIDList(fDataBase)), 0);

    std::vector<PMString> names{PMString("Existing")};
    EXPECT_EQ(fHelper.CollectTagNames(List({0, 1, 2, 3}), names), 4);
    EXPECT_EQ(names, (std::vector<PMString>{PMString("Existing"), PMString("Price"), PMString("")}));

    UIDList list = List({0, 1, 0, 2});
    fHelper.KeepTaggedItems(list);
    EXPECT_EQ(list, List({1, 2}));
}

TEST_F(FrameTagHelper, SetTagNameIsOneUndoableCommand) {
    const PMString name("Headline", PMString::kNoTranslate);
    EXPECT_EQ(fHelper.SetTagName(UIDList(fDataBase), name), kFailure);
    EXPECT_EQ(fHelper.SetTagName(List({0, 2}), name), kSuccess);
    EXPECT_EQ(TagData(fFrames[0])->GetTagName(), name);
    EXPECT_EQ(TagData(fFrames[2])->GetTagName(), name);
    EXPECT_FALSE(TagData(fFrames[0])->HasBlob()) << "only the name was written";

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_EQ(processor->CountUndoSteps(fDataBase), 1);
    processor->Undo(fDataBase);
    EXPECT_FALSE(TagData(fFrames[0])->HasTagName());

    // A list whose last object has no tag data fails as a whole: nothing is written.
    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    UIDList withPage = List({1});
    withPage.Append(pages->GetNthPageUID(0));
    EXPECT_EQ(fHelper.SetTagName(withPage, name), kFailure);
    EXPECT_FALSE(TagData(fFrames[1])->HasTagName());
}
} // namespace
