#include "HostClock.h"
#include "ClockControl.h"

#include <chrono>
#include <thread>

namespace host {
namespace {
bool gFixed = false;
int64 gFixedNow = 0;
int64 gOffset = 0;

int64 RealMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The tick count counts from the kit's load, as a host counts from its start, and keeps counting
// smoothly when the clock is fixed or set back to real time.
int64 gTickOrigin = RealMilliseconds();
} // namespace

int64 NowMilliseconds() {
    return gFixed ? gFixedNow : RealMilliseconds() + gOffset;
}

uint32 TickCountMilliseconds() {
    return static_cast<uint32>(NowMilliseconds() - gTickOrigin);
}

void WaitMilliseconds(int64 milliseconds) {
    if (milliseconds <= 0)
        return;
    if (gFixed)
        gFixedNow += milliseconds;
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ClockControl::Fix(int64 millisecondsSince1970) {
    const int64 elapsed = NowMilliseconds() - gTickOrigin;
    gFixed = true;
    gFixedNow = millisecondsSince1970;
    gTickOrigin = gFixedNow - elapsed;
}

void ClockControl::Advance(int64 milliseconds) {
    if (gFixed)
        gFixedNow += milliseconds;
    else
        gOffset += milliseconds;
}

void ClockControl::UseRealTime() {
    const int64 elapsed = NowMilliseconds() - gTickOrigin;
    gFixed = false;
    gOffset = 0;
    gTickOrigin = RealMilliseconds() - elapsed;
}

bool ClockControl::IsFixed() {
    return gFixed;
}
} // namespace host
