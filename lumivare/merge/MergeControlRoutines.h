// What the merge and the user interface ask of the merge's control, which sits in the plug-in's top
// layer above them: starting a merge (from a menu, the palette or the module interface), running its
// chunks for a preflight or a module, and the idle task that drives it. The top layer fills it when the
// module loads (drivers/MergeControlSetup.cpp), so it is filled before any code runs; each routine
// is the control's own, documented where the control declares it (drivers/MergeStart.h,
// drivers/MergeStages.h, drivers/LVTRIdleTask.h).
#pragma once

#include "portability/TLWTypes.h"

// What prepareMerge answers.
constexpr int32 kPrepareReady = 0;
constexpr int32 kPrepareNoDefinition = -6002;
constexpr int32 kPrepareDefinitionNotInLine = -6003;
constexpr int32 kPrepareTranslationTable = -6015;
constexpr int32 kPrepareRecordCount = -6017;
constexpr int32 kPrepareSourceNotOpened = -6018;
constexpr int32 kPrepareRange = -6020;
constexpr int32 kPrepareLabelSortSettings = -6082;
constexpr int32 kPrepareRecordDuplication = -6083;
constexpr int32 kPrepareControlFrameCopies = -6084;

class IDocument;
class UIDRef;

struct MergeControlRoutines {
    // The starts: the user interface's, the module's, and what every start empties first.
    OSErr (*startMerge)(OSErr status, uint8 showDialog);
    int32 (*prepareMerge)();
    OSErr (*resetForMergeStart)(OSErr status);
    void (*takeDocumentIntoState)(IDocument* document);
    // One turn of the record loop, and the passes over one chunk.
    OSErr (*runOneChunk)(int32 type, uint8 groupPicturePass, OSErr status);
    OSErr (*processRecordChunk)(const UIDRef& document, int16 textFramesMode, uint8 withPasses,
                                uint8 countFirst, int16* cancel, OSErr status);
    // One run of the idle task, and the engine error it shows.
    uint32 (*runIdleTask)();
    void (*showPendingEngineError)();
};

// The control's routines as the top layer filled them.
const MergeControlRoutines& GetMergeControl();
// Makes `routines` (which must outlive every call) the ones GetMergeControl answers.
void UseMergeControl(const MergeControlRoutines* routines);
