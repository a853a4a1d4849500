#include "DocumentFileSteps.h"

#include "DocumentDumpLines.h"
#include "HostDocumentFiles.h"
#include "IDocument.h"
#include "ILayoutUIUtils.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UtilsBoss.h"

namespace host {
namespace {
using Words = std::vector<std::string>;

std::string Quoted(const PMString& text) {
    return QuoteForRecord(text.GetUTF8String());
}

bool NeedFrontDocument(IDocument** document, StepContext& context) {
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    *document = layout ? layout->GetFrontDocument() : nullptr;
    return *document ? true : context.Fail("there is no front document");
}

bool OpenDocumentStep(const Words& arguments, StepContext& context) {
    const bool noWindow = arguments.size() == 2 && arguments[1] == "no-window";
    if (arguments.empty() || arguments[0].empty() || (arguments.size() == 2 && !noWindow) ||
        arguments.size() > 2)
        return context.FailUsage();
    std::string problem;
    IDocument* document = DocumentFile::Open(IDFile(arguments[0]), !noWindow, &problem);
    if (!document)
        return context.Fail(problem);
    context.Print("document " + Quoted(document->GetName()) + " opened");
    return true;
}

bool SaveDocumentStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 0 && (arguments.size() != 2 || (arguments[0] != "as" && arguments[0] != "copy")))
        return context.FailUsage();
    // An empty path would reach the writer as "no file" and fail as if the document had never been saved.
    if (arguments.size() == 2 && arguments[1].empty())
        return context.Fail("the file path is empty: save document " + arguments[0] +
                            " needs a file to write");
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    // An alert or prompt nobody expected means the work before the save did not go as written (a merge
    // that stopped at an error, a data file not found): its document is not what the script meant to
    // write, so nothing is written.
    // Failures() ends with one entry for each expectation still queued, which are no failures yet.
    const std::vector<std::string> failures = UIScript::Failures();
    if (failures.size() > static_cast<size_t>(UIScript::PendingExpectations()))
        return context.Fail("not saved, the run went wrong before it: " + failures.front());
    std::string problem;
    ErrorCode result = kSuccess;
    std::string done = "saved";
    // Save As renames the document: the line names it as it was.
    const std::string name = Quoted(document->GetName());
    if (arguments.empty()) {
        result = DocumentFile::Save(document, &problem);
    } else if (arguments[0] == "as") {
        result = DocumentFile::SaveAs(document, IDFile(arguments[1]), &problem);
        done = "saved as " + QuoteForRecord(IDFile(arguments[1]).GetName());
    } else {
        result = DocumentFile::SaveACopy(document, IDFile(arguments[1]), &problem);
        done = "copy saved as " + QuoteForRecord(IDFile(arguments[1]).GetName());
    }
    if (result != kSuccess)
        return context.Fail(problem);
    context.Print("document " + name + " " + done);
    return true;
}

bool RevertDocumentStep(const Words& arguments, StepContext& context) {
    if (!arguments.empty())
        return context.FailUsage();
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    std::string problem;
    IDocument* reverted = DocumentFile::Revert(document, &problem);
    if (!reverted)
        return context.Fail(problem);
    context.Print("document " + Quoted(reverted->GetName()) + " reverted");
    return true;
}

bool DumpDocumentStep(const Words& arguments, StepContext& context) {
    if (arguments.size() > 1)
        return context.FailUsage();
    // Printed as the lines are made, as `dtphost dump` prints them: a large document's dump is never
    // held whole.
    const auto print = [&context](const std::string& line) { context.Print(line); };
    if (arguments.empty()) {
        IDocument* document = nullptr;
        if (!NeedFrontDocument(&document, context))
            return false;
        DocumentFile::Dump(document, print);
        return true;
    }
    std::string problem;
    if (!DocumentFile::DumpFile(IDFile(arguments[0]), print, &problem))
        return context.Fail(problem);
    return true;
}
} // namespace

void AddDocumentFileSteps(const AddStepFunction& add) {
    add("open document", "open document \"PATH\" [no-window]", OpenDocumentStep);
    add("save document", "save document [as \"PATH\" | copy \"PATH\"]", SaveDocumentStep);
    add("revert document", "revert document", RevertDocumentStep);
    add("dump document", "dump document [\"PATH\"]", DumpDocumentStep);
}
} // namespace host
