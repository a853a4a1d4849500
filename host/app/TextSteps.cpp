/*
 * Edits the stories and tables of the front document: text, attributes, tags, cells, and header
 * and footer rows. A step reads its words through shared helpers that find the object as the
 * interface it needs and check the numbers, then makes its change inside InSequence, directly or
 * through RunCommand. The helpers record their failure on the context, so their callers only
 * return false. Success is printed after the change has been made, and listing a story changes
 * nothing and opens no sequence.
 */
#include "TextSteps.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DocumentSteps.h"
#include "ErrorUtils.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IMemoryService.h"
#include "ISession.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITagAttr.h"
#include "ITextAttrUtils.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {
using Words = std::vector<std::string>;

// Largest UID, text index or length a script may give; values up to it fit the 32-bit types they
// are cast to.
constexpr int64 kLargestIndex = INT32_MAX;

// Returns true or the failed step, so a caller can chain several reads with || and stop at the
// first bad word, whose message is then the one kept.
bool Number(const std::string& word, int64 maximum, int64* value, StepContext& context) {
    return ParseScriptNumber(word, 0, maximum, value)
               ? true
               : context.Fail(QuoteForRecord(word) + " is not a number from 0 to " + std::to_string(maximum));
}

// The object UID of the front document as interface T, or a failed step naming `kind`.
template <class T>
bool FindObject(const std::string& word, const char* kind, InterfacePtr<T>* found, StepContext& context) {
    // The document is asked for before the word is parsed, so with no front document the step
    // fails for that reason whatever the word is. The interface query also serves as the test of
    // kind: an object without interface T leaves `found` empty.
    IDocument* document = nullptr;
    int64 uid = 0;
    if (!NeedFrontDocument(&document, context) || !Number(word, kLargestIndex, &uid, context))
        return false;
    *found = InterfacePtr<T>(GetDataBase(document), UID(static_cast<uint32>(uid)), UseDefaultIID());
    return *found ? true : context.Fail("object " + word + " is no " + kind);
}

std::string Range(TextIndex start, int32 length) {
    return std::to_string(start) + " " + std::to_string(length);
}

// What a text command's failure means to the user.
std::string Failure(ErrorCode error, ITextModel* story, TextIndex start, int32 length) {
    // Turns the three range errors into sentences and shows other codes in hexadecimal. The story
    // must still be alive, because its UID and present length go into the first message.
    const std::string range = "the range " + Range(start, length);
    switch (error) {
    case kTextRangeOutsideStoryError:
        return range + " lies outside story " + std::to_string(GetUID(story).Get()) + " of " +
               std::to_string(story->TotalLength()) + " units";
    case kTextRangeCrossesThreadError:
        return range + " reaches past the end of its thread";
    case kTextRangeHoldsObjectError:
        return range + " holds a table or an inline object";
    default:
        return "the change failed: error " + FormatID(static_cast<uint32>(error));
    }
}

// Processes the command as one undoable step named `name`.
bool RunCommand(const char* name, ICommand* made, ITextModel* story, TextIndex start, int32 length,
                StepContext& context) {
    // Takes over the caller's reference to the command and releases it on return. A null command
    // is allowed and fails the step, so callers can pass on what a missing utility could not
    // build.
    InterfacePtr<ICommand> command(made);
    if (!command)
        return context.Fail("the command could not be made");
    // The story, start and length serve only the failure message; the command already carries its
    // own range. Returning the failure from the lambda tells InSequence that the change did not
    // succeed.
    return InSequence(name, context, [&] {
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        return error == kSuccess ? true : context.Fail(Failure(error, story, start, length));
    });
}

// A story with a range in it. The pointer holds a reference, so the story interface stays
// available while the step works.
struct TextRange {
    InterfacePtr<ITextModel> story;
    TextIndex start = 0;
    int32 length = 0;
};

// STORY START LENGTH from `first`.
bool ReadRange(const Words& arguments, size_t first, TextRange* range, StepContext& context) {
    int64 start = 0;
    int64 length = 0;
    // Checks only that the three words exist. Steps with more words check the exact count
    // themselves, or leave it to MakeTag. Whether the range fits the story is not tested here
    // either: the command finds that out and Failure words it.
    if (arguments.size() < first + 3)
        return context.FailUsage();
    if (!FindObject(arguments[first], "story", &range->story, context) ||
        !Number(arguments[first + 1], kLargestIndex, &start, context) ||
        !Number(arguments[first + 2], kLargestIndex, &length, context))
        return false;
    range->start = static_cast<TextIndex>(start);
    range->length = static_cast<int32>(length);
    return true;
}

// Text as a designer types it: a line break of the script ("\n") is the Return key, a paragraph's end.
WideString Typed(const std::string& utf8) {
    std::u16string text = WideString::FromUTF8(utf8).GetUTF16();
    // One unit replaces one unit, so the length does not change: "a\nb" stays three units and
    // becomes two paragraphs' text.
    std::replace(text.begin(), text.end(), u'\n', static_cast<char16_t>(kTextChar_CR));
    return WideString(std::move(text));
}

std::string StoryName(ITextModel* story) {
    return "story " + std::to_string(GetUID(story).Get());
}

bool AddStoryStep(const Words& arguments, StepContext& context) {
    IDocument* document = nullptr;
    // One condition covers two failures. With too many words the document is not asked for and the
    // usage is shown; otherwise NeedFrontDocument has already recorded why it failed.
    if (arguments.size() > 1 || !NeedFrontDocument(&document, context))
        return arguments.size() > 1 ? context.FailUsage() : false;
    // A story added without text starts from an empty string, and the step then reports 0 units.
    const WideString text = Typed(arguments.empty() ? std::string() : arguments[0]);
    return InSequence("Add Story", context, [&] {
        const UID story = NewStory(document, text);
        if (!story.IsValid())
            return context.Fail("the story could not be made");
        context.Print("story " + std::to_string(story.Get()) + " added: " + std::to_string(text.CharCount()) +
                      " units");
        return true;
    });
}

bool InsertTextStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITextModel> story;
    int64 at = 0;
    if (arguments.size() != 3)
        return context.FailUsage();
    // The position is only checked to be a number here; one beyond the story is refused by the
    // command.
    if (!FindObject(arguments[0], "story", &story, context) ||
        !Number(arguments[1], kLargestIndex, &at, context))
        return false;
    // Shared because the insert command takes it as a shared pointer while this step still needs
    // it afterwards for the count it prints.
    const auto text = std::make_shared<WideString>(Typed(arguments[2]));
    InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
    // An insertion covers no text, so the length passed for the message is 0 and a failure at 40
    // speaks of "the range 40 0".
    if (!RunCommand("Insert Text", commands->InsertCmd(static_cast<TextIndex>(at), text), story.get(),
                    static_cast<TextIndex>(at), 0, context))
        return false;
    context.Print(StoryName(story.get()) + ": inserted " + std::to_string(text->CharCount()) + " at " +
                  std::to_string(at));
    return true;
}

bool ReplaceTextStep(const Words& arguments, StepContext& context) {
    TextRange range;
    if (arguments.size() != 4)
        return context.FailUsage();
    if (!ReadRange(arguments, 0, &range, context))
        return false;
    const auto text = std::make_shared<WideString>(Typed(arguments[3]));
    InterfacePtr<ITextModelCmds> commands(range.story.get(), UseDefaultIID());
    // The same start and length go to the command and to RunCommand, so a failure names exactly
    // the range that was tried.
    if (!RunCommand("Replace Text", commands->ReplaceCmd(range.start, range.length, text), range.story.get(),
                    range.start, range.length, context))
        return false;
    // The first two numbers are the old range and the last is the new text's length in units, so
    // the change in length can be read from the line.
    context.Print(StoryName(range.story.get()) + ": replaced " + Range(range.start, range.length) + " with " +
                  std::to_string(text->CharCount()));
    return true;
}

bool DeleteTextStep(const Words& arguments, StepContext& context) {
    TextRange range;
    if (arguments.size() != 3)
        return context.FailUsage();
    if (!ReadRange(arguments, 0, &range, context))
        return false;
    InterfacePtr<ITextModelCmds> commands(range.story.get(), UseDefaultIID());
    // A range that holds a table or an inline object can be refused by the command; Failure has a
    // message for that case.
    if (!RunCommand("Delete Text", commands->DeleteCmd(range.start, range.length), range.story.get(),
                    range.start, range.length, context))
        return false;
    context.Print(StoryName(range.story.get()) + ": deleted " + Range(range.start, range.length));
    return true;
}

// A new attribute of class `cls` holding the value `word` as its value interface reads it.
bool MakeValueAttribute(ClassID cls, const std::string& word, InterfacePtr<IPMUnknown>* made,
                        StepContext& context) {
    // The class comes from the script, so its object is made through a general interface first and
    // asked below what kind of value it holds. No object means that the class is unknown to the
    // host.
    made->reset(CreateObject(cls, IID_IBOSSINFO));
    if (!*made)
        return context.Fail("no module defines class " + FormatID(cls));
    // The first of the three interfaces the object has decides how the word is read: a class with
    // a real number takes "12.5", while one with a 16-bit integer refuses it. Changing the order
    // would matter for a class that has more than one.
    if (InterfacePtr<ITextAttrRealNumber> real{made->get(), UseDefaultIID()}) {
        PMReal value = 0;
        if (!ParseScriptReal(word, &value))
            return context.Fail(QuoteForRecord(word) + " is not a decimal number");
        real->SetRealNumber(value);
    } else if (InterfacePtr<ITextAttrInt16> small{made->get(), UseDefaultIID()}) {
        int64 value = 0;
        if (!ParseScriptNumber(word, INT16_MIN, INT16_MAX, &value))
            return context.Fail(QuoteForRecord(word) + " is not a number from -32768 to 32767");
        small->SetInt16(static_cast<int16>(value));
    } else if (InterfacePtr<ITextAttrUID> uid{made->get(), UseDefaultIID()}) {
        int64 value = 0;
        // The limit is 4294967294, so the highest 32-bit value is refused, while 0 is accepted.
        // The range is wider than that of the object UIDs the steps look up.
        if (!Number(word, UINT32_MAX - 1, &value, context))
            return false;
        uid->SetUIDData(UID(static_cast<uint32>(value)));
    } else {
        return context.Fail("class " + FormatID(cls) + " holds no value a script can set");
    }
    return true;
}

// Reads the optional last word, which must stand at index `at`. Without it `strand` is left alone,
// so callers set it to the character strand beforehand.
bool ReadStrand(const Words& arguments, size_t at, ClassID* strand, StepContext& context) {
    if (arguments.size() == at)
        return true;
    // This also finishes the callers' count check, since they test only for a minimum: any word
    // after "paragraph" fails as wrong usage.
    if (arguments.size() != at + 1 || arguments[at] != "paragraph")
        return context.FailUsage();
    *strand = kParaAttrStrandBoss;
    return true;
}

bool ReadClass(const std::string& word, ClassID* cls, StepContext& context) {
    uint32 id = 0;
    // Zero is refused even when it parses, because it is the invalid class ID.
    if (!ParseID(word, &id) || id == 0)
        return context.Fail(QuoteForRecord(word) + " is not a class ID (\"0x…\")");
    *cls = ClassID(id);
    return true;
}

bool ApplyAttributes(const char* name, const TextRange& range, const AttributeBossList& list, ClassID strand,
                     StepContext& context) {
    // Without the utility the command is null, which RunCommand reports, so no separate check is
    // needed.
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    return RunCommand(
        name,
        utils ? utils->BuildApplyTextAttrCmd(range.story.get(), range.start, range.length, &list, strand)
              : nullptr,
        range.story.get(), range.start, range.length, context);
}

bool SetAttributeStep(const Words& arguments, StepContext& context) {
    TextRange range;
    ClassID cls;
    ClassID strand = kCharAttrStrandBoss;
    InterfacePtr<IPMUnknown> attribute;
    // Only the lower limit is tested here, enough for reading the class and the value. ReadStrand
    // looks at index 5 and turns away a step with more than six words.
    if (arguments.size() < 5)
        return context.FailUsage();
    // The attribute is made last, after the range, class and strand have been read, so a mistake
    // in those words creates no object.
    if (!ReadRange(arguments, 0, &range, context) || !ReadClass(arguments[3], &cls, context) ||
        !ReadStrand(arguments, 5, &strand, context) ||
        !MakeValueAttribute(cls, arguments[4], &attribute, context))
        return false;
    AttributeBossList list;
    // The list carries the attribute with its value to the command; a list of one is enough
    // because the step sets a single class.
    list.ApplyAttribute(attribute.get());
    if (!ApplyAttributes("Set Attribute", range, list, strand, context))
        return false;
    context.Print(StoryName(range.story.get()) + ": " + FormatID(cls) + " " + arguments[4] + " set on " +
                  Range(range.start, range.length));
    return true;
}

bool ClearAttributeStep(const Words& arguments, StepContext& context) {
    TextRange range;
    ClassID cls;
    ClassID strand = kCharAttrStrandBoss;
    if (arguments.size() < 4)
        return context.FailUsage();
    // There is no value word here, so the strand word stands at index 4 and not at 5 as in
    // SetAttributeStep.
    if (!ReadRange(arguments, 0, &range, context) || !ReadClass(arguments[3], &cls, context) ||
        !ReadStrand(arguments, 4, &strand, context))
        return false;
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    // Clearing needs only the class, so no attribute object is made and an unknown class is not
    // refused by this step.
    if (!RunCommand(
            "Clear Attribute",
            utils ? utils->BuildClearTextAttrCmd(range.story.get(), range.start, range.length, cls, strand)
                  : nullptr,
            range.story.get(), range.start, range.length, context))
        return false;
    context.Print(StoryName(range.story.get()) + ": " + FormatID(cls) + " cleared from " +
                  Range(range.start, range.length));
    return true;
}

// OWNER ID ["HEX"] [catalog] from `first`: a new tag of class `cls` (the Catalog class with `catalog`).
template <class Tag>
bool MakeTag(const Words& arguments, size_t first, ClassID cls, ClassID catalogClass, InterfacePtr<Tag>* tag,
             ClassID* made, StepContext& context) {
    // Counts the whole step from `first` on: owner and ID are required and two more words may
    // follow. This serves as the upper limit for both tag steps, and it guarantees that the ID
    // word exists when they print it.
    if (arguments.size() < first + 2 || arguments.size() > first + 4)
        return context.FailUsage();
    int64 id = 0;
    if (!ParseScriptNumber(arguments[first + 1], INT32_MIN, INT32_MAX, &id))
        return context.Fail(QuoteForRecord(arguments[first + 1]) + " is not a unique id (a 32-bit number)");
    std::string hex;
    // The hexadecimal word is accepted only directly after the ID, and "catalog" may take that
    // place or follow it. When the caller passes no catalog class, "catalog" in that place is
    // taken as hexadecimal text and refused below.
    for (size_t i = first + 2; i < arguments.size(); ++i) {
        if (arguments[i] == "catalog" && catalogClass.IsValid())
            cls = catalogClass;
        else if (hex.empty() && i == first + 2)
            hex = arguments[i];
        else
            return context.FailUsage();
    }
    std::string bytes;
    // Takes two digits at a time, so "0AFF" gives the bytes 0x0A and 0xFF. With an odd count, as
    // in "0AF", the last pass finds no second digit and fails. An empty word gives no bytes.
    for (size_t i = 0; i + 1 < hex.size() + 1 && i < hex.size(); i += 2) {
        uint32 value = 0;
        if (i + 1 >= hex.size() || !ParseID("0x" + hex.substr(i, 2), &value))
            return context.Fail(QuoteForRecord(hex) + " is not hexadecimal byte pairs");
        bytes.push_back(static_cast<char>(value));
    }
    // The object is asked for by the tag type's own interface ID, which is what makes the cast to
    // Tag valid. Both template uses depend on that pairing.
    tag->reset(static_cast<Tag*>(CreateObject(cls, Tag::kDefaultIID)));
    if (!*tag)
        return context.Fail("no module defines class " + FormatID(cls));
    InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
    // The tag's data lives in a block from the host's memory service. It is handed to the tag
    // through SetData below and is not freed here.
    void* block = memory ? memory->Allocate(bytes.size()) : nullptr;
    if (block && !bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    const int32 unique = static_cast<int32>(id);
    (*tag)->SetOwner(PMString::FromUTF8(arguments[first], PMString::kNoTranslate));
    (*tag)->SetHighlight(PMString("Highlight", PMString::kNoTranslate));
    (*tag)->SetColor(PMString("Green", PMString::kNoTranslate));
    (*tag)->SetSpare(PMString("Spare", PMString::kNoTranslate));
    (*tag)->SetData(block);
    (*tag)->SetUniqueID(&unique);
    *made = cls;
    return true;
}

bool TagTextStep(const Words& arguments, StepContext& context) {
    TextRange range;
    InterfacePtr<IDataTagAttr> tag;
    ClassID cls;
    // No count check is needed before this: ReadRange requires the first three words, and MakeTag
    // requires five to seven in all.
    if (!ReadRange(arguments, 0, &range, context) ||
        !MakeTag(arguments, 3, kDataTagAttrBoss, kCatalogDataTagAttrBoss, &tag, &cls, context))
        return false;
    AttributeBossList list;
    list.ApplyAttribute(tag.get());
    if (!ApplyAttributes("Tag Text", range, list, kCharAttrStrandBoss, context))
        return false;
    // Prints the class MakeTag really used, which is the catalog class when the script asked for
    // it.
    context.Print(StoryName(range.story.get()) + ": " + Range(range.start, range.length) + " tagged " +
                  FormatID(cls) + " owner " + QuoteForRecord(arguments[3]) + " id " + arguments[4]);
    return true;
}

bool AddTableStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITextModel> story;
    int64 at = 0;
    int64 rows = 0;
    int64 columns = 0;
    if (arguments.size() != 4)
        return context.FailUsage();
    // The first two reads record their own message, but ParseScriptNumber records none. An empty
    // failure text therefore means that the row or column count was wrong; otherwise the message
    // already there is passed on again.
    if (!FindObject(arguments[0], "story", &story, context) ||
        !Number(arguments[1], kLargestIndex, &at, context) ||
        !ParseScriptNumber(arguments[2], 1, 1000, &rows) ||
        !ParseScriptNumber(arguments[3], 1, 1000, &columns))
        return context.Fail(context.failure.empty() ? "a table has 1 to 1000 rows and columns"
                                                    : context.failure);
    // The story's own text is its primary thread, and its positions run from 0 to the span less
    // one: with a span of 10, position 9 is the last allowed. Later positions belong to other
    // threads, such as the text of table cells.
    if (at >= story->GetPrimaryStoryThreadSpan())
        return context.Fail("a table stands in the story's own text, at 0 to " +
                            std::to_string(story->GetPrimaryStoryThreadSpan() - 1));
    return InSequence("Add Table", context, [&] {
        const UID table = AddTable(story.get(), static_cast<TextIndex>(at), static_cast<int32>(rows),
                                   static_cast<int32>(columns));
        if (!table.IsValid())
            return context.Fail("the table could not be made");
        context.Print("table " + std::to_string(table.Get()) + " added to " + StoryName(story.get()) +
                      " at " + std::to_string(at) + ": " + arguments[2] + " rows, " + arguments[3] +
                      " columns");
        return true;
    });
}

bool MergeCellsStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITableModel> table;
    // Holds top, left, bottom and right in the order of the words, which is also the order the
    // GridArea constructor takes below.
    int64 sides[4] = {};
    if (arguments.size() != 5)
        return context.FailUsage();
    if (!FindObject(arguments[0], "table", &table, context))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!Number(arguments[static_cast<size_t>(i) + 1], 1000, &sides[i], context))
            return false;
    const GridArea area(static_cast<int32>(sides[0]), static_cast<int32>(sides[1]),
                        static_cast<int32>(sides[2]), static_cast<int32>(sides[3]));
    return InSequence("Merge Cells", context, [&] {
        // A refused merge returns a failure from inside the sequence, and the message lists the
        // conditions because the call answers only yes or no.
        if (!MergeTableCells(GetDataBase(table.get()), GetUID(table.get()), area))
            return context.Fail(
                "the cells cannot be merged: the area must lie in the table, hold whole cells and "
                "text only in its first cell");
        context.Print("table " + arguments[0] + ": cells " + arguments[1] + " " + arguments[2] + " to " +
                      arguments[3] + " " + arguments[4] + " merged");
        return true;
    });
}

bool TableRowsStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITableModel> table;
    int64 header = 0;
    int64 footer = 0;
    // The fixed words are checked along with the count, so the numbers are known to stand at 2 and
    // 4.
    if (arguments.size() != 5 || arguments[1] != "header" || arguments[3] != "footer")
        return context.FailUsage();
    if (!FindObject(arguments[0], "table", &table, context) ||
        !Number(arguments[2], 1000, &header, context) || !Number(arguments[4], 1000, &footer, context))
        return false;
    // May be null; the test inside the lambda reports that with the same message as a refused
    // change.
    InterfacePtr<ITableCommands> rows(table.get(), UseDefaultIID());
    return InSequence("Table Rows", context, [&] {
        // Both counts go in one call because they are judged together: in a table of four rows,
        // header 3 and footer 2 do not fit.
        if (!rows || !rows->SetHeaderFooterRows(static_cast<int32>(header), static_cast<int32>(footer)))
            return context.Fail(
                "the header and footer rows do not fit: together they hold at most the table's "
                "rows, and no merged cell reaches across their edge");
        context.Print("table " + arguments[0] + ": header " + arguments[2] + " footer " + arguments[4]);
        return true;
    });
}

bool CellTextStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITableModel> table;
    int64 row = 0;
    int64 column = 0;
    if (arguments.size() != 4)
        return context.FailUsage();
    if (!FindObject(arguments[0], "table", &table, context) || !Number(arguments[1], 1000, &row, context) ||
        !Number(arguments[2], 1000, &column, context))
        return false;
    const GridAddress cell(static_cast<int32>(row), static_cast<int32>(column));
    // Only an anchor cell has text of its own, so the address is tested before the thread is asked
    // for. An address outside the table or covered by a merged cell leaves `thread` null, which
    // leaves `story` null too, and the one check below handles both.
    InterfacePtr<ITextStoryThread> thread(
        table->IsAnchor(cell) ? table->QueryTextStoryThread(table->GetGridID(cell)) : nullptr);
    InterfacePtr<ITextModel> story(thread ? thread->QueryTextModel() : nullptr);
    if (!story)
        return context.Fail("table " + arguments[0] + " has no cell " + arguments[1] + " " + arguments[2] +
                            " of its own (outside the table, or merged into another)");
    int32 span = 0;
    // The span counts the character that closes the cell's thread, so the replacement covers one
    // unit less and leaves that character in place. A cell holding "abc" has span 4 and replaces 3
    // units; an empty cell has span 1 and replaces none.
    const TextIndex start = thread->GetTextStart(&span);
    InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
    const auto text = std::make_shared<WideString>(Typed(arguments[3]));
    if (!RunCommand("Cell Text", commands->ReplaceCmd(start, span - 1, text), story.get(), start, span - 1,
                    context))
        return false;
    context.Print("table " + arguments[0] + " cell " + arguments[1] + " " + arguments[2] + ": " +
                  QuoteForRecord(arguments[3]));
    return true;
}

bool TagTableStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITableModel> table;
    InterfacePtr<ITextTagAttr> tag;
    ClassID cls;
    // Only the table word must exist here, as MakeTag checks the count of the words after it.
    if (arguments.empty())
        return context.FailUsage();
    // Passing the invalid class as the catalog class is what keeps the "catalog" word out of table
    // tags.
    if (!FindObject(arguments[0], "table", &table, context) ||
        !MakeTag(arguments, 1, kTextTagAttrBoss, kInvalidClass, &tag, &cls, context))
        return false;
    AttributeBossList list;
    list.ApplyAttribute(tag.get());
    InterfacePtr<ITableAttrModifier> modifier(table.get(), UseDefaultIID());
    // The tag applies to the table itself and has no text range, so this runs through InSequence
    // directly, not through RunCommand. A missing modifier and a refused override share one
    // message.
    if (!InSequence("Tag Table", context, [&] {
            return modifier && modifier->ApplyOverrides(&list) == kSuccess
                       ? true
                       : context.Fail("the table takes no tag");
        }))
        return false;
    context.Print("table " + arguments[0] + ": tagged " + FormatID(cls) + " owner " +
                  QuoteForRecord(arguments[1]) + " id " + arguments[2]);
    return true;
}

bool ListStoryStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITextModel> story;
    if (arguments.size() != 1)
        return context.FailUsage();
    if (!FindObject(arguments[0], "story", &story, context))
        return false;
    // DescribeStory returns finished lines, so the step only passes them on in order.
    for (const std::string& line : DescribeStory(story.get()))
        context.Print(line);
    return true;
}

bool DeleteStoryStep(const Words& arguments, StepContext& context) {
    InterfacePtr<ITextModel> story;
    if (arguments.size() != 1)
        return context.FailUsage();
    if (!FindObject(arguments[0], "story", &story, context))
        return false;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
    if (!command)
        return context.Fail("the command could not be made");
    // The command gets the story as a database reference and not as an interface pointer, which
    // allows the pointer to be dropped next.
    command->SetItemList(UIDList(GetUIDRef(story.get())));
    // Gives up this step's hold on the story before the command deletes it. It must follow the
    // line above, which still reads the UIDRef from it, and from here on messages use the script's
    // own word for the story.
    story.reset();
    if (!InSequence("Delete Story", context, [&] {
            return CmdUtils::ProcessCommand(command.get()) == kSuccess
                       ? true
                       : context.Fail("story " + arguments[0] +
                                      " is shown in a frame: delete the frame first");
        }))
        return false;
    context.Print("story " + arguments[0] + " deleted");
    return true;
}
} // namespace

// The name a step is registered under is not among its arguments: `delete text 12 0 5` reaches
// DeleteTextStep as three words. The indexes in the steps and the usage texts here have to change
// together.
void AddTextSteps(const AddStepFunction& add) {
    add("add story", "add story [\"TEXT\"]", AddStoryStep);
    add("insert text", "insert text STORY AT \"TEXT\"", InsertTextStep);
    add("replace text", "replace text STORY START LENGTH \"TEXT\"", ReplaceTextStep);
    add("delete text", "delete text STORY START LENGTH", DeleteTextStep);
    add("set attribute", "set attribute STORY START LENGTH CLASS VALUE [paragraph]", SetAttributeStep);
    add("clear attribute", "clear attribute STORY START LENGTH CLASS [paragraph]", ClearAttributeStep);
    add("tag text", "tag text STORY START LENGTH \"OWNER\" ID [\"HEX\"] [catalog]", TagTextStep);
    add("add table", "add table STORY AT ROWS COLUMNS", AddTableStep);
    add("merge cells", "merge cells TABLE TOP LEFT BOTTOM RIGHT", MergeCellsStep);
    add("cell text", "cell text TABLE ROW COLUMN \"TEXT\"", CellTextStep);
    add("table rows", "table rows TABLE header N footer N", TableRowsStep);
    add("tag table", "tag table TABLE \"OWNER\" ID [\"HEX\"]", TagTableStep);
    add("list story", "list story STORY", ListStoryStep);
    add("delete story", "delete story STORY", DeleteStoryStep);
}
} // namespace host
