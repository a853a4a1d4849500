#include "walkers/document/LVTRFrameLinkUse.h"

#include "IPageItemTypeUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "walkers/document/LVTRPageItemTests.h"

int16 IsFrameUsableForLink(const UIDRef& item, const ExtractionRecord* record, int16 barcodeCheck) {
    if (IsGraphicFrame(item))
        return 0;
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    if (!types || !types->IsTextFrame(item))
        return record && record->type == 0 ? 1 : 0;
    // A barcode frame is a text frame the module fills: the module's word decides, whatever the link.
    if (barcodeCheck && Is2DBarcodeFrame(item, 0, nullptr))
        return 1;
    return !record || (record->type != 2 && record->type != 3) ? 1 : 0;
}
