// The two areas of one call to the main plug-in's module server, as a caller builds them.
#pragma once

#include "modules/ModuleCallBlock.h"

#include <memory>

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
