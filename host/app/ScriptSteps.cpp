/*
 * Gets or sets a script property of an object, and draws a page item to report what it painted.
 * Words are checked before the front document is asked for, except the value words of a targeted
 * set, which are read after it. Both script forms fill a ScriptRequest, run it with
 * RunScriptRequest and hand the result to PrintOutcome. An error from the request is therefore a
 * printed outcome and the step still succeeds, while a malformed step fails.
 */
#include "ScriptSteps.h"

#include "DocumentSteps.h"
#include "HostDocumentFiles.h"
#include "HostDrawing.h"
#include "IAdornmentShape.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "InterfacePtr.h"
#include "ScriptRequests.h"
#include "UIScript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {
using Words = std::vector<std::string>;

// Casting to unsigned prints a negative code as its 32-bit pattern. The longest text is "0x" with
// eight digits and the terminator, 11 characters, so 16 are enough.
std::string FormatError(ErrorCode error) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(error));
    return text;
}

// Packs the first character into the highest byte, so "ABCD" becomes 0x41424344. The code must
// hold four bytes, which both callers check first. The uint8 casts keep a byte above 0x7F from
// sign-extending over its neighbours.
ScriptID PropertyOf(const std::string& code) {
    return ScriptID((uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) |
                    (uint32(uint8(code[2])) << 8) | uint32(uint8(code[3])));
}

std::string Quoted(const PMString& text) {
    return QuoteForRecord(text.GetUTF8String());
}

// What a get answered: a string, a list of strings or nothing.
std::string DescribeAnswer(const ScriptRequest& request) {
    switch (request.GetAnswerKind()) {
    case ScriptRequest::kNothing:
        return "nothing";
    // An empty list prints as the bare word "list", which keeps it apart from "nothing" and from
    // an empty string in quotes.
    case ScriptRequest::kStringList: {
        std::string text = "list";
        for (const PMString& item : request.GetAnswerList())
            text += " " + Quoted(item);
        return text;
    }
    default:
        return Quoted(request.GetAnswer());
    }
}

// Errors reported along the way come first, one line apiece and in decimal; the result line
// follows with its own error in hexadecimal. An answer is described only when a get succeeded, so
// a failed get shows no value.
void PrintOutcome(const std::string& head, ErrorCode error, const ScriptRequest& request,
                  StepContext& context) {
    for (ErrorCode reported : request.GetReportedErrors())
        context.Print("script error " + std::to_string(reported) + " reported");
    std::string line = head + ": ";
    if (error != kSuccess)
        line += "error " + FormatError(error);
    else if (request.IsGet())
        line += DescribeAnswer(request);
    else
        line += "ok";
    context.Print(line);
}

// script get|set CODE item UID|text STORY START LENGTH|cell TABLE ROW COLUMN [VALUE|nothing|list "A" …]
bool TargetedScriptStep(const Words& arguments, StepContext& context) {
    const bool get = arguments[0] == "get";
    if (arguments.size() < 4)
        return context.FailUsage();
    const std::string& code = arguments[1];
    // The size counts UTF-8 bytes, so four characters that include a non-ASCII one are refused.
    if (code.size() != 4)
        return context.Fail(QuoteForRecord(code) + " is not a four-character property code");
    const std::string& target = arguments[2];
    // Zero marks an unknown target. A get must end after its numbers and a set needs at least one
    // word more: "get CODE item UID" has exactly 3 + 1 = 4 words, and "set CODE cell TABLE ROW
    // COLUMN VALUE" has 3 + 3 + 1 = 7.
    const size_t numbers = target == "item" ? 1 : target == "text" || target == "cell" ? 3 : 0;
    if (numbers == 0 || arguments.size() < 3 + numbers || (get && arguments.size() != 3 + numbers) ||
        (!get && arguments.size() < 4 + numbers))
        return context.FailUsage();
    int64 values[3] = {0, 0, 0};
    for (size_t n = 0; n < numbers; ++n) {
        const std::string& word = arguments[3 + n];
        // The first number is a UID and starts at 1; offsets, lengths, rows and columns start at
        // 0. The upper limit makes the later casts to 32 bits lossless.
        if (!ParseScriptNumber(word, n == 0 ? 1 : 0, INT32_MAX, &values[n]))
            return context.Fail(QuoteForRecord(word) +
                                (n == 0 ? " is not a UID" : " is not a number from 0"));
    }
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    ScriptRequest request(get ? ScriptRequest::kGet : ScriptRequest::kSet,
                          PMString("", PMString::kNoTranslate));
    if (!get) {
        const size_t first = 3 + numbers;
        // The word "nothing" counts as no value only when it stands last, and "list" starts a list
        // even with no items after it. Neither word can be set as text here, but the plain form
        // `script ITEM set` takes both as text.
        if (arguments[first] == "nothing" && arguments.size() == first + 1) {
            request.SetValueNothing();
        } else if (arguments[first] == "list") {
            std::vector<PMString> list;
            for (size_t n = first + 1; n < arguments.size(); ++n)
                list.push_back(PMString::FromUTF8(arguments[n], PMString::kNoTranslate));
            request.SetValueList(list);
        } else if (arguments.size() == first + 1) {
            // This replaces the whole request, so the text or cell target must be set after it, as
            // below, or it would be lost.
            request = ScriptRequest(ScriptRequest::kSet,
                                    PMString::FromUTF8(arguments[first], PMString::kNoTranslate));
        } else {
            return context.FailUsage();
        }
    }
    if (target == "text")
        request.SetTextTarget(static_cast<TextIndex>(values[1]), static_cast<int32>(values[2]));
    else if (target == "cell")
        request.SetCellTarget(static_cast<int32>(values[1]), static_cast<int32>(values[2]));
    const UIDRef object(GetDataBase(document), UID(static_cast<uint32>(values[0])));
    const ErrorCode error = RunScriptRequest(object, PropertyOf(code), &request);
    std::string head = "script " + arguments[0] + " " + QuoteForRecord(code) + " " + target;
    for (size_t n = 0; n < numbers; ++n)
        head += " " + std::to_string(values[n]);
    PrintOutcome(head, error, request, context);
    return true;
}

// script ITEM get|set "CODE" ["TEXT"], or the targeted form above
bool ScriptStep(const Words& arguments, StepContext& context) {
    // The plain form starts with a UID, so a first word of get or set can only mean the targeted
    // form.
    if (!arguments.empty() && (arguments[0] == "get" || arguments[0] == "set"))
        return TargetedScriptStep(arguments, context);
    if (arguments.size() < 3 || arguments.size() > 4)
        return context.FailUsage();
    int64 uid = 0;
    if (!ParseScriptNumber(arguments[0], 1, INT32_MAX, &uid))
        return context.Fail(QuoteForRecord(arguments[0]) + " is not a UID");
    const std::string& kind = arguments[1];
    // The second test ties the word count to the kind: a get has exactly three words and a set
    // exactly four, so arguments[3] exists whenever a set reads it below.
    if ((kind != "get" && kind != "set") || (kind == "get") != (arguments.size() == 3))
        return context.FailUsage();
    const std::string& code = arguments[2];
    if (code.size() != 4)
        return context.Fail(QuoteForRecord(code) + " is not a four-character property code");
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    ScriptRequest request(
        kind == "get" ? ScriptRequest::kGet : ScriptRequest::kSet,
        PMString::FromUTF8(kind == "set" ? arguments[3] : std::string(), PMString::kNoTranslate));
    const UIDRef object(GetDataBase(document), UID(static_cast<uint32>(uid)));
    const ErrorCode error = RunScriptRequest(object, PropertyOf(code), &request);
    PrintOutcome("script " + arguments[0] + " " + kind + " " + QuoteForRecord(code), error, request, context);
    return true;
}

// draw item UID [print|offscreen] [zoom X Y]
bool DrawStep(const Words& arguments, StepContext& context) {
    if (arguments.size() < 2 || arguments[0] != "item")
        return context.FailUsage();
    int64 uid = 0;
    if (!ParseScriptNumber(arguments[1], 1, INT32_MAX, &uid))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a UID");
    // Without "print" or "offscreen" the flags keep the default of DrawSettings.
    DrawSettings settings;
    size_t next = 2;
    if (next < arguments.size() && arguments[next] == "print") {
        settings.flags = kDrawFlagPrinting;
        ++next;
    } else if (next < arguments.size() && arguments[next] == "offscreen") {
        settings.flags = kDrawFlagScreen | kDrawFlagOffscreen;
        ++next;
    }
    if (next < arguments.size()) {
        // The word "zoom" must be followed by exactly two numbers that end the step, so with
        // "print" before it the step has six words.
        if (arguments[next] != "zoom" || arguments.size() != next + 3)
            return context.FailUsage();
        for (size_t axis = 0; axis < 2; ++axis) {
            const std::string& text = arguments[next + 1 + axis];
            char* end = nullptr;
            const double zoom = std::strtod(text.c_str(), &end);
            // The range test is negated so that NaN, which fails each comparison, is refused too.
            // Checking `end` refuses trailing characters, as in "2x", and the empty test is needed
            // because strtod leaves `end` on the terminator there. Negative factors are allowed.
            if (text.empty() || *end != '\0' || !(zoom >= -64 && zoom <= 64) || zoom == 0)
                return context.Fail(QuoteForRecord(text) + " is not a zoom (a number from -64 to 64, not 0)");
            (axis == 0 ? settings.zoomX : settings.zoomY) = zoom;
        }
    }
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    IDataBase* database = GetDataBase(document);
    const UIDRef item(database, UID(static_cast<uint32>(uid)));
    // The UID is tested before it is instantiated. A UID the database does not have and an object
    // without geometry both leave the pointer null and get the same message.
    InterfacePtr<IGeometry> geometry(
        database->IsValidUID(item.GetUID())
            ? static_cast<IGeometry*>(database->Instantiate(item.GetUID(), IID_IGEOMETRY))
            : nullptr);
    if (!geometry)
        return context.Fail("there is no page item " + arguments[1]);
    for (const std::string& line : DrawPageItemAdornments(item, settings))
        context.Print(line);
    // To a billionth of a point, as the port writes its numbers.
    PMRect painted = GetPaintedBounds(item);
    // Rounds each side in place through its pointer, so floating-point residue does not reach the
    // printed record: 0.30000000000000004 becomes 0.3.
    for (PMReal* side : {&painted.left, &painted.top, &painted.right, &painted.bottom})
        *side = std::round(*side * 1e9) / 1e9;
    context.Print("item " + arguments[1] + " painted " + FormatBounds(painted));
    return true;
}
} // namespace

void AddScriptSteps(const AddStepFunction& add) {
    add("script",
        "script ITEM get|set \"CODE\" [\"TEXT\"] | script get|set \"CODE\" item UID|text STORY START LENGTH|"
        "cell TABLE ROW COLUMN [VALUE|nothing|list \"A\" \"B\"…]",
        ScriptStep);
    add("draw", "draw item UID [print|offscreen] [zoom X Y]", DrawStep);
}
} // namespace host
