/*
 * Keeps the table of output devices in the merge preferences and tells the module behind a device
 * when output starts and when it advances. Registration fills a slot and saves the preferences;
 * the lookups by name and ID read the same table. Both notifications turn the device ID into a
 * module code, pack merge state into a context block and a data block, and route them to that
 * module. They return -1 without routing anything when no module code is found.
 */
#include "merge/module/OutputDevices.h"

#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/ModuleRouter.h"
#include "foundation/interfaces/LVTRMenusAndPalette.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/module/MergeControl.h"
#include "modules/ModuleCallBlock.h"
#include "walkers/callbacks/counting/LinkKeyTable.h"

#include <cstring>

namespace {
constexpr size_t kDeviceNameLimit = 65;
const char kVIPPDatabaseName[] = "Xerox VIPP (Database Mode)";
const char kXeikonName[] = "Xeikon PrintStreamer";

void SetName(OutputDeviceEntry& entry, const uint8* name, size_t length) {
    // The limit counts characters only; the length byte comes on top, so a full name takes 66
    // bytes of the entry.
    if (length > kDeviceNameLimit)
        length = kDeviceNameLimit;
    // Clearing first keeps the tail of a longer earlier name from staying behind a shorter new
    // one.
    std::memset(entry.name, 0, sizeof entry.name);
    entry.name[0] = static_cast<uint8>(length);
    std::memcpy(entry.name + 1, name, length);
}

void SetFixedName(OutputDeviceEntry& entry, const char* name) {
    SetName(entry, reinterpret_cast<const uint8*>(name), std::strlen(name));
}

// Leaves the name untouched, so callers set it separately. The module code is a parameter because
// the entries with fixed names are stored with 0 instead of the registered code.
void Fill(OutputDeviceEntry& entry, int32 id, const OutputDeviceRegistration& registration,
          int32 moduleCode) {
    entry.deviceID = id;
    entry.registeredValue4 = registration.value4;
    entry.registeredValue8 = registration.value8;
    entry.registeredValue10 = registration.value10;
    entry.registeredValue12 = registration.value12;
    entry.moduleCode = moduleCode;
}

void FillNamed(OutputDeviceEntry& entry, int32 id, const OutputDeviceRegistration& registration) {
    Fill(entry, id, registration, registration.moduleCode);
    SetName(entry, registration.name + 1, registration.name[0]);
}

const OutputDeviceEntry* FindDevice(int32 deviceId) {
    // Free slots have ID 0, so a search for 0 would find one of them. Callers that may hold 0 rule
    // it out first.
    for (const OutputDeviceEntry& entry : gMergePrefs.outputDevices)
        if (entry.deviceID == deviceId)
            return &entry;
    return nullptr;
}

void TakeRegistration(int slot, const OutputDeviceRegistration& registration) {
    OutputDeviceEntry& entry = gMergePrefs.outputDevices[slot];
    const int32 id = registration.deviceID;
    if (id == kDeviceVIPPDatabaseRequest) {
        if (FindDevice(kDeviceVIPPDatabase)) {
            entry.deviceID = id;
        } else {
            Fill(entry, kDeviceVIPPDatabase, registration, 0);
            SetFixedName(entry, kVIPPDatabaseName);
        }
    } else if (id == kDeviceVIPPRequest) {
        FillNamed(entry, id, registration);
        // The database entry goes into the following slot, and the bound keeps that write inside
        // the table. When the request lands in the last slot, no database entry is added.
        if (!FindDevice(kDeviceVIPPDatabase) && slot + 1 < kOutputDeviceSlots) {
            OutputDeviceEntry& next = gMergePrefs.outputDevices[slot + 1];
            Fill(next, kDeviceVIPPDatabase, registration, 0);
            SetFixedName(next, kVIPPDatabaseName);
        }
    } else if (id == kDeviceXeikonRequest) {
        // Module code 0 means the device can be found by name or ID, but both notifications return
        // -1 for it.
        Fill(entry, kDeviceXeikon, registration, 0);
        SetFixedName(entry, kXeikonName);
    } else {
        FillNamed(entry, id, registration);
        if (gOperatingMode == kOperatingModeVDP)
            LVTRMenusAndPalette().AddOutputFormatMenuItem(id);
    }
}

void FillStartContext(MergeContextBlock* block, int32 moduleCode) {
    const MergeState& state = gMergeState;
    block->outputDocument = state.outputDocument;
    // The position is one past the cursor, and the end is counted from that position: cursor 4
    // with 10 total slots gives position 5 and end 15.
    block->recordPosition = state.recordCursor + 1;
    block->slotsEnd = state.totalSlots + block->recordPosition;
    block->recordsPerPage = state.recordsPerPage;
    block->impositionMode = state.impositionMode;
    block->headerOffset = state.headerOffset;
    block->stackStart = state.stackStart;
    block->stackEnd = state.stackEnd;
    block->chunkSize = state.chunkSize;
    block->outputOption = gMergePrefs.option8773;
    block->moduleCode = moduleCode;
    block->moduleMode = gModuleMode;
    block->option8777 = gMergePrefs.option8777;
    block->option8778 = gMergePrefs.option8778;
    const ModuleMergeContext& context = GetModuleMergeContext();
    block->allowPrompts = context.allowPrompts;
    // The block borrows these pointers from the context, which stays the owner. They go stale once
    // the context releases or replaces its files and text.
    block->firstFile = context.firstFile.get();
    block->firstNumber = context.firstNumber;
    block->secondFile = context.secondFile.get();
    block->secondNumber = context.secondNumber;
    block->text = context.text.get();
    block->thirdNumber = context.thirdNumber;
}

int32 ModuleCodeOf(int32 deviceId) {
    const OutputDeviceEntry* entry = FindDevice(deviceId);
    return entry ? static_cast<int32>(entry->moduleCode) : 0;
}
} // namespace

void RegisterOutputDevice(const OutputDeviceRegistration& registration) {
    // A registration takes the first free slot, except that kDevicePostScript stops at slot 0 and
    // overwrites what is there. With a full table, any other device is left out, though the
    // preferences are still saved.
    for (int slot = 0; slot < kOutputDeviceSlots; ++slot) {
        const bool inUse = gMergePrefs.outputDevices[slot].deviceID != 0;
        if (inUse && registration.deviceID != kDevicePostScript)
            continue;
        TakeRegistration(slot, registration);
        break;
    }
    SavePrefsFile();
}

int32 FindOutputDeviceByName(ConstStringPtr name) {
    if (!name)
        return 0;
    // The comparison covers the length byte and the characters, so "ABC" compares 4 bytes and must
    // match in length and case. The ID test keeps a free slot from matching an empty name.
    for (const OutputDeviceEntry& entry : gMergePrefs.outputDevices)
        if (entry.deviceID != 0 && std::memcmp(entry.name, name, static_cast<size_t>(name[0]) + 1) == 0)
            return entry.deviceID;
    return 0;
}

bool HasOutputDevice(int32 deviceId) {
    return deviceId != 0 && FindDevice(deviceId) != nullptr;
}

int16 NotifyRegisteredModule(int32 deviceId) {
    const int32 code = deviceId != 0 ? ModuleCodeOf(deviceId) : 0;
    if (code == 0)
        return -1;
    MergeContextBlock block = {};
    FillStartContext(&block, code);
    auto data = std::make_unique<ModuleDataBlock>();
    ZeroModuleRecord(data.get());
    int32 keyCount = 0;
    LinkKeysHaveGaps(&keyCount);
    // The key count belongs at byte 124 of the data block, which is 8 bytes into the area starting
    // at 116. It is copied bytewise because that area has no int32 field there.
    std::memcpy(data->reserved116 + (124 - 116), &keyCount, sizeof keyCount);
    return static_cast<int16>(RouteModuleCall(&block, data.get(), kOutputStartNotification));
}

int16 NotifyOutputStep(int32 deviceId) {
    const int32 code = deviceId != 0 ? ModuleCodeOf(deviceId) : 0;
    if (code == 0)
        return -1;
    MergeState& state = gMergeState;
    // Unlike the start notification, a step carries only the module code here; the other context
    // fields stay zero.
    MergeContextBlock block = {};
    block.moduleCode = code;
    auto data = std::make_unique<ModuleDataBlock>();
    ZeroModuleRecord(data.get());
    uint8* range = ModuleRangeBlock();
    const int32 perPage = state.recordsPerPage;
    const int32 imposition = state.impositionMode;
    // Only these two values are refreshed in the shared range block; its other bytes go out as
    // they stand.
    std::memcpy(range + kRangeBlockRecordsPerPage, &perPage, sizeof perPage);
    std::memcpy(range + kRangeBlockImpositionMode, &imposition, sizeof imposition);
    // Slots 1 to 7 hold addresses inside gMergeState, not copies, so whatever the module writes
    // through them changes the running merge directly. Slots 2 to 6 map to outputCounters[0] to
    // outputCounters[4].
    SetModuleSlot(data->slots, 1, &state.outputDone);
    for (int n = 2; n <= 6; ++n)
        SetModuleSlot(data->slots, n, &state.outputCounters[n - 2]);
    SetModuleSlot(data->slots, 7, &state.outputFlag);
    SetModuleSlot(data->slots, 8, range);
    return static_cast<int16>(RouteModuleCall(&block, data.get(), kOutputStepNotification));
}
