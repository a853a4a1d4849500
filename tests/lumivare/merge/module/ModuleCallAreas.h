// The two areas of one call to the main plug-in's module server, as a caller builds them.
#pragma once

#include "modules/ModuleCallBlock.h"

#include <cstring>
#include <memory>
#include <string>

// The zeroed areas of one call, on the heap at their exact sizes so that a write past them is caught.
struct Areas {
    Areas() {
        ZeroModuleRecord(record.get());
        ZeroModuleRecord(data.get());
    }
    std::unique_ptr<ModuleResultRecord> record = std::make_unique<ModuleResultRecord>();
    std::unique_ptr<ModuleDataBlock> data = std::make_unique<ModuleDataBlock>();
    void Slot(int n, void* value) { SetModuleSlot(data->slots, n, value); }
};

// A Pascal string slot of 256 bytes, as a caller fills and reads it.
struct PString {
    uint8 bytes[256] = {};
    PString() = default;
    explicit PString(const std::string& text) {
        bytes[0] = static_cast<uint8>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};
