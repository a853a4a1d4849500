// The TestLinkSuites module: recording halves of the main plug-in's text, table and frame selection
// suites. Their abstract halves forward as the real ones do; their concrete halves write one line per
// call into the log on the session and answer what the test scripted.
//
// The concrete halves are wired more widely than real ones, so that the order in which callers ask for
// the suites shows: the text selection offers all three suites, the cell selection the table and frame
// suites, the layout selection the frame suite.
#pragma once

#include "IPMUnknown.h"
#include "TableTypes.h"
#include "UIDRef.h"

#include <string>
#include <vector>

struct LinkSuiteScript {
    // One line a call: "<suite> <method> <arguments>", a link record shown as its status and key.
    std::vector<std::string> calls;
    // What every operation with a status result answers.
    int16 answer = 0;
    // What the range, area and item readers, and the link readers' range outputs, write.
    int32 start = 0;
    int32 length = 0;
    UIDRef story;
    GridArea area;
    UIDList items;
    // The key the link readers decode into the record (status 0); empty: they find no link.
    std::string linkKey;
};

class ITestLinkSuiteLog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7F0501};
    virtual LinkSuiteScript& Script() = 0;
};
