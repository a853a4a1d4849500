// The stored image of a definition in index files: the record's own bytes, whose integers are already
// little-endian and whose layout is pinned in RecordDefinition.h, less what means nothing outside this
// process.
#include "data/definitions/RecordDefinition.h"

#include "portability/TLWMemory.h"

#include <type_traits>

static_assert(std::is_trivially_copyable<DefinitionFixedPart>::value, "the image is the record's bytes");

namespace {
// References are stored as zero and read back as null; reserved bytes are stored as zero whatever the
// record holds, and ignored on reading. The sub-record tables and the older rule set lie past the
// fixed part and are references too.
void ClearUnstoredFields(DefinitionFixedPart* fixed) {
    fixed->signature = nullptr;
    fixed->reserved1 = 0;
    TLWZeroBytes(fixed->reserved2, sizeof fixed->reserved2);
    fixed->ruleSetData2 = nullptr;
    TLWZeroBytes(fixed->reserved3, sizeof fixed->reserved3);
}
} // namespace

void PackRecordDefinitionImage(const RecordDefinition* definition, uint8* image) {
    DefinitionFixedPart stored = definition->fixed;
    ClearUnstoredFields(&stored);
    TLWZeroBytes(image, kRecordDefinitionImageSize);
    TLWCopyBytes(image, &stored, sizeof stored);
}

void UnpackRecordDefinitionImage(const uint8* image, RecordDefinition* definition) {
    TLWZeroBytes(definition, sizeof(RecordDefinition));
    TLWCopyBytes(&definition->fixed, image, sizeof(DefinitionFixedPart));
    ClearUnstoredFields(&definition->fixed);
}
