/*
 * Packs typed arguments into a zeroed call block, sends it to a companion module chosen by code
 * and selector, and hands back the module's status. The numbered slots carry addresses, so
 * arguments and answer variables must stay alive on the stub's stack until the call returns.
 * Simple answers are collected in locals and copied to the caller at status 0, which leaves the
 * caller's variables untouched by a failed call. Pointers inside a group picture request and the
 * extra label outputs go to the module directly, without that protection.
 */
#include "foundation/clients/LVTRCompanionClients.h"

#include "foundation/clients/LVTRModuleCall.h"
#include "portability/TLWMemory.h"

namespace {
// Not in the plug-in's module table: it answers as absent unless a later table names it.
constexpr uint32 kStylesEnablerModuleCode = TLWFourCharCode("Zid7");
constexpr int32 kStylesEnablerIsPresent = 1190;
constexpr int32 kGroupPictureBuild = 56;
constexpr int32 kGroupPictureBuildNamed = 57;
constexpr int32 kGroupPictureGetInfo = 58;
constexpr int32 kGroupPictureRemove = 59;
constexpr int32 kGroupPictureActionStates = 60;
constexpr int32 kGroupPictureFirstAction = 61;
constexpr int32 kGroupPictureLastAction = 65;
constexpr int32 kFrameTaggerTag = 1350;
constexpr int32 kFrameTaggerIsTagged = 1352;
constexpr int32 kFrameTaggerGetData = 1353;
constexpr int32 kIndexBuilderStates = 1371;
constexpr int32 kIndexBuilderFirstAction = 1372;
constexpr int32 kIndexBuilderLastAction = 1376;
constexpr int32 kDataFetchRequest = 1320;
constexpr int32 kScriptingRunScript = 1201;
constexpr int32 kScriptingGetItemLabel = 1236;
constexpr int32 kScriptingSetItemLabel = 1259;
constexpr int32 kOptimizerRun = 578;
constexpr int32 kOdbcOpenSetup = 812;
constexpr int32 kHttpOpenSetup = 862;

// The areas of one call, zeroed; which of them the call passes depends on the module.
struct Areas {
    // Sent by CallWithBoth; CallWithData passes null in its place.
    ModuleResultRecord result;
    ModuleDataBlock data;
    Areas() {
        ZeroModuleRecord(&result);
        ZeroModuleRecord(&data);
    }
    // Slots are numbered from 1. They take untyped, writable pointers, so const is cast away here
    // and a module could write through even a const argument.
    void Slot(int n, const void* value) { SetModuleSlot(data.slots, n, const_cast<void*>(value)); }
    // kModuleNotProcessed is the preset status, the one that stands when no module takes the call.
    int16 CallWithData(uint32 code, int32 selector) {
        return CallModuleForStatus(code, kModuleNotProcessed, selector, nullptr, &data);
    }
    int16 CallWithBoth(uint32 code, int32 selector, int16 preset = kModuleNotProcessed) {
        return CallModuleForStatus(code, preset, selector, &result, &data);
    }
};

// Slot 9 holds either an IDFile or a file name, and just the selector tells the module which, so
// the two must be changed together. Slots 5 to 8 stay zeroed. The three options travel as
// addresses inside the request itself, so whatever the module writes there reaches the caller at
// any status.
int16 CallGroupPictureBuild(GroupPictureRequest& request, int32 selector, const void* file) {
    Areas areas;
    areas.Slot(1, request.frame);
    areas.Slot(2, request.output);
    areas.Slot(3, request.value1);
    areas.Slot(4, request.value2);
    areas.Slot(9, file);
    areas.Slot(10, &request.option1);
    areas.Slot(11, &request.option2);
    areas.Slot(12, &request.option3);
    areas.Slot(13, request.value3);
    areas.Slot(14, request.value4);
    return areas.CallWithData(kGroupPictureModuleCode, selector);
}

// Menu actions go out with no blocks at all, so the range check keeps out selectors that need
// slots. For group pictures 61 to 65 pass, while 60, the state query, is answered with
// kModuleNotProcessed and never sent.
int16 CallMenuAction(uint32 code, int32 selector, int32 first, int32 last) {
    if (selector < first || selector > last)
        return kModuleNotProcessed;
    return CallModuleForStatus(code, kModuleNotProcessed, selector, nullptr, nullptr);
}
} // namespace

int16 GroupPictureBuild(GroupPictureRequest& request, const IDFile& file) {
    return CallGroupPictureBuild(request, kGroupPictureBuild, &file);
}

int16 GroupPictureBuildNamed(GroupPictureRequest& request, const uint8* fileName) {
    return CallGroupPictureBuild(request, kGroupPictureBuildNamed, fileName);
}

int16 GroupPictureGetInfo(const UIDRef& frame, uint8* info1, uint8* info2) {
    Areas areas;
    // The module gets the address of a copy, which keeps the caller's const frame out of its
    // reach. The other frame stubs do the same.
    UIDRef target = frame;
    uint8 answers[2] = {};
    areas.Slot(1, &target);
    areas.Slot(2, &answers[0]);
    areas.Slot(3, &answers[1]);
    const int16 status = areas.CallWithData(kGroupPictureModuleCode, kGroupPictureGetInfo);
    // At any other status the caller's two bytes keep their old values, so they mean nothing
    // unless the status is checked first.
    if (status == 0) {
        *info1 = answers[0];
        *info2 = answers[1];
    }
    return status;
}

int16 GroupPictureRemove(const UIDRef& frame) {
    Areas areas;
    UIDRef target = frame;
    areas.Slot(1, &target);
    return areas.CallWithData(kGroupPictureModuleCode, kGroupPictureRemove);
}

int16 GroupPictureGetActionStates(uint8 (&states)[4]) {
    Areas areas;
    uint8 answers[4] = {};
    // Answer n goes to slot n + 1: states[0] comes from slot 1 and states[3] from slot 4.
    for (int n = 0; n < 4; ++n)
        areas.Slot(n + 1, &answers[n]);
    const int16 status = areas.CallWithData(kGroupPictureModuleCode, kGroupPictureActionStates);
    if (status == 0)
        for (int n = 0; n < 4; ++n)
            states[n] = answers[n];
    return status;
}

int16 GroupPictureMenuAction(int32 selector) {
    return CallMenuAction(kGroupPictureModuleCode, selector, kGroupPictureFirstAction,
                          kGroupPictureLastAction);
}

int16 FrameTaggerTagFrame(const UIDRef& frame) {
    Areas areas;
    UIDRef target = frame;
    areas.Slot(1, &target);
    return areas.CallWithBoth(kFrameTaggerModuleCode, kFrameTaggerTag);
}

int16 FrameTaggerIsTagged(const UIDRef& frame, int16* tagged) {
    Areas areas;
    UIDRef target = frame;
    // The answer is 16 bits wide, unlike the single bytes of the group picture and index builder
    // states, and must match what the module writes.
    int16 answer = 0;
    areas.Slot(1, &target);
    areas.Slot(2, &answer);
    const int16 status = areas.CallWithBoth(kFrameTaggerModuleCode, kFrameTaggerIsTagged);
    if (status == 0)
        *tagged = answer;
    return status;
}

// The reported length is held to the real size of the block: a report of 500 for a block of 300
// bytes gives 300. On failure neither `*data` nor `*length` is written, so the caller has nothing
// to free.
int16 FrameTaggerGetData(const UIDRef& frame, int16 index, Ptr* data, int32* length) {
    Areas areas;
    UIDRef target = frame;
    Ptr block = nullptr;
    int32 reported = 0;
    areas.Slot(1, &target);
    // The slot takes the address of the by-value parameter, which lives as long as the call.
    areas.Slot(2, &index);
    areas.Slot(3, &block);
    areas.Slot(4, &reported);
    const int16 status = areas.CallWithBoth(kFrameTaggerModuleCode, kFrameTaggerGetData);
    // What a module hands back with a failure is not read: it may be no block at all.
    if (status != 0)
        return status;
    *data = block;
    *length = ModuleBlockLength(block, reported);
    return status;
}

int16 IndexBuilderGetStates(uint8* state1, uint8* state2, uint8* state3, uint8* state4, uint8* state5) {
    Areas areas;
    uint8* outputs[] = {state1, state2, state3, state4, state5};
    uint8 answers[5] = {};
    // An unwanted output becomes a null slot, not a shifted one: with state3 null, slot 3 is null
    // and state4 still uses slot 4. The copy loop below skips the same positions.
    for (int n = 0; n < 5; ++n)
        areas.Slot(n + 1, outputs[n] ? &answers[n] : nullptr);
    const int16 status = areas.CallWithData(kIndexBuilderModuleCode, kIndexBuilderStates);
    if (status == 0)
        for (int n = 0; n < 5; ++n)
            if (outputs[n])
                *outputs[n] = answers[n];
    return status;
}

int16 IndexBuilderMenuAction(int32 selector) {
    return CallMenuAction(kIndexBuilderModuleCode, selector, kIndexBuilderFirstAction,
                          kIndexBuilderLastAction);
}

// Asks for one record's three texts, each returned as a block with its length. Slot 2 is left
// zeroed.
int16 DataFetchRequest(void* item, int32 record, FetchedText (&texts)[3]) {
    Areas areas;
    FetchedText answers[3];
    areas.Slot(1, item);
    areas.Slot(3, &record);
    for (int n = 0; n < 3; ++n) {
        // Texts and lengths alternate from slot 4 on: n = 0 uses slots 4 and 5, n = 1 uses 6 and
        // 7, n = 2 uses 8 and 9.
        areas.Slot(4 + 2 * n, &answers[n].text);
        areas.Slot(5 + 2 * n, &answers[n].length);
    }
    const int16 status = areas.CallWithData(kDataFetchModuleCode, kDataFetchRequest);
    if (status != 0)
        return status;
    // Each length is limited to its own block before the caller sees it.
    for (int n = 0; n < 3; ++n) {
        texts[n].text = answers[n].text;
        texts[n].length = ModuleBlockLength(answers[n].text, answers[n].length);
    }
    return status;
}

// The label goes through a local buffer and all 256 bytes are copied at status 0, whatever its
// length byte says. The five outputs are handed over as they are, so the module may have written
// them even when the call fails.
int16 ScriptingGetItemLabel(void* item, uint8 (&label)[256], void* out1, void* out2, void* out3, void* out4,
                            void* out5) {
    Areas areas;
    uint8 answer[256] = {};
    areas.Slot(1, item);
    areas.Slot(2, answer);
    areas.Slot(3, out1);
    areas.Slot(4, out2);
    areas.Slot(5, out3);
    areas.Slot(6, out4);
    areas.Slot(7, out5);
    const int16 status = areas.CallWithBoth(kScriptingModuleCode, kScriptingGetItemLabel);
    if (status == 0)
        for (size_t i = 0; i < sizeof answer; ++i)
            label[i] = answer[i];
    return status;
}

int16 ScriptingSetItemLabel(void* item, const uint8* label, void* value, uint8 flag, int32 value1,
                            int32 value2, int32 value3) {
    Areas areas;
    areas.Slot(1, item);
    areas.Slot(2, label);
    areas.Slot(3, value);
    // From here on the slots hold addresses of the by-value parameters, so a change made by the
    // module stays in this stub.
    areas.Slot(4, &flag);
    areas.Slot(5, &value1);
    areas.Slot(6, &value2);
    areas.Slot(7, &value3);
    return areas.CallWithBoth(kScriptingModuleCode, kScriptingSetItemLabel);
}

// On success the caller owns the handle, which may be null when the script gave no text, so it
// must be tested before use. The length is limited to the size of the block behind the handle.
int16 ScriptingRunScript(const uint8* scriptName, const IDFile& file, Handle* result, int32* length) {
    Areas areas;
    Handle answer = nullptr;
    int32 answerLength = 0;
    areas.Slot(1, scriptName);
    areas.Slot(2, &answer);
    areas.Slot(3, &answerLength);
    areas.Slot(4, &file);
    // This call presets kModuleFailed, so an absent scripting module reads as a failed script, not
    // as kModuleNotProcessed.
    const int16 status = areas.CallWithBoth(kScriptingModuleCode, kScriptingRunScript, kModuleFailed);
    if (status != 0) {
        // A module that fails may still have handed back a text: it is ours to release.
        if (answer)
            TLWDisposeHandle(answer);
        return status;
    }
    *result = answer;
    *length = ModuleBlockLength(answer ? *answer : nullptr, answerLength);
    return status;
}

int16 OptimizerRun() {
    // Sends both records zeroed instead of null, so the module has valid blocks to look at
    // although there are no arguments.
    Areas areas;
    return areas.CallWithBoth(kOptimizerModuleCode, kOptimizerRun);
}

// Passes no blocks, since the status alone is the answer: kModuleNotProcessed means that no module
// took the call.
int16 StylesEnablerIsPresent() {
    return CallModuleForStatus(kStylesEnablerModuleCode, kModuleNotProcessed, kStylesEnablerIsPresent,
                               nullptr, nullptr);
}

int16 OdbcOpenSetup() {
    Areas areas;
    return areas.CallWithData(kODBCSourceModuleCode, kOdbcOpenSetup);
}

int16 HttpOpenSetup() {
    Areas areas;
    return areas.CallWithData(kHTTPSourceModuleCode, kHttpOpenSetup);
}
