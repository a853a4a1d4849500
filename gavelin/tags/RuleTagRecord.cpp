/*
 * Converts rule tag buffers to objectRuleSlugRec records and back, and supplies the fixed strings
 * of a tag's identity. Decoding picks a layout by the leading version number and the block's size
 * together, so a block too short for its version is never read past its end. Both layouts end in
 * the same record type, and callers need not know which one a document held. Encoding is a plain
 * copy into a new block that then belongs to the caller.
 */
#include "tags/RuleTagRecord.h"

#include "portability/TLWMemory.h"

#include <algorithm>
#include <cstring>

// kNoTranslate keeps owner and spare the same in every user interface language, so a tag written
// under one language is looked up by the same strings under another.
void InitRuleTagAttrStrings(RuleTagIdentity* identity) {
    identity->strings[0] = RuleTagOwner();
    identity->strings[3] = PMString("Spare", PMString::kNoTranslate);
}

PMString RuleTagOwner() {
    return PMString("Gavelin", PMString::kNoTranslate);
}

namespace {
// A Pascal string whose length byte says more than its field holds is cut to the field.
template <size_t N> void HoldToField(uint8 (&field)[N]) {
    // A length byte of 200 in a 64-byte field becomes 63, the room left after the length byte
    // itself. Without this a reader trusting the length would run into the fields behind.
    field[0] = static_cast<uint8>(std::min<size_t>(field[0], N - 1));
}

template <size_t N, size_t M> void CopyPascal(uint8 (&to)[N], const uint8 (&from)[M]) {
    // The shortest of the stated length, the source's room and the target's room wins, so neither
    // side is overrun. The source's length byte is read straight from a document and may be too
    // large.
    const size_t length = std::min<size_t>({from[0], M - 1, N - 1});
    to[0] = static_cast<uint8>(length);
    std::memcpy(to + 1, from + 1, length);
}

void DecodeVersion2(const uint8* bytes, objectRuleSlugRec* record) {
    std::memcpy(record, bytes, sizeof *record);
    HoldToField(record->keyText);
}

// The old bytes go through a local copy, which spares the buffer any alignment demand. The cleared
// record leaves zeros in whatever version 1 did not have, and the version is set to the current
// one because the result now has that layout.
void DecodeVersion1(const uint8* bytes, objectRuleSlugRec* record) {
    objectRuleSlugRecV1 old;
    std::memcpy(&old, bytes, sizeof old);
    std::memset(record, 0, sizeof *record);
    record->version = kRuleTagVersion;
    record->flag = old.flag;
    CopyPascal(record->ruleName, old.ruleName);
    CopyPascal(record->keyText, old.keyText);
    record->status = old.status;
}
} // namespace

int16 DecodeRuleTag(Ptr buffer, int16 freeBuffer, objectRuleSlugRec* record, int16 status) {
    if (status != 0)
        return status;
    if (!buffer || !record)
        return 0;
    const uint32 size = TLWGetPtrSize(buffer);
    const auto* bytes = reinterpret_cast<const uint8*>(buffer);
    int32 version = 0;
    // A block of fewer than four bytes leaves version at 0, which matches neither layout, so the
    // record stays untouched.
    if (size >= sizeof version)
        std::memcpy(&version, bytes, sizeof version);
    if (version == kRuleTagVersion && size >= sizeof(objectRuleSlugRec))
        DecodeVersion2(bytes, record);
    else if (version == kRuleTagVersion1 && size >= sizeof(objectRuleSlugRecV1))
        DecodeVersion1(bytes, record);
    // This runs after an unknown version too: once decoding gets this far with the flag set, the
    // caller must not touch the buffer again.
    if (freeBuffer)
        TLWDisposePtr(buffer);
    return 0;
}

int16 EncodeRuleTag(const objectRuleSlugRec* record, Ptr* buffer, int16 status) {
    if (status != 0)
        return status;
    if (!record || !buffer)
        return 0;
    // The block is filled before it is handed out, so `*buffer` keeps its old value when memory
    // runs out. The version field is copied as the caller set it, and DecodeRuleTag later chooses
    // the layout by it.
    Ptr block = TLWNewPtr(sizeof *record);
    if (!block)
        return kRuleTagNoMemory;
    std::memcpy(block, record, sizeof *record);
    *buffer = block;
    return 0;
}
