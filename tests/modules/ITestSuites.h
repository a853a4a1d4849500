// Selection suites of the TestSelection module: a text suite and a table suite, each an abstract half
// on the abstract selection that forwards to a concrete half on the text or table selection.
#pragma once

#include "IPMUnknown.h"

#include <string>

class ITestTextSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7F0401};
    // Query: 1 while the concrete half has a text focus.
    virtual int16 CanProcess() const = 0;
    // Command: appends "text STORY START LENGTH;" to `out`.
    virtual int32 Describe(std::string& out) = 0;
    // Command: inserts `text` at the focus's start through the text commands, then answers `answer`.
    virtual int32 InsertAndAnswer(const std::string& text, int32 answer) = 0;
    // Command: selects [start, start + length) of the focused story through the text selection.
    virtual int32 Reselect(int32 start, int32 length) = 0;
};

class ITestTableSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7F0402};
    virtual int16 CanProcess() const = 0;
    // Command: appends "cells TABLE TOP LEFT BOTTOM RIGHT;" to `out`.
    virtual int32 Describe(std::string& out) = 0;
};
