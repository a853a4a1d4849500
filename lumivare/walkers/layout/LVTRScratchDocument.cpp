/*
 * Test-places asset files into one frame that two globals keep between calls, so that the document
 * is built once and reused. TestPlaceAssetFile builds it when the document reference is invalid,
 * and CloseScratchDocument resets both references so that the next test starts afresh.
 */
#include "walkers/layout/LVTRScratchDocument.h"

#include "IGeometry.h"
#include "IPageList.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "SDKLayoutHelper.h"
#include "portability/TLWFileLayer.h"
#include "walkers/layout/LVTRPlaceFile.h"

UIDRef scratchDocument;
UIDRef scratchFrame;

namespace {
constexpr PMRect kScratchFrameOnPage{0, 0, 144, 144};
} // namespace

void CreateScratchDocument() {
    SDKLayoutHelper helper;
    scratchDocument = helper.CreateDocument(1, 1, kFalse);
    IDataBase* database = scratchDocument.GetDataBase();
    if (!database || !scratchDocument.GetUID().IsValid()) {
        scratchDocument = UIDRef();
        return;
    }
    InterfacePtr<ISpreadList> spreads(scratchDocument, UseDefaultIID());
    InterfacePtr<IPageList> pages(scratchDocument, UseDefaultIID());
    // From here on the document stays recorded even if no frame can be made, so that
    // CloseScratchDocument can still close it.
    if (!spreads || !pages || spreads->GetSpreadCount() < 1 || pages->GetPageCount() < 1)
        return;
    InterfacePtr<IGeometry> page(database, pages->GetNthPageUID(0), UseDefaultIID());
    if (!page)
        return;
    const UIDRef spread(database, spreads->GetNthSpreadUID(0));
    // The rectangle is given in page coordinates but the frame is made on the spread, hence the
    // transform.
    scratchFrame = helper.CreateRectangleFrame(
        spread, page->GetInnerToSpreadMatrix().TransformRect(kScratchFrameOnPage));
}

void CloseScratchDocument() {
    if (scratchDocument.GetDataBase() && scratchDocument.GetUID().IsValid())
        SDKLayoutHelper().CloseDocument(scratchDocument);
    scratchDocument = UIDRef();
    scratchFrame = UIDRef();
}

int32 TestPlaceAssetFile(const IDFile& file) {
    if (!TLWFileExists(file.GetPath().c_str()))
        return 2;
    if (!scratchDocument.GetUID().IsValid())
        CreateScratchDocument();
    if (!scratchDocument.GetUID().IsValid() || !scratchFrame.GetUID().IsValid())
        return -1;
    // A copy of the frame's UID: a frame the placement substitutes is not kept.
    const UID frame = scratchFrame.GetUID();
    UIDList items(scratchFrame.GetDataBase());
    // The cast keeps placement errors apart from this function's own -1: a placement result of -1
    // would come back as 65535.
    return static_cast<uint16>(PlaceFileInFrame(scratchFrame.GetDataBase(), file, frame, 0, &items, 0, 1, 0,
                                                0, kPictureUpperLeft, 1, 0, 1, 0, 1, 0, 0));
}
