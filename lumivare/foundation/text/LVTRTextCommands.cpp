/*
 * Edits stories through host commands and answers questions about their text. The replace, delete
 * and attribute functions first check the range with RangeInStory, then get a command from the
 * model or the attribute utilities and run it through Process. Style changes go by name through
 * the document's style managers. Deleting orphaned stories is the one job here that talks to the
 * user and opens its own command sequences; the other edits run in whatever sequence the caller
 * has open.
 */
#include "foundation/text/LVTRTextCommands.h"

#include "AttributeBossList.h"
#include "CAlert.h"
#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocWorkspaceFlag.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IMultiIndexRunStrand.h"
#include "IRecomposeDocument.h"
#include "IStoryList.h"
#include "IStyleGroupManager.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/text/LVTRDocumentWorkspaceFlag.h"
#include "foundation/text/LVTRTextCommandSteps.h"
#include "foundation/text/LVTRTextInsertion.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <memory>

namespace {
constexpr ErrorCode kNotDone = 1;
using textsteps::ApplyAttributeList;
using textsteps::DeleteStory;
using textsteps::Process;
using textsteps::QueryDocumentOf;
using textsteps::RangeInStory;

IDocument* QueryDocumentOf(const ITextModel* model) {
    return model ? QueryDocumentOf(model->GetStoryDataBase()) : nullptr;
}

// Callers take one off the length when this holds, to spare the story's final character: with a
// total of 10, start 4 and length 6 become length 5. The first test keeps an empty range from
// being shortened to -1.
bool ReachesStoryEnd(const ITextModel* model, int32 start, int32 length) {
    return length > 0 && length == model->TotalLength() - start;
}

ErrorCode DeleteRange(ITextModel* model, int32 start, int32 length) {
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    return commands ? Process(commands->DeleteCmd(start, length)) : kNotDone;
}

// Shared by character and paragraph styles, which differ only in the style manager looked up in
// the document (`group`) and the strand the style goes to. The root style is applied first and the
// named one over it.
ErrorCode ApplyStyleByName(ITextModel* model, int32 start, int32 length, ConstStringPtr name, PMIID group,
                           ClassID strand) {
    if (!model)
        return kNotDone;
    InterfacePtr<IDocument> document(QueryDocumentOf(model));
    InterfacePtr<IStyleGroupManager> styles(
        document ? static_cast<IStyleGroupManager*>(QueryPreferences(group, document.get())) : nullptr);
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    if (!styles || !commands)
        return kNotDone;
    ErrorCode result = Process(
        commands->ApplyStyleCmd(start, length, styles->GetRootStyleUID(), strand, kTrue, kFalse, kTrue));
    // A null name asks for the root style alone, so the work ends here with that command's result.
    if (!name)
        return result;
    PMString styleName;
    TLWPlatformPStringToPMString(styleName, name, 0);
    const UID style = styles->FindByName(styleName);
    // The root style is already applied at this point, so a name the document does not know
    // answers kNotDone with the text left in the root style.
    if (!style.IsValid())
        return kNotDone;
    return Process(commands->ApplyStyleCmd(start, length, style, strand, kTrue, kFalse, kTrue));
}

// What the multi-index strand says of the index: the offset back to its run's start and the run's
// span; `absent` when the strand says nothing there.
struct RunSpan {
    int32 back;
    int32 span;
};

// The caller chooses `absent`, because a missing run means different things to the scan: one
// character to step over, or nothing counted yet.
RunSpan SpanAt(const IMultiIndexRunStrand* runs, int32 at, RunSpan absent) {
    RunSpan found{0, 0};
    if (runs && runs->GetMultiIndexRun(at, &found.back, &found.span))
        return found;
    return absent;
}

bool IsHardBreak(UTF16TextChar character) {
    return character == kTextChar_CR || character == kTextChar_LF;
}

// Whether the text model gives no frame: a story no frame shows.
bool IsOrphan(IStoryList* stories, int32 index) {
    InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(index));
    if (!story)
        return false;
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    return !frames;
}

// A sequence for each story means that a failure aborts that one delete and leaves the earlier
// ones standing. Once begun, the sequence is closed on either path, by abort or by end.
ErrorCode DeleteOrphanInItsOwnSequence(IDocument* document, UID story) {
    ICommandSequence* sequence =
        BeginCommandSequenceWithName(PMString("DeleteOrphanedStories", PMString::kNoTranslate), 1);
    if (!sequence)
        return kNotDone;
    const ErrorCode error = DeleteStory(UIDRef(GetDataBase(document), story));
    if (error != kSuccess) {
        CmdUtils::AbortCommandSequence(sequence);
        return error;
    }
    return CmdUtils::EndCommandSequence(sequence);
}
} // namespace

// Replaces the range in one command, if asked with the document's workspace flag switched off
// meanwhile. *start is only read.
int32 ReplaceTextRange(ITextModel* model, int32* start, int32 length, const PMString& text, int32,
                       int16 suspendWorkspaceFlag) {
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    if (!commands)
        return kNotDone;
    InterfacePtr<IDocument> document(QueryDocumentOf(model));
    bool suspended = false;
    if (suspendWorkspaceFlag && document) {
        InterfacePtr<IDocWorkspaceFlag> flag(
            static_cast<IDocWorkspaceFlag*>(QueryPreferences(IID_IDOCWORKSPACEFLAG, document.get())));
        // True only when the flag was on and was really switched off. The restore below depends on
        // this, so a flag that was off before is never switched on.
        suspended = flag && flag->GetFlag() && SetDocumentWorkspaceFlag(document.get(), 0) == kSuccess;
    }
    // The final character stays out of the replacement. A range of just that character becomes
    // empty, which turns the replace into an insertion before it.
    if (ReachesStoryEnd(model, *start, length))
        --length;
    const ErrorCode result =
        Process(commands->ReplaceCmd(*start, length, std::make_shared<WideString>(text), nullptr, kTrue));
    // Runs whether or not the replace worked, and the caller still gets the replace's own result.
    if (suspended)
        SetDocumentWorkspaceFlag(document.get(), 1);
    return result;
}

// Tries a plain delete first and judges it by the story's length, not only by the error code. The
// detour further down is taken only for a single character that is still there.
int32 DeleteTextRange(ITextModel* model, int32* start, int32 length) {
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    // Remembered so that an error posted by a refused first try can be taken back once the second
    // succeeds.
    const ErrorCode errorBefore = ErrorUtils::PMGetGlobalErrorCode();
    const int32 before = model->TotalLength();
    ErrorCode result = DeleteRange(model, *start, length);
    const int32 after = model->TotalLength();
    if (length != 1 || after < before)
        return result;
    // The host keeps some single characters from a delete of their own; a space before them makes the
    // delete one of two characters, which it takes.
    int32 position = *start;
    // A copy of the position is handed over, so *start still marks the place where the space goes
    // in.
    const ErrorCode inserted = InsertTextAt(model, &position, PMString(" ", PMString::kNoTranslate));
    // The first delete's error wins. The insertion's error is answered only when the delete
    // claimed success without removing anything.
    if (inserted != kSuccess)
        return result != kSuccess ? result : inserted;
    // With 50 characters before and after the first try the length is 0 + 2: the space and the
    // character behind it.
    result = DeleteRange(model, *start, after - before + 2);
    if (result != kSuccess) {
        // Takes the inserted space out again, so that a refused delete does not leave an extra
        // character in the text.
        DeleteRange(model, *start, 1);
        return result;
    }
    // The refused first delete posted its error; the delete is done now, so the caller's sequence must
    // not be aborted for it.
    ErrorUtils::PMSetGlobalErrorCode(errorBefore);
    return result;
}

int32 ApplyTextAttribute(ITextModel* model, int32 start, int32 length, const IPMUnknown* attribute) {
    if (!model || !attribute)
        return kNotDone;
    if (!RangeInStory(model, start, length))
        return kTextRangeOutsideStoryError;
    // The command builder takes a list, so the single attribute travels in a list of one.
    AttributeBossList list;
    if (!list.ApplyAttribute(attribute))
        return kNotDone;
    return ApplyAttributeList(model, start, length, list, kCharAttrStrandBoss);
}

// Like ApplyTextAttribute, but a link that reaches the story's end stops short of the final
// character. The range is checked before it is shortened.
int32 ApplyLinkAttribute(ITextModel* model, int32* start, int32 length, const IPMUnknown* attribute) {
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    if (ReachesStoryEnd(model, *start, length))
        --length;
    return ApplyTextAttribute(model, *start, length, attribute);
}

// The range is taken as given, without the shortening that ApplyLinkAttribute does. A caller that
// wants to spare the final character leaves it out itself, as ClearStoryLinkAttributes does.
int32 ClearLinkAttribute(ITextModel* model, int32* start, int32 length, const ClassID& attributeClass) {
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    InterfacePtr<ITextAttrUtils> utilities(UtilsBoss::QueryUtils<ITextAttrUtils>());
    return utilities ? Process(utilities->BuildClearTextAttrCmd(model, *start, length, attributeClass,
                                                                kCharAttrStrandBoss))
                     : kNotDone;
}

int32 ApplyCharacterStyleByName(ITextModel* model, int32 start, int32 length, ConstStringPtr name) {
    return ApplyStyleByName(model, start, length, name, IID_ICHARSTYLEGROUPMANAGER, kCharAttrStrandBoss);
}

int32 ApplyParagraphStyleByName(ITextModel* model, int32 start, int32 length, ConstStringPtr name) {
    return ApplyStyleByName(model, start, length, name, IID_IPARASTYLEGROUPMANAGER, kParaAttrStrandBoss);
}

// Finds the line around a position by joining runs of the multi-index strand, backwards and then
// forwards, until a CR, an LF or the paragraph's edge. Without a strand it goes character by
// character. On failure *lineStart is -1, *lineLength is 0 and the paragraph outputs are
// untouched.
int32 FindLineAtPosition(ITextModel* model, int32 position, int32* lineStart, int32* lineLength,
                         int32* paragraphStart, int32* paragraphLength) {
    if (!model || !lineStart || !lineLength)
        return kNotDone;
    *lineStart = -1;
    *lineLength = 0;
    int32 first = 0;
    int32 span = 0;
    if (!model->FindParagraph(position, &first, &span))
        return kNotDone;
    const int32 end = first + span;
    InterfacePtr<IMultiIndexRunStrand> runs(static_cast<IMultiIndexRunStrand*>(
        model->QueryStrand(kMultiIndexRunStrandBoss, IID_IMULTIINDEXRUNSTRAND)));
    const RunSpan single{0, 1};
    // Without a strand the character at the position counts as a run of one. With a strand that
    // has no run there, the count starts at 0 and grows from the runs around it.
    const RunSpan here = SpanAt(runs.get(), position, runs ? RunSpan{0, 0} : single);
    int32 g = position - here.back;
    int32 count = here.span;
    // Say the runs are 100 to 104 and 105 to 109 and the position is 107: g starts at 105 with
    // count 5. If character 104 is no break, its run is taken in, giving g 100 and count 10.
    while (g != first && !IsHardBreak(model->GetChar(g - 1))) {
        const RunSpan before = SpanAt(runs.get(), g - 1, single);
        g = g - 1 - before.back;
        count += before.span;
    }
    // The forward scan looks at the last character taken, at g + count - 1, so at least one must
    // be counted.
    count = std::max(count, 1);
    // Stops once the last character taken is a break, which stays in the count, or when only the
    // paragraph's last character is left. The length stored below leaves that last one out: in a
    // paragraph of 100 to 109 a line from 100 gets 9, whether the count ended at 9 or 10.
    while (g + count + 1 < end && !IsHardBreak(model->GetChar(g + count - 1)))
        count += SpanAt(runs.get(), g + count, single).span;
    *lineStart = g;
    *lineLength = g + count == end ? count - 1 : count;
    if (paragraphStart)
        *paragraphStart = first;
    if (paragraphLength)
        *paragraphLength = span;
    return kSuccess;
}

// Answers 0 in every case, also when the document offers no recompose interface. A non-zero
// `reset` resets the composition first, so that the recompose starts from there.
int32 RecomposeDocument(IDocument* document, int16 reset) {
    InterfacePtr<IRecomposeDocument> recompose(document, UseDefaultIID());
    if (!recompose)
        return 0;
    if (reset)
        recompose->ResetComposition(0);
    recompose->Recompose();
    return 0;
}

int32 RecomposeDocumentByRef(const UIDRef& document, int16 reset) {
    InterfacePtr<IDocument> face(
        document.GetDataBase()
            ? static_cast<IDocument*>(document.GetDataBase()->Instantiate(document.GetUID(), IID_IDOCUMENT))
            : nullptr);
    return RecomposeDocument(face.get(), reset);
}

int32 CountDocumentCharacters(int32* total) {
    if (!total)
        return 0;
    *total = 0;
    InterfacePtr<IStoryList> stories(GetFrontDocument(), UseDefaultIID());
    if (!stories)
        return 0;
    // Summed in 64 bits and capped at INT32_MAX, so very large documents give the highest count,
    // not a negative one.
    int64 sum = 0;
    for (int32 index = 0; index < stories->GetUserAccessibleStoryCount(); ++index) {
        InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(index));
        if (story)
            sum += story->TotalLength();
    }
    *total = static_cast<int32>(std::min<int64>(sum, INT32_MAX));
    return 0;
}

// Counts the orphans, asks once, deletes them and reports. Nothing is changed before the user
// agrees, and each way out except a refusal shows a message.
void DeleteOrphanedStories(IDocument* document) {
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!stories) {
        ShowErrorByKey("0x1B9E00kLVTRErrorDeletingOrphans");
        return;
    }
    int32 orphans = 0;
    for (int32 index = 0; index < stories->GetUserAccessibleStoryCount(); ++index)
        orphans += IsOrphan(stories.get(), index) ? 1 : 0;
    if (orphans == 0) {
        ShowErrorByKey("0x1B9E00kLVTRErrorNoOrphansFound");
        return;
    }
    Str255 question;
    GetMessageText(question, lvmsg::kDeleteHiddenStoriesQuestion);
    Str255 count;
    TLWNumToString(orphans, count);
    if (!AskYesNoPStringWithArgs(question, count, nullptr, nullptr, 1, CAlert::kWarningIcon))
        return;
    // Every delete is told: one that failed is reported even when later ones went through.
    ErrorCode failed = kSuccess;
    // Runs from the back because each delete shortens the list: removing story 5 of 8 moves only 6
    // and 7, which have been visited already.
    for (int32 index = stories->GetUserAccessibleStoryCount() - 1; index >= 0; --index) {
        if (!IsOrphan(stories.get(), index))
            continue;
        const ErrorCode error =
            DeleteOrphanInItsOwnSequence(document, stories->GetNthUserAccessibleStoryUID(index));
        // Keeps the first error and goes on, so one stubborn story does not stop the others from
        // being deleted.
        if (error != kSuccess && failed == kSuccess)
            failed = error;
    }
    if (failed != kSuccess) {
        ShowErrorByKey("0x1B9E00kLVTRErrorDeletingOrphans");
        return;
    }
    PMString report("0x1B9E00kLVTRDeletedOrphansReport", PMString::kTranslatable);
    report.Translate();
    PMString number("", PMString::kNoTranslate);
    // Reached only when no delete failed, so the number counted before the question is also the
    // number deleted.
    number.AppendNumber(orphans);
    ReplacePlaceholders(report, &number);
    CAlert::InformationAlert(report);
}
