#include "merge/MergeState.h"

int16 GetMergeState() {
    return 0;
}

int32 GetMergeType() {
    return 0;
}

int32 GetSlotsPerPage(int32* count) {
    if (count)
        *count = 0;
    return 1;
}

int32 RecordNumberForPageSlot(int32) {
    return -1;
}

int32 FirstRecordOfStack(int32) {
    return -1;
}

int16 CheckRecordInRange(int32, int32, Ptr* value, int32* length, int16* fetchStatus, int16 status) {
    if (value)
        *value = nullptr;
    if (length)
        *length = 0;
    if (fetchStatus)
        *fetchStatus = 0;
    return status;
}

int32 SetLastMergeError(int32) {
    return 1;
}

int16 IsAssetTrackingOn() {
    return 0;
}

int32 GetMergeRangeFirstRecord() {
    return 0;
}

int32 GetMergeRangeLastRecord() {
    return 0;
}
