// A host session with one definition set, and the means to read text into it and write it back.
#pragma once

#include "HostFixture.h"
#include "PascalString.h"
#include "data/definitions/DefinitionText.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

// Puts text into a Pascal-string field of `size` bytes, cut to fit.
inline void SetPString(StringPtr field, int32 size, const std::string& text) {
    CopyPStringToField(field, PStr(text), size);
}

class DefinitionFixture : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &ring, &set, noErr), noErr);
    }
    void TearDown() override {
        DisposeDefinitionRing(&ring);
        gImportingDefinitions = 0;
        HostFixture::TearDown();
    }

    // Reads the text through a handle, which the read consumes as far as it gets.
    OSErr Read(const std::string& text) {
        Handle handle = TLWNewHandle(static_cast<uint32>(text.size()));
        std::memcpy(*handle, text.data(), text.size());
        DefinitionTokenState state{};
        const OSErr status = ReadDefinitionsStream(0, handle, set, &state, noErr);
        if (status == noErr) {
            EXPECT_EQ(TLWGetHandleSize(handle), 0u) << "the read consumes the handle";
        }
        EXPECT_EQ(state.stack, nullptr);
        EXPECT_EQ(state.buffer, nullptr);
        TLWDisposeHandle(handle);
        return status;
    }

    std::string Write(const RecordDefinition* definition, DefinitionPasswords passwords = kWritePasswords) {
        Handle handle = TLWNewHandle(0);
        EXPECT_EQ(WriteRecordDefinition(definition, 0, handle, passwords, noErr), noErr);
        std::string text(*handle, TLWGetHandleSize(handle));
        TLWDisposeHandle(handle);
        return text;
    }

    RecordDefinition* Definition(int32 n = 0) {
        RecordDefinition* definition = nullptr;
        GetDefinitionByIndex(set->definitions, n, &definition, noErr);
        return definition;
    }
    int32 DefinitionCount() {
        int32 count = 0;
        while (Definition(count))
            ++count;
        return count;
    }

    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = nullptr;
};
