// What a document's text frames, frame lists, text on paths and anchors must be before anything lays
// text out or walks a thread: every column in one frame list, its story's; a frame's columns side by
// side in it, in their order (else the thread would pass a frame twice); settings that give areas.
#include "TextFrameModel.h"

#include "IAnchoredObjectData.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistentDataBase.h"
#include "TextStory.h"

#include <unordered_set>

namespace host {
namespace {
std::string Object(UID uid) {
    return "object " + std::to_string(uid.Get());
}

// Returns false in every case so that callers can return it directly. The message opens with the
// object under check, which may differ from the object named in `reason`.
bool Refuse(std::string* problem, UID uid, const std::string& place, const std::string& reason) {
    *problem = Object(uid) + ": " + place + ": " + reason;
    return false;
}

// An object with no hierarchy gives kInvalidUID, the same as one whose parent is not set.
UID ParentOf(IDataBase* database, UID uid) {
    InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
    return node ? node->GetParentUID() : kInvalidUID;
}

// Looks from the story to its frames. CheckTextFlow looks the other way, from a column or text on
// a path to its story, so a link broken on either side is found once both objects are checked.
bool CheckStoryFrames(IDataBase* database, UID uid, const TextStory& story, std::string* problem) {
    std::unordered_set<uint32> seen;
    const UIDSequence& frames = story.Frames();
    for (int32 i = 0; i < frames.Count(); ++i) {
        const UID entry = frames.At(i);
        const std::string place = "\"textModel\".frames[" + std::to_string(i) + "]";
        // A frame deleted since keeps its place only until the story is next saved.
        if (!database->IsValidUID(entry))
            continue;
        // Deleted entries were skipped above and never reach the set, so only entries that still
        // exist count as duplicates.
        if (!seen.insert(entry.Get()).second)
            return Refuse(problem, uid, place, Object(entry) + " is listed twice: the thread would loop");
        // The class is settled first, so StoryOfFrameEntry below is asked only about columns and
        // text on paths.
        const ClassID cls = database->GetClass(entry);
        if (cls != kTextColumnBoss && cls != kTextOnPathBoss)
            return Refuse(problem, uid, place, Object(entry) + " is no column and no text on a path");
        if (StoryOfFrameEntry(database, entry) != uid)
            return Refuse(problem, uid, place, Object(entry) + " shows another story");
    }
    return true;
}

// Compares three things that must agree: the column setting, the columns the item really holds,
// and their places in the story's frame list.
bool CheckContainer(IDataBase* database, UID uid, const IMultiColumnTextFrame& text, int32 columnSetting,
                    std::string* problem) {
    const std::string place = "\"multiColumnTextFrame\"";
    // The settings come first, so the count below is compared with a number already known to be in
    // range.
    if (!AreTextFrameSettingsValid(columnSetting, text.GetGutter(), text.GetInsets()))
        return Refuse(problem, uid, place,
                      "columns lie from 1 to " + std::to_string(kMaxTextColumns) +
                          "; gutter and insets are numbers none of them negative");
    // A setting of 3 on an item that holds 2 columns is refused here.
    if (text.GetColumnCount() != columnSetting)
        return Refuse(problem, uid, place + ".columns",
                      "the item holds " + std::to_string(text.GetColumnCount()) + " columns");
    InterfacePtr<ITextModel> model(database, text.GetTextModelUID(), UseDefaultIID());
    const TextStory* story = GetTextStory(model.get());
    // A story that is itself broken is refused for its own fault, when its turn comes.
    std::string storyProblem;
    // With `story` null the tests of place and order below are skipped, but the columns' class is
    // still checked. The reason goes to `storyProblem`, so the caller's `problem` stays untouched.
    if (story && !story->CheckStructure(&storyProblem))
        story = nullptr;
    // -1 stands for "no column seen yet", which lets the first column lie anywhere in the story's
    // list.
    int32 previous = -1;
    for (int32 i = 0; i < text.GetColumnCount(); ++i) {
        const UID column = text.GetNthColumnUID(i);
        if (database->GetClass(column) != kTextColumnBoss)
            return Refuse(problem, uid, "\"hierarchy\".children", Object(column) + " is no column");
        const int32 at = story ? story->Frames().IndexOf(column) : -1;
        if (story && at < 0)
            return Refuse(problem, uid, place + ".story",
                          "the story's frame list does not hold its column " + Object(column));
        // Each later column must follow its neighbour directly. Places 4, 5, 6 pass; 4, 6 fails
        // because 6 is not 4 + 1, and 5, 4 fails because 4 is not 5 + 1.
        if (story && previous >= 0 && at != previous + 1)
            return Refuse(problem, uid, place + ".story",
                          "its columns stand apart or out of order in the story's frame list");
        previous = at;
    }
    return true;
}
} // namespace

// Checks one object, choosing the tests by what it is: a story, a multi-column item, a column,
// text on a path or an anchor. Anything else passes, so it can be called for any UID of the
// document. `problem` is written only when the result is false.
bool CheckTextFlow(const PersistentDataBase& constDataBase, UID uid, std::string* problem) {
    // The interface pointers and helpers below take a non-const IDataBase, hence the cast.
    IDataBase* database = const_cast<PersistentDataBase*>(&constDataBase);
    if (!database->IsValidUID(uid))
        return true;
    const ClassID cls = database->GetClass(uid);
    InterfacePtr<ITextModel> model(database, uid, UseDefaultIID());
    // A story is known by its text model, not its class, and returns at the end of this block. The
    // class tests below are for objects that are no story.
    if (const TextStory* story = GetTextStory(model.get())) {
        if (!CheckStoryFrames(database, uid, *story, problem))
            return false;
        for (size_t i = 0; i < story->OwnedItems().size(); ++i) {
            const OwnedItemData& item = story->OwnedItems()[i];
            InterfacePtr<IAnchoredObjectData> anchor(database, item.uid, UseDefaultIID());
            // Only inline anchors must point back to this story; owned items of other classes are
            // passed over.
            if (item.cls == kInlineBoss && (!anchor || anchor->GetStoryUID() != uid))
                return Refuse(problem, uid, "\"textModel\".ownedItems[" + std::to_string(i) + "]",
                              Object(item.uid) + " is no anchor of this story");
        }
        return true;
    }
    if (cls == kMultiColumnItemBoss) {
        InterfacePtr<IMultiColumnTextFrame> text(database, uid, UseDefaultIID());
        // The 0 is never judged as a setting: without a frame interface, `!text` ends the next
        // line before CheckContainer is called.
        const int32 columns = text ? GetColumnSetting(*text) : 0;
        return !text || CheckContainer(database, uid, *text, columns, problem);
    }
    // The parent is tested before the story, so a column in the wrong place is refused for that,
    // even if its story does list it.
    if (cls == kTextColumnBoss && database->GetClass(ParentOf(database, uid)) != kMultiColumnItemBoss)
        return Refuse(problem, uid, "\"hierarchy\".parent", "a column lies in a multi-column item");
    if (cls == kTextOnPathBoss && !GraphicFrameOfEntry(database, uid).IsValid())
        return Refuse(problem, uid, "\"hierarchy\".parent", "text on a path lies on a path");
    // The way back from CheckStoryFrames: the entry must show a story, and that story's list must
    // hold the entry. A column missing from the list could not be found from the story's side.
    if (cls == kTextColumnBoss || cls == kTextOnPathBoss) {
        const UID shown = StoryOfFrameEntry(database, uid);
        InterfacePtr<ITextModel> story(database, shown, UseDefaultIID());
        const TextStory* text = GetTextStory(story.get());
        if (!text)
            return Refuse(problem, uid, "story", "it shows no story");
        if (text->Frames().IndexOf(uid) < 0)
            return Refuse(problem, uid, "story", "the frame list of " + Object(shown) + " does not hold it");
        return true;
    }
    if (cls == kInlineBoss) {
        InterfacePtr<IAnchoredObjectData> anchor(database, uid, UseDefaultIID());
        InterfacePtr<IHierarchy> node(database, uid, UseDefaultIID());
        // A negative position means that no character in a story stands for this anchor.
        if (!anchor || anchor->GetAnchorPosition() < 0)
            return Refuse(problem, uid, "\"anchoredObject\".story", "no story holds its anchor character");
        const UID held = anchor->GetAnchoredItemUID();
        // The anchor has no parent, and either no child or just the anchored item. Two children
        // are refused even if one of them is the right item, and so is a single child that is some
        // other object.
        if (node && (node->GetParentUID().IsValid() || node->GetChildCount() > 1 ||
                     (node->GetChildCount() == 1 && node->GetChildUID(0) != held)))
            return Refuse(problem, uid, "\"hierarchy\"",
                          "an anchor lies in no spread and holds its anchored item alone");
        InterfacePtr<IHierarchy> item(database, held, UseDefaultIID());
        // The test above lets an anchor without children pass, so the item's own parent is
        // compared as well. An item that cannot be found, or has no hierarchy, is not refused
        // here.
        if (item && item->GetParentUID() != uid)
            return Refuse(problem, uid, "\"anchoredObject\".item",
                          Object(held) + " lies elsewhere, not at its anchor");
    }
    return true;
}
} // namespace host
