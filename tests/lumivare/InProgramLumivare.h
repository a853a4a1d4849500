// A host whose main plug-in runs on this test program's own code: the stand-in module named Lumivare
// (tests/modules/InProgramLumivare.cpp) with the plug-in's real resource file registers the
// implementations this program links. Dialogs the host builds then share the program's process-wide
// state with the routines the tests call.
#pragma once

#include "HostFixture.h"

class InProgramLumivare : public HostFixture {
protected:
    enum class StartupState { kForget, kKeep };
    // Installs the stand-in with the plug-in's resources and starts the host, which runs the plug-in's
    // start-up. Unless asked to keep it, what start-up loaded (record definitions, open sources, the
    // engine status) is then dropped, so that a test builds exactly the state it needs.
    void StartWithLumivare(StartupState state = StartupState::kForget);
};
