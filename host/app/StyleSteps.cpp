/*
 * Adds paragraph styles, character styles and CMYK swatches to the front document and changes the
 * current page of its view. The two adding steps check their words, refuse a name already in use
 * and only then open a sequence through InSequence, so a refused step leaves no empty sequence
 * behind. Going to a page runs without a sequence here.
 */
#include "StyleSteps.h"

#include "DocumentSteps.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostStyles.h"
#include "IDocument.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "UIScript.h"

namespace host {
namespace {
using Words = std::vector<std::string>;

PMString Text(const std::string& utf8) {
    return PMString::FromUTF8(utf8, PMString::kNoTranslate);
}

// Why an object was not made: the document ran out of UIDs, or nothing the step can name.
bool NotMade(const std::string& what, StepContext& context) {
    // Reads the global error code, so it must be called straight after the failed attempt, before
    // other work can change that code. It returns the failure, which lets the caller's lambda pass
    // it on.
    if (ErrorUtils::PMGetGlobalErrorCode() == kNoUIDLeftError)
        return context.Fail("the " + what +
                            " could not be made: the document has no UID left for new objects");
    return context.Fail("the " + what + " could not be made");
}

// `add style paragraph|character "NAME" [based-on "NAME"]`
bool AddStyleStep(const Words& arguments, StepContext& context) {
    // The size test comes first so that the words after it exist when they are read. Three words
    // are refused, since "based-on" needs its name.
    if ((arguments.size() != 2 && arguments.size() != 4) || arguments[1].empty() ||
        (arguments[0] != "paragraph" && arguments[0] != "character") ||
        (arguments.size() == 4 && arguments[2] != "based-on"))
        return context.FailUsage();
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    const StyleGroup group = arguments[0] == "paragraph" ? StyleGroup::kParagraph : StyleGroup::kCharacter;
    const std::string kind = arguments[0] + " style";
    // The search stays within the one group, so a paragraph style and a character style may share
    // a name.
    if (FindStyle(document, group, Text(arguments[1])).IsValid())
        return context.Fail("the document has a " + kind + " " + QuoteForRecord(arguments[1]) + " already");
    // Stays invalid when no "based-on" is given, and AddStyle is then called with that. A base
    // named by the script must exist in the same group as the new style.
    UID basedOn;
    if (arguments.size() == 4) {
        basedOn = FindStyle(document, group, Text(arguments[3]));
        if (!basedOn.IsValid())
            return context.Fail("the document has no " + kind + " " + QuoteForRecord(arguments[3]));
    }
    return InSequence("Add Style", context, [&] {
        if (!AddStyle(document, group, Text(arguments[1]), basedOn).IsValid())
            return NotMade(kind, context);
        context.Print(kind + " " + QuoteForRecord(arguments[1]) + " added");
        return true;
    });
}

// `add swatch "NAME" cmyk C M Y K`, each from 0 to 100 per cent.
bool AddSwatchStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 6 || arguments[0].empty() || arguments[1] != "cmyk")
        return context.FailUsage();
    ISwatchInfo::CMYK color;
    // The pointers follow the order of the words, so word 2 + i fills part i. In `add swatch "Sea"
    // cmyk 0 50 100 0` the 50 is word 3 and lands in magenta. Values stay percentages and are not
    // scaled to 0 to 1.
    PMReal* const parts[] = {&color.cyan, &color.magenta, &color.yellow, &color.black};
    for (size_t i = 0; i < 4; ++i) {
        int64 percent = 0;
        if (!ParseScriptNumber(arguments[2 + i], 0, 100, &percent))
            return context.Fail(QuoteForRecord(arguments[2 + i]) + " is not a percentage from 0 to 100");
        *parts[i] = static_cast<PMReal>(percent);
    }
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    if (FindSwatch(document, Text(arguments[0])).IsValid())
        return context.Fail("the document has a swatch " + QuoteForRecord(arguments[0]) + " already");
    return InSequence("Add Swatch", context, [&] {
        if (!AddSwatch(document, Text(arguments[0]), color).IsValid())
            return NotMade("swatch", context);
        context.Print("swatch " + QuoteForRecord(arguments[0]) + " added");
        return true;
    });
}

// `go to page N`: page N (from 1) of the front document becomes current in its view.
bool GoToPageStep(const Words& arguments, StepContext& context) {
    // The step is registered as "go to", so "page" arrives as its first argument and has to be
    // checked here.
    if (arguments.size() != 2 || arguments[0] != "page")
        return context.FailUsage();
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // Without a page list the count is 0 and the range 1 to 0 accepts no number, so the step fails
    // below before `pages` is used again.
    const int64 count = pages ? pages->GetPageCount() : 0;
    int64 number = 0;
    if (!ParseScriptNumber(arguments[1], 1, count, &number))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a page of the document: it has " +
                            std::to_string(count) + (count == 1 ? " page" : " pages"));
    // Pages are numbered from 1 in the script but from 0 in the page list: page 3 is index 2.
    const UID page = pages->GetNthPageUID(static_cast<int32>(number - 1));
    if (!SetCurrentPage(document, page))
        return context.Fail("page " + std::to_string(number) + " could not be made current");
    context.Print("current page: \"" + std::to_string(number) + "\" (" + std::to_string(page.Get()) + ")");
    return true;
}
} // namespace

void AddStyleSteps(const AddStepFunction& add) {
    add("add style", "add style paragraph|character \"NAME\" [based-on \"NAME\"]", AddStyleStep);
    add("add swatch", "add swatch \"NAME\" cmyk C M Y K", AddSwatchStep);
    add("go to", "go to page N", GoToPageStep);
}
} // namespace host
