// A host whose rules plug-in runs on this test program's own code: the stand-in module named Gavelin
// (tests/modules/InProgramLumivare.cpp, built as in-program/Gavelin) with the plug-in's real resource
// file registers the implementations this program links, so the host's start-up, idle runs and
// document signals reach the same process-wide state the tests read.
#pragma once

#include "HostFixture.h"

#include <string>

class InProgramGavelin : public HostFixture {
protected:
    // The plug-in's resource file as built.
    static std::string GavelinResources();
    // Installs the stand-in with `resources` (the plug-in's own by default) and starts the host.
    void StartWithGavelin(bool reverseLoadOrder = false, const std::string& resources = GavelinResources());
};
