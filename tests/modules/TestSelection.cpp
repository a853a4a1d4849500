// A plug-in with selection suites, for the selection tests: the abstract halves forward through the
// SDK's forwarding routines, the concrete halves read the host's targets.
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "ITableTarget.h"
#include "ITestSuites.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextSelectionSuite.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "SelectionForwarding.h"
#include "WideString.h"
#include "registration/ImplementationRegistration.h"

#include <memory>

namespace {
// Holds two test suites, one for text and one for table cells, each split into a half that
// forwards and a half that works. The ASB halves keep no state: they pass a lambda to
// selection::Query or selection::Command, which runs it on a suite interface. The CSB halves look
// up the target on their own object and read or change it. Describe appends to the caller's
// string, and the int32 methods return 0 for success and 1 when something they need is absent.
class TestTextSuiteASB : public CPMUnknown<ITestTextSuite> {
public:
    using CPMUnknown::CPMUnknown;
    int16 CanProcess() const override {
        return static_cast<int16>(selection::Query<ITestTextSuite>(
            this, [](ITestTextSuite* suite) { return suite->CanProcess(); }));
    }
    int32 Describe(std::string& out) override {
        // Captured by reference, so that what the concrete half appends lands in the caller's own
        // string.
        return selection::Command<ITestTextSuite>(
            this, [&out](ITestTextSuite* suite) { return suite->Describe(out); });
    }
    int32 InsertAndAnswer(const std::string& text, int32 answer) override {
        return selection::Command<ITestTextSuite>(
            this, [&](ITestTextSuite* suite) { return suite->InsertAndAnswer(text, answer); });
    }
    int32 Reselect(int32 start, int32 length) override {
        return selection::Command<ITestTextSuite>(
            this, [&](ITestTextSuite* suite) { return suite->Reselect(start, length); });
    }
};

class TestTextSuiteCSB : public CPMUnknown<ITestTextSuite> {
public:
    using CPMUnknown::CPMUnknown;
    int16 CanProcess() const override {
        // A target alone is not enough: the answer is 1 only when it also yields a text focus.
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
        return focus ? 1 : 0;
    }
    int32 Describe(std::string& out) override {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
        if (!focus)
            return 1;
        // Appends the story's UID, the start and the length, closed by a semicolon so that entries
        // can follow one another: UID 250, start 12 and length 5 give "text 250 12 5;".
        out += "text " + std::to_string(target->GetTextModel().GetUID().Get()) + " " +
               std::to_string(focus->GetStart(nullptr)) + " " + std::to_string(focus->GetLength()) + ";";
        return 0;
    }
    int32 InsertAndAnswer(const std::string& text, int32 answer) override {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
        InterfacePtr<ITextModel> model(focus ? focus->QueryModel() : nullptr);
        // A null anywhere in the chain of target, focus and model ends as null commands, so the
        // one check below covers them all, and focus can be used after it.
        InterfacePtr<ITextModelCmds> commands(model.get(), UseDefaultIID());
        if (!commands)
            return 1;
        InterfacePtr<ICommand> insert(commands->InsertCmd(
            focus->GetStart(nullptr), std::make_shared<WideString>(WideString::FromUTF8(text))));
        // The caller's answer comes back only once the insertion has succeeded, so a non-zero
        // answer reports a failure although the text has already changed. An answer of 1 looks the
        // same as a failed insertion.
        if (CmdUtils::ProcessCommand(insert.get()) != kSuccess)
            return 1;
        return answer;
    }
    int32 Reselect(int32 start, int32 length) override {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextSelectionSuite> select(this, UseDefaultIID());
        if (!target || !select)
            return 1;
        // The range takes an end, not a length: start 3 and length 4 select 3 to 7, and length 0
        // gives an empty range at start.
        RangeData range(start, start + length);
        range.ClipTo(nullptr, kTrue);
        return select->SetTextSelection(target->GetTextModel(), range, 1, nullptr) ? 0 : 1;
    }
};

class TestTableSuiteASB : public CPMUnknown<ITestTableSuite> {
public:
    using CPMUnknown::CPMUnknown;
    int16 CanProcess() const override {
        return static_cast<int16>(selection::Query<ITestTableSuite>(
            this, [](ITestTableSuite* suite) { return suite->CanProcess(); }));
    }
    int32 Describe(std::string& out) override {
        return selection::Command<ITestTableSuite>(
            this, [&out](ITestTableSuite* suite) { return suite->Describe(out); });
    }
};

class TestTableSuiteCSB : public CPMUnknown<ITestTableSuite> {
public:
    using CPMUnknown::CPMUnknown;
    // Answers 1 without looking for a table target, so Describe has to check for one itself.
    int16 CanProcess() const override { return 1; }
    int32 Describe(std::string& out) override {
        InterfacePtr<ITableTarget> target(this, UseDefaultIID());
        if (!target)
            return 1;
        const GridArea area = target->GetRange();
        // The order is top row, left column, bottom row, right column: "cells 300 0 1 2 3;" starts
        // at row 0, column 1.
        out += "cells " + std::to_string(target->GetModel().GetUID().Get()) + " " +
               std::to_string(area.topRow) + " " + std::to_string(area.leftCol) + " " +
               std::to_string(area.bottomRow) + " " + std::to_string(area.rightCol) + ";";
        return 0;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(TestTextSuiteASB, 0x7F0401);
REGISTER_IMPLEMENTATION(TestTextSuiteCSB, 0x7F0402);
REGISTER_IMPLEMENTATION(TestTableSuiteASB, 0x7F0403);
REGISTER_IMPLEMENTATION(TestTableSuiteCSB, 0x7F0404);
