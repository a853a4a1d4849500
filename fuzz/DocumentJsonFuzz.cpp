// The text records the plug-in reads from documents: the PDF import options of a frame (the JSON
// record 'zidQ', and the older 'zidM', 4 bytes or the same JSON), decoded from the text itself and read
// from the frame, and the preflight results of a document ('zidO', UTF-8), read into the preflight
// tables and prepared as clones on the scene.
//
// The input: a byte choosing the reader, then the record's bytes. Options that decode are encoded
// again, and the encoder's text must decode to the same options.
#include "FuzzDocumentScene.h"
#include "FuzzHost.h"

#include "MemoryServiceControl.h"
#include "PMString.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/assets/AssetTables.h"
#include "merge/preflight/PreflightCloneRun.h"
#include "merge/preflight/PreflightResults.h"
#include "portability/TLWTextConversions.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRPdfImportOptions.h"

#include <cstdlib>
#include <string>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

enum Reader : uint8_t { kDecodeText, kFrameOptions, kOlderFrameRecord, kPreflightResults, kReaderCount };

struct PdfOptions {
    int32 page = 1;
    int32 crop = 0;
    uint16 transparent = 0;
    bool operator==(const PdfOptions& other) const {
        return page == other.page && crop == other.crop && transparent == other.transparent;
    }
};

PdfOptions Decode(const PMString& json, PdfOptions options) {
    DecodePdfImportOptions(json, &options.page, &options.crop, &options.transparent);
    return options;
}

// The encoder writes every member, so its text decodes to the options whatever the defaults were.
void CheckRoundTrip(const PdfOptions& options) {
    PMString again;
    EncodePdfImportOptions(options.page, options.crop, static_cast<int16>(options.transparent), &again);
    PdfOptions other;
    other.page = options.page ^ 1;
    other.crop = options.crop ^ 1;
    other.transparent = static_cast<uint16>(options.transparent == 0 ? 7 : 0);
    PdfOptions expected = options;
    expected.transparent = options.transparent != 0 ? 1 : 0;
    if (!(Decode(again, other) == expected))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 1 || size > kLargestInput)
        return 0;
    FuzzDocumentScene& scene = FuzzDocumentScene::Get();
    const auto reader = static_cast<Reader>(data[0] % kReaderCount);
    const uint8_t* bytes = data + 1;
    const uint32 byteCount = static_cast<uint32>(size - 1);
    const std::string text(reinterpret_cast<const char*>(bytes), byteCount);

    scene.Clear();
    const int32 liveBefore = host::MemoryServiceControl::LiveBlocks();
    switch (reader) {
    case kDecodeText: {
        PMString json("", PMString::kNoTranslate);
        TLWUTF8StringToPMString(text, json);
        CheckRoundTrip(Decode(json, PdfOptions()));
        break;
    }
    case kFrameOptions:
    case kOlderFrameRecord: {
        scene.StoreOnFrame(bytes, byteCount,
                           reader == kFrameOptions ? kSlugPDFImportOptions : kSlugPDFPageNumber, false,
                           false);
        PdfOptions options;
        int16 fromJson = 0;
        GetPDFImportOptions(scene.frame, &options.page, &options.crop, &options.transparent, &fromJson);
        CheckRoundTrip(options);
        break;
    }
    case kPreflightResults: {
        scene.StoreOnDocument(bytes, byteCount, kSlugPreflightResults, false, false, false);
        PMString results;
        if (GetDocumentPreflightResults(&scene.documentRef, &results) != 0)
            std::abort();
        // What was read is written back and read again: a text that survives the first read stays the same.
        if (SetDocumentPreflightResults(&scene.documentRef, results) == 0) {
            PMString again;
            if (GetDocumentPreflightResults(&scene.documentRef, &again) != 0 || !(again == results))
                std::abort();
        }
        // The reader and the clone step take any text: a failing read prepares nothing, a read that
        // stops part way leaves what it read, and no question is asked of a module's run.
        ReadPreflightResults(results, 1, 1, nullptr);
        const uint8 moduleMode = gModuleMode;
        gModuleMode = 1;
        gShowAlertsInModuleMode = 0;
        uint8 cancelled = 0;
        ClonePreflightObjects(scene.documentRef, &cancelled);
        gModuleMode = moduleMode;
        ClearAssetTables();
        break;
    }
    case kReaderCount:
        break;
    }
    scene.Clear();
    host::UIScript::Reset();
    if (host::MemoryServiceControl::LiveBlocks() != liveBefore)
        std::abort();
    return 0;
}
