// The get record reference dialog (resource 310): which record a link reference in a data string reads,
// the previous, the current or the next one.
#pragma once

#include "HostIDs.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRGetRecordReferenceDialogRsrcID = 310;
constexpr ClassID kLVTRGetRecordReferenceDialogBoss{0x1B9E2C};
constexpr ImplementationID kLVTRGetRecordReferenceDialogControllerImpl{0x1B9E2C};
constexpr ImplementationID kLVTRGetRecordReferenceDialogObserverImpl{0x1B9E2D};
constexpr WidgetID kLVTRRecordReferenceWidgetID{0x1B9D8B};

// The items of the drop-down, which are also the choices the dialog leaves.
constexpr int16 kRecordReferencePrevious = 0;
constexpr int16 kRecordReferenceCurrent = 1;
constexpr int16 kRecordReferenceNext = 2;

// What the dialog leaves for its opener, read right after it returns: the choice, and the outcome, 0
// after OK and -1 after Cancel.
struct RecordReferenceResult {
    int16 choice = kRecordReferenceCurrent;
    int16 outcome = -1;
};
extern RecordReferenceResult gRecordReference;

// The reference a data string holds for the link and the choice: "<$", the link's name, "--" for the
// previous record, nothing for the current one or "++" for the next, and ">".
PMString RecordReferenceTag(const PMString& linkName, int16 choice);
// Runs the dialog modally; true with the reference to insert after OK, false (the tag untouched) after
// Cancel or when the dialog could not be shown.
bool16 AskRecordReferenceTag(const PMString& linkName, PMString* tag);
