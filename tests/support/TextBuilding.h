// Building text in a document for tests: a text frame with a story, edited through the text commands as
// a plug-in edits it.
#pragma once

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IMemoryService.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITableModel.h"
#include "ITagAttr.h"
#include "ITextAttrUtils.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <cstring>
#include <string>

namespace text_building {
// The interface pointer takes over the reference that Instantiate answers, so callers need not
// release it.
inline InterfacePtr<ITextModel> Story(IDocument* document, UID story) {
    return InterfacePtr<ITextModel>(
        static_cast<ITextModel*>(GetDataBase(document)->Instantiate(story, IID_ITEXTMODEL)));
}

// Counts in UTF-16 units: a character beyond U+FFFF takes two positions.
inline std::u16string U16(const std::string& utf8) {
    return WideString::FromUTF8(utf8).GetUTF16();
}

// Takes over the command it is given and releases it on return, so the edit helpers can pass a
// newly built command straight in. A null command answers kFailure instead of being processed.
inline ErrorCode Process(ICommand* made) {
    InterfacePtr<ICommand> command(made);
    return command ? CmdUtils::ProcessCommand(command.get()) : kFailure;
}

// Covers the range from `start` up to but not including `start + length`. The text travels in a
// shared pointer, so the command can hold it after the local reference is gone.
inline ErrorCode Replace(ITextModel* story, TextIndex start, int32 length, const std::string& utf8,
                         const AttributeBossList* overrides = nullptr) {
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    return Process(commands->ReplaceCmd(start, length,
                                        std::make_shared<WideString>(WideString::FromUTF8(utf8)), overrides));
}

inline ErrorCode Insert(ITextModel* story, TextIndex at, const std::string& utf8) {
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    return Process(commands->InsertCmd(at, std::make_shared<WideString>(WideString::FromUTF8(utf8))));
}

inline ErrorCode Delete(ITextModel* story, TextIndex start, int32 length) {
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    return Process(commands->DeleteCmd(start, length));
}

// The command receives the address of the caller's list. It is processed before this returns, so a
// list on the caller's stack is still alive at that point.
inline ErrorCode ApplyList(ITextModel* story, TextIndex start, int32 length, const AttributeBossList& list,
                           ClassID strand = kCharAttrStrandBoss) {
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    return Process(utils->BuildApplyTextAttrCmd(story, start, length, &list, strand));
}

// Names the attribute by its class alone; unlike ApplyList it needs no attribute object or value.
inline ErrorCode Clear(ITextModel* story, TextIndex start, int32 length, ClassID cls,
                       ClassID strand = kCharAttrStrandBoss) {
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    return Process(utils->BuildClearTextAttrCmd(story, start, length, cls, strand));
}

// Wraps a single attribute object in a list, because ApplyList takes only lists.
inline ErrorCode ApplyPointSize(ITextModel* story, TextIndex start, int32 length, PMReal size) {
    InterfacePtr<ITextAttrRealNumber> attribute(CreateObject2<ITextAttrRealNumber>(kTextAttrPointSizeBoss));
    attribute->SetRealNumber(size);
    AttributeBossList list;
    list.ApplyAttribute(attribute.get());
    return ApplyList(story, start, length, list);
}

// A memory-service block holding `bytes`, as a plug-in hands one to a tag.
inline void* Block(const std::string& bytes) {
    // Nothing here frees the block: ownership passes on with the pointer. A block still live after
    // the session fails the check in HostFixture::EndSession.
    InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
    void* block = memory->Allocate(bytes.size());
    // Empty data still gets a block from Allocate(0), but there is nothing to copy into it.
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Works for any tag interface with these setters; this code uses it with IDataTagAttr and
// ITextTagAttr. Highlight, colour and spare get fixed values, so tests vary only class, owner, id
// and data.
template <class Tag>
InterfacePtr<Tag> NewTag(ClassID cls, const char* owner, int32 id, const std::string& data) {
    InterfacePtr<Tag> tag(CreateObject2<Tag>(cls));
    // Leaves before Block is called, so no memory block is left without an owner when the object
    // cannot be made.
    if (!tag)
        return tag;
    tag->SetOwner(PMString(owner, PMString::kNoTranslate));
    tag->SetHighlight(PMString("Highlight", PMString::kNoTranslate));
    tag->SetColor(PMString("Green", PMString::kNoTranslate));
    tag->SetSpare(PMString("Spare", PMString::kNoTranslate));
    tag->SetData(Block(data));
    tag->SetUniqueID(&id);
    return tag;
}

// Tags a range of text through the same attribute list path as ApplyPointSize; a tag on a table
// goes through the table model instead, as in BuildSample.
inline ErrorCode Tag(ITextModel* story, TextIndex start, int32 length, const char* owner, int32 id,
                     const std::string& data, ClassID cls = kDataTagAttrBoss) {
    InterfacePtr<IDataTagAttr> tag = NewTag<IDataTagAttr>(cls, owner, id, data);
    AttributeBossList list;
    list.ApplyAttribute(tag.get());
    return ApplyList(story, start, length, list);
}

// Index 0 is the first spread, so the document must already have one.
inline UID FirstSpread(IDocument* document) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    return spreads->GetNthSpreadUID(0);
}

// A new text frame on the document's first spread, 300 pt square, showing a new story that holds `utf8`.
inline InterfacePtr<ITextModel> NewFrameStory(IDocument* document, const std::string& utf8) {
    IDataBase* database = GetDataBase(document);
    const UID frame = host::AddTextFrame(UIDRef(database, FirstSpread(document)), PMRect{0, 0, 300, 300});
    InterfacePtr<ITextModel> story = Story(document, host::GetTextFrameStory(database, frame));
    // A failed insert answers a null pointer rather than a story without its text, so callers have
    // one thing to check.
    if (story && Insert(story.get(), 0, utf8) != kSuccess)
        story.reset();
    return story;
}

// The story's text without its closing character, as UTF-8.
inline std::string StoryText(ITextModel* story) {
    // TotalLength counts the closing character: a story holding "Hello" has length 6, and 5
    // characters are copied.
    WideString text;
    story->CopyText(0, story->TotalLength() - 1, &text);
    return text.GetUTF8String();
}

// "Hello world" in a text frame, 14 pt on "wor", "Hello" tagged, and a 2 × 2 table at the end of the
// story's text with text in two cells and a tag of its own. Answers the story.
inline UID BuildSample(IDocument* document) {
    IDataBase* database = GetDataBase(document);
    const UID frame = host::AddTextFrame(UIDRef(database, FirstSpread(document)), PMRect{36, 36, 300, 200});
    const UID uid = host::GetTextFrameStory(database, frame);
    InterfacePtr<ITextModel> story = Story(document, uid);
    Insert(story.get(), 0, "Hello world");
    // In "Hello world" the "w" stands at index 6, so three characters from there are "wor".
    ApplyPointSize(story.get(), 6, 3, 14);
    // The length 12 is given outright, 4 bytes plus the 8 of "Name0000", because a string built
    // from the bare literal would end at its first zero byte.
    Tag(story.get(), 0, 5, "Tessaro", 7,
        std::string("\0\0\0\x0C"
                    "Name0000",
                    12));
    // Index 11 is just behind the 11 characters of "Hello world", so the ranges formatted above, 6
    // to 8 and 0 to 4, keep their positions.
    const UID table = host::AddTable(story.get(), 11, 2, 2);
    InterfacePtr<ITableModel> model(static_cast<ITableModel*>(database->Instantiate(table, IID_ITABLEMODEL)));
    // Fills two cells on the diagonal and leaves the other two empty, so the sample has both
    // kinds.
    for (GridAddress cell : {GridAddress(0, 0), GridAddress(1, 1)}) {
        // The start is asked for anew for each cell: putting "A1" into the first cell moves the
        // text behind it by two positions.
        InterfacePtr<ITextStoryThread> thread(model->QueryTextStoryThread(model->GetGridID(cell)));
        Insert(story.get(), thread->GetTextStart(nullptr), cell.row == 0 ? "A1" : "B2");
    }
    // This tag belongs to the table itself, so it is applied through the table's attribute
    // modifier and not to a range of text with ApplyList.
    InterfacePtr<ITextTagAttr> tableTag = NewTag<ITextTagAttr>(kTextTagAttrBoss, "Tessaro", 9, "T");
    AttributeBossList list;
    list.ApplyAttribute(tableTag.get());
    InterfacePtr<ITableAttrModifier>(model.get(), UseDefaultIID())->ApplyOverrides(&list);
    return uid;
}
} // namespace text_building
