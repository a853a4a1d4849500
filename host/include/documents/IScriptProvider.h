// Script providers: a module serves script properties, each named by a four-character code, on the
// objects that carry a given interface. A script (the host-script step `script`) gets or sets a
// property of an object; the host asks every provider that serves the code for an object of its kind,
// in module load order, until one handles the request.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

// One get or set of one property. A set carries the script's text; a get answers one.
class ScriptRequest {
public:
    enum Kind { kGet, kSet };

    ScriptRequest(Kind kind, const PMString& text) : fKind(kind), fText(text) {}

    Kind GetKind() const { return fKind; }
    bool IsGet() const { return fKind == kGet; }
    bool IsSet() const { return fKind == kSet; }
    // What a set hands in.
    const PMString& GetText() const { return fText; }
    // What a get answers.
    void SetAnswer(const PMString& answer) { fAnswer = answer; }
    const PMString& GetAnswer() const { return fAnswer; }

private:
    Kind fKind;
    PMString fText;
    PMString fAnswer;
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
};
