/*
 * Reads and writes per-document settings by two routes. Label-sort settings and preflight results
 * are records on the document: the helpers pick the target document, choose the record mode and
 * move the bytes. The display modes are read directly from the tag data on the front document's
 * workspace, but are changed only through a command. The current page comes from the layout view
 * of the context passed in.
 */
#include "walkers/document/LVTRDocumentData.h"
#include "IDataBase.h"

#include "IActiveContext.h"
#include "IDocument.h"
#include "IDocumentTagData.h"
#include "ILayoutControlData.h"
#include "ILayoutView.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRTagDisplayCmds.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "widgets/TLWFrontDocument.h"

#include <cstring>
#include <string>

namespace {

// The named document, or the front one; the invalid reference when there is none.
UIDRef DocumentOrFront(const UIDRef* document) {
    if (document && document->IsValid())
        return *document;
    IDocument* front = GetFrontDocument();
    return front ? ::GetUIDRef(front) : UIDRef();
}

// Reading and writing both take the mode from here, so under one operating mode a record is looked
// for the way it was stored.
int16 RecordMode(uint32 type) {
    return GetSlugRecordMode(type, gOperatingMode);
}

// A copy of the record's bytes; false when the document or the record is missing.
bool ReadRecord(const UIDRef* document, uint32 type, std::string* bytes) {
    const UIDRef target = DocumentOrFront(document);
    if (!target.IsValid())
        return false;
    Ptr data = nullptr;
    uint32 size = 0;
    if (!ReadSlugRecord(target, kSlugOnDocument, type, &data, &size, RecordMode(type)))
        return false;
    // A record can be found and yet have no data; it then becomes an empty string, and assign
    // never gets a null pointer.
    bytes->assign(data ? data : "", data ? size : 0);
    // The bytes are copied by now, and the buffer that the read handed over is released here.
    if (data)
        TLWDisposePtr(data);
    return true;
}

bool WriteRecord(const UIDRef* document, uint32 type, const void* bytes, uint32 size) {
    const UIDRef target = DocumentOrFront(document);
    if (!target.IsValid())
        return false;
    Ptr data = TLWNewPtr(size);
    if (!data)
        return false;
    // The record is written from this copy, so callers may pass bytes that live only for the call,
    // as the preflight text does.
    std::memcpy(data, bytes, size);
    return WriteSlugRecord(target, kSlugOnDocument, type, data, size, RecordMode(type)) != 0;
}

InterfacePtr<IDocumentTagData> FrontDocumentTagData() {
    IDocument* front = GetFrontDocument();
    if (!front)
        return InterfacePtr<IDocumentTagData>();
    const UIDRef workspace = front->GetDocWorkSpace();
    IDataBase* database = workspace.GetDataBase();
    return InterfacePtr<IDocumentTagData>(database ? static_cast<IDocumentTagData*>(database->Instantiate(
                                                         workspace.GetUID(), IID_IDOCUMENTTAGDATA))
                                                   : nullptr);
}

} // namespace

int32 GetLabelSortSettings(const UIDRef* document, void* settings) {
    std::string bytes;
    // The length is checked before the copy: a record of 16 bytes answers 1 and leaves the
    // caller's buffer untouched.
    if (!settings || !ReadRecord(document, kSlugLabelSort, &bytes) || bytes.size() != kLabelSortRecordSize)
        return 1;
    std::memcpy(settings, bytes.data(), kLabelSortRecordSize);
    return 0;
}

int32 SetLabelSortSettings(const UIDRef* document, const void* settings) {
    if (!settings)
        return 1;
    return WriteRecord(document, kSlugLabelSort, settings, kLabelSortRecordSize) ? 0 : 1;
}

int32 GetDocumentPreflightResults(const UIDRef* document, PMString* out) {
    std::string bytes;
    if (!ReadRecord(document, kSlugPreflightResults, &bytes))
        return 1;
    // With a null out the call only tells whether the record exists.
    if (out)
        *out = PMString::FromUTF8(bytes, PMString::kNoTranslate);
    return 0;
}

int32 SetDocumentPreflightResults(const UIDRef* document, const PMString& text) {
    const std::string bytes = text.GetUTF8String();
    return WriteRecord(document, kSlugPreflightResults, bytes.data(), static_cast<uint32>(bytes.size())) ? 0
                                                                                                         : 1;
}

int16 GetLinkDisplayMode() {
    InterfacePtr<IDocumentTagData> data = FrontDocumentTagData();
    // A mode of 0 can also mean that there is no front document or no tag data.
    return data ? data->GetTagsDisplayed() : 0;
}

uint16 GetChartTagDisplayMode() {
    InterfacePtr<IDocumentTagData> data = FrontDocumentTagData();
    return data ? static_cast<uint16>(data->GetChartTagsDisplayed()) : 0;
}

int32 SetLinkDisplayMode(uint16 mode) {
    // The cast keeps the 16 bits but not the sign: a mode of 65535 reaches the command as -1.
    return ProcessTagDisplayCommand(kLVTRSetTagDisplayedCmdBoss, static_cast<int16>(mode));
}

int32 SetChartTagDisplayMode(uint16 mode) {
    return ProcessTagDisplayCommand(kLVTRSetScrivelChartTagsDisplayedCmdBoss, static_cast<int16>(mode));
}

// *out is reset before the context is examined, so each early return leaves kInvalidUID and not an
// old page.
void GetCurrentPageUID(const IActiveContext* context, UID* out) {
    if (!out)
        return;
    *out = kInvalidUID;
    if (!context || !context->GetContextDocument())
        return;
    ILayoutView* view = context->GetContextView();
    InterfacePtr<ILayoutControlData> layout(view, UseDefaultIID());
    if (layout)
        *out = layout->GetPage();
}
