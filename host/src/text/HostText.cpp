// The host's own side of text: making stories, text frames and tables, the check of a read document's
// text, and the lines a dump shows of it.
#include "HostText.h"

#include "CmdUtils.h"
#include "DocumentDumpLines.h"
#include "HostDocuments.h"
#include "IAnchoredObjectData.h"
#include "IAnchoredObjectUtils.h"
#include "IAttributeStrand.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IStoryList.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITagAttr.h"
#include "ITextAttrValues.h"
#include "ITextOnPathData.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "TextAttributes.h"
#include "TextFlow.h"
#include "TextFrameModel.h"
#include "TextRegistration.h"
#include "TextStory.h"
#include "UtilsBoss.h"

#include <cstdio>
#include <map>
#include <new>

namespace host {
namespace {
// Gives the story object behind a UID, or null when the UID has no text model the host knows as a
// story. The interface reference ends with this function, so callers get a bare pointer that they
// test for null and must not release.
TextStory* StoryAt(const IDataBase* database, UID uid) {
    InterfacePtr<ITextModel> model(database, uid, UseDefaultIID());
    return GetTextStory(model.get());
}

// The greatest number of rows, and of columns, a table may have. AddTable and CheckTextStructure
// both use it, so a table made here passes the check when it is read back. It also bounds the cell
// count: 1000 times 1000 is 1,000,000, which fits an int32.
constexpr int32 kMaxTableSide = 1000;

// The document's story list (uncounted) when it ever had one: a document that never listed a story is
// read, dumped and saved as it was before stories existed, without an empty list.
const IStoryList* FindStoryList(IDocument* document) {
    CreatedImplementation list{};
    return document && FindCreatedImplementation(document, nullptr, kStoryListImpl, &list)
               ? dynamic_cast<IStoryList*>(list.object)
               : nullptr;
}

// Two upper-case digits for each byte, high half first, with no separators: the bytes 0, 12 and
// 255 give 000CFF. A length of zero gives an empty string.
std::string Hex(const void* data, int32 length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    const auto* bytes = static_cast<const uint8*>(data);
    for (int32 i = 0; i < length; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

std::string Quote(const PMString& text) {
    return QuoteText(WideString(text).GetUTF16());
}

// One attribute boss with the value it holds, as a dump shows it: `0x1B03=14`,
// `0xC3906{owner "Tessaro" … id 7 data 0000000C…}`.
std::string DescribeAttribute(const AttributeBossList& list, int32 index) {
    // The attribute is asked for one value interface after another, and the first that answers
    // decides the form of the text. An attribute that answers to none of them is shown by its
    // class ID alone.
    std::string text = FormatID(list.GetClassN(index));
    if (InterfacePtr<ITextAttrRealNumber> real{
            static_cast<ITextAttrRealNumber*>(list.QueryBossN(index, IID_ITEXTATTRREALNUMBER))})
        return text + "=" + FormatReal(real->GetRealNumber());
    if (InterfacePtr<ITextAttrInt16> value{
            static_cast<ITextAttrInt16*>(list.QueryBossN(index, IID_ITEXTATTRINT16))})
        return text + "=" + std::to_string(value->GetInt16());
    if (InterfacePtr<ITextAttrUID> uid{static_cast<ITextAttrUID*>(list.QueryBossN(index, IID_ITEXTATTRUID))})
        return text + "=" + std::to_string(uid->GetUIDData().Get());
    // A tag can sit on the boss under either of two interface IDs. Both are read through the same
    // ITagAttr type, so the second is tried only when the first gives nothing.
    InterfacePtr<ITagAttr> tag{static_cast<ITagAttr*>(list.QueryBossN(index, IID_IDATATAGATTR))};
    if (!tag)
        tag.reset(static_cast<ITagAttr*>(list.QueryBossN(index, IID_ITEXTTAGATTR)));
    if (tag) {
        // The strings are quoted, so an empty one still shows as a pair of quotes and the fields
        // stay apart. A tag without data shows the word none, which cannot be taken for hex
        // digits.
        text += "{owner " + Quote(tag->GetOwner()) + " highlight " + Quote(tag->GetHighlight()) + " color " +
                Quote(tag->GetColor()) + " spare " + Quote(tag->GetSpare()) + " id " +
                std::to_string(*tag->GetUniqueID()) + " data " +
                (tag->GetData() ? Hex(tag->GetData(), tag->GetDataLength()) : std::string("none"));
        return text + "}";
    }
    return text;
}

// A run holds only its length, so the caller passes the start it has added up. Five characters
// from index 0 with no valid style and no overrides give "0 5 style root"; each override then
// follows after a space.
std::string DescribeRun(const TextRun& run, TextIndex start) {
    std::string line = std::to_string(start) + " " + std::to_string(run.length) + " style " +
                       (run.attributes.style.IsValid() ? std::to_string(run.attributes.style.Get()) : "root");
    const AttributeBossList& overrides = run.attributes.Overrides();
    for (int32 i = 0; i < overrides.CountBosses(); ++i)
        line += " " + DescribeAttribute(overrides, i);
    return line;
}
} // namespace

void RegisterTextImplementations() {
    RegisterTextAttributeImplementations();
    RegisterTextModelImplementations();
    RegisterTextCommandImplementations();
    RegisterTableImplementations();
    RegisterTextFrameImplementations();
}

std::string QuoteText(const std::u16string& text) {
    std::string out = "\"";
    // An escape is a backslash, the letter u and four hex digits, six characters and the closing
    // zero. One UTF-16 unit never needs more than four digits, so eight bytes are enough.
    char escape[8];
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        // A high surrogate followed by a low one is one character and must be converted as a pair:
        // D83D DE00 becomes a single four-byte UTF-8 sequence. The extra step of the index keeps
        // the low half from being seen again as an unpaired one.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += WideString(std::u16string(text, i, 2)).GetUTF8String();
            ++i;
        } else if (high || low || c < 0x20 || c == 0x7F) {
            // An unpaired surrogate and a control character are shown as escapes, so every unit is seen.
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            // Quotes and backslashes get a backslash in front, so that a quote inside the text
            // cannot be read as its end, nor a backslash in the text as the start of an escape.
            out += escape;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += WideString(std::u16string(1, text[i])).GetUTF8String();
        }
    }
    return out + "\"";
}

// Makes a story that no frame shows yet; AddTextContent and AddTextOnPath attach the frames.
// Returns kInvalidUID when the document has no database or story list, or when the new object is
// no story.
UID NewStory(IDocument* document, const WideString& text) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!database || !stories)
        return kInvalidUID;
    const UID uid = database->NewUID(kTextStoryBoss);
    TextStory* story = StoryAt(database, uid);
    if (!story)
        return kInvalidUID;
    // The story gets its text before it is listed, so the document's list never names a story that
    // is still without content.
    story->Initialize(text.GetUTF16());
    stories->AddStory(uid);
    return uid;
}

// Makes a spline item and puts text content in it. An invalid story UID asks for a new empty
// story, while a valid one must name an existing story. The UID returned is that of the outer
// frame, not of the content that AddTextContent returns.
UID AddTextFrame(const UIDRef& parent, const PMRect& bounds, UID layer, UID story) {
    IDataBase* database = parent.GetDataBase();
    InterfacePtr<IDocument> document(database, database ? database->GetRootUID() : kInvalidUID,
                                     UseDefaultIID());
    if (!document || (story.IsValid() && !StoryAt(database, story)))
        return kInvalidUID;
    // The frame, its columns and its story are made whole or not at all: a failed heap allocation
    // part-way takes back what was made.
    try {
        // The start has a try of its own because there is no transaction to abort when the start
        // itself fails.
        database->BeginTransaction();
    } catch (const std::bad_alloc&) {
        return kInvalidUID;
    }
    try {
        const UID frame = AddPageItem(parent, kSplineItemBoss, bounds, layer);
        // AddTextContent runs only once the frame exists, since the frame's UID is the parent it
        // hangs the content under.
        const UID made = frame.IsValid() && AddTextContent(UIDRef(database, frame), bounds, story).IsValid()
                             ? frame
                             : kInvalidUID;
        database->EndTransaction();
        return made;
    } catch (const std::bad_alloc&) {
        database->AbortTransaction();
        return kInvalidUID;
    }
}

// Builds the chain a text frame consists of: the given frame holds a multi-column container, the
// container holds one column, and the story lists that column. Returns the container. This
// function opens no transaction itself; AddTextFrame calls it inside its own.
UID AddTextContent(const UIDRef& frame, const PMRect& bounds, UID story) {
    IDataBase* database = frame.GetDataBase();
    InterfacePtr<IDocument> document(database, database ? database->GetRootUID() : kInvalidUID,
                                     UseDefaultIID());
    if (!document || (story.IsValid() && !StoryAt(database, story)))
        return kInvalidUID;
    // Without a layer argument, unlike the outer frame, because the container is a child of that
    // frame.
    const UID container = AddPageItem(frame, kMultiColumnItemBoss, bounds);
    if (!story.IsValid())
        story = NewStory(document.get(), WideString());
    InterfacePtr<IMultiColumnTextFrame> text(database, container, UseDefaultIID());
    InterfacePtr<IHierarchy> node(database, container, UseDefaultIID());
    TextStory* shown = StoryAt(database, story);
    // The column is made only when the container has both its interfaces and the story is there,
    // so a missing one leaves no loose column behind.
    const UID column = text && node && shown ? database->NewUID(kTextColumnBoss) : kInvalidUID;
    if (!column.IsValid())
        return kInvalidUID;
    // The link is kept at both ends: the container names its story, and the story lists the column
    // among the frames that show it. GetTextFrameStory reads the first end and the frame list in
    // DescribeStory the second, so a change to one must be matched in the other.
    text->SetTextModelUID(story);
    node->AddChild(column, -1);
    shown->AddFrame(column);
    return container;
}

// Works through a command, so the change takes the same way as other commands of the host. Data
// and item list must be set before the command is processed.
ErrorCode SetTextFrameOptions(const UIDRef& frame, int32 columns, PMReal gutter, const TextInsets& insets) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTextFrameOptionsCmdBoss));
    InterfacePtr<ITextFrameOptionsCmdData> data(command.get(), UseDefaultIID());
    // This one test also covers a command that could not be made, since there is then no data
    // interface to find on it.
    if (!data)
        return kFailure;
    data->Set(columns, gutter, insets);
    command->SetItemList(UIDList(frame));
    return CmdUtils::ProcessCommand(command.get());
}

// Both arguments are the outer graphic frames. The command works on what they hold, so each is
// first turned into the UID of its text content. The two must lie in the same database, as only
// the first brings one along.
ErrorCode ThreadTextFrames(const UIDRef& first, UID second) {
    IDataBase* database = first.GetDataBase();
    InterfacePtr<IGraphicFrameData> from(database, first.GetUID(), UseDefaultIID());
    InterfacePtr<IGraphicFrameData> to(database, second, UseDefaultIID());
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kThreadTextFrameCmdBoss));
    if (!from || !to || !command)
        return kFailure;
    UIDList items(database);
    // The order of the list says which frame comes first in the thread: the content of the first,
    // then that of the second.
    items.Append(from->GetTextContentUID());
    items.Append(to->GetTextContentUID());
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command.get());
}

// Sets a story along a spline item. An invalid story UID asks for a new empty story, as in
// AddTextFrame. Returns the UID of the text item made under the path.
UID AddTextOnPath(const UIDRef& path, UID story) {
    IDataBase* database = path.GetDataBase();
    InterfacePtr<IDocument> document(database, database ? database->GetRootUID() : kInvalidUID,
                                     UseDefaultIID());
    InterfacePtr<IHierarchy> node(database, path.GetUID(), UseDefaultIID());
    // The path must have no children. That refuses a spline that is already a text frame, whose
    // container is its child, and also a second call for the same path, since the first call adds
    // the text item as a child.
    if (!document || !node || database->GetClass(path.GetUID()) != kSplineItemBoss ||
        node->GetChildCount() != 0 || (story.IsValid() && !StoryAt(database, story)))
        return kInvalidUID;
    if (!story.IsValid())
        story = NewStory(document.get(), WideString());
    TextStory* shown = StoryAt(database, story);
    const UID text = shown ? database->NewUID(kTextOnPathBoss) : kInvalidUID;
    InterfacePtr<ITextOnPathFrame> frame(database, text, UseDefaultIID());
    if (!frame)
        return kInvalidUID;
    // As with a column, the text item names its story and the story lists the item; the hierarchy
    // link puts it under the path.
    frame->SetTextModelUID(story);
    node->AddChild(text, -1);
    shown->AddFrame(text);
    return text;
}

// Puts a new empty frame into the text as one character. The wrapper is the object the story's
// character stands for, and the wrapper holds the frame. Returns the frame, not the wrapper.
UID AnchorNewFrame(ITextModel* model, TextIndex at, const PMRect& bounds) {
    TextStory* story = GetTextStory(model);
    IDataBase* database = model ? GetDataBase(model) : nullptr;
    // The index must name an existing character of the primary thread, so the insertion lands in
    // front of it and the thread's last character stays last. With a span of 6, the indexes 0 to 5
    // are accepted. Table cells lie beyond that span and are refused.
    if (!story || !database || at < 0 || at >= story->GetPrimaryStoryThreadSpan())
        return kInvalidUID;
    const UID wrapper = database->NewUID(kInlineBoss);
    const UID frame = database->NewUID(kSplineItemBoss);
    InterfacePtr<IGeometry> geometry(database, frame, UseDefaultIID());
    // A page item has its place in the hierarchy from the start, as it reads back.
    InterfacePtr<IHierarchy> frameNode(database, frame, UseDefaultIID());
    if (!geometry || !frameNode)
        return kInvalidUID;
    // Empty bounds mean that the caller gives no size, and the geometry is then left as it was
    // created.
    if (bounds != PMRect())
        geometry->SetSpreadBounds(bounds);

    TextSlice character;
    character.text = std::u16string(1, kTextChar_ObjectReplacement);
    // The attributes are read before the splice, while the index still names the old neighbours,
    // so the new character takes on the look of the text around it. Both runs have length 1 to
    // match the one character of the slice.
    character.characterRuns.push_back(TextRun{1, story->InsertionAttributes(kCharAttrStrandBoss, at)});
    character.paragraphRuns.push_back(TextRun{1, story->InsertionAttributes(kParaAttrStrandBoss, at)});
    story->Splice(at, 0, character);
    // The holding comes after the splice, because only now does the index name the anchor
    // character.
    return HoldInAnchor(model, at, wrapper, frame) ? frame : kInvalidUID;
}

// Accepts the container itself, the outer frame, or a text-on-path item, tried in that order. For
// an outer frame the container is looked for as its first child, where AddTextContent puts it.
// Gives kInvalidUID when none of them fits.
UID GetTextFrameStory(IDataBase* database, UID frame) {
    InterfacePtr<IMultiColumnTextFrame> text(database, frame, UseDefaultIID());
    if (!text) {
        InterfacePtr<IHierarchy> hierarchy(database, frame, UseDefaultIID());
        if (hierarchy && hierarchy->GetChildCount() > 0)
            text = InterfacePtr<IMultiColumnTextFrame>(database, hierarchy->GetChildUID(0), UseDefaultIID());
    }
    if (!text)
        if (InterfacePtr<ITextOnPathData> path =
                InterfacePtr<ITextOnPathData>(database, frame, UseDefaultIID()))
            return path->GetStoryUID();
    return text ? text->GetTextModelUID() : kInvalidUID;
}

// A table is one anchor character in the primary thread plus one thread for each cell. The
// function sets up the grid, works out where the cell threads belong, splices the anchor and then
// inserts the threads. The range of the index is that of AnchorNewFrame.
UID AddTable(ITextModel* model, TextIndex at, int32 rows, int32 columns) {
    TextStory* story = GetTextStory(model);
    IDataBase* database = model ? GetDataBase(model) : nullptr;
    if (!story || !database || at < 0 || at >= story->GetPrimaryStoryThreadSpan() || rows < 1 ||
        columns < 1 || rows > kMaxTableSide || columns > kMaxTableSide)
        return kInvalidUID;
    const UID table = database->NewUID(kTableModelBoss);
    InterfacePtr<ITableModel> tableModel(database, table, UseDefaultIID());
    if (!tableModel)
        return kInvalidUID;
    tableModel->SetUp(GetUID(model), rows, columns);
    // The cells' threads follow those of the tables anchored before this one.
    std::map<uint32, TextIndex> anchors;
    // The anchors are read before the splice, so they count in the same positions as the given
    // index.
    for (const OwnedItemData& item : story->OwnedItems())
        anchors[item.uid.Get()] = item.at;
    // Thread 0 is the primary text, so the search starts at 1. With four-cell tables anchored at 3
    // and 10 and the new one at 7, it passes threads 1 to 4 and stops at 5. A table anchored
    // exactly at the index is not passed: its anchor character moves behind the new one, so its
    // threads must follow as well.
    int32 thread = 1;
    while (thread < story->GetStoryThreadCount() &&
           anchors[story->Threads()[static_cast<size_t>(thread)].table.Get()] < at)
        ++thread;

    TextSlice anchor;
    anchor.text = std::u16string(1, kTextChar_Table);
    anchor.characterRuns.push_back(TextRun{1, story->InsertionAttributes(kCharAttrStrandBoss, at)});
    anchor.paragraphRuns.push_back(TextRun{1, story->InsertionAttributes(kParaAttrStrandBoss, at)});
    // The character goes in before the owned item is recorded, so that the recorded position names
    // the table's own anchor character.
    story->Splice(at, 0, anchor);
    story->AddOwnedItem(OwnedItemData{at, table, kTableModelBoss});

    const int32 cells = rows * columns;
    std::vector<ThreadRecord> threads;
    // Threads go row by row. A table of 2 rows and 3 columns gives 0 0, 0 1, 0 2, 1 0, 1 1, 1 2.
    // Each has a span of 1, its closing carriage return, which is what an empty cell consists of.
    for (int32 row = 0; row < rows; ++row)
        for (int32 column = 0; column < columns; ++column)
            threads.push_back(ThreadRecord{1, table, row, column});
    // The text has exactly as many characters as the spans of the threads add up to, and both run
    // lists cover that same length.
    TextSlice text;
    text.text = std::u16string(static_cast<size_t>(cells), kTextChar_CR);
    text.characterRuns.push_back(TextRun{cells, RunAttributes()});
    text.paragraphRuns.push_back(TextRun{cells, RunAttributes()});
    story->InsertThreads(thread, threads, text);
    return table;
}

// Merges the cells of an area into its top-left cell. Everything that can refuse the merge is
// checked before the first thread is removed. Bottom row and right column are exclusive: rows 0 to
// 2 means rows 0 and 1.
bool MergeTableCells(IDataBase* database, UID table, const GridArea& area) {
    InterfacePtr<ITableModel> model(database, table, UseDefaultIID());
    TextStory* story = model ? StoryAt(database, model->GetStoryUID()) : nullptr;
    if (!story || area.IsEmpty() || area.topRow < 0 || area.leftCol < 0 ||
        area.bottomRow > model->GetTotalRows() || area.rightCol > model->GetTotalCols())
        return false;
    std::vector<GridAddress> gone;
    for (int32 row = area.topRow; row < area.bottomRow; ++row) {
        for (int32 column = area.leftCol; column < area.rightCol; ++column) {
            const GridArea region = model->GetCellArea(GridAddress(row, column));
            // A region merged earlier may be taken in whole but not cut through, since the
            // remainder would no longer be a rectangle with an anchor of its own.
            if (region.topRow < area.topRow || region.leftCol < area.leftCol ||
                region.bottomRow > area.bottomRow || region.rightCol > area.rightCol)
                return false;
            // A cell covered by an earlier merge has no thread to remove, and the top-left cell
            // keeps its thread and text for the merged region.
            if (!model->IsAnchor(GridAddress(row, column)) || (row == area.topRow && column == area.leftCol))
                continue;
            const int32 n = story->FindCellThread(table, row, column);
            // A span of 1 is the closing carriage return alone. A cell that holds more is not
            // swallowed, so a merge loses no text. Thread 0 is refused too, as it is never a cell.
            if (n < 1 || story->Threads()[static_cast<size_t>(n)].span != 1)
                return false;
            // Cells are only collected here; a refusal further on then leaves the story as it was.
            gone.emplace_back(row, column);
        }
    }
    // Each thread is looked up afresh, because a removal renumbers those behind it. With cells in
    // threads 2 and 3, removing thread 2 turns the other into thread 2, so numbers kept from the
    // first loop would hit the wrong thread.
    for (const GridAddress& cell : gone)
        story->RemoveThreads(story->FindCellThread(table, cell.row, cell.col), 1);
    return model->MergeCells(area) != kFalse;
}

namespace {
// " header H footer F" for a table that has header or footer rows; nothing otherwise.
std::string HeaderFooterWords(const ITableModel* model) {
    InterfacePtr<ITableCommands> table(model, UseDefaultIID());
    if (!table || (table->GetHeaderRowCount() == 0 && table->GetFooterRowCount() == 0))
        return std::string();
    // Both counts are shown as soon as one is not zero, so one header row and no footer gives "
    // header 1 footer 0". The leading space lets the caller append the result directly.
    return " header " + std::to_string(table->GetHeaderRowCount()) + " footer " +
           std::to_string(table->GetFooterRowCount());
}

// `text-frame FRAME columns N gutter G insets T L B R` for each frame the story runs through (once, at
// its first column), then `column STORY INDEX ENTRY frame FRAME area L T R B` (`path` for text on a
// path) for each entry of its frame list, in thread order.
void AppendFlowLines(ITextModel* model, std::vector<std::string>* lines) {
    IDataBase* database = GetDataBase(model);
    const std::string uid = std::to_string(GetUID(model).Get());
    const std::vector<ColumnArea> areas = StoryColumns(database, GetUID(model));
    for (size_t i = 0; i < areas.size(); ++i) {
        const ColumnArea& area = areas[i];
        const bool isColumn = database->GetClass(area.column) == kTextColumnBoss;
        InterfacePtr<IHierarchy> column(database, area.column, UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> text(database, column ? column->GetParentUID() : kInvalidUID,
                                                 UseDefaultIID());
        // A frame of two columns gives two areas whose parent is the same container. Only the area
        // that is the container's first column prints the frame line, and the second adds just its
        // column line.
        if (isColumn && text && text->GetFirstColumnUID() == area.column) {
            const TextInsets insets = text->GetInsets();
            lines->push_back("text-frame " + std::to_string(area.frame.Get()) + " columns " +
                             std::to_string(text->GetColumnCount()) + " gutter " +
                             FormatReal(text->GetGutter()) + " insets " + FormatReal(insets.top) + " " +
                             FormatReal(insets.left) + " " + FormatReal(insets.bottom) + " " +
                             FormatReal(insets.right));
        }
        lines->push_back(std::string(isColumn ? "column " : "path ") + uid + " " + std::to_string(i) + " " +
                         std::to_string(area.column.Get()) + " frame " + std::to_string(area.frame.Get()) +
                         " area " + FormatReal(area.area.left) + " " + FormatReal(area.area.top) + " " +
                         FormatReal(area.area.right) + " " + FormatReal(area.area.bottom));
    }
}

// `anchor WRAPPER story STORY at INDEX item ITEM owner FRAME` for each anchored item of the story
// (`item none` once the item went, `owner none` while no frame shows the anchor), then its settings when
// they are not the defaults.
void AppendAnchorLines(ITextModel* model, std::vector<std::string>* lines) {
    // DescribeStory has already checked that the model has a story, so the pointer is used here
    // without a test.
    IDataBase* database = GetDataBase(model);
    const TextStory* story = GetTextStory(model);
    InterfacePtr<IAnchoredObjectUtils> owners(UtilsBoss::QueryUtils<IAnchoredObjectUtils>());
    for (const OwnedItemData& item : story->OwnedItems()) {
        InterfacePtr<IAnchoredObjectData> anchor(database, item.uid, UseDefaultIID());
        // The owned items include tables as well as anchored objects. One without anchored-object
        // data is passed over here; DescribeStory writes the tables separately.
        if (!anchor)
            continue;
        const UID held = anchor->GetAnchoredItemUID();
        const UIDRef owner = owners ? owners->GetAnchoredObjectOwner(UIDRef(database, item.uid)) : UIDRef();
        lines->push_back(
            "anchor " + std::to_string(item.uid.Get()) + " story " + std::to_string(GetUID(model).Get()) +
            " at " + std::to_string(item.at) + " item " +
            (held.IsValid() ? std::to_string(held.Get()) : std::string("none")) + " owner " +
            (owner.GetUID().IsValid() ? std::to_string(owner.GetUID().Get()) : std::string("none")) +
            DescribeAnchorSettings(database, item.uid));
    }
}
} // namespace

// Gives the whole of a story as text lines: its head, the flow through frames, the text, then
// threads, runs, owned items, anchors and tables. A model that is no story gives no lines. The
// order is fixed, so two dumps can be compared line by line.
std::vector<std::string> DescribeStory(ITextModel* model) {
    std::vector<std::string> lines;
    const TextStory* story = GetTextStory(model);
    if (!story)
        return lines;
    const std::string uid = std::to_string(GetUID(model).Get());
    std::string head = "story " + uid + " length " + std::to_string(story->TotalLength()) + " frames";
    const UIDSequence frames = story->ShowingFrames();
    for (int32 i = 0; i < frames.Count(); ++i)
        head += " " + std::to_string(frames.At(i).Get());
    lines.push_back(head);
    AppendFlowLines(model, &lines);
    lines.push_back("text " + uid + " " + QuoteText(story->Text()));
    for (int32 n = 0; n < story->GetStoryThreadCount(); ++n) {
        const ThreadRecord& thread = story->Threads()[static_cast<size_t>(n)];
        std::string line = "thread " + uid + " " + std::to_string(n) + " at " +
                           std::to_string(story->ThreadStart(n)) + " span " + std::to_string(thread.span);
        // Only the threads of cells name a table. The primary thread's line ends after its span.
        if (thread.table.IsValid())
            line += " table " + std::to_string(thread.table.Get()) + " cell " + std::to_string(thread.row) +
                    " " + std::to_string(thread.column);
        lines.push_back(line);
    }
    for (ClassID strand : {kCharAttrStrandBoss, kParaAttrStrandBoss}) {
        const char* name = strand == kCharAttrStrandBoss ? "character" : "paragraph";
        const RunList& runs = story->Runs(strand);
        // The start of a run is the sum of the lengths before it: runs of 5 and 7 characters start
        // at 0 and 5. It begins again at 0 for the paragraph runs, which cover the same text.
        TextIndex start = 0;
        for (const TextRun& run : runs.All()) {
            lines.push_back("run " + uid + " " + name + " " + DescribeRun(run, start));
            start += run.length;
        }
    }
    for (const OwnedItemData& item : story->OwnedItems())
        lines.push_back("owned " + uid + " at " + std::to_string(item.at) + " item " +
                        std::to_string(item.uid.Get()) + " class " + FormatID(item.cls));
    IDataBase* database = GetDataBase(model);
    AppendAnchorLines(model, &lines);
    for (int32 t = 0; t < story->CountTables(); ++t) {
        const UID table = story->GetNthTableUID(t);
        InterfacePtr<ITableModel> tableModel(database, table, UseDefaultIID());
        if (!tableModel)
            continue;
        lines.push_back("table " + std::to_string(table.Get()) + " story " + uid + " anchor " +
                        std::to_string(tableModel->GetAnchorIndex()) + " rows " +
                        std::to_string(tableModel->GetTotalRows()) + " columns " +
                        std::to_string(tableModel->GetTotalCols()) + HeaderFooterWords(tableModel.get()));
        for (int32 row = 0; row < tableModel->GetTotalRows(); ++row) {
            for (int32 column = 0; column < tableModel->GetTotalCols(); ++column) {
                const GridAddress cell(row, column);
                // A cell swallowed by a merge has no thread and no text of its own. The anchor's
                // line shows the region it covers through the two span counts.
                if (!tableModel->IsAnchor(cell))
                    continue;
                const GridArea area = tableModel->GetCellArea(cell);
                const int32 n = story->FindCellThread(table, row, column);
                TextIndex start = 0;
                int32 span = 0;
                story->GetNthStoryThread(n, &start, &span);
                // The cell's last character, its closing carriage return, is left out: a span of 4
                // shows three characters and a span of 1 an empty string. The lower limit of 0
                // matters, as a span of 0 would otherwise become a huge length and print all the
                // text behind the start.
                lines.push_back("cell " + std::to_string(table.Get()) + " " + std::to_string(row) + " " +
                                std::to_string(column) + " spans " +
                                std::to_string(area.bottomRow - area.topRow) + " " +
                                std::to_string(area.rightCol - area.leftCol) + " text " +
                                QuoteText(story->Text().substr(static_cast<size_t>(start),
                                                               static_cast<size_t>(std::max(span - 1, 0)))));
            }
        }
        InterfacePtr<ITableAttrAccessor> attributes(tableModel.get(), UseDefaultIID());
        for (int32 i = 0; attributes && i < attributes->CountAttributes(); ++i) {
            // DescribeAttribute reads from a list, so each table attribute is put into a fresh
            // list of one and read back at index 0.
            AttributeBossList one;
            InterfacePtr<IPMUnknown> boss(
                attributes->QueryAttribute(attributes->GetNthAttributeClass(i), IID_IBOSSINFO));
            one.ApplyAttribute(boss.get());
            lines.push_back("table-attribute " + std::to_string(table.Get()) + " " +
                            DescribeAttribute(one, 0));
        }
    }
    return lines;
}

// Checks one object of a read document according to what it is: the document, a story, a table or
// a text container. On failure the problem is filled with a message that names the object, and the
// pointer must not be null. An object of another kind goes straight to CheckTextFlow.
bool CheckTextStructure(const PersistentDataBase& database, UID uid, std::string* problem) {
    const std::string object = "object " + std::to_string(uid.Get()) + ": ";
    InterfacePtr<IDocument> document(&database, uid, UseDefaultIID());
    if (const IStoryList* stories = FindStoryList(document.get())) {
        for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
            const UID story = stories->GetNthUserAccessibleStoryUID(i);
            // A story's index must be the place it was found at. One listed at 0 and again at 2
            // has index 0, so the second entry fails at 2.
            if (!StoryAt(&database, story) || stories->GetStoryIndex(story) != i) {
                *problem = object + "\"storyList\".stories: object " + std::to_string(story.Get()) +
                           (StoryAt(&database, story) ? " is listed twice" : " is no story");
                return false;
            }
        }
    }
    if (TextStory* story = StoryAt(&database, uid)) {
        // The story writes its problem without knowing its UID, so the object's name is put in
        // front here.
        if (!story->CheckStructure(problem)) {
            *problem = object + *problem;
            return false;
        }
        for (size_t i = 0; i < story->OwnedItems().size(); ++i) {
            const OwnedItemData& item = story->OwnedItems()[i];
            InterfacePtr<ITableModel> table(&database, item.uid, UseDefaultIID());
            // The link must hold both ways: the story owns the table and the table names this
            // story. Owned items of other classes are not judged here.
            if (item.cls == kTableModelBoss && (!table || table->GetStoryUID() != uid)) {
                *problem = object + "\"textModel\".ownedItems[" + std::to_string(i) + "]: object " +
                           std::to_string(item.uid.Get()) + " is no table of this story";
                return false;
            }
        }
        // Starts at 1 because thread 0 is the primary text and belongs to no cell.
        for (size_t n = 1; n < story->Threads().size(); ++n) {
            const ThreadRecord& thread = story->Threads()[n];
            InterfacePtr<ITableModel> table(&database, thread.table, UseDefaultIID());
            // The thread must be the one that the lookup by cell finds. If threads 3 and 7 both
            // name the same cell, the lookup gives one number for both, so one of the two fails.
            if (!table || table->GetStoryUID() != uid ||
                !table->IsAnchor(GridAddress(thread.row, thread.column)) ||
                story->FindCellThread(thread.table, thread.row, thread.column) != static_cast<int32>(n)) {
                *problem = object + "\"textModel\".threads[" + std::to_string(n) +
                           "]: no cell of a table of this story, or a cell's second thread";
                return false;
            }
        }
        return CheckTextFlow(database, uid, problem);
    }
    if (InterfacePtr<ITableModel> table = InterfacePtr<ITableModel>(&database, uid, UseDefaultIID())) {
        const TextStory* story = StoryAt(&database, table->GetStoryUID());
        // A negative anchor index means that the story has no character for the table.
        if (!story || table->GetAnchorIndex() < 0) {
            *problem = object + "\"tableModel\".story: the table stands in no story";
            return false;
        }
        // The size is checked before the loops below, which go through the cells and so depend on
        // these bounds.
        if (table->GetTotalRows() < 1 || table->GetTotalCols() < 1 || table->GetTotalRows() > kMaxTableSide ||
            table->GetTotalCols() > kMaxTableSide) {
            *problem = object + "\"tableModel\": a table has 1 to " + std::to_string(kMaxTableSide) +
                       " rows and columns";
            return false;
        }
        // Every cell lies in one region, inside the table, and every cell of a region names it.
        for (int32 row = 0; row < table->GetTotalRows(); ++row)
            for (int32 column = 0; column < table->GetTotalCols(); ++column) {
                const GridArea area = table->GetCellArea(GridAddress(row, column));
                // The region's far edges are tested first, so the loops do not ask for cells
                // beyond the table. If cell 0 0 claims two rows and two columns but cell 1 1 names
                // only itself, the areas differ and the check fails.
                bool fits = area.bottomRow <= table->GetTotalRows() && area.rightCol <= table->GetTotalCols();
                for (int32 r = area.topRow; fits && r < area.bottomRow; ++r)
                    for (int32 c = area.leftCol; fits && c < area.rightCol; ++c)
                        fits = table->GetCellArea(GridAddress(r, c)) == area;
                if (!fits) {
                    *problem = object + "\"tableModel\".merged: merged cells overlap or leave the table";
                    return false;
                }
            }
        // The other direction of the story's check: there each thread must belong to a cell, here
        // each anchor cell must have a thread. Cells covered by a merge are passed over, as they
        // have none.
        for (int32 row = 0; row < table->GetTotalRows(); ++row)
            for (int32 column = 0; column < table->GetTotalCols(); ++column)
                if (table->IsAnchor(GridAddress(row, column)) &&
                    story->FindCellThread(uid, row, column) < 0) {
                    *problem = object + "cell " + std::to_string(row) + " " + std::to_string(column) +
                               " has no thread in its story";
                    return false;
                }
        return true;
    }
    if (InterfacePtr<IMultiColumnTextFrame> frame =
            InterfacePtr<IMultiColumnTextFrame>(&database, uid, UseDefaultIID())) {
        // A container without a story passes this test; only a UID that names something other than
        // a story is refused.
        if (frame->GetTextModelUID().IsValid() && !StoryAt(&database, frame->GetTextModelUID())) {
            *problem = object + "\"multiColumnTextFrame\".story: object " +
                       std::to_string(frame->GetTextModelUID().Get()) + " is no story";
            return false;
        }
    }
    return CheckTextFlow(database, uid, problem);
}
} // namespace host

namespace host {
// Hands over the lines one by one, story by story in list order, so only one story's lines are
// held at a time. A document without a story list gives no lines.
void AppendStoryLines(IDocument* document, const std::function<void(std::string&&)>& line) {
    const IStoryList* stories = FindStoryList(document);
    for (int32 i = 0; stories && i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(i));
        for (std::string& text : DescribeStory(story.get()))
            line(std::move(text));
    }
}

// Collects the same lines into a vector. They are added behind what it already holds.
void AppendStoryLines(IDocument* document, std::vector<std::string>* lines) {
    AppendStoryLines(document, [lines](std::string&& line) { lines->push_back(std::move(line)); });
}
} // namespace host
