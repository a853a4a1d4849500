// A host whose main plug-in runs on this test program's own code: the stand-in module named Lumivare
// (tests/modules/InProgramLumivare.cpp) with the plug-in's real resource file registers the
// implementations this program links. Dialogs the host builds then share the program's process-wide
// state with the routines the tests call.
#pragma once

#include "HostFixture.h"

class InProgramLumivare : public HostFixture {
protected:
    // Installs the stand-in with the plug-in's resources and starts the host.
    void StartWithLumivare();
};
