// The binary merge-state records the plug-in reads from documents and their frames, each through its
// reader: the named-object record, the picture cache record, the label-sort settings, the definition
// link and the embedded definitions, the chart tag, the thread order and the control-box mark.
//
// The input: a byte choosing the reader, a byte of storage flags (1: the rest is the whole blob rather
// than one record's data; 2: the document's older storage; 4: the Catalog mode), then the bytes.
#include "FuzzDocumentScene.h"
#include "FuzzHost.h"

#include "MemoryServiceControl.h"
#include "foundation/commands/LVTRPictureCacheRecord.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "walkers/callbacks/collectors/NamedObjectRecord.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRPageItemTests.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

enum Reader : uint8_t {
    kNamedObject,
    kPictureCache,
    kLabelSort,
    kDefinitionLink,
    kEmbeddedDefinitions,
    kChartTag,
    kThreadOrder,
    kItemMarks,
    kReaderCount
};

const uint32 kRecordTypes[kReaderCount] = {
    kSlugNamedObject,         kSlugPictureCache, kSlugLabelSort,   kSlugDefinitionLink,
    kSlugEmbeddedDefinitions, kSlugChartTag,     kSlugThreadOrder, kSlugControlBox,
};

bool OnDocument(Reader reader) {
    return reader == kLabelSort || reader == kDefinitionLink || reader == kEmbeddedDefinitions;
}

// A Pascal string of the field whose length runs past it would make every reader of the name read
// beyond it.
template <size_t N> void CheckPascalField(const uint8 (&field)[N]) {
    if (field[0] > N - 1)
        std::abort();
}

void RunReader(Reader reader, int16 mode, const uint8_t* bytes, uint32 size) {
    FuzzDocumentScene& scene = FuzzDocumentScene::Get();
    switch (reader) {
    case kNamedObject: {
        uint8 name[256];
        std::memset(name, 0xEE, sizeof name);
        ReadNamedObjectRecord(&scene.frame, name);
        break;
    }
    case kPictureCache: {
        int32 entry = 0;
        int16 placedNow = 0;
        ReadPictureCacheRecord(scene.frame, &entry, &placedNow);
        break;
    }
    case kLabelSort: {
        uint8 settings[kLabelSortRecordSize + 1];
        settings[kLabelSortRecordSize] = 0xA5;
        GetLabelSortSettings(&scene.documentRef, settings);
        if (settings[kLabelSortRecordSize] != 0xA5)
            std::abort();
        break;
    }
    case kDefinitionLink: {
        DocumentDDFLink link{};
        if (AccessDdfLinkRecord(scene.document, kSlugRead, &link, mode)) {
            CheckPascalField(link.reservedName);
            CheckPascalField(link.definitionName);
            CheckPascalField(link.reservedText1);
            CheckPascalField(link.reservedText2);
        }
        break;
    }
    case kEmbeddedDefinitions: {
        Handle text = nullptr;
        if (AccessEmbeddedDdf(scene.document, kSlugRead, &text, mode) && text)
            TLWDisposeHandle(text);
        AccessEmbeddedDdf(scene.document, kSlugRead, nullptr, mode);
        break;
    }
    case kChartTag: {
        Ptr block = nullptr;
        uint32 blockSize = 0;
        if (ReadItemSlugRecord(scene.frame, kSlugChartTag, &block, &blockSize, mode)) {
            scrivelTagRec record{};
            TakeChartTagRecord(block, 1, &record, 0);
        }
        break;
    }
    case kThreadOrder: {
        ThreadOrderRecord wanted{};
        std::memcpy(&wanted, bytes, size < sizeof wanted ? size : sizeof wanted);
        FindThreadedFrameInList(UIDList(scene.frame), wanted.chain, wanted.position);
        break;
    }
    case kItemMarks: {
        int32 kind = 0;
        GetControlBoxKind(scene.frame, &kind);
        GetControlBoxKind(scene.frame, nullptr);
        IsImagePassThrough(scene.frame);
        IsMarkedAsVariable(scene.frame);
        break;
    }
    case kReaderCount:
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 2 || size > kLargestInput)
        return 0;
    FuzzDocumentScene& scene = FuzzDocumentScene::Get();
    const auto reader = static_cast<Reader>(data[0] % kReaderCount);
    const bool raw = data[1] & 1;
    const bool older = data[1] & 2;
    const bool catalog = data[1] & 4;
    const uint8_t* bytes = data + 2;
    const uint32 byteCount = static_cast<uint32>(size - 2);

    scene.Clear();
    const int32 liveBefore = host::MemoryServiceControl::LiveBlocks();
    gOperatingMode = catalog ? 1 : 0;
    if (OnDocument(reader))
        scene.StoreOnDocument(bytes, byteCount, kRecordTypes[reader], raw, older, catalog);
    else
        scene.StoreOnFrame(bytes, byteCount, kRecordTypes[reader], raw, catalog);
    // The marks of kItemMarks are three types: the input's record stands for each in turn.
    RunReader(reader, catalog ? 1 : 0, bytes, byteCount);
    if (reader == kItemMarks && !raw) {
        for (uint32 type : {kSlugPassThroughImage, kSlugVariableItem}) {
            scene.StoreOnFrame(bytes, byteCount, type, false, catalog);
            RunReader(reader, catalog ? 1 : 0, bytes, byteCount);
        }
    }
    gOperatingMode = 0;
    scene.Clear();
    if (host::MemoryServiceControl::LiveBlocks() != liveBefore)
        std::abort();
    return 0;
}
