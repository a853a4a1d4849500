#include "ScriptSteps.h"

#include "DocumentSteps.h"
#include "IDocument.h"
#include "ScriptRequests.h"
#include "UIScript.h"

#include <cstdio>

namespace host {
namespace {
using Words = std::vector<std::string>;

std::string FormatError(ErrorCode error) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(error));
    return text;
}

// script ITEM get|set "CODE" ["TEXT"]
bool ScriptStep(const Words& arguments, StepContext& context) {
    if (arguments.size() < 3 || arguments.size() > 4)
        return context.FailUsage();
    int64 uid = 0;
    if (!ParseScriptNumber(arguments[0], 1, INT32_MAX, &uid))
        return context.Fail(QuoteForRecord(arguments[0]) + " is not a UID");
    const std::string& kind = arguments[1];
    if ((kind != "get" && kind != "set") || (kind == "get") != (arguments.size() == 3))
        return context.FailUsage();
    const std::string& code = arguments[2];
    if (code.size() != 4)
        return context.Fail(QuoteForRecord(code) + " is not a four-character property code");
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    const ScriptID property((uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) |
                            (uint32(uint8(code[2])) << 8) | uint32(uint8(code[3])));
    ScriptRequest request(
        kind == "get" ? ScriptRequest::kGet : ScriptRequest::kSet,
        PMString::FromUTF8(kind == "set" ? arguments[3] : std::string(), PMString::kNoTranslate));
    const UIDRef object(GetDataBase(document), UID(static_cast<uint32>(uid)));
    const ErrorCode error = RunScriptRequest(object, property, &request);
    std::string line = "script " + arguments[0] + " " + kind + " " + QuoteForRecord(code) + ": ";
    if (error != kSuccess)
        line += "error " + FormatError(error);
    else if (request.IsGet())
        line += QuoteForRecord(request.GetAnswer().GetUTF8String());
    else
        line += "ok";
    context.Print(line);
    return true;
}
} // namespace

void AddScriptSteps(const AddStepFunction& add) {
    add("script", "script ITEM get|set \"CODE\" [\"TEXT\"]", ScriptStep);
}
} // namespace host
