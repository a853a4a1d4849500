#include "merge/MergeState.h"
#include "merge/RecordOrder.h"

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

int16 IsAssetTrackingOn() {
    return 0;
}
