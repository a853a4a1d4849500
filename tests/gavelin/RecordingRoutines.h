// Engine routines for tests of the rules plug-in's module server: each records its call, with the
// arguments it was handed, and answers what the test set.
#pragma once

#include "engine/GavelinSelectors.h"

#include <functional>
#include <string>
#include <vector>

struct RoutineRecord {
    std::vector<std::string> calls; // "name(argument, …)", in order
    int16 answer = 0;               // what every status routine answers
    int16 paletteVisible = 1;
    // Runs inside the routine of the evaluations (2005 to 2007) and of 2015, before it answers.
    std::function<void()> during;
};

// How a call shows its arguments: a Pascal string quoted ('Name'), a pointer in hexadecimal, a page
// item as its database pointer and UID; "null" for a null pointer.
std::string PascalText(ConstStringPtr text);
std::string PointerText(const void* pointer);
std::string ItemText(const UIDRef& item);

// The record the recording routines write.
RoutineRecord& Recorded();
extern const GavelinRoutines kRecordingRoutines;

// Puts the recording routines in place (with a fresh record) for the scope; the engine's own come back
// after it.
class ScopedRecordingRoutines {
public:
    ScopedRecordingRoutines();
    ~ScopedRecordingRoutines();
    ScopedRecordingRoutines(const ScopedRecordingRoutines&) = delete;
    ScopedRecordingRoutines& operator=(const ScopedRecordingRoutines&) = delete;

private:
    const GavelinRoutines* fPrevious;
};
