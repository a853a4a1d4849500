/*
 * Reads and changes the character attribute overrides of the text range a script request targets.
 * The constructor settles the range once, and the other methods fail when it did not fit the
 * story. Additions and removals only queue up in the object; ApplyScriptCommand turns them into
 * commands, removals first. The story's model is looked up again for each use instead of being
 * held.
 */
#include "TextAttrScriptUtility.h"

#include "CmdUtils.h"
#include "IAttributeStrand.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IScriptProvider.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <algorithm>

namespace {
InterfacePtr<ITextModel> ModelOf(const UIDRef& story) {
    IDataBase* database = story.GetDataBase();
    return InterfacePtr<ITextModel>(
        database && database->IsValidUID(story.GetUID())
            ? static_cast<ITextModel*>(database->Instantiate(story.GetUID(), IID_ITEXTMODEL))
            : nullptr);
}

// Takes over the caller's reference to the command and releases it after processing; a null
// command, from a builder that made none, counts as a failure.
ErrorCode Process(ICommand* made) {
    InterfacePtr<ICommand> command(made);
    return command ? CmdUtils::ProcessCommand(command.get()) : kFailure;
}
} // namespace

TextAttrScriptUtility::TextAttrScriptUtility(const UIDRef& story, const ScriptRequest* request)
    : fStory(story) {
    InterfacePtr<ITextModel> model = ModelOf(story);
    if (!model || !request || request->GetTargetKind() != ScriptRequest::kText)
        return;
    // The length is compared with what remains after the start, so start plus length cannot
    // overflow. In a story of 10 characters, start 8 allows length 2 but not 3, and start 10 is
    // refused.
    request->GetTextRange(&fStart, &fLength);
    // Within the story's text, its closing character included.
    fHasText = fStart >= 0 && fLength >= 0 && fStart < model->TotalLength() &&
               fLength <= model->TotalLength() - fStart;
}

ErrorCode TextAttrScriptUtility::ReportAttribute(ClassID cls, PMIID iid, IPMUnknown** attribute) const {
    if (!attribute)
        return kFailure;
    *attribute = nullptr;
    InterfacePtr<ITextModel> model = ModelOf(fStory);
    if (!fHasText || !model)
        return kFailure;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    if (!strand)
        return kFailure;
    // A caret stands for the character after it.
    const TextIndex end = fStart + std::max<int32>(fLength, 1);
    IPMUnknown* first = nullptr;
    // Each found override says how many characters to step over. A single stretch without one
    // fails the whole range; otherwise the first one found is returned, its reference passing to
    // the caller, and the later ones are released.
    for (TextIndex at = fStart; at < end;) {
        int32 count = 0;
        IPMUnknown* found = strand->QueryOverride(at, cls, iid, &count);
        if (!found) {
            if (first)
                first->Release();
            return kScriptAttributeNotFoundError;
        }
        if (first)
            found->Release();
        else
            first = found;
        // A count that does not advance would repeat this position for ever.
        if (count <= 0)
            break;
        at += count;
    }
    *attribute = first;
    return first ? kSuccess : kScriptAttributeNotFoundError;
}

ErrorCode TextAttrScriptUtility::AddAttribute(const IPMUnknown* attribute) {
    if (!fHasText || !attribute)
        return kFailure;
    return fAdded.ApplyAttribute(attribute) ? kSuccess : kFailure;
}

ErrorCode TextAttrScriptUtility::RemoveAttribute(ClassID cls) {
    if (!fHasText)
        return kFailure;
    // Removals run before additions, so an addition queued earlier has to be dropped here or it
    // would come back. One queued after this call still takes effect.
    fAdded.ClearOverride(cls);
    fRemoved.push_back(cls);
    return kSuccess;
}

ErrorCode TextAttrScriptUtility::ApplyScriptCommand() {
    if (fRemoved.empty() && fAdded.CountBosses() == 0)
        return fHasText ? kSuccess : kFailure;
    InterfacePtr<ITextModel> model = ModelOf(fStory);
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    if (!fHasText || !model || !utils)
        return kFailure;
    const PMString name("Set Text Property", PMString::kNoTranslate);
    CmdUtils::SequenceContext sequence(&name);
    ErrorCode error = kSuccess;
    for (ClassID cls : fRemoved)
        if (error == kSuccess)
            error =
                Process(utils->BuildClearTextAttrCmd(model.get(), fStart, fLength, cls, kCharAttrStrandBoss));
    if (error == kSuccess && fAdded.CountBosses() > 0)
        error =
            Process(utils->BuildApplyTextAttrCmd(model.get(), fStart, fLength, &fAdded, kCharAttrStrandBoss));
    // The queues are emptied even when a command failed, so a second call does not repeat these
    // changes.
    fRemoved.clear();
    fAdded.Clear();
    return error;
}
