// A story's text: UTF-16 units, with its threads, paragraphs and strands. A story has threads: its own
// text first, then one for each table cell it holds, each ending in a carriage return (kTextChar_CR)
// that no command deletes; the last thread's closes the story. Changes go through the text commands
// (ITextModelCmds, ITextAttrUtils, ITextUtils), never through this interface.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IFrameList;
class ITextStoryThread;
class WideString;

class ITextModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTMODEL;

    // Slot 3: every unit of the story, its closing character included.
    virtual int32 TotalLength() const = 0;
    // Slot 4: the frames that show the story (counted); null when no frame shows it.
    virtual IFrameList* QueryFrameList() const = 0;
    // The length of the story's own thread, its closing character included.
    virtual int32 GetPrimaryStoryThreadSpan() const = 0;
    virtual int32 GetStoryThreadCount() const = 0;
    // The n-th thread's start and span (its closing character included); kFalse outside the threads.
    virtual bool16 GetNthStoryThread(int32 n, TextIndex* start, int32* span) const = 0;
    // The thread that holds `at`: its number, start and span; -1 outside the story.
    virtual int32 FindStoryThread(TextIndex at, TextIndex* start, int32* span) const = 0;
    // The thread that holds `at` (counted), or null outside the story.
    virtual ITextStoryThread* QueryStoryThread(TextIndex at) const = 0;
    // The table cell a thread holds the text of: kFalse for the story's own thread and outside.
    virtual bool16 GetStoryThreadCell(int32 n, UID* table, int32* row, int32* column) const = 0;
    // 0 outside the story.
    virtual UTF16TextChar GetChar(TextIndex at) const = 0;
    // Appends [start, start + length) to `text`, clipped to the story; answers how many units it copied.
    virtual int32 CopyText(TextIndex start, int32 length, WideString* text) const = 0;
    // The strand of class `strandClass` (kCharAttrStrandBoss, kParaAttrStrandBoss,
    // kOwnedItemStrandBoss, kMultiIndexRunStrandBoss) as interface `iid` (counted), or null.
    virtual IPMUnknown* QueryStrand(ClassID strandClass, PMIID iid) const = 0;
    // True for the closing character of a thread.
    virtual bool16 IsThreadEnd(TextIndex at) const = 0;
    // The number of paragraphs that [start, start + length) touches.
    virtual int32 CountParagraphs(TextIndex start, int32 length) const = 0;
    // The paragraph's first index, and the index after its carriage return; -1 outside the story.
    virtual TextIndex GetParagraphStart(TextIndex at) const = 0;
    virtual TextIndex GetParagraphEnd(TextIndex at) const = 0;
    // The document that holds the story; null for a story of no document.
    virtual IDataBase* GetStoryDataBase() const = 0;
    virtual UID GetStoryUID() const = 0;
    // The tables the story holds, in the order of their anchors.
    virtual int32 CountTables() const = 0;
    virtual UID GetNthTableUID(int32 n) const = 0;
    // Slot 21: the paragraph that holds `at`, its carriage return included; kFalse outside the story.
    virtual bool16 FindParagraph(TextIndex at, TextIndex* start, int32* length) const = 0;
};
