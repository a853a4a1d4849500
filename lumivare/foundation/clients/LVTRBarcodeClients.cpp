/*
 * Wraps calls to two companion barcode modules in plain functions. Functions with arguments put
 * pointers to them, or to locals, into numbered slots, call the module with a selector and return
 * an int16 status. Linear calls go through CallModuleForStatus with a LinearBarcodeRecord or no
 * record at all; 2D calls go through TwoDBarcodeCall. Since slots hold bare pointers, whatever
 * they point at has to stay alive until the call returns.
 */
#include "foundation/clients/LVTRBarcodeClients.h"

#include "IDFile.h"
#include "foundation/clients/LVTRModuleCall.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr int32 kLinearEncode = 1100;
constexpr int32 kLinearOpenDialog = 1102;
constexpr int32 kLinearIsPresent = 1103;
constexpr int32 kLinearGetFormat = 1104;
constexpr int32 kLinearFormatKeyword = 1105;
constexpr int32 kLinearGetFormatName = 1106;

constexpr int32 kTwoDMakeImageFile = 1330;
constexpr int32 kTwoDResetSession = 1331;
constexpr int32 kTwoDEditFrame = 1332;
constexpr int32 kTwoDCommand = 1333;
constexpr int32 kTwoDRender = 1334;
constexpr int32 kTwoDModuleCommand = 1337;
constexpr int32 kTwoDReadData = 1338;

int16 CallLinearBarcode(int32 selector, LinearBarcodeRecord* record, int16 preset = kModuleNotProcessed) {
    return CallModuleForStatus(kLinearBarcodeModuleCode, preset, selector, record, nullptr);
}

// Every 2D barcode call takes both areas and reads the whole status word: anything but 0 is a failure.
struct TwoDBarcodeCall {
    ModuleResultRecord result;
    ModuleDataBlock data;
    TwoDBarcodeCall() {
        ZeroModuleRecord(&result);
        ZeroModuleRecord(&data);
    }
    // Inputs and outputs go in alike, which is why const is cast away. Nothing checks the type, so
    // slot number and pointee must match what the selector expects.
    void Slot(int n, const void* value) { SetModuleSlot(data.slots, n, const_cast<void*>(value)); }
    // The status starts as a failure, so a module that never answers ends as kTwoDBarcodeFailed.
    // When the status is 0, the return value is whatever code the result record holds.
    int16 Call(int32 selector) {
        ModuleCallBlock block = MakeModuleCallBlock(kModuleFailed, selector, &result, &data);
        CallModule(kTwoDBarcodeModuleCode, nullptr, &block);
        return block.status != 0 ? kTwoDBarcodeFailed : ModuleResultCode(result);
    }
};

int16 CallTwoDWithFrame(int32 selector, const UIDRef& frame) {
    TwoDBarcodeCall call;
    UIDRef target = frame;
    call.Slot(1, &target);
    return call.Call(selector);
}
} // namespace

int16 LinearBarcodeIsPresent() {
    return CallModuleForStatus(kLinearBarcodeModuleCode, kModuleNotProcessed, kLinearIsPresent, nullptr,
                               nullptr);
}

int16 LinearBarcodeOpenDialog() {
    return CallModuleForStatus(kLinearBarcodeModuleCode, kModuleNotProcessed, kLinearOpenDialog, nullptr,
                               nullptr);
}

int16 LinearBarcodeGetFormat(int16 index, PMString* name, int16* value1, int16* value2, int16* value3) {
    LinearBarcodeRecord record;
    ZeroModuleRecord(&record);
    record.formatIndex = index;
    // The module writes into locals, and the caller's variables are assigned only after a status
    // of 0, so a failed call leaves them as they were.
    PMString formatName;
    int16 values[3] = {};
    SetModuleSlot(record.slots, 1, &formatName);
    for (int n = 0; n < 3; ++n)
        SetModuleSlot(record.slots, 2 + n, &values[n]);
    const int16 status = CallLinearBarcode(kLinearGetFormat, &record);
    if (status != 0)
        return status;
    *name = formatName;
    *value1 = values[0];
    *value2 = values[1];
    *value3 = values[2];
    return status;
}

int16 LinearBarcodeFormatKeyword(const PMString& formatName, uint8 (&keyword)[32]) {
    LinearBarcodeRecord record;
    ZeroModuleRecord(&record);
    // The module reads a string of its own that the call's end releases.
    PMString name = formatName;
    PMString answer;
    SetModuleSlot(record.slots, 1, &name);
    SetModuleSlot(record.slots, 2, &answer);
    const int16 status = CallLinearBarcode(kLinearFormatKeyword, &record);
    if (status != 0)
        return status;
    const std::string text = answer.GetPlatformString();
    // One byte of the 32 is the length prefix, leaving 31 for text: a 40-byte answer is cut to 31,
    // while a 5-byte one sets keyword[0] to 5 and leaves bytes 6 to 31 untouched.
    const size_t used = std::min<size_t>(text.size(), sizeof keyword - 1);
    keyword[0] = static_cast<uint8>(used);
    std::memcpy(keyword + 1, text.data(), used);
    return status;
}

int16 LinearBarcodeGetFormatName(const PMString& formatName, PMString* displayName) {
    LinearBarcodeRecord record;
    ZeroModuleRecord(&record);
    PMString name = formatName;
    PMString answer;
    SetModuleSlot(record.slots, 1, &name);
    SetModuleSlot(record.slots, 2, &answer);
    const int16 status = CallLinearBarcode(kLinearGetFormatName, &record);
    if (status != 0)
        return status;
    if (answer.empty())
        return kModuleFailed;
    *displayName = answer;
    return status;
}

int16 LinearBarcodeEncode(const uint8* dataText, Ptr* data, int32* length, uint8 flag, double size,
                          uint8 option, int16* check, void* buffer) {
    LinearBarcodeRecord record;
    ZeroModuleRecord(&record);
    record.option = option;
    record.flag = flag;
    record.length = *length;
    record.size = size;
    // The first byte counts the text after it, so the copy takes one more: a prefix of 12 copies
    // 13 bytes. A null dataText skips the copy.
    if (dataText)
        std::memcpy(record.dataText, dataText, size_t(dataText[0]) + 1);
    SetModuleSlot(record.slots, 1, data);
    SetModuleSlot(record.slots, 2, check);
    SetModuleSlot(record.slots, 3, buffer);
    const int16 status = CallLinearBarcode(kLinearEncode, &record, kModuleFailed);
    // The module hands back its text in a memory-service block; the length it reports is held to that
    // block, so that no reader goes past it.
    if (status == 0)
        *length = ModuleBlockLength(data ? *data : nullptr, record.length);
    return status;
}

int16 TwoDBarcodeResetSession() {
    return TwoDBarcodeCall().Call(kTwoDResetSession);
}

int16 TwoDBarcodeEditFrame(const UIDRef& frame) {
    return CallTwoDWithFrame(kTwoDEditFrame, frame);
}

int16 TwoDBarcodeCommand(const UIDRef& frame) {
    return CallTwoDWithFrame(kTwoDCommand, frame);
}

int16 TwoDBarcodeModuleCommand() {
    return TwoDBarcodeCall().Call(kTwoDModuleCommand);
}

int16 TwoDBarcodeReadData(const UIDRef& frame, PMString* text) {
    TwoDBarcodeCall call;
    UIDRef target = frame;
    PMString answer;
    call.Slot(1, &target);
    call.Slot(2, &answer);
    const int16 status = call.Call(kTwoDReadData);
    if (status == 0)
        *text = answer;
    return status;
}

// Length, flag and options are by-value parameters, so their slots point at this function's own
// copies, which last until Call returns. The check pointer goes straight through, so a write to it
// lands in the caller's variable.
int16 TwoDBarcodeRender(const UIDRef& frame, const uint8* data, int32 length, uint8 flag, int64 option1,
                        int64 option2, int16* check) {
    TwoDBarcodeCall call;
    UIDRef target = frame;
    call.Slot(1, &target);
    call.Slot(2, data);
    call.Slot(3, &length);
    call.Slot(4, &flag);
    call.Slot(5, &option1);
    call.Slot(6, &option2);
    call.Slot(7, check);
    return call.Call(kTwoDRender);
}

int16 TwoDBarcodeRenderText(const UIDRef& frame, const PMString& text) {
    // The string is held in a local because the module gets a pointer into its bytes. The length
    // passed counts bytes, not characters, and the check value is dropped.
    const std::string bytes = text.GetPlatformString();
    int16 check = 0;
    return TwoDBarcodeRender(frame, reinterpret_cast<const uint8*>(bytes.data()),
                             static_cast<int32>(bytes.size()), 0, 0, 1, &check);
}

int16 TwoDBarcodeMakeImageFile(const UIDRef& frame, uint8 flag1, uint8 flag2, const uint8* data, int32 length,
                               void* result, IDFile* file, void* value1, void* value2) {
    TwoDBarcodeCall call;
    UIDRef target = frame;
    call.Slot(1, &target);
    call.Slot(2, &flag1);
    call.Slot(3, &flag2);
    call.Slot(4, data);
    call.Slot(5, &length);
    call.Slot(6, result);
    call.Slot(7, file);
    call.Slot(8, value1);
    call.Slot(9, value2);
    return call.Call(kTwoDMakeImageFile);
}

// The call's status is ignored: both answers start at 0, so if the module writes nothing, the item
// counts as no barcode frame. The address of option goes in as slot 8 and that of extraAnswer as
// slot 9, while scratch only fills the file slot.
uint8 Is2DBarcodeFrame(const UIDRef& item, int32 option, uint8* extra) {
    uint8 answer = 0;
    uint8 extraAnswer = 0;
    IDFile scratch;
    TwoDBarcodeMakeImageFile(item, 0, 0, nullptr, 0, &answer, &scratch, &option, &extraAnswer);
    if (extra)
        *extra = extraAnswer;
    return answer;
}
