// Recording halves of the main plug-in's selection suites, for the selection wrappers' tests; see
// ITestLinkSuiteLog.h.
#include "CPMUnknown.h"
#include "ITestLinkSuiteLog.h"
#include "InterfacePtr.h"
#include "SelectionForwarding.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/ILVTRSuiteTable.h"
#include "links/suites/ILVTRSuiteText.h"
#include "registration/ImplementationRegistration.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// The one script shared by all suites here, built on the first call and kept until the module goes
// away. It is returned by reference, so what a test sets through TestLinkSuiteLog is what the CSB
// classes read, and the calls they add are what the test sees. Nothing here resets it between
// tests.
LinkSuiteScript& TheScript() {
    static LinkSuiteScript script;
    return script;
}

class TestLinkSuiteLog : public CPMUnknown<ITestLinkSuiteLog> {
public:
    using CPMUnknown::CPMUnknown;
    // Hands out the shared script itself, so every instance of this class gives access to the same
    // answers and the same list of calls.
    LinkSuiteScript& Script() override { return TheScript(); }
};

// Shows the status alone, so two links with different keys but status 0 both appear as "link(0)".
std::string Show(const dbLinkRec* link) {
    if (!link)
        return "null";
    return "link(" + std::to_string(link->status) + ")";
}
// The key is a length-prefixed string: byte 0 holds the length and the text starts at byte 1, with
// no terminator needed. The bytes 3, A, B, C show as 'ABC'. The quotes keep an empty key, '',
// distinct from a null one.
std::string Show(ConstStringPtr key) {
    return key ? "'" + std::string(reinterpret_cast<const char*>(key + 1), key[0]) + "'" : "null";
}
std::string Show(const PMString* text) {
    return text ? "'" + text->GetUTF8String() + "'" : "null";
}
// The order is top, left, bottom, right, joined by commas without spaces, so an area stays a
// single field in a recorded line, as in "0,1,2,3".
std::string Show(const GridArea& area) {
    return std::to_string(area.topRow) + "," + std::to_string(area.leftCol) + "," +
           std::to_string(area.bottomRow) + "," + std::to_string(area.rightCol);
}
// Items 12 and 15 show as "[12 15]", and an empty list as "[]". The order of the list is kept, so
// a test that compares lines also checks the order.
std::string Show(const UIDList& items) {
    std::string shown = "[";
    for (int32 i = 0; i < items.Length(); ++i)
        shown += (i ? " " : "") + std::to_string(items[i].Get());
    return shown + "]";
}
// The int16 arguments, such as select and status, widen to this overload and need none of their
// own.
std::string Show(int32 number) {
    return std::to_string(number);
}

// Builds the line "suite method arg arg ...", with the arguments from left to right, as the fold
// over the comma operator guarantees. Record("text", "PriceRange", 0, 5, 1, 0) stores "text
// PriceRange 0 5 1 0", and with no arguments only the two names remain. The Show overloads must
// stay above this template, because one for a built-in type declared below it would not be found.
template <class... Args> void Record(const char* suite, const char* method, const Args&... args) {
    std::string line = std::string(suite) + " " + method;
    ((line += " " + Show(args)), ...);
    TheScript().calls.push_back(line);
}

// One answer serves all three suites. It stays the same from call to call until the test changes
// the script, and it does not depend on whether FindLink found anything.
int16 Answer() {
    return TheScript().answer;
}

// What the link readers find: the scripted key, decoded as a link of status 0.
void FindLink(dbLinkRec* link, int32& linkStart, int32& linkLength) {
    const LinkSuiteScript& script = TheScript();
    // With a null link or an empty scripted key, neither the link nor the two positions are
    // touched, so the caller keeps the values it passed in.
    if (!link || script.linkKey.empty())
        return;
    // The length is capped before the copy so that the text fits the record's key. A scripted key
    // "ABC" gives key[0] = 3 and fills bytes 1 to 3; bytes after that keep their old content, so
    // the length byte must be used to find the end.
    const size_t size = std::min<size_t>(script.linkKey.size(), kLinkKeyMaxLength);
    link->key[0] = static_cast<uint8>(size);
    std::memcpy(link->key + 1, script.linkKey.data(), size);
    link->status = 0;
    linkStart = script.start;
    linkLength = script.length;
}

// The forwarding side of the text suite. Each method wraps the same call on another ILVTRSuiteText
// in a lambda and passes it, with this, to the selection helpers; nothing is recorded or answered
// here. The lambdas capture the parameters by reference, so they must run before the method
// returns, and what a concrete suite writes to an output parameter lands directly in the caller's
// variable.
class TextSuiteASB : public CPMUnknown<ILVTRSuiteText> {
public:
    using CPMUnknown::CPMUnknown;
    // Narrows the helper's result to the int16 that most of the interface's methods return.
    // InsertDataTag and GetPanelSupport call selection::Command themselves and keep the int32.
    template <class Call> int16 Command(Call call) {
        return static_cast<int16>(selection::Command<ILVTRSuiteText>(this, call));
    }
    // Goes through Query rather than Command, as it only asks and changes nothing. The lambda
    // takes no arguments from here, so it captures nothing.
    int16 CanProcess() const override {
        return static_cast<int16>(selection::Query<ILVTRSuiteText>(
            this, [](ILVTRSuiteText* suite) { return suite->CanProcess(); }));
    }
    // All three parameters are outputs passed on by reference; start and length also carry the
    // caller's values in, which TextSuiteCSB records.
    int32 GetSelectionRange(int32& start, int32& length, UIDRef& story) override {
        return Command([&](ILVTRSuiteText* suite) { return suite->GetSelectionRange(start, length, story); });
    }
    int16 TrimSelectionRange(int32& start, int32& length, int16 select, int16 status) override {
        return Command(
            [&](ILVTRSuiteText* suite) { return suite->TrimSelectionRange(start, length, select, status); });
    }
    // start and length are copies here, so the place of the inserted link comes back only through
    // linkStart and linkLength.
    int16 InsertLink(int32 start, int32 length, const PMString* placeholder, int16 select,
                     const dbLinkRec* link, int32& linkStart, int32& linkLength, int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->InsertLink(start, length, placeholder, select, link, linkStart, linkLength, status);
        });
    }
    // select is an int32 in this method, while the neighbouring methods take an int16. An override
    // has to repeat the interface's types exactly.
    int16 ApplyLinkSequence(int32 start, int32 length, int32 select, const dbLinkRec* link, int32 kind,
                            int32 option1, int32 option2, int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->ApplyLinkSequence(start, length, select, link, kind, option1, option2, status);
        });
    }
    int16 GetLinkAtSelection(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                             int32& linkLength, int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->GetLinkAtSelection(start, length, select, link, linkStart, linkLength, status);
        });
    }
    // The same parameters as GetLinkAtSelection, in the same order. As the signatures are
    // identical, the compiler would not notice if a lambda called the wrong one of the three
    // readers; the method name in the recorded line shows it.
    int16 GetNextLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                      int32& linkLength, int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->GetNextLink(start, length, select, link, linkStart, linkLength, status);
        });
    }
    int16 GetPreviousLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                          int32& linkLength, int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->GetPreviousLink(start, length, select, link, linkStart, linkLength, status);
        });
    }
    int16 RemoveLinkAtSelection(int32 start, int32 length, int16 select, int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->RemoveLinkAtSelection(start, length, select, status);
        });
    }
    int16 PriceRange(int32 start, int32 length, int16 select, int16 status) override {
        return Command(
            [&](ILVTRSuiteText* suite) { return suite->PriceRange(start, length, select, status); });
    }
    // The parameter named unused is still passed on, so the concrete suite receives the caller's
    // value and not a substitute.
    int16 SetVarTableAttributes(int32 start, int32 length, int16 unused, VarTableAttrRec* record,
                                int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->SetVarTableAttributes(start, length, unused, record, status);
        });
    }
    int16 GetVarTableAttributes(int32 start, int32 length, int16 unused, VarTableAttrRec* record,
                                int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->GetVarTableAttributes(start, length, unused, record, status);
        });
    }
    int16 RemoveVarTableAttributes(int32 start, int32 length, int16 unused, int16 status) override {
        return Command([&](ILVTRSuiteText* suite) {
            return suite->RemoveVarTableAttributes(start, length, unused, status);
        });
    }
    // Only the pointer to newKey is passed on, so the key's bytes must stay valid until the call
    // returns.
    int16 ChangeKeys(int32 start, int32 length, int16 select, ConstStringPtr newKey, int16 status) override {
        return Command(
            [&](ILVTRSuiteText* suite) { return suite->ChangeKeys(start, length, select, newKey, status); });
    }
    int16 ClearLinkAttributes(int32 start, int32 length, int16 select, int16 status) override {
        return Command(
            [&](ILVTRSuiteText* suite) { return suite->ClearLinkAttributes(start, length, select, status); });
    }
    int16 ProofRange(int32 start, int32 length, int16 select, int16 status) override {
        return Command(
            [&](ILVTRSuiteText* suite) { return suite->ProofRange(start, length, select, status); });
    }
    // identity is passed by reference and data as a plain pointer, so the concrete suite works on
    // the caller's own storage.
    int32 InsertDataTag(tagDataRec& identity, uint8* data) override {
        return selection::Command<ILVTRSuiteText>(
            this, [&](ILVTRSuiteText* suite) { return suite->InsertDataTag(identity, data); });
    }
    int32 GetPanelSupport(IPanelControlData* panel) override {
        return selection::Command<ILVTRSuiteText>(
            this, [&](ILVTRSuiteText* suite) { return suite->GetPanelSupport(panel); });
    }
};

// The recording side of the text suite. Methods with scripted behaviour record the arguments as
// they arrived, then fill the outputs from the script, then return the scripted answer. That order
// matters: start and length are both input and output in some methods, and recording later would
// log the script's values instead of the caller's.
class TextSuiteCSB : public CPMUnknown<ILVTRSuiteText> {
public:
    using CPMUnknown::CPMUnknown;
    // Fixed at 1 and not recorded, so asking whether the suite can process adds no line to the
    // calls a test compares.
    int16 CanProcess() const override { return 1; }
    // Called with 4 and 2 while the script holds 10 and 3, it records "text GetSelectionRange 4 2"
    // and hands back 10 and 3. It returns 0 whatever the scripted answer is, so a test can script
    // an error for a later command and still get its selection. The story is not part of the line.
    int32 GetSelectionRange(int32& start, int32& length, UIDRef& story) override {
        Record("text", "GetSelectionRange", start, length);
        start = TheScript().start;
        length = TheScript().length;
        story = TheScript().story;
        return 0;
    }
    // Fills the range like GetSelectionRange but returns the scripted answer. The range is
    // replaced even when that answer stands for an error.
    int16 TrimSelectionRange(int32& start, int32& length, int16 select, int16 status) override {
        Record("text", "TrimSelectionRange", start, length, select, status);
        start = TheScript().start;
        length = TheScript().length;
        return Answer();
    }
    // linkStart and linkLength are pure outputs and are left out of the recorded line. They are
    // set on every call, even for a null link, unlike in the methods that go through FindLink.
    int16 InsertLink(int32 start, int32 length, const PMString* placeholder, int16 select,
                     const dbLinkRec* link, int32& linkStart, int32& linkLength, int16 status) override {
        Record("text", "InsertLink", start, length, placeholder, select, link, status);
        linkStart = TheScript().start;
        linkLength = TheScript().length;
        return Answer();
    }
    int16 ApplyLinkSequence(int32 start, int32 length, int32 select, const dbLinkRec* link, int32 kind,
                            int32 option1, int32 option2, int16 status) override {
        Record("text", "ApplyLinkSequence", start, length, select, link, kind, option1, option2, status);
        return Answer();
    }
    // The link is recorded before FindLink sets its status to 0, so the line shows the status the
    // caller passed in. A link that came with status 7 is logged as "link(7)" and returned with 0.
    int16 GetLinkAtSelection(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                             int32& linkLength, int16 status) override {
        Record("text", "GetLinkAtSelection", start, length, select, link, status);
        FindLink(link, linkStart, linkLength);
        return Answer();
    }
    // Finds the same scripted link wherever the search starts. A test that steps through several
    // links has to change the script between the calls, or a loop that waits for a different
    // result will not end.
    int16 GetNextLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                      int32& linkLength, int16 status) override {
        Record("text", "GetNextLink", start, length, select, link, status);
        FindLink(link, linkStart, linkLength);
        return Answer();
    }
    // Does the same as GetNextLink; only the method name in the recorded line tells the direction.
    int16 GetPreviousLink(int32 start, int32 length, int16 select, dbLinkRec* link, int32& linkStart,
                          int32& linkLength, int16 status) override {
        Record("text", "GetPreviousLink", start, length, select, link, status);
        FindLink(link, linkStart, linkLength);
        return Answer();
    }
    int16 RemoveLinkAtSelection(int32 start, int32 length, int16 select, int16 status) override {
        Record("text", "RemoveLinkAtSelection", start, length, select, status);
        return Answer();
    }
    int16 PriceRange(int32 start, int32 length, int16 select, int16 status) override {
        Record("text", "PriceRange", start, length, select, status);
        return Answer();
    }
    // Records the name alone: the arguments are not logged and the record is not read. A test can
    // see that the call arrived, but not with which values.
    int16 SetVarTableAttributes(int32, int32, int16, VarTableAttrRec*, int16) override {
        Record("text", "SetVarTableAttributes");
        return Answer();
    }
    // The record is left as the caller prepared it, so even with an answer that means success it
    // holds no values from here.
    int16 GetVarTableAttributes(int32, int32, int16, VarTableAttrRec*, int16) override {
        Record("text", "GetVarTableAttributes");
        return Answer();
    }
    int16 RemoveVarTableAttributes(int32, int32, int16, int16) override {
        Record("text", "RemoveVarTableAttributes");
        return Answer();
    }
    // A null newKey is recorded as null rather than read, which lets a test check that case as
    // well.
    int16 ChangeKeys(int32 start, int32 length, int16 select, ConstStringPtr newKey, int16 status) override {
        Record("text", "ChangeKeys", start, length, select, newKey, status);
        return Answer();
    }
    int16 ClearLinkAttributes(int32 start, int32 length, int16 select, int16 status) override {
        Record("text", "ClearLinkAttributes", start, length, select, status);
        return Answer();
    }
    int16 ProofRange(int32 start, int32 length, int16 select, int16 status) override {
        Record("text", "ProofRange", start, length, select, status);
        return Answer();
    }
    // The int16 answer widens to int32 with its sign kept, so a scripted -1 stays -1. Neither the
    // identity nor the data is touched.
    int32 InsertDataTag(tagDataRec&, uint8*) override {
        Record("text", "InsertDataTag");
        return Answer();
    }
    // A fixed value, independent of the panel and of the script, and not recorded.
    int32 GetPanelSupport(IPanelControlData*) override { return 2; }
};

// Forwards the table suite in the same way as TextSuiteASB does for text, with a GridArea in place
// of start and length. The areas are passed by value, so only GetCellArea can change the caller's
// area.
class TableSuiteASB : public CPMUnknown<ILVTRSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;
    template <class Call> int16 Command(Call call) {
        return static_cast<int16>(selection::Command<ILVTRSuiteTable>(this, call));
    }
    int16 CanProcess() const override {
        return static_cast<int16>(selection::Query<ILVTRSuiteTable>(
            this, [](ILVTRSuiteTable* suite) { return suite->CanProcess(); }));
    }
    // The area is captured by reference, so the cells that the concrete suite reports are written
    // straight into the caller's variable.
    int32 GetCellArea(GridArea& area) override {
        return Command([&](ILVTRSuiteTable* suite) { return suite->GetCellArea(area); });
    }
    int16 InsertLink(GridArea area, int16 select, const dbLinkRec* link, int32& linkStart, int32& linkLength,
                     int16 status) override {
        return Command([&](ILVTRSuiteTable* suite) {
            return suite->InsertLink(area, select, link, linkStart, linkLength, status);
        });
    }
    int16 ApplyLinkSequence(GridArea area, int16 select, const dbLinkRec* link, int32 kind, int32 option1,
                            int32 option2, int16 status) override {
        return Command([&](ILVTRSuiteTable* suite) {
            return suite->ApplyLinkSequence(area, select, link, kind, option1, option2, status);
        });
    }
    // link, linkStart and linkLength carry the result back, while area is a copy that the concrete
    // suite cannot change for the caller.
    int16 GetLinkInCells(GridArea area, int16 unused, dbLinkRec* link, int32& linkStart, int32& linkLength,
                         int16 status) override {
        return Command([&](ILVTRSuiteTable* suite) {
            return suite->GetLinkInCells(area, unused, link, linkStart, linkLength, status);
        });
    }
    // Here the position is given as start and length, not as an area. data is a pointer to a
    // pointer, so the concrete suite can set the caller's pointer; TableSuiteCSB leaves it alone.
    int32 FindNextDataTag(tagDataRec& identity, int32 start, int32 length, int16 select, uint8** data,
                          int32& tagStart, int32& tagLength) override {
        return selection::Command<ILVTRSuiteTable>(this, [&](ILVTRSuiteTable* suite) {
            return suite->FindNextDataTag(identity, start, length, select, data, tagStart, tagLength);
        });
    }
    int32 FindPreviousDataTag(tagDataRec& identity, int32 start, int32 length, int16 select, uint8** data,
                              int32& tagStart, int32& tagLength) override {
        return selection::Command<ILVTRSuiteTable>(this, [&](ILVTRSuiteTable* suite) {
            return suite->FindPreviousDataTag(identity, start, length, select, data, tagStart, tagLength);
        });
    }
    int16 RemoveLinks(GridArea area, int16 select, int16 status) override {
        return Command([&](ILVTRSuiteTable* suite) { return suite->RemoveLinks(area, select, status); });
    }
    int16 PriceCells(GridArea area, int16 select, int16 status) override {
        return Command([&](ILVTRSuiteTable* suite) { return suite->PriceCells(area, select, status); });
    }
    int16 SetVarTableAttributes(GridArea area, int16 unused, VarTableAttrRec* record, int16 status) override {
        return Command([&](ILVTRSuiteTable* suite) {
            return suite->SetVarTableAttributes(area, unused, record, status);
        });
    }
    // Differs from SetVarTableAttributes only in the method called. Both take a writable record,
    // so the types do not show which way the values travel.
    int16 GetVarTableAttributes(GridArea area, int16 unused, VarTableAttrRec* record, int16 status) override {
        return Command([&](ILVTRSuiteTable* suite) {
            return suite->GetVarTableAttributes(area, unused, record, status);
        });
    }
    int16 RemoveVarTableAttributes(GridArea area, int16 unused, int16 status) override {
        return Command(
            [&](ILVTRSuiteTable* suite) { return suite->RemoveVarTableAttributes(area, unused, status); });
    }
    // Takes newKey by pointer like the text suite's ChangeKeys, with the same need for it to
    // outlive the call.
    int16 ChangeKeys(GridArea area, int16 select, ConstStringPtr newKey, int16 status) override {
        return Command(
            [&](ILVTRSuiteTable* suite) { return suite->ChangeKeys(area, select, newKey, status); });
    }
    int16 ProofCells(GridArea area, int16 select, int16 status) override {
        return Command([&](ILVTRSuiteTable* suite) { return suite->ProofCells(area, select, status); });
    }
    int32 InsertDataTag(tagDataRec& identity, uint8* data) override {
        return selection::Command<ILVTRSuiteTable>(
            this, [&](ILVTRSuiteTable* suite) { return suite->InsertDataTag(identity, data); });
    }
    int32 GetPanelSupport(IPanelControlData* panel) override {
        return selection::Command<ILVTRSuiteTable>(
            this, [&](ILVTRSuiteTable* suite) { return suite->GetPanelSupport(panel); });
    }
};

// The recording side of the table suite, working on the same script as TextSuiteCSB. Its lines
// start with "table", which tells them apart from the text suite's where the method names are
// equal, such as InsertLink and ChangeKeys.
class TableSuiteCSB : public CPMUnknown<ILVTRSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;
    int16 CanProcess() const override { return 1; }
    // Records the incoming area before the scripted one replaces it, and returns 0 regardless of
    // the scripted answer. An area of 0,0,2,3 gives "table GetCellArea 0,0,2,3".
    int32 GetCellArea(GridArea& area) override {
        Record("table", "GetCellArea", area);
        area = TheScript().area;
        return 0;
    }
    // The link's position comes from the same start and length in the script that the text suite
    // uses, so one setting serves both.
    int16 InsertLink(GridArea area, int16 select, const dbLinkRec* link, int32& linkStart, int32& linkLength,
                     int16 status) override {
        Record("table", "InsertLink", area, select, link, status);
        linkStart = TheScript().start;
        linkLength = TheScript().length;
        return Answer();
    }
    int16 ApplyLinkSequence(GridArea area, int16 select, const dbLinkRec* link, int32 kind, int32 option1,
                            int32 option2, int16 status) override {
        Record("table", "ApplyLinkSequence", area, select, link, kind, option1, option2, status);
        return Answer();
    }
    // The recorded status is the caller's, as FindLink runs afterwards. With no scripted key the
    // link and both positions stay unchanged, yet the scripted answer is still returned.
    int16 GetLinkInCells(GridArea area, int16 unused, dbLinkRec* link, int32& linkStart, int32& linkLength,
                         int16 status) override {
        Record("table", "GetLinkInCells", area, unused, link, status);
        FindLink(link, linkStart, linkLength);
        return Answer();
    }
    // Returns 0 and not the scripted answer, and writes to none of its outputs. Callers must
    // therefore set data, tagStart and tagLength before the call if they read them afterwards.
    int32 FindNextDataTag(tagDataRec&, int32, int32, int16, uint8**, int32&, int32&) override {
        Record("table", "FindNextDataTag");
        return 0;
    }
    // Behaves like FindNextDataTag: one line with the name, a result of 0 and untouched outputs.
    int32 FindPreviousDataTag(tagDataRec&, int32, int32, int16, uint8**, int32&, int32&) override {
        Record("table", "FindPreviousDataTag");
        return 0;
    }
    int16 RemoveLinks(GridArea area, int16 select, int16 status) override {
        Record("table", "RemoveLinks", area, select, status);
        return Answer();
    }
    int16 PriceCells(GridArea area, int16 select, int16 status) override {
        Record("table", "PriceCells", area, select, status);
        return Answer();
    }
    // As in the text suite, the three attribute methods record only their names and ignore the
    // record they are given.
    int16 SetVarTableAttributes(GridArea, int16, VarTableAttrRec*, int16) override {
        Record("table", "SetVarTableAttributes");
        return Answer();
    }
    int16 GetVarTableAttributes(GridArea, int16, VarTableAttrRec*, int16) override {
        Record("table", "GetVarTableAttributes");
        return Answer();
    }
    int16 RemoveVarTableAttributes(GridArea, int16, int16) override {
        Record("table", "RemoveVarTableAttributes");
        return Answer();
    }
    int16 ChangeKeys(GridArea area, int16 select, ConstStringPtr newKey, int16 status) override {
        Record("table", "ChangeKeys", area, select, newKey, status);
        return Answer();
    }
    int16 ProofCells(GridArea area, int16 select, int16 status) override {
        Record("table", "ProofCells", area, select, status);
        return Answer();
    }
    int32 InsertDataTag(tagDataRec&, uint8*) override {
        Record("table", "InsertDataTag");
        return Answer();
    }
    int32 GetPanelSupport(IPanelControlData*) override { return 2; }
};

// Forwards the frame suite, whose methods take a list of page items. The lists are passed by
// value, except in GetSelectedPageItems, which fills the caller's list.
// CollectSelectedFrameTagNames is the one method that walks the concrete suites itself instead of
// using Command or Query.
class FrameSuiteASB : public CPMUnknown<ILVTRSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;
    template <class Call> int16 Command(Call call) {
        return static_cast<int16>(selection::Command<ILVTRSuiteFrame>(this, call));
    }
    int16 AnySelectedFrameTagged() override {
        return static_cast<int16>(selection::Query<ILVTRSuiteFrame>(
            this, [](ILVTRSuiteFrame* suite) { return suite->AnySelectedFrameTagged(); }));
    }
    int32 SetSelectedFrameTagName(const PMString& tagName) override {
        return selection::Command<ILVTRSuiteFrame>(
            this, [&](ILVTRSuiteFrame* suite) { return suite->SetSelectedFrameTagName(tagName); });
    }
    // A question, so it goes through Query like AnySelectedFrameTagged, while
    // SetSelectedFrameTagName, which makes the change, goes through Command.
    int16 CanSetFrameTagName() override {
        return static_cast<int16>(selection::Query<ILVTRSuiteFrame>(
            this, [](ILVTRSuiteFrame* suite) { return suite->CanSetFrameTagName(); }));
    }
    // Returns nothing, so there is no result to stop at: every concrete suite is visited, from
    // last to first, and each gets the same vector. The visiting order decides the order of names
    // that suites append.
    void CollectSelectedFrameTagNames(std::vector<PMString>& names) override {
        const TargetSuiteCollection suites = selection::ConcreteSuitesOf(this, ILVTRSuiteFrame::kDefaultIID);
        // The cast relies on the suites having been fetched under the interface ID of
        // ILVTRSuiteFrame; with another ID in the call above, the pointer would have the wrong
        // type.
        for (auto suite = suites.rbegin(); suite != suites.rend(); ++suite)
            static_cast<ILVTRSuiteFrame*>(suite->get())->CollectSelectedFrameTagNames(names);
    }
    // items is captured by reference, so the concrete suite replaces the caller's list.
    int32 GetSelectedPageItems(UIDList& items, int16 keepFrames) override {
        return selection::Command<ILVTRSuiteFrame>(
            this, [&](ILVTRSuiteFrame* suite) { return suite->GetSelectedPageItems(items, keepFrames); });
    }
    int16 ApplyLinkToFrames(UIDList items, int16 select, const dbLinkRec* link, int16 status) override {
        return Command(
            [&](ILVTRSuiteFrame* suite) { return suite->ApplyLinkToFrames(items, select, link, status); });
    }
    // The result comes back through link alone; frames have no start and length to report.
    int16 ReadLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        return Command(
            [&](ILVTRSuiteFrame* suite) { return suite->ReadLinkOfFrames(items, select, link, status); });
    }
    int16 ReadNextLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        return Command(
            [&](ILVTRSuiteFrame* suite) { return suite->ReadNextLinkOfFrames(items, select, link, status); });
    }
    int16 ReadPreviousLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        return Command([&](ILVTRSuiteFrame* suite) {
            return suite->ReadPreviousLinkOfFrames(items, select, link, status);
        });
    }
    int16 RemoveLinksFromFrames(UIDList items, int16 select, int16 status) override {
        return Command(
            [&](ILVTRSuiteFrame* suite) { return suite->RemoveLinksFromFrames(items, select, status); });
    }
    int16 PullFrames(UIDList items, int16 select, int16 status) override {
        return Command([&](ILVTRSuiteFrame* suite) { return suite->PullFrames(items, select, status); });
    }
    int16 ChangeKeysInFrames(UIDList items, int16 select, ConstStringPtr newKey, int16 status) override {
        return Command(
            [&](ILVTRSuiteFrame* suite) { return suite->ChangeKeysInFrames(items, select, newKey, status); });
    }
    int16 ProofFrames(UIDList items, int16 select, int16 status) override {
        return Command([&](ILVTRSuiteFrame* suite) { return suite->ProofFrames(items, select, status); });
    }
    // The tag is const here because it is only applied. The methods that read a chart tag take a
    // writable one, into which the concrete suite can put its result.
    int16 ApplyChartTagToFrames(UIDList items, int16 select, const scrivelTagRec* tag,
                                int16 status) override {
        return Command(
            [&](ILVTRSuiteFrame* suite) { return suite->ApplyChartTagToFrames(items, select, tag, status); });
    }
    int16 ReadChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) override {
        return Command(
            [&](ILVTRSuiteFrame* suite) { return suite->ReadChartTagOfFrames(items, select, tag, status); });
    }
    int16 ReadNextChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) override {
        return Command([&](ILVTRSuiteFrame* suite) {
            return suite->ReadNextChartTagOfFrames(items, select, tag, status);
        });
    }
    int16 ReadPreviousChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag,
                                       int16 status) override {
        return Command([&](ILVTRSuiteFrame* suite) {
            return suite->ReadPreviousChartTagOfFrames(items, select, tag, status);
        });
    }
    int16 RemoveChartTagsFromFrames(UIDList items, int16 select, int16 status) override {
        return Command(
            [&](ILVTRSuiteFrame* suite) { return suite->RemoveChartTagsFromFrames(items, select, status); });
    }
    // record is passed on as a plain pointer without a check, so a null one reaches the concrete
    // suite as null.
    int16 SetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                   int16 status) override {
        return Command([&](ILVTRSuiteFrame* suite) {
            return suite->SetActionFrameAttributes(items, select, record, status);
        });
    }
    int16 GetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                   int16 status) override {
        return Command([&](ILVTRSuiteFrame* suite) {
            return suite->GetActionFrameAttributes(items, select, record, status);
        });
    }
    int16 RemoveActionFrameAttributes(UIDList items, int16 select, int16 status) override {
        return Command([&](ILVTRSuiteFrame* suite) {
            return suite->RemoveActionFrameAttributes(items, select, status);
        });
    }
};

// The recording side of the frame suite, in three groups. The tag name methods give fixed results,
// the page item and link methods record their arguments and return the scripted answer or items,
// and the chart tag and action frame methods return the answer without recording.
class FrameSuiteCSB : public CPMUnknown<ILVTRSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;
    int16 AnySelectedFrameTagged() override { return 0; }
    // Returns 1 whatever the name, and does not keep it, so the other tag name methods report the
    // same before and after.
    int32 SetSelectedFrameTagName(const PMString&) override { return 1; }
    int16 CanSetFrameTagName() override { return 0; }
    // Adds nothing, so the caller's vector comes back as it was passed in.
    void CollectSelectedFrameTagNames(std::vector<PMString>&) override {}
    // Records the incoming list, then replaces it whole rather than adding to it. Called with an
    // empty list and keepFrames 1, it records "frame GetSelectedPageItems [] 1". The result is 0
    // even when the script holds another answer.
    int32 GetSelectedPageItems(UIDList& items, int16 keepFrames) override {
        Record("frame", "GetSelectedPageItems", items, keepFrames);
        items = TheScript().items;
        return 0;
    }
    int16 ApplyLinkToFrames(UIDList items, int16 select, const dbLinkRec* link, int16 status) override {
        Record("frame", "ApplyLinkToFrames", items, select, link, status);
        return Answer();
    }
    int16 ReadLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        Record("frame", "ReadLinkOfFrames", items, select, link, status);
        // FindLink needs two variables for the position of the link. Frames have no such position,
        // so the values are dropped.
        int32 unusedStart = 0;
        int32 unusedLength = 0;
        FindLink(link, unusedStart, unusedLength);
        return Answer();
    }
    // Unlike ReadLinkOfFrames, this does not call FindLink: the link keeps the caller's content
    // even when a key is scripted, and only the answer comes back.
    int16 ReadNextLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        Record("frame", "ReadNextLinkOfFrames", items, select, link, status);
        return Answer();
    }
    int16 ReadPreviousLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override {
        Record("frame", "ReadPreviousLinkOfFrames", items, select, link, status);
        return Answer();
    }
    int16 RemoveLinksFromFrames(UIDList items, int16 select, int16 status) override {
        Record("frame", "RemoveLinksFromFrames", items, select, status);
        return Answer();
    }
    int16 PullFrames(UIDList items, int16 select, int16 status) override {
        Record("frame", "PullFrames", items, select, status);
        return Answer();
    }
    int16 ChangeKeysInFrames(UIDList items, int16 select, ConstStringPtr newKey, int16 status) override {
        Record("frame", "ChangeKeysInFrames", items, select, newKey, status);
        return Answer();
    }
    int16 ProofFrames(UIDList items, int16 select, int16 status) override {
        Record("frame", "ProofFrames", items, select, status);
        return Answer();
    }
    // From here to the end of the class the methods leave no line in the script's calls and do not
    // touch the tag or record. A test can check the answer that comes back through FrameSuiteASB,
    // but not the arguments.
    int16 ApplyChartTagToFrames(UIDList, int16, const scrivelTagRec*, int16) override { return Answer(); }
    int16 ReadChartTagOfFrames(UIDList, int16, scrivelTagRec*, int16) override { return Answer(); }
    int16 ReadNextChartTagOfFrames(UIDList, int16, scrivelTagRec*, int16) override { return Answer(); }
    int16 ReadPreviousChartTagOfFrames(UIDList, int16, scrivelTagRec*, int16) override { return Answer(); }
    int16 RemoveChartTagsFromFrames(UIDList, int16, int16) override { return Answer(); }
    int16 SetActionFrameAttributes(UIDList, int16, ActionFrameAttrRec*, int16) override { return Answer(); }
    int16 GetActionFrameAttributes(UIDList, int16, ActionFrameAttrRec*, int16) override { return Answer(); }
    int16 RemoveActionFrameAttributes(UIDList, int16, int16) override { return Answer(); }
};
} // namespace

// The classes sit in an unnamed namespace, so no other source file can name them and they have to
// be registered here. Each has its own number, and the ASB and CSB classes of one interface are
// registered as separate implementations.
REGISTER_IMPLEMENTATION(TestLinkSuiteLog, 0x7F0501);
REGISTER_IMPLEMENTATION(TextSuiteASB, 0x7F0502);
REGISTER_IMPLEMENTATION(TableSuiteASB, 0x7F0503);
REGISTER_IMPLEMENTATION(FrameSuiteASB, 0x7F0504);
REGISTER_IMPLEMENTATION(TextSuiteCSB, 0x7F0505);
REGISTER_IMPLEMENTATION(TableSuiteCSB, 0x7F0506);
REGISTER_IMPLEMENTATION(FrameSuiteCSB, 0x7F0507);
