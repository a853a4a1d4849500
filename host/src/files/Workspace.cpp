/*
 * Supplies a workspace object with no behaviour of its own and the preferences for placing a PDF:
 * page, crop and transparent background. The preferences are changed through setters that go by
 * ChangeField or PreDirty, and are kept by one ReadWrite that serves both directions. The order of
 * its transfers is the stored layout. Registration ties both classes to their implementation IDs,
 * and only the preferences are registered as persistent.
 */
#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IPDFPlacePrefs.h"
#include "IPMStream.h"
#include "IWorkspace.h"
#include "PersistentFields.h"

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
    void SetPageNumber(int32 page) override { ChangeField(*this, fPage, page); }
    PDFCrop GetCrop() const override { return fCrop; }
    void SetCrop(PDFCrop crop) override {
        // A crop out of range is ignored without any sign to the caller. Setting the present value
        // again returns before PreDirty, so the object is not marked as changed for nothing.
        if (!IsCrop(crop) || crop == fCrop)
            return;
        // Must come before the assignment, as it announces a change that is about to happen.
        PreDirty();
        fCrop = crop;
    }
    bool16 GetTransparentBackground() const override { return fTransparent; }
    void SetTransparentBackground(bool16 transparent) override {
        // Any non-zero value becomes kTrue, so the field holds one of two values.
        transparent = transparent ? kTrue : kFalse;
        ChangeField(*this, fTransparent, transparent);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // Transfers go through locals: when writing they carry the fields out, and when reading
        // they hold the new values until these have been checked.
        int32 page = fPage;
        int32 crop = fCrop;
        bool16 transparent = fTransparent;
        stream->XferInt32(page);
        stream->XferInt32(crop);
        stream->XferBool(transparent);
        if (stream->IsWriting())
            return;
        // A short stream or an unknown crop ends the stream and leaves all three fields as they
        // were, never half replaced.
        if (!stream->IsGood() || !IsCrop(crop)) {
            stream->SetStreamState(IPMStream::kStreamEnd);
            return;
        }
        fPage = page;
        fCrop = static_cast<PDFCrop>(crop);
        fTransparent = transparent;
    }

private:
    // Takes an int32 so that a raw number from the stream can be tested before it is cast to
    // PDFCrop. A new crop value must lie between these two ends or it will be refused.
    static bool IsCrop(int32 crop) { return crop >= kCropToContent && crop <= kCropToPage; }

    int32 fPage = 1;
    PDFCrop fCrop = kCropToContent;
    bool16 fTransparent = kTrue;
};
} // namespace

void RegisterWorkspaceImplementations() {
    RegisterHostImplementation<WorkspaceImpl>(kWorkspaceImpl);
    RegisterPersistentHostImplementation<PDFPlacePrefsImpl>(kPDFPlacePrefsImpl);
}
} // namespace host
