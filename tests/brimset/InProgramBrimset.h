// A host whose copy-fit plug-in runs on this test program's own code: the stand-in module named Brimset
// (tests/modules/InProgramLumivare.cpp, built as in-program/Brimset) with the plug-in's real resource
// file registers the implementations this program links, so the host's commands, adornments, script
// requests and module calls reach the same process-wide state the tests read.
#pragma once

#include "HostFixture.h"

#include <string>

class InProgramBrimset : public HostFixture {
protected:
    static std::string BrimsetResources();
    void StartWithBrimset();
};
