// The output modules that write print streams: they register as output devices, are told of a merge
// of theirs when it starts and are handed each idle step of it.
#pragma once

#include "portability/TLWTypes.h"

// Tells the module registered for the device that its merge starts: 0 lets the merge go on; -1 when
// no module is registered for the device.
int16 NotifyRegisteredModule(int32 deviceId);
// Hands the module of the device one step of its merge, with the merge state's output step fields
// (its done byte, counters and flags) for it to write: -1 when no module is registered for it.
int16 NotifyOutputStep(int32 deviceId);
