// The text-attribute scripting utility: what a script provider of a text property uses to read and
// change one class of attribute over the text a script request names (ScriptRequest::SetTextTarget).
// Changes are collected and applied together, as one undoable step, by ApplyScriptCommand.
#pragma once

#include "AttributeBossList.h"
#include "ErrorCode.h"
#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

#include <vector>

class ScriptRequest;

// The text carries no attribute of the class asked for.
constexpr ErrorCode kScriptAttributeNotFoundError = 513;

class TextAttrScriptUtility {
public:
    // For the text `request` names in the story `story`; any other target leaves it without text, and
    // every call then answers kFailure.
    TextAttrScriptUtility(const UIDRef& story, const ScriptRequest* request);
    TextAttrScriptUtility(const TextAttrScriptUtility&) = delete;
    TextAttrScriptUtility& operator=(const TextAttrScriptUtility&) = delete;

    // Interface `iid` (counted, in *attribute) of the attribute of class `cls` that every character of
    // the text carries (the first run's); kScriptAttributeNotFoundError when some carries none.
    ErrorCode ReportAttribute(ClassID cls, PMIID iid, IPMUnknown** attribute) const;
    // Collects an attribute to put over the text, in place of one of its class (a copy is kept).
    ErrorCode AddAttribute(const IPMUnknown* attribute);
    // Collects a class to take off the text.
    ErrorCode RemoveAttribute(ClassID cls);
    // Applies what was collected, removals first, in one sequence; kSuccess when nothing was.
    ErrorCode ApplyScriptCommand();

private:
    UIDRef fStory;
    TextIndex fStart = 0;
    int32 fLength = 0;
    bool fHasText = false;
    AttributeBossList fAdded;
    std::vector<ClassID> fRemoved;
};
