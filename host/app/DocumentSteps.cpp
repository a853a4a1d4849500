/*
 * Implements the script steps that create, change and list the contents of documents. Each step is
 * a function that gets the words after its name and a StepContext, prints what it did, and on
 * failure reports why through the context and returns false. A step typically checks its words,
 * finds the front document, reads its `keyword value` options with Options and turns names and
 * UIDs into objects before it changes anything. Edits then go either through helpers called inside
 * InSequence, which aborts the whole sequence when the edit fails, or through one command run by
 * Process. AddDocumentSteps registers the steps under their names and usage texts.
 */
#include "DocumentSteps.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "IAttributeBossList.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IDocumentList.h"
#include "IDocumentTagData.h"
#include "IDuplicateCmdUtils.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerCmdData.h"
#include "ILayerList.h"
#include "ILayerUtils.h"
#include "ILayoutUIUtils.h"
#include "ILayoutUtils.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMemoryService.h"
#include "IPage.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "ISection.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_set>

namespace host {
namespace {
using Words = std::vector<std::string>;

// Page counts and spread positions are int32 in the host; a larger number is no count at all.
constexpr int64 kLargestScriptCount = INT32_MAX;
// The host makes no spread of more pages than this.
constexpr int64 kMostPagesPerSpread = 100;

// Names in a script are literal text: kNoTranslate keeps a name that happens to equal a
// string-table key from being looked up as one.
PMString Text(const std::string& utf8) {
    return PMString::FromUTF8(utf8, PMString::kNoTranslate);
}

std::string Quoted(const PMString& text) {
    return QuoteForRecord(text.GetUTF8String());
}

// "1 page", "3 pages".
std::string Count(int64 count, const std::string& noun) {
    // Only exactly 1 takes the singular, so an empty document reads "0 spreads". The plural is a
    // bare "s", so pass only nouns that form it that way.
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Why an object the user asked for was not made: the document ran out of UIDs, or what the step
// names.
std::string NotMade(const std::string& what) {
    // The reason is read from the global error code, so call this right after the failed attempt.
    // The steps call it inside the edit they give to InSequence, before the abort can touch that
    // code.
    if (ErrorUtils::PMGetGlobalErrorCode() == kNoUIDLeftError)
        return "the " + what + " could not be made: the document has no UID left for new objects";
    return "the " + what + " could not be made";
}

// Null when there are no layout utilities or no document is in front. The steps use the raw
// pointer without releasing it; most get it through NeedFrontDocument, which turns null into a
// failure.
IDocument* FrontDocument() {
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    return layout ? layout->GetFrontDocument() : nullptr;
}

// What each keyword of a step's options does: reads the words after it, where it takes any, and keeps
// what they say; false when the step fails, having said why.
using OptionReaders = std::vector<std::pair<const char*, std::function<bool()>>>;

// The reader of an option of one word that sets `target` to `value`.
template <class T> std::function<bool()> Sets(T* target, T value) {
    // `value` is copied but `target` is kept as a pointer, so the variable it points to must live
    // until the options have been read. T is deduced from both arguments, so their types must
    // agree exactly.
    return [target, value] {
        *target = value;
        return true;
    };
}

// The options of a step: `keyword value` pairs and single flags, in any order.
class Options {
public:
    // `first` is the index of the first option word; steps pass 1 or 2 to skip the words they read
    // by position. Only a reference to the words is kept, so they must outlive this object.
    Options(const Words& arguments, size_t first) : fArguments(arguments), fAt(first) {}
    bool Done() const { return fAt >= fArguments.size(); }
    // Does not check the end: call it only when Done() is false.
    const std::string& Next() { return fArguments[fAt++]; }
    // Reads the options left, each by the reader of its keyword; a keyword no reader has fails with the
    // usage.
    bool Read(const OptionReaders& readers, StepContext& context) {
        // The keyword is consumed here and its reader then consumes the values from this same
        // object, so the next turn starts at the next keyword. For "pages 3 no-master", the first
        // turn takes "pages" and its reader takes "3", and the second turn takes "no-master". A
        // keyword given twice is read twice, so for a plain value the last one wins.
        while (!Done()) {
            const std::function<bool()>* reader = ReaderOf(readers, Next());
            if (!reader)
                return context.FailUsage();
            // The reader has already reported its own failure, so nothing more is said here.
            if (!(*reader)())
                return false;
        }
        return true;
    }
    // Static and without effect on the position, so that NewDocumentStep can ask whether a word is
    // a keyword before consuming it. The match is exact, case included. The result points into
    // `readers` and is valid only as long as that table.
    static const std::function<bool()>* ReaderOf(const OptionReaders& readers, const std::string& keyword) {
        for (const auto& reader : readers)
            if (keyword == reader.first)
                return &reader.second;
        return nullptr;
    }
    // The word after the keyword; fails with the usage when there is none.
    bool Value(std::string* value, StepContext& context) {
        // Whatever word follows is taken as the value, even one that is itself a keyword: "master
        // no-master" asks for a master spread named no-master. Only a missing word fails here; an
        // empty one is left for the caller to judge.
        if (Done())
            return context.FailUsage();
        *value = Next();
        return true;
    }
    // Reads a whole number within `minimum` and `maximum`, both included. The result is narrowed
    // to Integer without a further check, so `maximum` must fit that type. On failure `*number`
    // keeps the value it had, which is the step's default.
    template <class Integer>
    bool Number(int64 minimum, int64 maximum, Integer* number, StepContext& context) {
        std::string word;
        int64 read = 0;
        if (!Value(&word, context))
            return false;
        if (!ParseScriptNumber(word, minimum, maximum, &read))
            return context.Fail(QuoteForRecord(word) + " is not a number from " + std::to_string(minimum) +
                                " to " + std::to_string(maximum));
        *number = static_cast<Integer>(read);
        return true;
    }

private:
    const Words& fArguments;
    // Index of the next unread word; it only moves forward, and equals the number of words once
    // all are read.
    size_t fAt;
};

} // namespace

// Runs `edit` as one named command sequence, kept when it returns true and aborted when it returns
// false. `edit` must report its own failure, as only the bool is passed on here. Do the checks
// that need no change to the document before calling this, so that a mistyped word opens no
// sequence at all.
bool InSequence(const char* name, StepContext& context, const std::function<bool()>& edit) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // Checked before `edit` runs, so nothing has been changed when this fails.
    if (!sequence)
        return context.Fail("the host has no command processor");
    sequence->SetName(Text(name));
    // Every path after the sequence has begun must end or abort it; a return between the two would
    // leave it open.
    if (!edit()) {
        CmdUtils::AbortCommandSequence(sequence);
        return false;
    }
    CmdUtils::EndCommandSequence(sequence);
    return true;
}

// Sets `*document` to the front document, or to null with the step's failure reported. Callers can
// therefore return false at once without adding a message.
bool NeedFrontDocument(IDocument** document, StepContext& context) {
    *document = FrontDocument();
    return *document ? true : context.Fail("there is no front document");
}

namespace {

// Finds a master spread by its name. `*master` is overwritten even on failure, with an invalid
// UID, so a default held there is lost; the step ends in that case, so the lost default does not
// matter.
bool FindMaster(IDocument* document, const std::string& name, UID* master, StepContext& context) {
    *master = FindMasterSpread(document, Text(name));
    return master->IsValid() ? true
                             : context.Fail("the document has no master spread " + QuoteForRecord(name));
}

// The master spread the word after the keyword names.
bool MasterOption(Options& options, IDocument* document, UID* master, StepContext& context) {
    std::string word;
    return options.Value(&word, context) && FindMaster(document, word, master, context);
}

// The master a new spread gets when the script names none. kInvalidUID stands for no master, the
// same value that the `no-master` option sets.
UID FirstMaster(IDocument* document) {
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    return masters ? masters->GetNthMasterSpreadUID(0) : kInvalidUID;
}

// Starts from the defaults of NewDocumentSettings and lets each option overwrite one of them, so
// it needs no front document. Because the first word is tested against the keywords, a name equal
// to a keyword, such as "pages", is read as that option and not as the document's name.
bool NewDocumentStep(const Words& arguments, StepContext& context) {
    NewDocumentSettings settings;
    Options options(arguments, 0);
    // Kept in a variable because it serves twice: to tell a document name from a keyword, and to
    // read the options. The readers capture `options` by reference, so they go on from the
    // position that reading the name leaves behind.
    const OptionReaders readers = {
        {"pages", [&] { return options.Number(1, kLargestScriptCount, &settings.pages, context); }},
        {"per-spread",
         [&] { return options.Number(1, kMostPagesPerSpread, &settings.pagesPerSpread, context); }},
        {"master",
         [&] {
             std::string word;
             if (!options.Value(&word, context))
                 return false;
             // An empty masterName means a document without a master, which is what `no-master`
             // sets. An empty name is refused so that `master ""` does not quietly mean the same.
             if (word.empty())
                 return context.Fail("a master spread needs a name");
             settings.masterName = Text(word);
             return true;
         }},
        {"no-master",
         [&] {
             settings.masterName.Clear();
             return true;
         }},
        {"no-window", Sets(&settings.window, false)},
    };
    // A first word that is no option names the document.
    if (!arguments.empty() && !Options::ReaderOf(readers, arguments[0]))
        settings.name = Text(options.Next());
    if (!options.Read(readers, context))
        return false;
    IDocument* document = DocumentFile::New(settings);
    if (!document)
        return context.Fail("the document could not be made");
    // How the pages fall into spreads is decided while the document is made, so the spread count
    // is read back from it, while the page count printed is the one asked for.
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    std::string line = "document " + Quoted(document->GetName()) + ": " + Count(settings.pages, "page") +
                       " in " + Count(spreads ? spreads->GetSpreadCount() : 0, "spread") + ", ";
    line += settings.masterName.empty() ? "no master" : "master " + Quoted(settings.masterName);
    context.Print(line + (settings.window ? "" : ", no window"));
    return true;
}

// Adds a master spread to the front document, one page wide unless `pages` says otherwise. The
// name is taken by position and must not be empty; the options start at the second word.
bool AddMasterStep(const Words& arguments, StepContext& context) {
    if (arguments.empty() || arguments[0].empty())
        return context.FailUsage();
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    int64 pages = 1;
    // Stays invalid unless `based-on` is given, and is passed on in that state for a master based
    // on no other.
    UID basedOn;
    Options options(arguments, 1);
    if (!options.Read({{"pages", [&] { return options.Number(1, kMostPagesPerSpread, &pages, context); }},
                       {"based-on", [&] { return MasterOption(options, document, &basedOn, context); }}},
                      context))
        return false;
    // All words have been read and the base master found by now, so the only failure left inside
    // the sequence is that of making the spread.
    return InSequence("Add Master", context, [&] {
        if (!AddMasterSpread(document, Text(arguments[0]), static_cast<int32>(pages), basedOn).IsValid())
            return context.Fail(NotMade("master spread"));
        context.Print("master " + QuoteForRecord(arguments[0]) + " added: " + Count(pages, "page"));
        return true;
    });
}

// Adds a spread to the front document, with one page and the first master spread unless the
// options say otherwise. The printed number is where the spread ended up, counted from 1.
bool AddSpreadStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    int64 pages = 1;
    // 0 means that `at` was not given; a script cannot write it, as the option starts at 1.
    // Scripts count spreads from 1 and the host from 0, so "at 3" is passed on as position 2, and
    // a missing `at` as -1.
    int64 at = 0;
    // Set before the options are read so that `master` or `no-master` can replace it; if both are
    // given, the later one wins.
    UID master = FirstMaster(document);
    Options options(arguments, 0);
    if (!options.Read({{"pages", [&] { return options.Number(1, kMostPagesPerSpread, &pages, context); }},
                       {"master", [&] { return MasterOption(options, document, &master, context); }},
                       {"no-master", Sets(&master, kInvalidUID)},
                       {"at", [&] { return options.Number(1, kLargestScriptCount, &at, context); }}},
                      context))
        return false;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    // A new spread may go one place past the last: with 4 spreads, 1 to 5 are accepted and 6 is
    // refused. This check also keeps the narrowing of `at` below within int32.
    const int64 count = spreads ? spreads->GetSpreadCount() : 0;
    // The host would append a spread asked for past the end; the user would not find it where asked.
    if (at > count + 1)
        return context.Fail("the document has " + Count(count, "spread") + ": a new spread goes at 1 to " +
                            std::to_string(count + 1));
    return InSequence("Add Spread", context, [&] {
        const UID spread = AddSpread(document, static_cast<int32>(pages), master, static_cast<int32>(at) - 1);
        // The missing list is tested inside the edit so that the new spread is taken back with the
        // sequence when its number could not be printed.
        if (!spread.IsValid() || !spreads)
            return context.Fail(NotMade("spread"));
        // The index is read back and not taken from `at`, since without that option the position
        // is known only after the spread has been added.
        context.Print("spread " + std::to_string(spreads->GetSpreadIndex(spread) + 1) +
                      " added: " + Count(pages, "page"));
        return true;
    });
}

// The largest coordinate a script may give, in points: far beyond any pasteboard.
constexpr PMReal kLargestScriptCoordinate = 1e7;

} // namespace

// A decimal number with an optional sign and fraction ("-20.5"), within the coordinate range.
bool ParseScriptReal(const std::string& word, PMReal* value) {
    // Reads the word without regard to the locale, and the whole word must be used up. "1e3" fails
    // because the fixed format stops at the "e", and " 5" and "+5" fail because from_chars skips
    // no blanks and takes no plus sign.
    const char* end = word.data() + word.size();
    const std::from_chars_result read = std::from_chars(word.data(), end, *value, std::chars_format::fixed);
    // from_chars accepts "inf" and "nan", so the finite test is needed. The magnitude is tested
    // after the number has been stored, so "20000000" fails but leaves 20000000 in `*value`: use
    // the value only when this returns true.
    return !word.empty() && read.ec == std::errc() && read.ptr == end && std::isfinite(*value) &&
           std::abs(*value) <= kLargestScriptCoordinate;
}

namespace {

// Finds a layer by name and fails the step when there is none. It accepts the pages layer and
// locked layers, so callers that cannot use those must check for themselves.
bool FindLayerNamed(IDocument* document, const std::string& name, UID* layer, StepContext& context) {
    *layer = FindLayer(document, Text(name));
    return layer->IsValid() ? true : context.Fail("the document has no layer " + QuoteForRecord(name));
}

// The layer the word after the keyword names.
bool LayerOption(Options& options, IDocument* document, UID* layer, StepContext& context) {
    std::string word;
    return options.Value(&word, context) && FindLayerNamed(document, word, layer, context);
}

// Adds a plain or text frame to a spread or a master spread. The first two words say where and are
// resolved first; then the options are read, the layer is checked, and only then is the frame made
// inside a sequence.
bool AddFrameStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    if (arguments.size() < 2)
        return context.FailUsage();
    UID parent;
    std::string where;
    if (arguments[0] == "spread") {
        int64 index = 0;
        // Scripts number spreads from 1 and the list from 0, so "spread 1" asks for index 0. A
        // number past the last spread is caught by the test for a valid UID.
        if (!ParseScriptNumber(arguments[1], 1, kLargestScriptCount, &index))
            return context.Fail(QuoteForRecord(arguments[1]) + " is not a spread number (from 1)");
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        parent = spreads ? spreads->GetNthSpreadUID(static_cast<int32>(index) - 1) : kInvalidUID;
        if (!parent.IsValid())
            return context.Fail("the document has no spread " + arguments[1]);
        where = "spread " + arguments[1];
    } else if (arguments[0] == "master") {
        if (!FindMaster(document, arguments[1], &parent, context))
            return false;
        where = "master " + QuoteForRecord(arguments[1]);
    } else {
        return context.FailUsage();
    }
    // What the options leave unset: an invalid layer is replaced further down by the first layer
    // that takes items, and an invalid story goes on to AddTextFrame as it is.
    UID layer;
    PMRect bounds;
    bool text = false;
    UID story;
    Options options(arguments, 2);
    // Naming a story also sets `text`, so "story 120" alone makes a text frame. The object is
    // asked for its text model here, so a UID that is no story fails before anything is added.
    const auto readStory = [&] {
        int64 number = 0;
        if (!options.Number(1, kLargestScriptCount, &number, context))
            return false;
        text = true;
        story = UID(static_cast<uint32>(number));
        InterfacePtr<ITextModel> model(GetDataBase(document), story, UseDefaultIID());
        return model ? true : context.Fail("object " + std::to_string(number) + " is no story");
    };
    // Takes exactly four numbers in the order left, top, right, bottom. "bounds 36 36 200 100"
    // gives a frame 164 wide and 64 high, while "bounds 36 36 20 100" fails because right lies
    // before left. Equal sides pass, so a width or height of 0 is allowed.
    const auto readBounds = [&] {
        std::string word;
        PMReal* sides[] = {&bounds.left, &bounds.top, &bounds.right, &bounds.bottom};
        for (PMReal* side : sides) {
            if (!options.Value(&word, context))
                return false;
            if (!ParseScriptReal(word, side))
                return context.Fail(QuoteForRecord(word) +
                                    " is not a coordinate (a decimal number of points)");
        }
        if (bounds.left > bounds.right || bounds.top > bounds.bottom)
            return context.Fail("the bounds are left, top, right, bottom: right and bottom come last");
        return true;
    };
    if (!options.Read({{"layer", [&] { return LayerOption(options, document, &layer, context); }},
                       {"text", Sets(&text, true)},
                       {"story", readStory},
                       {"bounds", readBounds}},
                      context))
        return false;
    // The user cannot place a frame on the pages layer, nor on a locked one (the default layer included).
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    // Index 0 is the pages layer, as the check below shows, so index 1 is the first layer that can
    // take items. The default is settled here and not left to the helper so that the lock check
    // covers it too.
    if (!layer.IsValid() && layers)
        layer = layers->GetNthLayerUID(1);
    InterfacePtr<IDocumentLayer> onLayer(GetDataBase(document), layer, UseDefaultIID());
    if (layers && layers->GetLayerIndex(layer) == 0)
        return context.Fail("the pages layer holds no page items");
    // A missing layer object is not treated as locked; whether the frame can be made is then up to
    // the helper called in the sequence.
    if (onLayer && onLayer->IsLocked())
        return context.Fail("layer " + Quoted(onLayer->GetName()) + " is locked");
    return InSequence(text ? "Add Text Frame" : "Add Frame", context, [&] {
        const UIDRef on(GetDataBase(document), parent);
        const UID frame =
            text ? AddTextFrame(on, bounds, layer, story) : AddPageItem(on, kSplineItemBoss, bounds, layer);
        if (!frame.IsValid())
            return context.Fail(NotMade(text ? "text frame" : "frame"));
        // The story is read back from the new frame, so the printed line names the one it really
        // has, whether or not the script named one.
        if (text)
            context.Print("text frame " + std::to_string(frame.Get()) + " added to " + where + ", story " +
                          std::to_string(GetTextFrameStory(GetDataBase(document), frame).Get()));
        else
            context.Print("frame " + std::to_string(frame.Get()) + " added to " + where);
        return true;
    });
}

// Adds a layer to the front document and sets its states. Reading the options and checking the
// name come first, outside the sequence.
bool AddLayerStep(const Words& arguments, StepContext& context) {
    if (arguments.empty() || arguments[0].empty())
        return context.FailUsage();
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    // -1 means that `at` was not given. Unlike spread numbers, the number is passed on unchanged:
    // layers are indexed from 0 with the pages layer at 0, so "at 1" is the place right after it.
    int64 at = -1;
    bool hidden = false;
    bool locked = false;
    Options options(arguments, 1);
    if (!options.Read({{"at", [&] { return options.Number(1, kLargestScriptCount, &at, context); }},
                       {"hidden", Sets(&hidden, true)},
                       {"locked", Sets(&locked, true)}},
                      context))
        return false;
    // Other steps find layers by name alone, so a second layer of the same name could not be told
    // from the first.
    if (FindLayer(document, Text(arguments[0])).IsValid())
        return context.Fail("the document has a layer " + QuoteForRecord(arguments[0]) + " already");
    return InSequence("Add Layer", context, [&] {
        const UID layer = AddLayer(document, Text(arguments[0]), static_cast<int32>(at));
        InterfacePtr<IDocumentLayer> data(GetDataBase(document), layer, UseDefaultIID());
        InterfacePtr<ILayerList> layers(document, UseDefaultIID());
        // Tells running out of UIDs apart from other failures, which the next message puts down to
        // the position: "at 9" with 3 layers gives "could not be made at 9 of 3 layers".
        if (!data && ErrorUtils::PMGetGlobalErrorCode() == kNoUIDLeftError)
            return context.Fail(NotMade("layer"));
        if (!data || !layers)
            return context.Fail("the layer could not be made at " + std::to_string(at) + " of " +
                                Count(layers ? layers->GetCount() : 0, "layer"));
        // Both states are written each time, so without the options the layer is visible and
        // unlocked whatever state it was made with.
        data->SetVisible(hidden ? kFalse : kTrue);
        data->SetLocked(locked ? kTrue : kFalse);
        context.Print("layer " + QuoteForRecord(arguments[0]) + " added at " +
                      std::to_string(layers->GetLayerIndex(layer)));
        return true;
    });
}

bool RemoveLayerStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    IDocument* document = nullptr;
    UID layer;
    // The order matters: FindLayerNamed needs the document that NeedFrontDocument has just set.
    // Whichever call fails has already reported why.
    if (!NeedFrontDocument(&document, context) || !FindLayerNamed(document, arguments[0], &layer, context))
        return false;
    return InSequence("Remove Layer", context, [&] {
        if (!RemoveLayer(document, layer))
            return context.Fail("the pages layer cannot be removed");
        context.Print("layer " + QuoteForRecord(arguments[0]) + " removed");
        return true;
    });
}

// Moves, rotates or scales one page item; rotation and scale turn it about the centre of its bounds.
bool TransformItemStep(const Words& arguments, StepContext& context) {
    int64 item = 0;
    if (arguments.size() < 3 || arguments[0] != "item")
        return context.FailUsage();
    // UIDs are unsigned 32-bit numbers, so this range makes the later cast lossless; 0 is refused
    // as no object.
    if (!ParseScriptNumber(arguments[1], 1, UINT32_MAX, &item))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a UID (from 1)");
    const std::string& how = arguments[2];
    // How many numbers the verb takes; 0 marks a word that is no verb. "item 230 move 10 0" has 5
    // words, which is 3 plus 2, while "item 230 rotate 10 0" is refused because rotate takes a
    // single number.
    const size_t numbers = how == "rotate" ? 1 : (how == "move" || how == "scale") ? 2 : 0;
    if (numbers == 0 || arguments.size() != 3 + numbers)
        return context.FailUsage();
    PMReal values[2] = {0, 0};
    for (size_t i = 0; i < numbers; ++i)
        if (!ParseScriptReal(arguments[3 + i], &values[i]))
            return context.Fail(QuoteForRecord(arguments[3 + i]) + " is not a decimal number");
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    IDataBase* database = GetDataBase(document);
    const UID uid(static_cast<uint32>(item));
    InterfacePtr<IGeometry> geometry(database, uid, UseDefaultIID());
    InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
    // Geometry and a place in the hierarchy are what the step needs of an item. A page is refused
    // by name, as those two interfaces alone would not rule it out.
    if (!geometry || !node || InterfacePtr<IPage>(database, uid, UseDefaultIID()))
        return context.Fail("the document has no page item " + arguments[1]);
    InterfacePtr<ILayerUtils> layers(UtilsBoss::QueryUtils<ILayerUtils>());
    InterfacePtr<IDocumentLayer> layer(layers ? layers->QueryLayer(node.get()) : nullptr);
    // An item for which no layer is found is not treated as locked.
    if (layer && layer->IsLocked())
        return context.Fail("layer " + Quoted(layer->GetName()) + " is locked");
    // Taken before the change, as the matrix has to be built around the old centre. Bounds 100 100
    // 300 200 have the centre 200 150, so scaling by 2 1 gives 0 100 400 200, and rotating by 90
    // gives 150 50 250 250.
    const PMRect bounds = geometry->GetSpreadBounds();
    const PMPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    PMMatrix change;
    if (how == "move")
        change = PMMatrix::Translation(values[0], values[1]);
    else if (how == "rotate")
        change = PMMatrix::About(PMMatrix::Rotation(values[0]), centre);
    else
        change = PMMatrix::About(PMMatrix::Scale(values[0], values[1]), centre);
    return InSequence("Transform", context, [&] {
        if (!TransformPageItem(UIDRef(database, uid), change))
            return context.Fail("item " + arguments[1] +
                                " cannot be transformed so: it would be flattened or "
                                "leave the range of numbers");
        // The bounds are asked for again after the change, so the line shows the new ones and not
        // those used for the centre.
        context.Print("item " + arguments[1] + " transformed: bounds " +
                      FormatBounds(geometry->GetSpreadBounds()));
        return true;
    });
}

// The page items the words name ("UID", from `first` on), each a page item of the front document on an
// unlocked layer: else the step fails.
bool ItemsNamed(const Words& arguments, size_t first, size_t last, IDocument** document, UIDList* items,
                StepContext& context) {
    // The words from `first` up to but not including `last` are read, so "group items" with no UID
    // after it fails here with the usage. Both outputs are filled: `*document` for the caller's
    // further lookups, and `*items` in the order of the words, with repeats kept.
    if (arguments.size() <= first || last <= first)
        return context.FailUsage();
    if (!NeedFrontDocument(document, context))
        return false;
    IDataBase* database = GetDataBase(*document);
    *items = UIDList(database);
    InterfacePtr<ILayerUtils> layers(UtilsBoss::QueryUtils<ILayerUtils>());
    for (size_t i = first; i < last && i < arguments.size(); ++i) {
        int64 number = 0;
        if (!ParseScriptNumber(arguments[i], 1, UINT32_MAX, &number))
            return context.Fail(QuoteForRecord(arguments[i]) + " is not a UID (from 1)");
        const UID uid(static_cast<uint32>(number));
        InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
        // Having geometry and a hierarchy node is not enough: pages, spread layers and a node
        // without a parent, which is the root of its tree, are no page items.
        if (!node || !InterfacePtr<IGeometry>(database, uid, UseDefaultIID()) ||
            InterfacePtr<IPage>(database, uid, UseDefaultIID()) ||
            InterfacePtr<ISpreadLayer>(database, uid, UseDefaultIID()) || !node->GetParentUID().IsValid())
            return context.Fail("the document has no page item " + arguments[i]);
        InterfacePtr<IDocumentLayer> layer(layers ? layers->QueryLayer(node.get()) : nullptr);
        // One item on a locked layer fails the whole step. Since callers make their command only
        // after this function has succeeded, no other item has been touched by then.
        if (layer && layer->IsLocked())
            return context.Fail("layer " + Quoted(layer->GetName()) + " is locked");
        items->Append(uid);
    }
    return true;
}

std::string UIDsText(const UIDList& items) {
    std::string text;
    for (int32 i = 0; i < items.Length(); ++i)
        text += (i ? " " : "") + std::to_string(items.At(i).Get());
    return text;
}

// Processes `command` on `items` (unless the command has its items already): one undo step named by
// the command. False, with the step's failure, when it was not made or failed.
bool Process(ICommand* command, const UIDList& items, const std::string& what, StepContext& context) {
    // Callers pass the result of making a command unchecked, so a null one is reported here.
    if (!command)
        return context.Fail("the host cannot make the " + what + " command");
    // Set only when the list is empty, so a command made with its own items keeps them. A caller
    // that has none to give, such as NewSectionStep, passes an empty list.
    if (command->GetItemList().IsEmpty())
        command->SetItemList(items);
    // On success several callers read the command's item list again to learn what it made, so they
    // must hold the command beyond this call. On failure the code printed is the command's own,
    // not the global one.
    if (CmdUtils::ProcessCommand(command) != kSuccess)
        return context.Fail(
            "the " + what + " failed: " + FormatID(static_cast<uint32>(command->GetError())) +
            (command->GetError() == kNoUIDLeftError ? ", the document has no UID left for new objects" : ""));
    return true;
}

// Groups page items of the front document. This is a single command, so it needs no sequence
// around it.
bool GroupStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    UIDList items;
    if (arguments.empty() || arguments[0] != "items")
        return context.FailUsage();
    if (!ItemsNamed(arguments, 1, arguments.size(), &document, &items, context))
        return false;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kGroupCmdBoss));
    if (!Process(command.get(), items, "group", context))
        return false;
    // After processing, the command's list holds the group, while `items` still holds the members.
    // Grouping 12 and 15 into a new item 20 prints "group 20 made of items 12 15".
    context.Print("group " + UIDsText(command->GetItemList()) + " made of items " + UIDsText(items));
    return true;
}

bool UngroupStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    UIDList items;
    if (arguments.size() != 2 || arguments[0] != "item")
        return context.FailUsage();
    if (!ItemsNamed(arguments, 1, 2, &document, &items, context))
        return false;
    // Compares the exact class, so an item of another class is refused even if it has children.
    // At(0) is there because ItemsNamed succeeded for one word.
    if (GetDataBase(document)->GetClass(items.At(0)) != kGroupItemBoss)
        return context.Fail("item " + arguments[1] + " is no group");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kUngroupCmdBoss));
    if (!Process(command.get(), items, "ungroup", context))
        return false;
    // Here the command's list holds the items set free, so the group's own number is taken from
    // the script's word.
    context.Print("group " + arguments[1] + " ungrouped: items " + UIDsText(command->GetItemList()));
    return true;
}

// Deletes one or more items in one command. "item" and "items" are accepted alike whatever the
// number of UIDs; the printed word follows the real count.
bool DeleteItemsStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    UIDList items;
    if (arguments.empty() || (arguments[0] != "item" && arguments[0] != "items"))
        return context.FailUsage();
    if (!ItemsNamed(arguments, 1, arguments.size(), &document, &items, context))
        return false;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!Process(command.get(), items, "delete", context))
        return false;
    // Prints from the step's own list. Only the numbers are used, as the objects behind them are
    // gone.
    context.Print((items.Length() == 1 ? "item " : "items ") + UIDsText(items) + " deleted");
    return true;
}

// Copies one item, optionally to another layer and by an offset. Options that are not given reach
// the command as an unset layer and a default-constructed offset.
bool DuplicateStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    UIDList items;
    if (arguments.size() < 2 || arguments[0] != "item")
        return context.FailUsage();
    if (!ItemsNamed(arguments, 1, 2, &document, &items, context))
        return false;
    UID layer;
    PMPoint offset;
    Options options(arguments, 2);
    // ItemsNamed has checked the layer the item lies on; this checks the one the copy goes to,
    // while the options are read and before a command exists.
    const auto readLayer = [&] {
        if (!LayerOption(options, document, &layer, context))
            return false;
        InterfacePtr<IDocumentLayer> onLayer(GetDataBase(document), layer, UseDefaultIID());
        return onLayer && onLayer->IsLocked()
                   ? context.Fail("layer " + Quoted(onLayer->GetName()) + " is locked")
                   : true;
    };
    const auto readOffset = [&] {
        std::string word;
        // Reads two numbers, first x and then y, and fails if either is missing or no decimal
        // number; negative ones move the copy the other way.
        for (PMReal* value : {&offset.x, &offset.y}) {
            if (!options.Value(&word, context))
                return false;
            if (!ParseScriptReal(word, value))
                return context.Fail(QuoteForRecord(word) + " is not a decimal number");
        }
        return true;
    };
    if (!options.Read({{"layer", readLayer}, {"offset", readOffset}}, context))
        return false;
    InterfacePtr<IDuplicateCmdUtils> utils(UtilsBoss::QueryUtils<IDuplicateCmdUtils>());
    // Without the utilities the command is null, which Process reports.
    InterfacePtr<ICommand> command(utils ? utils->CreateDuplicateCommand(items, offset, layer, kTrue)
                                         : nullptr);
    if (!Process(command.get(), items, "duplicate", context))
        return false;
    // As with grouping, the command's list now holds the result: the copy, not the original.
    context.Print("item " + arguments[1] + " duplicated: item " + UIDsText(command->GetItemList()));
    return true;
}

// Runs the layer command of `cls` on `layer` with the data `set` gives it; false with the step's failure.
bool RunLayerCommand(ClassID cls, const UIDRef& layer, const std::function<void(ILayerCmdData*)>& set,
                     const std::string& what, StepContext& context) {
    // A command that could not be made and one without layer data both end as null `data`, so a
    // single test covers both. `set` must run before Process, which carries the command out with
    // the data it finds.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
    InterfacePtr<ILayerCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return context.Fail("the host cannot make the " + what + " command");
    set(data.get());
    return Process(command.get(), UIDList(layer), what, context);
}

// Renames a layer and sets its states. Unlike the other steps, it acts while it reads: each option
// runs its own command at once, in the order written, so "shown hidden" ends hidden.
bool SetLayerStep(const Words& arguments, StepContext& context) {
    if (arguments.size() < 2)
        return context.FailUsage();
    IDocument* document = nullptr;
    UID layer;
    if (!NeedFrontDocument(&document, context) || !FindLayerNamed(document, arguments[0], &layer, context))
        return false;
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    if (layers && layers->GetLayerIndex(layer) == 0)
        return context.Fail("the pages layer keeps its name and state");
    const UIDRef ref(GetDataBase(document), layer);
    // The options are read inside the sequence because their readers already change the layer.
    // With "hidden" followed by an unknown word, the hiding has been done when the usage failure
    // comes, and the abort takes it back.
    return InSequence("Layer Options", context, [&] {
        Options options(arguments, 1);
        const auto rename = [&] {
            std::string word;
            if (!options.Value(&word, context))
                return false;
            // Finding the name is no conflict when the layer found is this one, so a layer can be
            // given the name it already has.
            if (FindLayer(document, Text(word)).IsValid() && FindLayer(document, Text(word)) != layer)
                return context.Fail("the document has a layer " + QuoteForRecord(word) + " already");
            return RunLayerCommand(
                kSetLayerNameCmdBoss, ref, [&](ILayerCmdData* data) { data->SetName(Text(word)); }, "rename",
                context);
        };
        // The reader of a state word: the command of `cls`, named `what`, with the flag `on`.
        const auto flag = [&](ClassID cls, bool16 on, const char* what) {
            // `cls`, `on` and `what` are copied because they are parameters of `flag` and gone
            // once it returns. `ref` and `context` outlive the reading of the options and can be
            // held by reference.
            return [&ref, &context, cls, on, what] {
                return RunLayerCommand(
                    cls, ref, [on](ILayerCmdData* data) { data->SetFlag(on); }, what, context);
            };
        };
        if (!options.Read({{"name", rename},
                           {"shown", flag(kShowLayerCmdBoss, kTrue, "show")},
                           {"hidden", flag(kShowLayerCmdBoss, kFalse, "show")},
                           {"locked", flag(kLockLayerCmdBoss, kTrue, "lock")},
                           {"unlocked", flag(kLockLayerCmdBoss, kFalse, "lock")}},
                          context))
            return false;
        // The name and both states are read back from the layer, so the line is right after a
        // rename and also tells the state that no option touched.
        InterfacePtr<IDocumentLayer> data(GetDataBase(document), layer, UseDefaultIID());
        context.Print("layer " + Quoted(data->GetName()) + (data->IsVisible() ? " shown" : " hidden") +
                      (data->IsLocked() ? " locked" : " unlocked"));
        return true;
    });
}

bool MoveToLayerStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    UIDList items;
    // The form is fixed at five words, "item UID to layer NAME", so the words in between are
    // checked here by position and no Options object is used.
    if (arguments.size() != 5 || arguments[0] != "item" || arguments[2] != "to" || arguments[3] != "layer")
        return context.FailUsage();
    if (!ItemsNamed(arguments, 1, 2, &document, &items, context))
        return false;
    UID layer;
    if (!FindLayerNamed(document, arguments[4], &layer, context))
        return false;
    // The item's present layer was checked by ItemsNamed; the layer it goes to must be unlocked as
    // well.
    InterfacePtr<IDocumentLayer> target(GetDataBase(document), layer, UseDefaultIID());
    if (target && target->IsLocked())
        return context.Fail("layer " + Quoted(target->GetName()) + " is locked");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMoveToLayerCmdBoss));
    InterfacePtr<ILayerCmdData> data(command.get(), UseDefaultIID());
    if (data)
        data->SetLayer(layer);
    if (!Process(command.get(), items, "move to layer", context))
        return false;
    context.Print("item " + arguments[1] + " moved to layer " + Quoted(target->GetName()));
    return true;
}

// Starts a new section at a page of the front document. Everything is handed over in the command's
// data, and one command makes the section.
bool NewSectionStep(const Words& arguments, StepContext& context) {
    // The index of a word is the style number given to the command, so "upper-letters" is 3. Keep
    // the order in step with the host's number style constants, and add new words only where their
    // number fits.
    static const char* const kStyles[] = {"arabic", "upper-roman", "lower-roman", "upper-letters",
                                          "lower-letters"};
    if (arguments.size() < 2 || arguments[0] != "page")
        return context.FailUsage();
    int64 pageNumber = 0;
    // This is the page's position in the document counted from 1, not the name it shows: "page 5"
    // is index 4 even where sections give that page another number.
    if (!ParseScriptNumber(arguments[1], 1, kLargestScriptCount, &pageNumber))
        return context.Fail(QuoteForRecord(arguments[1]) + " is not a page number (from 1)");
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const UID page = pages ? pages->GetNthPageUID(static_cast<int32>(pageNumber) - 1) : kInvalidUID;
    if (!page.IsValid())
        return context.Fail("the document has no page " + arguments[1]);
    // The defaults of the options: no prefix, no marker, a start at 1 and Arabic numbers. `start`
    // and `continue` do not exclude each other here; both are passed on to the command.
    std::string prefix;
    std::string marker;
    int64 start = 1;
    int32 style = kArabicNumbers;
    bool includePrefix = false;
    bool continued = false;
    Options options(arguments, 2);
    const auto readStyle = [&] {
        std::string word;
        if (!options.Value(&word, context))
            return false;
        const auto found = std::find(std::begin(kStyles), std::end(kStyles), word);
        if (found == std::end(kStyles))
            return context.Fail(QuoteForRecord(word) +
                                " is no number style: arabic, upper-roman, lower-roman, upper-letters or "
                                "lower-letters");
        style = static_cast<int32>(found - std::begin(kStyles));
        return true;
    };
    if (!options.Read({{"prefix", [&] { return options.Value(&prefix, context); }},
                       {"marker", [&] { return options.Value(&marker, context); }},
                       {"start", [&] { return options.Number(1, kMaxSectionStartNumber, &start, context); }},
                       {"style", readStyle},
                       {"include-prefix", Sets(&includePrefix, true)},
                       {"continue", Sets(&continued, true)}},
                      context))
        return false;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSectionCmdBoss));
    InterfacePtr<INewSectionCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return context.Fail("the host cannot make the create-section command");
    data->Set(UIDRef(GetDataBase(document), page), Text(prefix), Text(marker), static_cast<int32>(start),
              style, includePrefix ? kTrue : kFalse, continued ? kTrue : kFalse);
    // The page went in with the data, so the item list is passed empty. The command leaves the new
    // section in that list, which is where At(0) below takes its UID from.
    if (!Process(command.get(), UIDList(), "create-section", context))
        return false;
    PMString name;
    // Asked for only after the command, since the new section's prefix, start and style decide
    // what the page is called.
    pages->GetPageString(page, &name);
    context.Print("section " + std::to_string(command->GetItemList().At(0).Get()) + " starts at page " +
                  arguments[1] + ", named " + Quoted(name));
    return true;
}

// Adds an attribute of a given class to a page item. The words are fixed by position, and both
// numbers are read before the document is looked for.
bool AddAttributeStep(const Words& arguments, StepContext& context) {
    uint32 cls = 0;
    int64 item = 0;
    if (arguments.size() != 3 || arguments[1] != "item")
        return context.FailUsage();
    // 0 can be written as a class ID but names no class, so it is refused along with words that
    // cannot be read.
    if (!ParseID(arguments[0], &cls) || cls == 0)
        return context.Fail(QuoteForRecord(arguments[0]) + " is not a class ID written \"0x…\"");
    if (!ParseScriptNumber(arguments[2], 1, UINT32_MAX, &item))
        return context.Fail(QuoteForRecord(arguments[2]) + " is not a UID (from 1)");
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    // Asking for this interface is also the test that the UID names something that can hold
    // attributes; any other object fails as no page item.
    InterfacePtr<IAttributeBossList> attributes(GetDataBase(document), UID(static_cast<uint32>(item)),
                                                UseDefaultIID());
    if (!attributes)
        return context.Fail("the document has no page item " + arguments[2]);
    return InSequence("Add Attribute", context, [&] {
        if (!attributes->AddBoss(ClassID(cls)))
            return context.Fail("item " + arguments[2] + " has an attribute of class " + FormatID(cls) +
                                " already, or no module defines the class");
        context.Print("attribute " + FormatID(cls) + " added to item " + arguments[2]);
        return true;
    });
}

// Gives the size in bytes and then disposes of the blob, so the caller must own it and must not
// use the pointer afterwards. The callers here pass copies made for this purpose. Null gives 0.
uint64 BlobSize(void* blob) {
    InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
    const uint64 size = memory && blob ? memory->GetSize(blob) : 0;
    if (memory && blob)
        memory->Dispose(blob);
    return size;
}

// Two blanks for each level, so depth 2 gives four. The depth must not be negative, as it is
// turned into an unsigned size.
std::string Indent(int32 depth) {
    return std::string(static_cast<size_t>(depth) * 2, ' ');
}

// Where an item lies: `page "NAME"`, `master page N` (from 1, on its master spread) or `pasteboard`.
std::string OwnerText(IDataBase* database, UID item) {
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
    // Stays invalid when the item lies on no page, so no page object is found below and the item
    // counts as on the pasteboard. Past that test `layout` is known to exist, as a valid owner can
    // only have come from it.
    const UID owner = layout && node ? layout->GetOwnerPageUID(node.get()) : kInvalidUID;
    InterfacePtr<IPage> page(database, owner, UseDefaultIID());
    if (!page)
        return "pasteboard";
    if (layout->IsMasterPage(UIDRef(database, owner))) {
        InterfacePtr<ISpread> spread(database, page->GetSpreadUID(), UseDefaultIID());
        // The index counts from 0 and the text from 1. Without a spread the -1 makes this 0, which
        // no real page has.
        return "master page " + std::to_string((spread ? spread->GetPageIndex(owner) : -1) + 1);
    }
    // A document is the root object of its database, so the page list that knows the page's name
    // is reached from any item's database.
    InterfacePtr<IDocument> document(database, database->GetRootUID(), UseDefaultIID());
    InterfacePtr<IPageList> pages(document.get(), UseDefaultIID());
    PMString name;
    if (pages)
        pages->GetPageString(owner, &name);
    return "page " + Quoted(name);
}

// " bounds LEFT TOP RIGHT BOTTOM" on the spread.
std::string BoundsText(IDataBase* database, UID uid) {
    // An object without geometry is listed with a default-constructed rectangle, so the line keeps
    // its form.
    InterfacePtr<IGeometry> geometry(database, uid, UseDefaultIID());
    return " bounds " + FormatBounds(geometry ? geometry->GetSpreadBounds() : PMRect());
}

// A page item, one line with where it lies, then its attribute bosses and the plug-ins' tag data when
// it holds any.
void ListItem(IDataBase* database, UID item, int32 depth, StepContext& context) {
    const ClassID cls = database->GetClass(item);
    // Only these two exact classes have a word of their own; any other is listed by its class ID.
    std::string kind = cls == kSplineItemBoss  ? "frame"
                       : cls == kGroupItemBoss ? "group"
                                               : "item " + FormatID(cls);
    context.Print(Indent(depth) + kind + " " + std::to_string(item.Get()) + BoundsText(database, item) +
                  " on " + OwnerText(database, item));
    InterfacePtr<IAttributeBossList> attributes(database, item, UseDefaultIID());
    for (int32 i = 0; attributes && i < attributes->GetBossCount(); ++i)
        context.Print(Indent(depth + 1) + "attribute " + FormatID(attributes->GetNthBossClass(i)));
    // The same interface type is stored on an item under two IDs, so it is fetched by ID and cast.
    // An item can have either, both or neither, each giving its own line.
    for (PMIID storage : {IID_IPAGEITEMTAGDATA, IID_ICATALOGPAGEITEMTAGDATA}) {
        InterfacePtr<IPageItemTagData> data(
            static_cast<IPageItemTagData*>(database->Instantiate(item, storage)));
        // An item may have the interface and yet hold nothing; only a blob or a tag name earns it
        // a line.
        if (!data || (!data->HasBlob() && !data->HasTagName()))
            continue;
        std::string line = Indent(depth + 1) + "tag data " + FormatID(storage) + " owner " +
                           Quoted(data->GetOwnerName()) + " name " + Quoted(data->GetTagName());
        // CopyBlob makes a copy that BlobSize measures and disposes of, so the item's own data is
        // not touched.
        if (data->HasBlob())
            line += " blob " + std::to_string(BlobSize(data->CopyBlob())) + " bytes";
        context.Print(line);
    }
}

// The items below the spread layer `top`, each indented by its depth, depth first in child order. The
// walk keeps its own list rather than recursing, and lists an item met again (a tree damaged in
// memory) only once, so any tree ends.
void ListItemsBelow(IDataBase* database, IHierarchy* top, StepContext& context) {
    struct Pending {
        UID item;
        int32 depth;
    };
    std::vector<Pending> pending;
    // Starts with the layer itself, so that a damaged tree which leads back to its top does not
    // list the top as an item.
    std::unordered_set<uint32> seen{GetUID(top).Get()};
    const auto pushChildren = [&](IHierarchy* node, int32 depth) {
        // Pushes the last child first, so that the first one lies on top and is listed first: of
        // children 0, 1 and 2, the order pushed is 2, 1, 0. A null node or one without children
        // pushes nothing.
        for (int32 i = node ? node->GetChildCount() : 0; i-- > 0;)
            pending.push_back(Pending{node->GetChildUID(i), depth});
    };
    // Depth 2 sets the items one level in from their layer's line, which ListItemsOf prints with
    // two blanks.
    pushChildren(top, 2);
    while (!pending.empty()) {
        // Copied, not referenced, because the pop removes the entry and later pushes may move the
        // vector's storage.
        const Pending next = pending.back();
        pending.pop_back();
        if (!seen.insert(next.item.Get()).second)
            continue;
        ListItem(database, next.item, next.depth, context);
        InterfacePtr<IHierarchy> node(database, next.item, UseDefaultIID());
        // Pushed on top of the siblings still waiting, which is what brings an item's children
        // directly after it in the list.
        pushChildren(node.get(), next.depth + 1);
    }
}

// The items of each layer of the spread that has any, under the layer's name.
void ListItemsOf(IDataBase* database, UID spread, StepContext& context) {
    InterfacePtr<IHierarchy> node(database, spread, UseDefaultIID());
    for (int32 i = 0; node && i < node->GetChildCount(); ++i) {
        InterfacePtr<IHierarchy> spreadLayer(node->QueryChild(i));
        InterfacePtr<ISpreadLayer> about(spreadLayer.get(), UseDefaultIID());
        // Children of the spread that are not spread layers are passed over, and so are layers
        // without items, so no layer heading stands alone.
        if (!spreadLayer || !about || spreadLayer->GetChildCount() == 0)
            continue;
        InterfacePtr<IDocumentLayer> layer(database, about->GetDocLayerUID(), UseDefaultIID());
        context.Print("  layer " + (layer ? Quoted(layer->GetName()) : std::string("none")));
        ListItemsBelow(database, spreadLayer.get(), context);
    }
}

// The document's layers, back to front: index, name, and its states when they are not the usual ones.
void ListLayers(IDocument* document, StepContext& context) {
    // The usual state is visible and unlocked, so only "hidden" and "locked" are printed. The
    // index is the same count that `add layer` reports.
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    for (int32 i = 0; layers && i < layers->GetCount(); ++i) {
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
        if (layer)
            context.Print("layer " + std::to_string(i) + " " + Quoted(layer->GetName()) +
                          (layer->IsVisible() ? "" : " hidden") + (layer->IsLocked() ? " locked" : ""));
    }
}

// May be called with an invalid UID, for a page without a master or one whose data is missing. The
// bare word none then differs from a master really called "none", whose name is printed quoted.
std::string MasterName(IDataBase* database, UID master) {
    InterfacePtr<IMasterSpread> data(database, master, UseDefaultIID());
    return data ? Quoted(data->GetName()) : "none";
}

// Prints the front document from the outside in and changes nothing: a summary line, the
// document's tag data, the layers, then each master spread and each spread with its items. Numbers
// and names are printed in the form other steps take them.
bool ListDocumentStep(const Words& arguments, StepContext& context) {
    if (!arguments.empty())
        return context.FailUsage();
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    // The loops below use these lists without further tests, so all of them must exist before the
    // first line is printed.
    if (!database || !spreads || !masters || !pages)
        return context.Fail("the front document cannot be read");
    context.Print("document " + Quoted(document->GetName()) + ": " + Count(pages->GetPageCount(), "page") +
                  ", " + Count(spreads->GetSpreadCount(), "spread") + ", " +
                  Count(masters->GetMasterSpreadCount(), "master spread") +
                  (database->IsModified() ? ", modified" : ""));
    InterfacePtr<IDocumentTagData> data(
        static_cast<IDocumentTagData*>(QueryPreferences(IID_IDOCUMENTTAGDATA, document)));
    // The copy belongs to this step until BlobSize disposes of it; a document without a blob gets
    // no line.
    if (void* blob = data ? data->CopyBlob() : nullptr)
        context.Print("tag data " + FormatID(IID_IDOCUMENTTAGDATA) + " blob " +
                      std::to_string(BlobSize(blob)) + " bytes");
    ListLayers(document, context);
    for (int32 m = 0; m < masters->GetMasterSpreadCount(); ++m) {
        const UID master = masters->GetNthMasterSpreadUID(m);
        InterfacePtr<IMasterSpread> about(database, master, UseDefaultIID());
        InterfacePtr<ISpread> spread(database, master, UseDefaultIID());
        std::string line = "master " + MasterName(database, master) + ": " +
                           Count(spread ? spread->GetNumPages() : 0, "page");
        if (about && about->GetBasedOn().IsValid())
            line += ", based on " + MasterName(database, about->GetBasedOn());
        context.Print(line);
        ListItemsOf(database, master, context);
    }
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        const UID uid = spreads->GetNthSpreadUID(s);
        InterfacePtr<ISpread> spread(database, uid, UseDefaultIID());
        context.Print("spread " + std::to_string(s + 1) + ": " +
                      Count(spread ? spread->GetNumPages() : 0, "page"));
        for (int32 p = 0; spread && p < spread->GetNumPages(); ++p) {
            const UID page = spread->GetNthPageUID(p);
            PMString name;
            // The name comes from the page list, so it follows the document's sections and may
            // differ from the page's position.
            pages->GetPageString(page, &name);
            InterfacePtr<IPage> about(database, page, UseDefaultIID());
            context.Print("  page " + Quoted(name) + " master " +
                          MasterName(database, about ? about->GetMasterSpreadUID() : kInvalidUID) +
                          BoundsText(database, page));
        }
        ListItemsOf(database, uid, context);
    }
    return true;
}

// Looks through the open documents for an exact name and takes the first match in list order. If
// that one has no window the step fails, even if a later document has the same name.
bool FrontDocumentStep(const Words& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    InterfacePtr<IDocumentList> documents(GetExecutionContextSession(), UseDefaultIID());
    for (int32 i = 0; documents && i < documents->GetDocCount(); ++i) {
        IDocument* document = documents->GetNthDoc(i);
        if (document->GetName() != Text(arguments[0]))
            continue;
        if (!BringDocumentToFront(document))
            return context.Fail("document " + QuoteForRecord(arguments[0]) + " has no window");
        context.Print("front document: " + QuoteForRecord(arguments[0]));
        return true;
    }
    return context.Fail("no document is named " + QuoteForRecord(arguments[0]));
}

// `undo` and `redo` of the front document, by step.
bool UndoRedoStep(const Words& arguments, StepContext& context, bool undo) {
    if (!arguments.empty())
        return context.FailUsage();
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    if (!processor)
        return context.Fail("the host has no command processor");
    // A plug-in names its commands by string-table key, as the Edit menu would show them translated.
    PMString name = undo ? processor->GetUndoStepName(database, 0) : processor->GetRedoStepName(database, 0);
    name.Translate();
    if (!(undo ? processor->CanUndo(database) : processor->CanRedo(database)))
        return context.Fail(undo ? "there is nothing to undo" : "there is nothing to redo");
    // The step's name was fetched before this call on purpose: once the step is undone or redone,
    // index 0 refers to a different one.
    if ((undo ? processor->Undo(database) : processor->Redo(database)) != kSuccess)
        return context.Fail("the step " + Quoted(name) + " could not be " + (undo ? "undone" : "redone"));
    context.Print((undo ? "undo " : "redo ") + Quoted(name));
    return true;
}

bool CloseDocumentStep(const Words& arguments, StepContext& context) {
    if (!arguments.empty())
        return context.FailUsage();
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    // Kept as text because the document must not be used once it has been closed.
    const std::string name = Quoted(document->GetName());
    if (DocumentFile::Close(document) != kSuccess)
        return context.Fail("the document could not be closed");
    context.Print("document " + name + " closed");
    return true;
}
} // namespace

// Registers each step with its name, the usage text and its function. A step gets only the words
// after its name, so for "add frame spread 1" the first argument is "spread". The keywords in a
// usage text are repeated in the option table or checks of the step's function; change both
// together.
void AddDocumentSteps(const AddStepFunction& add) {
    add("new document",
        "new document [\"NAME\"] [pages N] [per-spread N] [master \"NAME\"|no-master] [no-window]",
        NewDocumentStep);
    add("add master", "add master \"NAME\" [pages N] [based-on \"NAME\"]", AddMasterStep);
    add("add spread", "add spread [pages N] [master \"NAME\"|no-master] [at N]", AddSpreadStep);
    add("add frame",
        "add frame spread N|master \"NAME\" [layer \"NAME\"] [bounds LEFT TOP RIGHT BOTTOM] [text] [story "
        "UID]",
        AddFrameStep);
    add("add layer", "add layer \"NAME\" [at N] [hidden] [locked]", AddLayerStep);
    add("remove layer", "remove layer \"NAME\"", RemoveLayerStep);
    add("add attribute", "add attribute CLASS item UID", AddAttributeStep);
    add("transform", "transform item UID move DX DY|rotate DEGREES|scale SX SY", TransformItemStep);
    add("set layer", "set layer \"NAME\" [name \"NEW\"] [shown|hidden] [locked|unlocked]", SetLayerStep);
    // The name is just "move", so the fixed words "item", "to" and "layer" reach the step as
    // arguments and are checked there.
    add("move", "move item UID to layer \"NAME\"", MoveToLayerStep);
    add("new section",
        "new section page N [prefix \"TEXT\"] [marker \"TEXT\"] [start N] [style "
        "arabic|upper-roman|lower-roman|"
        "upper-letters|lower-letters] [include-prefix] [continue]",
        NewSectionStep);
    add("group", "group items UID UID…", GroupStep);
    add("ungroup", "ungroup item UID", UngroupStep);
    add("delete", "delete item|items UID…", DeleteItemsStep);
    add("duplicate", "duplicate item UID [layer \"NAME\"] [offset DX DY]", DuplicateStep);
    add("list document", "list document", ListDocumentStep);
    add("front document", "front document \"NAME\"", FrontDocumentStep);
    add("close document", "close document", CloseDocumentStep);
    // The small functions bind the direction, as a registered step takes only the words and the
    // context.
    add("undo", "undo", [](const Words& a, StepContext& c) { return UndoRedoStep(a, c, true); });
    add("redo", "redo", [](const Words& a, StepContext& c) { return UndoRedoStep(a, c, false); });
}
} // namespace host
