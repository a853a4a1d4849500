// The merge entries of the menu: every kind of merge started without the merge dialog. The entry stores
// the merge type (and a print stream's output device) in the preferences, takes the record range from
// the output settings, leaves the merge request as the merge dialog's confirmation would, and hands
// over to the merge start with the dialog off.
#pragma once

#include "PMTypes.h"
#include "data/access/MergeState.h"
#include "portability/TLWTypes.h"

// The output device argument of every merge type but the print stream.
constexpr int32 kNoOutputDevice = -1;

// The fixed device ids of the four print-stream entries; output modules register under them.
constexpr int32 kOutputDevicePostScript = 11011;
constexpr int32 kOutputDevicePDF = 11007;
constexpr int32 kOutputDevicePPML = 11001;
constexpr int32 kOutputDeviceVPS = 11003;

struct MergeMenuAction {
    ActionID action;
    MergeType type;
    int32 outputDevice; // kNoOutputDevice for all but the print streams
};

constexpr int32 kMergeMenuActionCount = 13;
extern const MergeMenuAction kMergeMenuActions[kMergeMenuActionCount];

// The entry of `action`, or null when it starts no merge.
const MergeMenuAction* FindMergeMenuAction(ActionID action);

// The merge start as the entry calls it: status in, status out, and whether to show the merge dialog.
using MergeStartRoutine = OSErr (*)(OSErr status, uint8 showDialog);

// Starts a merge of `type` through `start`; the status it returns is also the merge's last error.
// Without a front document an information alert, nothing changed and 0; while another merge runs,
// nothing changed and 0 as well, for the running merge reads the type and range written here.
int32 MergeToOutputThrough(MergeType type, int32 outputDevice, MergeStartRoutine start);
// The same through the merge start itself.
int32 MergeToOutput(MergeType type, int32 outputDevice);
// The merge of a menu action of the table; 0 and nothing done for any other action.
int32 PerformMergeMenuAction(ActionID action);

// The records of the output settings' range when it is a list ("5,7,9-10"), which names them only in its
// text (its first and last record are places in the list), as the active record index; nothing for any
// other range. Every start empties the index, so a start without the dialog lists them after that.
void ListStoredRangeRecords();

// The menu entry that opens the merge dialog, which settles type and range before the merge starts.
constexpr ActionID kMergeDialogActionID{0x1B9D03};
// What an OK of the merge dialog leaves for the start: apply the data, no report, no batch list, and
// open the record definition.
void ConfirmAsTheMergeDialog();
// Starts a merge through the merge dialog: without a front document an information alert and 0; while
// another merge runs, nothing and 0; else the start's status, also the merge's last error.
int32 MergeThroughDialog();
