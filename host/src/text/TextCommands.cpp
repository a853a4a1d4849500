// The text commands: replace, insert, delete, apply a style and change case (the text model's
// ITextModelCmds), copy
// text between stories (ITextUtils), apply and clear attributes (ITextAttrUtils), and delete a story.
// Each checks its range against the story before it changes anything and makes its change through
// the story's undoable edits, inside whatever sequence the caller has open.
#include "Command.h"

#include "CPMUnknown.h"
#include "Composition.h"
#include "CreateObject.h"
#include "ErrorUtils.h"
#include "HostRegistration.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IStoryList.h"
#include "ITextAttrUtils.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "TextAttributes.h"
#include "TextEncoding.h"
#include "TextRegistration.h"
#include "TextStory.h"

#include <algorithm>
#include <map>

namespace host {
namespace {
// Null when the database is null, the UID is invalid or the database does not know it. The
// reference taken on the model is dropped on return, so the story comes back borrowed: callers
// must not release it, and the commands look it up again each time they run instead of keeping it.
TextStory* StoryAt(IDataBase* database, UID uid) {
    if (!database || !uid.IsValid() || !database->IsValidUID(uid))
        return nullptr;
    InterfacePtr<ITextModel> model(static_cast<ITextModel*>(database->Instantiate(uid, IID_ITEXTMODEL)));
    return GetTextStory(model.get());
}

// A run's attributes with `change` made to its overrides; runs that shared a list share the new one.
class OverrideChange {
public:
    // `change` edits a list in place and should depend on nothing but that list, since its result
    // is reused for every run that held the same one.
    explicit OverrideChange(std::function<void(AttributeBossList&)> change) : fChange(std::move(change)) {}
    RunAttributes operator()(const RunAttributes& attributes) {
        // The key is the address of the old list, with null standing for runs without overrides.
        // Of three runs where two share a list and the third has none, the change is made twice,
        // not three times. An old list must stay alive while this object is in use, or its address
        // could come to mean another list.
        auto& changed = fDone[attributes.overrides.get()];
        if (!changed) {
            // The change is made to a copy, because the old list is shared and const and other
            // runs may still hold it.
            AttributeBossList list = attributes.Overrides();
            fChange(list);
            changed = std::make_shared<const AttributeBossList>(std::move(list));
        }
        // A list left empty becomes null, so having no overrides has one form. The cache keeps the
        // empty list itself, whose non-null pointer marks the work as done.
        return RunAttributes{attributes.style, changed->CountBosses() > 0 ? changed : nullptr};
    }

private:
    std::function<void(AttributeBossList&)> fChange;
    std::map<const AttributeBossList*, std::shared_ptr<const AttributeBossList>> fDone;
};

// The range of one strand changed run by run: the text and the other strand stay as they are.
ErrorCode ChangeRuns(TextStory& story, TextIndex start, int32 length, ClassID strand,
                     const std::function<RunAttributes(const RunAttributes&)>& change) {
    // The choice of runs below treats whatever is not the paragraph strand as the character
    // strand, so other strands have to be turned away here.
    if (strand != kCharAttrStrandBoss && strand != kParaAttrStrandBoss)
        return kFailure;
    if (const ErrorCode error = story.CheckRange(start, length, true))
        return error;
    // Paragraph attributes belong to whole paragraphs, so the range grows to take in each
    // paragraph it touches. This follows the range check, so that only a valid range is widened.
    if (strand == kParaAttrStrandBoss)
        story.WidenToParagraphs(&start, &length);
    // Tested after the widening, so an empty paragraph range that widening has made longer is
    // still changed.
    if (length == 0)
        return kSuccess;
    // All the work is done on this slice; the story itself changes only in the one splice at the
    // end.
    TextSlice slice = story.Slice(start, length);
    std::vector<TextRun>& runs = strand == kParaAttrStrandBoss ? slice.paragraphRuns : slice.characterRuns;
    bool changed = false;
    for (TextRun& run : runs) {
        RunAttributes after = change(run.attributes);
        // The comparison has to come before the move below, which overwrites the old attributes
        // and empties `after`.
        changed = changed || !(after == run.attributes);
        run.attributes = std::move(after);
    }
    // When each run comes out equal to what it was, no edit is made and the call still succeeds.
    if (changed)
        story.Splice(start, length, slice);
    return kSuccess;
}

// A paragraph's attributes are those of its first character. An edit that removes or brings a carriage
// return joins or splits paragraphs: each paragraph it touched takes its first character's paragraph
// attributes over (two paragraphs joined keep the first one's).
void SpliceKeepingParagraphs(TextStory& story, TextIndex start, int32 length, const TextSlice& inserted) {
    // The caller must have checked the range, as these iterators are used without a test of their
    // own.
    const auto removed = story.Text().begin() + start;
    // Settled before the splice, while the characters to be removed are still in the text and the
    // iterators into it still hold.
    const bool breaks = std::find(removed, removed + length, kTextChar_CR) != removed + length ||
                        inserted.text.find(kTextChar_CR) != std::u16string::npos;
    story.Splice(start, length, inserted);
    if (!breaks)
        return;
    const TextIndex end = start + static_cast<int32>(inserted.text.size());
    // Walks from the paragraph holding `start` through the one holding `end`, the place just after
    // the inserted text. Take "ab", return, "cd", return, and delete index 2: `end` is 2 and the
    // joined paragraph runs from 0 to 5. It is handled once, then `at` becomes 5 and the loop
    // ends.
    for (TextIndex at = story.GetParagraphStart(start); at >= 0 && at <= end && at < story.TotalLength();) {
        const TextIndex next = story.GetParagraphEnd(at);
        TextIndex runStart = 0;
        const TextRun* first = story.Runs(kParaAttrStrandBoss).FindRun(at, &runStart);
        // A first run that reaches the paragraph's end already gives it one set of attributes. In
        // the example above, the first paragraph's run now covers 0 to 2, short of 5, so where the
        // two paragraphs differed the whole is rewritten.
        if (first && runStart + first->length < next) {
            TextSlice uniform = story.Slice(at, next - at);
            // Only the paragraph runs are replaced; text, character runs and owned items go back
            // as they were sliced. The attributes are copied here because `first` points into the
            // story's runs, which the splice below changes.
            uniform.paragraphRuns.assign(1, TextRun{next - at, first->attributes});
            story.Splice(at, next - at, uniform);
        }
        at = next;
    }
}

// The text model's commands: one class, one kind each.
class TextModelCmd : public Command {
public:
    // The order matters: CreateName uses the kind as an index into its table of names.
    enum Kind { kReplace, kInsert, kDelete, kApplyStyle, kChangeCase };
    using Command::Command;

    // The story is kept as the command's one item, by UID, and the range is not checked until the
    // command runs.
    void Set(Kind kind, const UIDRef& story, TextIndex start, int32 length) {
        fKind = kind;
        SetItemList(UIDList(story));
        fStart = start;
        fLength = length;
    }
    // Text and overrides are both copied, so the caller may change or free its own before the
    // command runs. Null text counts as empty, which turns a replacement into a deletion.
    void SetText(const std::shared_ptr<WideString>& text, const AttributeBossList* overrides) {
        fText = text ? text->GetUTF16() : std::u16string();
        if (overrides)
            fOverrides = AttributeListStreams::Copy(*overrides);
    }
    void SetCaseMode(int32 mode) { fCaseMode = mode; }
    void SetStyle(UID style, ClassID strand, bool16 clearOverrides) {
        fStyle = style;
        fStrand = strand;
        fClearOverrides = clearOverrides != kFalse;
    }

protected:
    // Replace, insert and delete share ReplaceText: an insertion is a replacement of length 0, and
    // a deletion is one whose text was never set.
    void Do() override {
        TextStory* story = StoryAt(GetItemList().GetDataBase(), GetItemList().At(0));
        const ErrorCode error = !story                 ? kFailure
                                : fKind == kApplyStyle ? ApplyStyle(*story)
                                : fKind == kChangeCase ? ChangeCase(*story)
                                                       : ReplaceText(*story);
        if (error != kSuccess)
            SetError(error);
    }
    PMString CreateName() override {
        static const char* const names[] = {"Replace Text", "Insert Text", "Delete Text", "Apply Style",
                                            "Change Case"};
        return PMString(names[fKind], PMString::kNoTranslate);
    }

private:
    ErrorCode ReplaceText(TextStory& story) {
        if (const ErrorCode error = story.CheckRange(fStart, fLength, true))
            return error;
        // A thread's closing character stays: a range that reaches it stops before it.
        int32 length = fLength;
        // A range of 0 to 5 whose index 4 closes the thread is cut to length 4. A range holding
        // nothing but the closing character is cut to 0, so new text goes in before it.
        if (length > 0 && story.IsThreadEnd(fStart + length - 1))
            --length;
        // Objects anchored in the text are not removed along with it; the command fails before any
        // change. The shortened length is used, so an empty range never fails here.
        for (const OwnedItemData& item : story.OwnedItems())
            if (item.at >= fStart && item.at < fStart + length)
                return kTextRangeHoldsObjectError;
        TextSlice inserted;
        inserted.text = fText;
        const int32 count = static_cast<int32>(fText.size());
        if (count > 0) {
            RunAttributes character = Taken(story, kCharAttrStrandBoss, length);
            if (fOverrides.CountBosses() > 0) {
                const AttributeBossList& add = fOverrides;
                // The overrides are laid over those the text would have taken anyway.
                // OverrideChange works on a copy, so the list shared with the story's runs is left
                // alone.
                character =
                    OverrideChange([&add](AttributeBossList& list) { list.ApplyAttributes(add); })(character);
            }
            // One run in each strand covers all the new text, so run lengths and text length
            // agree. For empty text both lists of runs stay empty.
            inserted.characterRuns.push_back(TextRun{count, character});
            inserted.paragraphRuns.push_back(TextRun{count, Taken(story, kParaAttrStrandBoss, length)});
        }
        // Nothing to insert and nothing to remove counts as success, with no edit made.
        if (count > 0 || length > 0)
            SpliceKeepingParagraphs(story, fStart, length, inserted);
        return kSuccess;
    }

    // Replacement text takes the attributes of the first character it replaces; inserted text those
    // the story gives an insertion there.
    RunAttributes Taken(const TextStory& story, ClassID strand, int32 length) const {
        // `length` is the shortened one, so a range of only a closing character is treated as an
        // insertion. If no run is found, the insertion attributes serve as well.
        if (length > 0)
            if (const TextRun* run = story.Runs(strand).FindRun(fStart, nullptr))
                return run->attributes;
        return story.InsertionAttributes(strand, fStart);
    }

    ErrorCode ApplyStyle(TextStory& story) {
        const UID style = fStyle;
        const bool clear = fClearOverrides;
        // Runs keep sharing their override lists unless these are cleared, so OverrideChange is
        // not needed here. For the paragraph strand, ChangeRuns widens the range to whole
        // paragraphs.
        return ChangeRuns(story, fStart, fLength, fStrand, [style, clear](const RunAttributes& attributes) {
            return RunAttributes{style, clear ? nullptr : attributes.overrides};
        });
    }

    // A character counts as a letter when its two cases differ, so digits, punctuation and letters
    // of scripts without case do not.
    static bool IsLetter(char16_t c) { return UTF16CharToUpper(c) != UTF16CharToLower(c); }

    // The slice's characters in the new case; runs and owned items keep their places.
    ErrorCode ChangeCase(TextStory& story) {
        if (const ErrorCode error = story.CheckRange(fStart, fLength, true))
            return error;
        TextSlice slice = story.Slice(fStart, fLength);
        // Starts true whatever stands before the range: title case applied to the last two letters
        // of "hello" gives "helLo".
        bool capital = true;
        for (char16_t& c : slice.text) {
            switch (fCaseMode) {
            case ITextModelCmds::kLowerCase:
                c = UTF16CharToLower(c);
                break;
            case ITextModelCmds::kUpperCase:
                c = UTF16CharToUpper(c);
                break;
            case ITextModelCmds::kTitleCase:
                c = capital ? UTF16CharToUpper(c) : UTF16CharToLower(c);
                // The next character is capitalised after anything but a letter or an apostrophe,
                // straight or curly. So "don't stop" becomes "Don't Stop", not "Don'T Stop".
                capital = !IsLetter(c) && c != u'\'' && c != u'\u2019';
                break;
            default: {
                // Sentence case. Only a letter uses up `capital`, so spaces and quotes after a
                // full stop do not: "hi. you" becomes "Hi. You".
                const bool letter = IsLetter(c);
                c = capital && letter ? UTF16CharToUpper(c) : UTF16CharToLower(c);
                if (letter)
                    capital = false;
                else if (c == u'.' || c == u'!' || c == u'?' || c == kTextChar_CR)
                    capital = true;
            }
            }
        }
        // Each character is replaced by exactly one, so the slice still fits its range and runs.
        // Text already in the wanted case causes no edit.
        if (slice.text != story.Text().substr(static_cast<size_t>(fStart), slice.text.size()))
            story.Splice(fStart, static_cast<int32>(slice.text.size()), slice);
        return kSuccess;
    }

    Kind fKind = kReplace;
    int32 fCaseMode = 0;
    TextIndex fStart = 0;
    int32 fLength = 0;
    // Read only by ReplaceText; a deletion leaves both this and the overrides empty.
    std::u16string fText;
    AttributeBossList fOverrides;
    // The style, strand and clear flag are read only by ApplyStyle.
    UID fStyle;
    ClassID fStrand = kCharAttrStrandBoss;
    bool fClearOverrides = false;
};

// Makes a command of the boss class and gives it back as its C++ type, with one reference that the
// caller owns. Null when the object cannot be made or is not a T; in the second case the smart
// pointer releases it.
template <class T> T* MakeCommand(ClassID cls) {
    InterfacePtr<ICommand> command(CreateObject2<ICommand>(cls));
    T* typed = dynamic_cast<T*>(command.get());
    if (!typed)
        return nullptr;
    // Without this the smart pointer would drop the reference on return and the caller would hold
    // a dead command.
    command.forget();
    return typed;
}

// Fills a command just made; one that cannot be filled for want of memory goes with the failure.
template <class T, class Fill> T* Filled(T* command, Fill fill) {
    // A null command passes straight through, so callers can wrap a maker directly and `fill` may
    // count on a real command.
    if (command) {
        try {
            fill(command);
        } catch (...) {
            command->Release();
            throw;
        }
    }
    return command;
}

// Builds commands for the story whose boss carries this interface and runs none of them. Positions
// and lengths are taken as given; a bad range shows up as an error when the command runs.
class TextModelCmdsImpl : public CPMUnknown<ITextModelCmds> {
public:
    using CPMUnknown::CPMUnknown;

    ICommand* ReplaceCmd(TextIndex start, int32 length, const std::shared_ptr<WideString>& text,
                         const AttributeBossList* overrides, bool16) override {
        return Filled(Make(TextModelCmd::kReplace, start, length),
                      [&](TextModelCmd* command) { command->SetText(text, overrides); });
    }
    ICommand* InsertCmd(TextIndex position, const std::shared_ptr<WideString>& text,
                        const AttributeBossList* overrides) override {
        return Filled(Make(TextModelCmd::kInsert, position, 0),
                      [&](TextModelCmd* command) { command->SetText(text, overrides); });
    }
    ICommand* DeleteCmd(TextIndex start, int32 length) override {
        return Make(TextModelCmd::kDelete, start, length);
    }
    ICommand* ApplyStyleCmd(TextIndex start, int32 length, UID style, ClassID strand, bool16 clearOverrides,
                            bool16, bool16) override {
        // Refused here with null, before a command exists; ChangeRuns makes the same test again at
        // run time.
        if (strand != kCharAttrStrandBoss && strand != kParaAttrStrandBoss)
            return nullptr;
        TextModelCmd* command = Make(TextModelCmd::kApplyStyle, start, length);
        if (command)
            command->SetStyle(style, strand, clearOverrides);
        return command;
    }

    ICommand* ChangeCaseCmd(TextIndex start, int32 length, int32 mode) override {
        // Relies on the modes being consecutive from kLowerCase to kSentenceCase. ChangeCase
        // treats any value it does not name as sentence case, so other values must stop here.
        if (mode < kLowerCase || mode > kSentenceCase)
            return nullptr;
        TextModelCmd* command = Make(TextModelCmd::kChangeCase, start, length);
        if (command)
            command->SetCaseMode(mode);
        return command;
    }

private:
    TextModelCmd* Make(TextModelCmd::Kind kind, TextIndex start, int32 length) {
        // Without a database there is no UIDRef to give the command, so the result is null.
        IDataBase* database = GetDataBase(this);
        if (!database)
            return nullptr;
        return Filled(MakeCommand<TextModelCmd>(kTextModelCmdBoss), [&](TextModelCmd* command) {
            command->Set(kind, UIDRef(database, GetUID(this)), start, length);
        });
    }
};

// The destination is the command's item, being the story that changes; the source is kept apart
// and only read.
class CopyStoryCmd : public Command {
public:
    using Command::Command;

    void Set(const UIDRef& source, TextIndex sourceStart, int32 sourceLength, const UIDRef& destination,
             TextIndex destinationStart, int32 destinationLength) {
        fSource = source;
        fSourceStart = sourceStart;
        fSourceLength = sourceLength;
        SetItemList(UIDList(destination));
        fDestinationStart = destinationStart;
        fDestinationLength = destinationLength;
    }

protected:
    void Do() override {
        const ErrorCode error = Copy();
        if (error != kSuccess)
            SetError(error);
    }
    PMString CreateName() override { return PMString("Copy Text", PMString::kNoTranslate); }

private:
    ErrorCode Copy() {
        IDataBase* database = GetItemList().GetDataBase();
        TextStory* destination = StoryAt(database, GetItemList().At(0));
        // Styles are objects of one document: text carries them only within it.
        TextStory* source = fSource.GetDataBase() == database ? StoryAt(database, fSource.GetUID()) : nullptr;
        if (!source || !destination)
            return kFailure;
        // Both ranges are checked before either story is touched.
        if (const ErrorCode error = source->CheckRange(fSourceStart, fSourceLength, true))
            return error;
        if (const ErrorCode error = destination->CheckRange(fDestinationStart, fDestinationLength, true))
            return error;
        // The slice is a copy taken before the splice, so source and destination may be the same
        // story, even with overlapping ranges.
        TextSlice slice = source->Slice(fSourceStart, fSourceLength);
        if (!slice.ownedItems.empty())
            return kTextRangeHoldsObjectError;
        int32 length = fDestinationLength;
        // As in ReplaceText, the destination keeps its thread's closing character. The source
        // range is not shortened: what it covers is what is copied.
        if (length > 0 && destination->IsThreadEnd(fDestinationStart + length - 1))
            --length;
        for (const OwnedItemData& item : destination->OwnedItems())
            if (item.at >= fDestinationStart && item.at < fDestinationStart + length)
                return kTextRangeHoldsObjectError;
        if (!slice.text.empty() || length > 0)
            SpliceKeepingParagraphs(*destination, fDestinationStart, length, slice);
        return kSuccess;
    }

    UIDRef fSource;
    TextIndex fSourceStart = 0;
    int32 fSourceLength = 0;
    TextIndex fDestinationStart = 0;
    int32 fDestinationLength = 0;
};

// Moves the text of a second story's own thread onto the end of a first's, as paragraphs of their own
// (a break is added before them), and leaves the second empty: what threading a frame that holds text
// after another does first.
class JoinStoriesCmd : public Command {
public:
    using Command::Command;

    // The first story is the item, though both are changed when the command runs.
    void Set(const UIDRef& second, const UIDRef& first) {
        fSecond = second;
        SetItemList(UIDList(first));
    }

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        TextStory* first = StoryAt(database, GetItemList().At(0));
        // Both stories must be in one database, since styles are carried over by UID. Joining a
        // story to itself fails too.
        TextStory* second = fSecond.GetDataBase() == database ? StoryAt(database, fSecond.GetUID()) : nullptr;
        if (!first || !second || first == second) {
            SetError(kFailure);
            return;
        }
        if (!second->OwnedItems().empty()) {
            SetError(kTextRangeHoldsObjectError);
            return;
        }
        // The span counts the closing character, which stays behind. A second story with nothing
        // else in its thread gives 0, and the command succeeds without adding a break to the
        // first.
        const int32 moved = second->GetPrimaryStoryThreadSpan() - 1;
        if (moved <= 0)
            return;
        const TextIndex end = first->GetPrimaryStoryThreadSpan() - 1;
        // A copy of the first story's closing character serves as the break. With "xy" and "ab",
        // each closed by a return, `end` is 2 and return, "a", "b" go in there, giving "xy",
        // return, "ab", return.
        TextSlice joined = first->Slice(end, 1);
        const TextSlice text = second->Slice(0, moved);
        joined.text += text.text;
        // Runs are appended in the same order as the text, so each still covers its own
        // characters.
        joined.characterRuns.insert(joined.characterRuns.end(), text.characterRuns.begin(),
                                    text.characterRuns.end());
        joined.paragraphRuns.insert(joined.paragraphRuns.end(), text.paragraphRuns.begin(),
                                    text.paragraphRuns.end());
        // The first story's old closing character now ends the last moved paragraph, and this call
        // gives it that paragraph's attributes in place of the first story's.
        SpliceKeepingParagraphs(*first, end, 0, joined);
        // Emptied only after the text has gone in; `text` is a copy, so the order loses nothing.
        SpliceKeepingParagraphs(*second, 0, moved, TextSlice());
    }
    PMString CreateName() override { return PMString("Join Stories", PMString::kNoTranslate); }

private:
    UIDRef fSecond;
};

class TextUtilsImpl : public CPMUnknown<ITextUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ICommand* QueryCopyStoryCommand(const UIDRef& source, TextIndex sourceStart, int32 sourceLength,
                                    const UIDRef& destination, TextIndex destinationStart,
                                    int32 destinationLength, bool16) override {
        // Null when either story cannot be found. Whether they share a database is tested when the
        // command runs.
        if (!StoryAt(source.GetDataBase(), source.GetUID()) ||
            !StoryAt(destination.GetDataBase(), destination.GetUID()))
            return nullptr;
        return Filled(MakeCommand<CopyStoryCmd>(kCopyStoryCmdBoss), [&](CopyStoryCmd* command) {
            command->Set(source, sourceStart, sourceLength, destination, destinationStart, destinationLength);
        });
    }
    ICommand* QueryJoinStoriesCommand(const UIDRef& second, const UIDRef& first, int32) override {
        if (!StoryAt(second.GetDataBase(), second.GetUID()) ||
            !StoryAt(first.GetDataBase(), first.GetUID()) || second == first)
            return nullptr;
        return Filled(MakeCommand<JoinStoriesCmd>(kJoinStoriesCmdBoss),
                      [&](JoinStoriesCmd* command) { command->Set(second, first); });
    }
    // The composer answers these.
    ICommand* QueryRecomposeThruTextIndexCmd(const IPMUnknown* parcelList, TextIndex through) override {
        return NewRecomposeThruTextIndexCmd(parcelList, through);
    }
    bool16 IsOverset(const IFrameList* frames) override { return IsFrameListOverset(frames); }
    int32 FrameIndexOfRange(const IFrameList* frames, TextIndex start, TextIndex end) override {
        // The qualifier is needed: the bare name would find this member, which would then call
        // itself without end.
        return host::FrameIndexOfRange(frames, start, end);
    }
};

// Applying and clearing attributes: one class for both, told apart by their class.
class TextAttrCmd : public Command {
public:
    using Command::Command;

    void Set(const UIDRef& story, TextIndex start, int32 length, ClassID strand) {
        SetItemList(UIDList(story));
        fStart = start;
        fLength = length;
        fStrand = strand;
    }
    void SetApplied(const AttributeBossList& attributes) {
        fApplied = AttributeListStreams::Copy(attributes);
    }
    // A valid class here is what makes the command a clearing one; unless this is called, it
    // applies `fApplied`.
    void SetCleared(ClassID cls) { fCleared = cls; }

protected:
    void Do() override {
        TextStory* story = StoryAt(GetItemList().GetDataBase(), GetItemList().At(0));
        if (!story) {
            SetError(kFailure);
            return;
        }
        const AttributeBossList& applied = fApplied;
        const ClassID cleared = fCleared;
        // `applied` refers to the command's own member, which outlives the change; nothing here is
        // kept after Do returns.
        OverrideChange change([&applied, cleared](AttributeBossList& list) {
            if (cleared.IsValid())
                list.ClearOverride(cleared);
            else
                list.ApplyAttributes(applied);
        });
        // std::ref passes this object and not a copy, so its record of finished lists is the one
        // used for every run.
        const ErrorCode error = ChangeRuns(*story, fStart, fLength, fStrand, std::ref(change));
        if (error != kSuccess)
            SetError(error);
    }
    PMString CreateName() override {
        return PMString(fCleared.IsValid() ? "Clear Attributes" : "Apply Attributes", PMString::kNoTranslate);
    }

private:
    TextIndex fStart = 0;
    int32 fLength = 0;
    ClassID fStrand;
    AttributeBossList fApplied;
    ClassID fCleared;
};

class TextAttrUtilsImpl : public CPMUnknown<ITextAttrUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ICommand* BuildApplyTextAttrCmd(const ITextModel* model, TextIndex start, int32 length,
                                    const AttributeBossList* attributes, ClassID strand) override {
        TextAttrCmd* command =
            attributes ? Make(model, start, length, strand, kApplyTextAttrCmdBoss) : nullptr;
        // `attributes` is dereferenced only when a command was made, and a null `attributes` makes
        // none.
        return Filled(command, [&](TextAttrCmd* made) { made->SetApplied(*attributes); });
    }
    ICommand* BuildClearTextAttrCmd(const ITextModel* model, TextIndex start, int32 length,
                                    ClassID attributeClass, ClassID strand) override {
        TextAttrCmd* command =
            attributeClass.IsValid() ? Make(model, start, length, strand, kClearTextAttrCmdBoss) : nullptr;
        return Filled(command, [&](TextAttrCmd* made) { made->SetCleared(attributeClass); });
    }

    std::vector<RealAttributeRun> GetRealAttributeRuns(const ITextModel* model, TextIndex start, int32 length,
                                                       ClassID attributeClass) override {
        const TextStory* story = GetTextStory(model);
        if (!story)
            return {};
        // Any class not named here gets 0, so an attribute whose default is something else needs a
        // line of its own.
        const PMReal rootDefault = attributeClass == kTextAttrPointSizeBoss         ? 12.0
                                   : attributeClass == kTextAttrHorizontalScaleBoss ? 1.0
                                   : attributeClass == kTextAttrLeadingBoss         ? -1.0
                                                                                    : 0.0;
        return RealAttributeRuns(GetDataBase(model), *story, start, length, attributeClass, rootDefault);
    }

private:
    static TextAttrCmd* Make(const ITextModel* model, TextIndex start, int32 length, ClassID strand,
                             ClassID cls) {
        IDataBase* database = model ? GetDataBase(model) : nullptr;
        // Gives null for a null model, one outside a database, one that is not a host story, or an
        // unknown strand. The range is left for the command to check.
        if (!database || !GetTextStory(model) ||
            (strand != kCharAttrStrandBoss && strand != kParaAttrStrandBoss))
            return nullptr;
        return Filled(MakeCommand<TextAttrCmd>(cls), [&](TextAttrCmd* command) {
            command->Set(UIDRef(database, GetUID(model)), start, length, strand);
        });
    }
};

// Deletes the listed stories with the tables they hold. A story that a frame still shows is not
// deleted: the frame would show nothing.
class DeleteStoryCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        // The story list is an interface of the database's root object; if it cannot be had, the
        // first story fails.
        InterfacePtr<IStoryList> stories(
            database ? static_cast<IStoryList*>(database->Instantiate(database->GetRootUID(), IID_ISTORYLIST))
                     : nullptr);
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const UID uid = GetItemList().At(i);
            TextStory* story = StoryAt(database, uid);
            // A frame list, where there is one, means the story is still shown. The smart pointer
            // releases it at the end of each turn of the loop.
            InterfacePtr<IFrameList> frames(story ? story->QueryFrameList() : nullptr);
            if (!story || !stories || frames) {
                SetError(kFailure);
                return;
            }
            // Goes over a copy, so that a deletion which alters the story's own list of items
            // cannot upset the loop.
            for (const OwnedItemData& item : std::vector<OwnedItemData>(story->OwnedItems()))
                database->DeleteUID(item.uid);
            // Taken off the list before the object is deleted, so the list never names a story
            // that is gone.
            stories->RemoveStory(uid);
            database->DeleteUID(uid);
        }
    }
    PMString CreateName() override { return PMString("Delete Story", PMString::kNoTranslate); }
};
} // namespace

// Ties each implementation ID to its C++ class. The makers above depend on it: MakeCommand gives
// null if the boss it creates does not turn out to be the class it asks for.
void RegisterTextCommandImplementations() {
    RegisterHostImplementation<TextModelCmdsImpl>(kTextModelCmdsImpl);
    RegisterHostImplementation<TextModelCmd>(kTextModelCmdImpl);
    RegisterHostImplementation<TextUtilsImpl>(kTextUtilsImpl);
    RegisterHostImplementation<CopyStoryCmd>(kCopyStoryCmdImpl);
    RegisterHostImplementation<JoinStoriesCmd>(kJoinStoriesCmdImpl);
    RegisterHostImplementation<TextAttrUtilsImpl>(kTextAttrUtilsImpl);
    // One class under two IDs, since applying and clearing have a boss each; what the command does
    // is decided by SetApplied or SetCleared, not by the ID.
    RegisterHostImplementation<TextAttrCmd>(kApplyTextAttrCmdImpl);
    RegisterHostImplementation<TextAttrCmd>(kClearTextAttrCmdImpl);
    RegisterHostImplementation<DeleteStoryCmd>(kDeleteStoryCmdImpl);
}
} // namespace host
