// The output modules that write print streams: they register as output devices, are told of a merge
// of theirs when it starts and are handed each idle step of it.
#pragma once

#include "UIDRef.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

// Device ids the main plug-in names itself.
constexpr int32 kDevicePPML = 11001;
constexpr int32 kDeviceVPS = 11003;
constexpr int32 kDeviceVIPPRequest = 11005; // registers VIPP and brings the database mode along
constexpr int32 kDevicePDF = 11007;
constexpr int32 kDevice11010 = 11010;
constexpr int32 kDevicePostScript = 11011;
constexpr int32 kDeviceVIPPDatabase = 1003;
constexpr int32 kDeviceVIPPDatabaseRequest = 2001;
constexpr int32 kDeviceXeikon = 1009;
constexpr int32 kDeviceXeikonRequest = 3000;

constexpr int kOutputDeviceSlots = 10;

// What a registering module lays out in the first area of 302 / 305. Read from the caller's memory.
struct OutputDeviceRegistration {
    uint8 reserved0[12];
    int32 deviceID;
    int32 value4;
    uint8 reserved20[2];
    int16 value8;
    int16 value10;
    int16 value12;
    uint8 name[132]; // Pascal; what lies past 65 characters is not kept
    int32 moduleCode;
};
TLW_PIN(OutputDeviceRegistration, deviceID, 12, 4);
TLW_PIN(OutputDeviceRegistration, value4, 16, 4);
TLW_PIN(OutputDeviceRegistration, value8, 22, 2);
TLW_PIN(OutputDeviceRegistration, value10, 24, 2);
TLW_PIN(OutputDeviceRegistration, value12, 26, 2);
TLW_PIN(OutputDeviceRegistration, name, 28, 132);
TLW_PIN(OutputDeviceRegistration, moduleCode, 160, 4);
static_assert(sizeof(OutputDeviceRegistration) == 164, "a device registration is 164 bytes");

// The first area of 306 and 307: zeroed, then filled; 307 carries only the module code. The pointers
// stay the main plug-in's, valid until the next preparation of a module merge or the end of the merge.
struct MergeContextBlock {
    uint8 reserved0[96];
    UIDRef outputDocument;
    int32 recordPosition; // the current record, 1-based
    int32 slotsEnd;       // total slots plus the value before
    int32 recordsPerPage;
    int32 impositionMode;
    int32 headerOffset;
    int32 stackStart;
    int32 stackEnd;
    int32 chunkSize;
    uint8 outputOption;
    uint8 reserved145[15];
    int32 moduleCode;
    uint8 moduleMode;
    uint8 allowPrompts;
    uint8 option8777;
    uint8 option8778;
    const void* firstFile;
    int32 firstNumber;
    uint8 reserved180[4];
    const void* secondFile;
    int32 secondNumber;
    uint8 reserved196[4];
    const void* text;
    int32 thirdNumber;
    uint8 reserved212[4];
    void* reserved216;
};
TLW_PIN(MergeContextBlock, outputDocument, 96, 16);
TLW_PIN(MergeContextBlock, recordPosition, 112, 4);
TLW_PIN(MergeContextBlock, slotsEnd, 116, 4);
TLW_PIN(MergeContextBlock, recordsPerPage, 120, 4);
TLW_PIN(MergeContextBlock, impositionMode, 124, 4);
TLW_PIN(MergeContextBlock, headerOffset, 128, 4);
TLW_PIN(MergeContextBlock, stackStart, 132, 4);
TLW_PIN(MergeContextBlock, stackEnd, 136, 4);
TLW_PIN(MergeContextBlock, chunkSize, 140, 4);
TLW_PIN(MergeContextBlock, outputOption, 144, 1);
TLW_PIN(MergeContextBlock, moduleCode, 160, 4);
TLW_PIN(MergeContextBlock, moduleMode, 164, 1);
TLW_PIN(MergeContextBlock, allowPrompts, 165, 1);
TLW_PIN(MergeContextBlock, option8777, 166, 1);
TLW_PIN(MergeContextBlock, option8778, 167, 1);
TLW_PIN(MergeContextBlock, firstFile, 168, 8);
TLW_PIN(MergeContextBlock, firstNumber, 176, 4);
TLW_PIN(MergeContextBlock, secondFile, 184, 8);
TLW_PIN(MergeContextBlock, secondNumber, 192, 4);
TLW_PIN(MergeContextBlock, text, 200, 8);
TLW_PIN(MergeContextBlock, thirdNumber, 208, 4);
TLW_PIN(MergeContextBlock, reserved216, 216, 8);
static_assert(sizeof(MergeContextBlock) == 224, "a merge context block is 224 bytes");

// The packed block a step hands the module in slot 8: the run-idle byte of the progress poll, then the
// records per page and the imposition mode.
constexpr size_t kRangeBlockSize = 13;
constexpr size_t kRangeBlockRecordsPerPage = 5;
constexpr size_t kRangeBlockImpositionMode = 9;

// Slot i takes the registration by the table's rules (a PostScript registration replaces the first
// slot), the preferences are saved either way. A registration no slot takes is dropped.
void RegisterOutputDevice(const OutputDeviceRegistration& registration);
// The id of the first device whose Pascal name equals `name` byte for byte, else 0.
int32 FindOutputDeviceByName(ConstStringPtr name);
// True when some device has the id.
bool HasOutputDevice(int32 deviceId);

// Tells the module registered for the device that its merge starts: 0 lets the merge go on; -1 when
// no module is registered for the device.
int16 NotifyRegisteredModule(int32 deviceId);
// Hands the module of the device one step of its merge, with the merge state's output step fields
// (its done byte, counters and flags) for it to write: -1 when no module is registered for it.
int16 NotifyOutputStep(int32 deviceId);
