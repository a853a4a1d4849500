/*
 * Turns script lines about text frames into undoable edits of the front document. A step checks
 * the shape of its line, looks up the objects it names by UID, and only then opens a sequence
 * through InSequence, where the change is made and its result printed. A bad word therefore ends
 * the step before an edit has begun, while a failure inside the sequence returns false so that the
 * whole edit is taken back. AddFrameSteps hands the steps to the caller's add function.
 */
#include "FrameSteps.h"

#include "DocumentSteps.h"
#include "HostScript.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIScript.h"

namespace host {
namespace {
using Words = std::vector<std::string>;

// Bounds object numbers, column counts and text indexes alike, so that the later casts to uint32
// and int32 cannot change a value.
constexpr int64 kLargestNumber = INT32_MAX;

// The object named by `word` in the front document, as interface T, or a failed step naming `kind`.
template <class T>
bool FindObject(const std::string& word, const char* kind, InterfacePtr<T>* found, StepContext& context) {
    IDocument* document = nullptr;
    int64 uid = 0;
    if (!NeedFrontDocument(&document, context))
        return false;
    if (!ParseScriptNumber(word, 1, kLargestNumber, &uid))
        return context.Fail(QuoteForRecord(word) + " is no object number");
    *found = InterfacePtr<T>(GetDataBase(document), UID(static_cast<uint32>(uid)), UseDefaultIID());
    return *found ? true : context.Fail("object " + word + " is no " + kind);
}

bool Real(const std::string& word, PMReal* value, StepContext& context) {
    return ParseScriptReal(word, value) ? true
                                        : context.Fail(QuoteForRecord(word) + " is not a decimal number");
}

std::string Number(UID uid) {
    return std::to_string(uid.Get());
}

// What a refused frame command means to the user.
std::string Refusal(ErrorCode error) {
    switch (error) {
    case kBadFrameOptionsError:
        return "a frame has 1 to 100 columns, and a gutter and insets none of them negative";
    case kThreadWouldLoopError:
        return "the second frame shows the first frame's story already: the thread would loop";
    case kFrameThreadedAlreadyError:
        return "the second frame is threaded to other frames already";
    case kThreadedStoryHoldsTextError:
        return "the second frame's story holds text";
    // A code without its own wording still reaches the user as a number.
    default:
        return "the change failed: error " + FormatID(static_cast<uint32>(error));
    }
}

// frame options FRAME [columns N] [gutter G] [insets T L B R]: what is not named stays.
bool FrameOptionsStep(const Words& arguments, StepContext& context) {
    InterfacePtr<IGraphicFrameData> frame;
    if (arguments.empty())
        return context.FailUsage();
    if (!FindObject(arguments[0], "frame", &frame, context))
        return false;
    // The column settings are reached through the frame's text content object, not through the
    // frame itself.
    InterfacePtr<IMultiColumnTextFrame> text(GetDataBase(frame.get()), frame->GetTextContentUID(),
                                             UseDefaultIID());
    if (!text)
        return context.Fail("frame " + arguments[0] + " shows no text");
    // SetTextFrameOptions takes all the settings at once, so the present ones are read first and
    // those not named are written back unchanged.
    int64 columns = text->GetColumnCount();
    PMReal gutter = text->GetGutter();
    TextInsets insets = text->GetInsets();
    // The header does not advance `at`; the branches step over the words they use. For `230
    // columns 2 gutter 12` it goes from 1 to 3 after the first pair and to 5, the word count,
    // after the second. A keyword given twice keeps its last value.
    for (size_t at = 1; at < arguments.size();) {
        const std::string& keyword = arguments[at++];
        if (keyword == "columns" && at < arguments.size()) {
            // This test lets 0 and 500 through; a count that the frame refuses comes back as an
            // error code from the edit below.
            if (!ParseScriptNumber(arguments[at++], 0, kLargestNumber, &columns))
                return context.Fail(QuoteForRecord(arguments[at - 1]) + " is not a column count");
        } else if (keyword == "gutter" && at < arguments.size()) {
            if (!Real(arguments[at++], &gutter, context))
                return false;
        } else if (keyword == "insets" && at + 4 <= arguments.size()) {
            // The order is top, left, bottom, right, unlike the bounds of AnchorFrameStep, which
            // start at the left. For `230 insets 1 2 3 4`, `at` is 2 here, and 2 + 4 just reaches
            // the six words.
            for (PMReal* side : {&insets.top, &insets.left, &insets.bottom, &insets.right})
                if (!Real(arguments[at++], side, context))
                    return false;
        } else {
            return context.FailUsage();
        }
    }
    return InSequence("Text Frame Options", context, [&] {
        const ErrorCode error =
            SetTextFrameOptions(GetUIDRef(frame.get()), static_cast<int32>(columns), gutter, insets);
        if (error != kSuccess)
            return context.Fail(Refusal(error));
        context.Print("frame " + arguments[0] + " options: " + std::to_string(columns) + " columns, gutter " +
                      FormatReal(gutter) + ", insets " + FormatReal(insets.top) + " " +
                      FormatReal(insets.left) + " " + FormatReal(insets.bottom) + " " +
                      FormatReal(insets.right));
        return true;
    });
}

// thread FIRST to SECOND
bool ThreadStep(const Words& arguments, StepContext& context) {
    InterfacePtr<IGraphicFrameData> first;
    InterfacePtr<IGraphicFrameData> second;
    if (arguments.size() != 3 || arguments[1] != "to")
        return context.FailUsage();
    if (!FindObject(arguments[0], "frame", &first, context) ||
        !FindObject(arguments[2], "frame", &second, context))
        return false;
    if (!first->HasTextContent() || !second->HasTextContent())
        return context.Fail("both frames must show text");
    return InSequence("Thread Text Frames", context, [&] {
        // The second frame goes in as a bare UID, which is enough because FindObject took both
        // frames from the front document's database.
        const ErrorCode error = ThreadTextFrames(GetUIDRef(first.get()), GetUID(second.get()));
        if (error != kSuccess)
            return context.Fail(Refusal(error));
        // The story is looked up after threading, so the number printed is the one the first frame
        // shows now.
        context.Print("frame " + arguments[2] + " threaded after frame " + arguments[0] + ", story " +
                      Number(GetTextFrameStory(GetDataBase(first.get()), GetUID(first.get()))));
        return true;
    });
}

// path text PATH [story STORY]
bool TextOnPathStep(const Words& arguments, StepContext& context) {
    InterfacePtr<IHierarchy> path;
    // Either the path stands alone or exactly three words are given; the size is tested first, so
    // arguments[1] is read only when it exists.
    if (arguments.empty() || (arguments.size() != 1 && (arguments.size() != 3 || arguments[1] != "story")))
        return context.FailUsage();
    if (!FindObject(arguments[0], "page item", &path, context))
        return false;
    InterfacePtr<ITextModel> story;
    if (arguments.size() == 3 && !FindObject(arguments[2], "story", &story, context))
        return false;
    return InSequence("Text on Path", context, [&] {
        // With no story named the pointer is still empty, and kInvalidUID tells AddTextOnPath so.
        const UID text = AddTextOnPath(GetUIDRef(path.get()), story ? GetUID(story.get()) : kInvalidUID);
        if (!text.IsValid())
            return context.Fail("object " + arguments[0] + " is no path that holds nothing");
        context.Print("text on path " + Number(text) + " on path " + arguments[0] + ", story " +
                      Number(GetTextFrameStory(GetDataBase(path.get()), GetUID(path.get()))));
        return true;
    });
}

// anchor frame STORY AT [bounds L T R B]
bool AnchorFrameStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITextModel> story;
    int64 at = 0;
    PMRect bounds;
    if (arguments.size() != 2 && (arguments.size() != 7 || arguments[2] != "bounds"))
        return context.FailUsage();
    if (!FindObject(arguments[0], "story", &story, context))
        return false;
    if (!ParseScriptNumber(arguments[1], 0, kLargestNumber, &at))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a text index");
    if (arguments.size() == 7) {
        // The sides are listed in script order, so words 3 to 6 fill them in turn: `bounds 10 20
        // 110 70` gives left 10, top 20, right 110 and bottom 70.
        PMReal* sides[] = {&bounds.left, &bounds.top, &bounds.right, &bounds.bottom};
        for (size_t i = 0; i < 4; ++i)
            if (!Real(arguments[3 + i], sides[i], context))
                return false;
    }
    return InSequence("Anchor Frame", context, [&] {
        const UID frame = AnchorNewFrame(story.get(), static_cast<TextIndex>(at), bounds);
        if (!frame.IsValid())
            return context.Fail("index " + arguments[1] + " lies outside the own thread of story " +
                                arguments[0]);
        InterfacePtr<IOwnedItemStrand> owned(
            static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        // The new frame was anchored at this index, so the owned item strand is asked for the
        // wrapper at the same place. Without the strand the step still succeeds and prints the
        // invalid UID's number.
        const UID wrapper = owned ? owned->GetOwnedUID(static_cast<TextIndex>(at)) : kInvalidUID;
        context.Print("frame " + Number(frame) + " anchored in story " + arguments[0] + " at " +
                      arguments[1] + ", wrapper " + Number(wrapper));
        return true;
    });
}
} // namespace

// The words of a step's name are not among its arguments: after `anchor frame`, arguments[0] is
// already the story.
void AddFrameSteps(const AddStepFunction& add) {
    add("frame options", "frame options FRAME [columns N] [gutter G] [insets TOP LEFT BOTTOM RIGHT]",
        FrameOptionsStep);
    add("thread", "thread FRAME to FRAME", ThreadStep);
    add("path text", "path text PATH [story STORY]", TextOnPathStep);
    add("anchor frame", "anchor frame STORY AT [bounds LEFT TOP RIGHT BOTTOM]", AnchorFrameStep);
}
} // namespace host
