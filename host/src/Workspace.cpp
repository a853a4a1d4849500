/*
 * Supplies the workspace object and the preferences for placing PDF pages. The preferences live
 * only in the object's fields: a new one starts at page 1, cropped to content, with a transparent
 * background.
 */
#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IPDFPlacePrefs.h"
#include "IWorkspace.h"

namespace host {
namespace {
class WorkspaceImpl : public CPMUnknown<IWorkspace> {
public:
    using CPMUnknown::CPMUnknown;
};

class PDFPlacePrefsImpl : public CPMUnknown<IPDFPlacePrefs> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetPageNumber() const override { return fPage; }
    void SetPageNumber(int32 page) override { fPage = page; }
    PDFCrop GetCrop() const override { return fCrop; }
    void SetCrop(PDFCrop crop) override {
        // A value outside the enum's range is ignored and the previous crop stays.
        if (crop >= kCropToContent && crop <= kCropToPage)
            fCrop = crop;
    }
    bool16 GetTransparentBackground() const override { return fTransparent; }
    void SetTransparentBackground(bool16 transparent) override {
        // Any nonzero value is stored as kTrue, so callers may compare with it.
        fTransparent = transparent ? kTrue : kFalse;
    }

private:
    int32 fPage = 1;
    PDFCrop fCrop = kCropToContent;
    bool16 fTransparent = kTrue;
};
} // namespace

void RegisterWorkspaceImplementations() {
    RegisterHostImplementation<WorkspaceImpl>(kWorkspaceImpl);
    RegisterHostImplementation<PDFPlacePrefsImpl>(kPDFPlacePrefsImpl);
}
} // namespace host
