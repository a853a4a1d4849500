// What the module interface keeps for the merge a module prepares and starts: the context handed on to
// the output module, the report list a module fills for its own use, and the walk over the problem
// journal.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

#include <memory>

// Error codes of the module merge selectors.
constexpr int16 kModuleMergeBusyErr = -6022;
constexpr int16 kModuleNoDeviceErr = -6021;
constexpr int16 kModuleRangeErr = -6026;
constexpr int16 kModuleTextFramesModeErr = -6038;
constexpr int16 kModuleFitSetErr = -6039;
constexpr int16 kModuleJournalEntryErr = -6052;
constexpr int16 kModuleReportEntryErr = -6070;
constexpr int16 kModuleRangeModeErr = -6081;
constexpr uint16 kModuleNoLinksErr = 59512;
constexpr uint16 kModuleControlBoxesErr = 59517;

// What 508 and 1213 gave for the output module; the files and the text stay until the next 508 or the
// end of the merge.
struct ModuleMergeContext {
    std::unique_ptr<IDFile> firstFile;
    int32 firstNumber = 0;
    std::unique_ptr<IDFile> secondFile;
    int32 secondNumber = 0;
    std::unique_ptr<PMString> text;
    int32 thirdNumber = 0;
    uint8 allowPrompts = 0;
};
const ModuleMergeContext& GetModuleMergeContext();

// The packed range block of the step notification (OutputDevices.h); its first byte is the run-idle
// byte the progress poll remembers.
uint8* ModuleRangeBlock();

// A copy-fit set as a module gives it (1205, 561): -1 off, -2 as it is, 1 to 10 that set (which the
// copy-fit plug-in is told to select), 0 each frame's own tag. False, nothing changed, for another value.
bool ApplyModuleFitSet(int32 set);

// Frees the two file references and the text a module stored for its merge: the end of every merge.
void ReleaseModuleMergeRequest();
