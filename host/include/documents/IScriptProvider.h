// Script providers: a module serves script properties, each named by a four-character code, on the
// objects that carry a given interface. A script (the host-script step `script`) gets or sets a
// property of an object; the host asks every provider that serves the code for an object of its kind,
// in module load order, until one handles the request.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "TextIDs.h"
#include "UIDRef.h"

#include <vector>

// One get or set of one property. A set carries the script's value: a string, a list of strings or
// "nothing" (the enumeration 'nada'); a get answers one of the same. The object is a page item, or the
// story of a stretch of text, or a table with one of its cells named here.
class ScriptRequest {
public:
    enum Kind { kGet, kSet };
    enum ValueKind { kString, kStringList, kNothing };
    enum TargetKind { kObject, kText, kCell };

    ScriptRequest(Kind kind, const PMString& text) : fKind(kind), fText(text) {}

    Kind GetKind() const { return fKind; }
    bool IsGet() const { return fKind == kGet; }
    bool IsSet() const { return fKind == kSet; }

    // What a set hands in: its kind, the string, the list.
    ValueKind GetValueKind() const { return fValueKind; }
    const PMString& GetText() const { return fText; }
    const std::vector<PMString>& GetList() const { return fList; }
    void SetValueList(const std::vector<PMString>& list) {
        fValueKind = kStringList;
        fList = list;
    }
    void SetValueNothing() { fValueKind = kNothing; }

    // What a get answers.
    void SetAnswer(const PMString& answer) {
        fAnswerKind = kString;
        fAnswer = answer;
    }
    void SetAnswerList(const std::vector<PMString>& list) {
        fAnswerKind = kStringList;
        fAnswerList = list;
    }
    void SetAnswerNothing() { fAnswerKind = kNothing; }
    ValueKind GetAnswerKind() const { return fAnswerKind; }
    const PMString& GetAnswer() const { return fAnswer; }
    const std::vector<PMString>& GetAnswerList() const { return fAnswerList; }

    // The object's part the request is for.
    TargetKind GetTargetKind() const { return fTarget; }
    void SetTextTarget(TextIndex start, int32 length) {
        fTarget = kText;
        fFirst = start;
        fSecond = length;
    }
    void SetCellTarget(int32 row, int32 column) {
        fTarget = kCell;
        fFirst = row;
        fSecond = column;
    }
    void GetTextRange(TextIndex* start, int32* length) const {
        *start = fFirst;
        *length = fSecond;
    }
    void GetCell(int32* row, int32* column) const {
        *row = fFirst;
        *column = fSecond;
    }

    // The script errors a provider reported besides its answer (IScriptUtils), in order.
    void AddReportedError(ErrorCode error) { fReported.push_back(error); }
    const std::vector<ErrorCode>& GetReportedErrors() const { return fReported; }

private:
    Kind fKind;
    ValueKind fValueKind = kString;
    PMString fText;
    std::vector<PMString> fList;
    ValueKind fAnswerKind = kString;
    PMString fAnswer;
    std::vector<PMString> fAnswerList;
    TargetKind fTarget = kObject;
    int32 fFirst = 0;
    int32 fSecond = 0;
    std::vector<ErrorCode> fReported;
};

// A provider's answer that sends the request on to the next provider and then the host's own handling.
constexpr ErrorCode kScriptRequestNotHandled = 0xFE0B81;
// The host's own handling: no provider serves that property on that object.
constexpr ErrorCode kScriptNoSuchProperty = 0xFE0B82;

class IScriptProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTPROVIDER;

    // Property n (from 0) it serves and the interface an object must carry for it; false past the last.
    virtual bool16 GetNthProperty(int32 n, ScriptID* property, PMIID* objectInterface) const = 0;
    // Serves `request` on `object`: kSuccess, a script error code, or kScriptRequestNotHandled.
    virtual ErrorCode AccessProperty(ScriptID property, ScriptRequest* request, const UIDRef& object) = 0;
    // Around AccessProperty, for a provider that keeps state for one request (a text-attribute
    // utility): called right before it, and right after it whatever it answered; Post's error replaces
    // a successful answer.
    virtual ErrorCode PreAccessProperty(ScriptID, ScriptRequest*, const UIDRef&) { return kSuccess; }
    virtual ErrorCode PostAccessProperty(ScriptID, ScriptRequest*, const UIDRef&) { return kSuccess; }
};

// The scripting utilities on the utilities boss: the script-data utility and the scripting utility.
constexpr PMIID IID_ISCRIPTDATAUTILS{0x7715};
constexpr PMIID IID_ISCRIPTUTILS{0x770C};
constexpr ImplementationID kScriptDataUtilsImpl{0xFE0B83};
constexpr ImplementationID kScriptUtilsImpl{0xFE0B84};

// The script-data utility (on the utilities boss): what a request's value is.
class IScriptDataUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTDATAUTILS;
    // Whether the value a set hands in is the scripting "nothing".
    virtual bool16 IsNothing(const ScriptRequest* request) const = 0;
};

// A value of another type than the property takes.
constexpr ErrorCode kScriptWrongTypeError = 30477;

// The scripting utility (on the utilities boss): errors a provider reports to the script beside its
// answer, as the script engine shows them.
class IScriptUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTUTILS;
    virtual void ReportError(ScriptRequest* request, ErrorCode error) = 0;
};
