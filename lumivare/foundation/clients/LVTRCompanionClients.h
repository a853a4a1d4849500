// Clients of the companion modules outside the plug-in other than the barcode modules: group
// pictures, the frame tagger, the index builder, data fetch, scripting and the optimizer. Each
// returns the module's status (-1018 when the module is absent, -1 for the script runner); outputs
// are set only when it is 0.
#pragma once

#include "UIDRef.h"
#include "portability/TLWScriptFiles.h"
#include "portability/TLWTypes.h"

class IDFile;

// What a group picture is built from: slots 1 to 4, the three values the module reaches through
// pointers (slots 10 to 12) and two more values (slots 13 and 14).
struct GroupPictureRequest {
    void* frame = nullptr;
    void* output = nullptr;
    void* value1 = nullptr;
    void* value2 = nullptr;
    int32 option1 = 0;
    int32 option2 = 0;
    int32 option3 = 0;
    void* value3 = nullptr;
    void* value4 = nullptr;
};
int16 GroupPictureBuild(GroupPictureRequest& request, const IDFile& file);
int16 GroupPictureBuildNamed(GroupPictureRequest& request, const uint8* fileName);
// Two bytes that tell whether the frame holds a group picture that must be replaced.
int16 GroupPictureGetInfo(const UIDRef& frame, uint8* info1, uint8* info2);
int16 GroupPictureRemove(const UIDRef& frame);
int16 GroupPictureGetActionStates(uint8 (&states)[4]);
// The module's menu actions, selectors 61 to 65; others are not sent and answer -1018.
int16 GroupPictureMenuAction(int32 selector);

int16 FrameTaggerTagFrame(const UIDRef& frame);
// `*tagged` is non-zero when the frame is a tagged data frame.
int16 FrameTaggerIsTagged(const UIDRef& frame, int16* tagged);
// The frame's tag data: a memory-service block the caller frees, with its length (never more than the
// block holds).
int16 FrameTaggerGetData(const UIDRef& frame, int16 index, Ptr* data, int32* length);

// The module's menu states; any output may be null.
int16 IndexBuilderGetStates(uint8* state1, uint8* state2, uint8* state3, uint8* state4, uint8* state5);
// The module's menu actions, selectors 1372 to 1376; others are not sent and answer -1018.
int16 IndexBuilderMenuAction(int32 selector);

// One text of a data-fetch answer: a memory-service block the caller frees, and its length.
struct FetchedText {
    Ptr text = nullptr;
    int32 length = 0;
};
int16 DataFetchRequest(void* item, int32 record, FetchedText (&texts)[3]);

// The page item's label (Pascal) and five optional outputs.
int16 ScriptingGetItemLabel(void* item, uint8 (&label)[256], void* out1, void* out2, void* out3, void* out4,
                            void* out5);
int16 ScriptingSetItemLabel(void* item, const uint8* label, void* value, uint8 flag, int32 value1,
                            int32 value2, int32 value3);
// Runs the script; its result text comes back as a handle the caller frees.
int16 ScriptingRunScript(const uint8* scriptName, const IDFile& file, Handle* result, int32* length);

int16 OptimizerRun();
// The data sources' set-up dialogs of the ODBC and the HTTP modules.
int16 OdbcOpenSetup();
int16 HttpOpenSetup();
// 0 when the styles-enabler module answers.
int16 StylesEnablerIsPresent();
