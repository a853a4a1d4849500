// Host-internal copying of layout objects inside one document: page items with everything below them,
// the stories their frames show (with their owned tables and anchored items), and loose objects such
// as pages. Copies are made in two passes, so that every reference among the originals can be turned to
// the copies: first every object is made empty, then each takes its original's state through the map:
// directly for the host's implementations that can (CopyHooks.h), through their streams for the rest.
// Used by the master-item override and the spread duplicate.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "ObjectModel.h"
#include "PMRect.h"
#include "UIDMap.h"
#include "UIDRef.h"

#include <map>
#include <unordered_set>
#include <vector>

namespace host {
// The node and everything below it in the layout tree, parents first, each once.
std::vector<UID> LayoutSubtree(IDataBase* database, UID top);

class LayoutCopying {
public:
    // What comes along beside the objects' own state: the kOverrideCopies* options of the master-item
    // override (IMasterSpreadUtils); text, tag data and slug data.
    LayoutCopying(IDataBase* database, int32 options) : fDatabase(database), fOptions(options) {}

    // One tree on its way: its objects, the copies made for them, where the top one goes.
    struct Tree {
        UID top;
        UID destination;
        PMPoint offset;
        std::vector<UID> originals;
        std::vector<UID> made;
    };

    // Copies of `original`'s references are to name `copy` instead (a new parent, say).
    void Redirect(UID original, UID copy) { fMap.Add(original, copy); }
    // Implementations whose state stays with the original.
    void KeepBehind(ImplementationID id) { fKeptBehind.insert(id.Get()); }
    // Empty copies of the node and everything below it; false when an object cannot be made.
    bool AddTree(UID top, UID destination, const PMPoint& offset);
    // Empty copies of the stories the trees' frames show (and, with text, of what those stories own,
    // whose frames may show stories in turn).
    bool AddShownStories();
    // The copies of one tree take their originals' state, references re-pointed; with the tag data
    // trimmed as the options say.
    bool StreamTree(const Tree& tree);
    // The owned objects' copies take their state.
    bool StreamOwned();
    // With text, the copied stories take their originals' whole state and join the story list; of their
    // frame lists only the copies stay. Without it, the copies of one story's frames show its new empty
    // copy in the order the originals showed it.
    ErrorCode FillStories();

    const std::vector<Tree>& Trees() const { return fTrees; }
    UID CopyOf(UID original) { return fMap.Translate(original); }

private:
    bool MakeObjects(Tree* tree);
    bool CopyState(const CreatedImplementation& from, const CreatedImplementation& into);
    bool MakeStoryCopy(UID story, std::vector<UID>* entries);
    void TrimTagData(UID copy) const;

    IDataBase* fDatabase;
    int32 fOptions;
    std::unordered_set<uint32> fKeptBehind;
    // Every original to its copy.
    UIDTranslationMap fMap;
    // The trees asked for, and the objects the copied stories own (tables, anchored items' wrappers
    // with what they hold).
    std::vector<Tree> fTrees;
    std::vector<Tree> fOwned;
    // Each story the copies show, with the copy of it.
    std::map<uint32, UID> fStories;
    // Every object made.
    std::unordered_set<uint32> fMade;
    // Without their text: the frame-list entries made, with the story and place in its frame list of
    // their originals.
    struct Entry {
        UID story;
        int32 place;
        UID copy;
    };
    std::vector<Entry> fEntries;
    // The state of each implementation copied through its stream, one buffer for them all.
    std::vector<uint8> fBuffer;
};
} // namespace host
