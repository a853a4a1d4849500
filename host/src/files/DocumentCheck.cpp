// What a document read from a file must be before anything walks it: every reference names an object
// of the kind it stands for, each page lies on one spread, and the layout hierarchy is a tree whose
// parents and children agree, without loops, no deeper than the host walks. The walks over a document
// (the page list, dumps, listings, owner pages) can then trust it.
#include "DocumentFileFormat.h"

#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPage.h"
#include "ISection.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "PlacedContent.h"
#include "StreamUtil.h"
#include "StylesInternal.h"
#include "TextStory.h"
#include "UIDTable.h"

#include <cmath>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {
namespace {
template <class T> InterfacePtr<T> At(const PersistentDataBase& database, UID uid) {
    return InterfacePtr<T>(uid.IsValid() ? static_cast<T*>(database.Instantiate(uid, T::kDefaultIID))
                                         : nullptr);
}

template <class T> bool Has(const PersistentDataBase& database, UID uid) {
    return At<T>(database, uid) != nullptr;
}

std::string Object(UID uid) {
    return "object " + std::to_string(uid.Get());
}

// The place of a host field as a refusal names it: `object 7: "hierarchy".children`.
std::string Field(UID uid, const char* group, const char* field) {
    return Object(uid) + ": \"" + group + "\"." + field;
}

class StructureCheck {
public:
    StructureCheck(const PersistentDataBase& database, std::string* problem)
        : fDataBase(database), fProblem(problem), fObjects(database.CountObjects()),
          fParents(database.GetNextUID(), fObjects), fListedIn(0, 0) {}

    bool Run() {
        if (!CheckDocument(fDataBase.GetRootUID()))
            return false;
        const bool each = fDataBase.VisitUIDs([this](UID uid) {
            return CheckSpread(uid) && CheckPage(uid) && CheckMasterSpread(uid) && CheckSpreadLayer(uid) &&
                   CheckGeometry(uid) && CheckSection(uid) && CheckHierarchy(uid) &&
                   CheckTextStructure(fDataBase, uid, fProblem) && CheckPlacedContent(fDataBase, uid, fProblem) &&
                   CheckStylesSwatchesAndFonts(fDataBase, uid, fProblem);
        });
        return each && CheckParentsAndChildren() && CheckPagesPointBack() && CheckDepths();
    }

    // The layout hierarchy alone: parents and children that agree, no loop, no object too deep; what
    // kind of object lies in what is the whole check's.
    bool RunLayout() {
        fKinds = false;
        return fDataBase.VisitUIDs([this](UID uid) { return CheckHierarchy(uid); }) &&
               CheckParentsAndChildren() && CheckDepths();
    }

private:
    bool Refuse(const std::string& place, const std::string& reason) {
        *fProblem = place + ": " + reason;
        return false;
    }

    // Each UID of the list names an object with interface T, once.
    template <class T>
    bool CheckList(UID owner, const char* group, const char* field, const std::vector<UID>& uids,
                   const char* kind, bool (*fits)(const PersistentDataBase&, UID) = nullptr) {
        std::unordered_set<uint32> seen;
        for (UID uid : uids) {
            if (!Has<T>(fDataBase, uid) || (fits && !fits(fDataBase, uid)))
                return Refuse(Field(owner, group, field), Object(uid) + " is no " + kind);
            if (!seen.insert(uid.Get()).second)
                return Refuse(Field(owner, group, field), Object(uid) + " is listed twice");
        }
        return true;
    }

    // Bounds, owner pages and pasteboard places are computed from the geometry: a coordinate that is no
    // number, or a transform that flattens the item, would make every one of them meaningless.
    bool CheckGeometry(UID uid) {
        InterfacePtr<IGeometry> geometry = At<IGeometry>(fDataBase, uid);
        if (!geometry)
            return true;
        for (const PMPoint& point : geometry->GetPath())
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                return Refuse(Field(uid, "geometry", "path"), "a point is not a finite number");
        const PMMatrix matrix = geometry->GetInnerToSpreadMatrix();
        PMMatrix inverse;
        if (!matrix.IsFinite())
            return Refuse(Object(uid) + ": \"geometry\"", "the transform is not finite");
        if (!matrix.Invert(&inverse))
            return Refuse(Field(uid, "geometry", "linear"),
                          "the transform cannot be inverted: it flattens the item or its numbers overflow");
        return true;
    }

    // A section starts at a page of the document (not of a master), one section a page, and numbers its
    // pages in a style the host writes from a number it takes.
    bool CheckSection(UID uid) {
        InterfacePtr<ISection> section = At<ISection>(fDataBase, uid);
        if (!section)
            return true;
        const UID page = section->GetStartPageUID();
        InterfacePtr<IPage> data = At<IPage>(fDataBase, page);
        InterfacePtr<ISpreadList> spreads = At<ISpreadList>(fDataBase, fDataBase.GetRootUID());
        if (!data || !spreads || spreads->GetSpreadIndex(data->GetSpreadUID()) < 0)
            return Refuse(Field(uid, "section", "startPage"), Object(page) + " is no page of the document");
        if (!fSectionPages.insert(page.Get()).second)
            return Refuse(Field(uid, "section", "startPage"),
                          "another section starts at page " + std::to_string(page.Get()) + " already");
        if (section->GetStartNumber() < 1 || section->GetStartNumber() > kMaxSectionStartNumber)
            return Refuse(Field(uid, "section", "startNumber"), "a section starts at 1 to 999999");
        if (section->GetNumberStyle() < 0 || section->GetNumberStyle() > kLastSectionNumberStyle)
            return Refuse(Field(uid, "section", "style"),
                          "no number style " + std::to_string(section->GetNumberStyle()));
        return true;
    }

    // The section list as its file holds it (the list itself answers only sections it can place).
    bool ListedSections(UID document, std::vector<UID>* listed) {
        InterfacePtr<IPMUnknown> boss(fDataBase.Instantiate(document, IID_IBOSSINFO));
        CreatedImplementation implementation{};
        if (!FindPersistentImplementation(boss.get(), kSectionListImpl, &implementation))
            return true;
        InterfacePtr<IPMStream> stream(
            StreamUtil::CreateMemoryStreamRead(StreamOutImplementation(implementation)));
        XferUIDs(stream.get(), *listed);
        return stream->IsGood() ? true
                                : Refuse(Field(document, "sectionList", "sections"), "the list is damaged");
    }

    bool CheckDocument(UID uid) {
        InterfacePtr<IDocument> document = At<IDocument>(fDataBase, uid);
        if (!document)
            return true;
        const UID workspace = document->GetDocWorkSpace().GetUID();
        if (workspace.IsValid() && !Has<IWorkspace>(fDataBase, workspace))
            return Refuse(Field(uid, "document", "workspace"), Object(workspace) + " is no workspace");
        std::vector<UID> uids;
        if (InterfacePtr<ISpreadList> spreads{document.get(), UseDefaultIID()}) {
            for (int32 i = 0; i < spreads->GetSpreadCount(); ++i)
                uids.push_back(spreads->GetNthSpreadUID(i));
            if (!CheckList<ISpread>(
                    uid, "spreadList", "spreads", uids, "spread",
                    [](const PersistentDataBase& d, UID s) { return !Has<IMasterSpread>(d, s); }))
                return false;
        }
        uids.clear();
        if (InterfacePtr<IMasterSpreadList> masters{document.get(), UseDefaultIID()}) {
            for (int32 i = 0; i < masters->GetMasterSpreadCount(); ++i)
                uids.push_back(masters->GetNthMasterSpreadUID(i));
            if (!CheckList<IMasterSpread>(uid, "masterSpreadList", "masterSpreads", uids, "master spread"))
                return false;
        }
        uids.clear();
        if (InterfacePtr<ISectionList> sections{document.get(), UseDefaultIID()}) {
            // The list answers sections in page order; the file's own list is what is checked here.
            std::vector<UID> listed;
            if (!ListedSections(uid, &listed) ||
                !CheckList<ISection>(uid, "sectionList", "sections", listed, "section"))
                return false;
        }
        uids.clear();
        if (InterfacePtr<ILayerList> layers{document.get(), UseDefaultIID()}) {
            for (int32 i = 0; i < layers->GetCount(); ++i)
                uids.push_back(layers->GetNthLayerUID(i));
            if (!CheckList<IDocumentLayer>(uid, "layerList", "layers", uids, "document layer"))
                return false;
            for (UID layer : uids)
                fLayers.insert(layer.Get());
        }
        return true;
    }

    // A spread's (or master spread's) pages: pages, each on no other spread.
    bool CheckSpread(UID uid) {
        InterfacePtr<ISpread> spread = At<ISpread>(fDataBase, uid);
        if (!spread)
            return true;
        const std::string place = Field(uid, "spread", "pages");
        for (int32 i = 0; i < spread->GetNumPages(); ++i) {
            const UID page = spread->GetNthPageUID(i);
            if (!Has<IPage>(fDataBase, page))
                return Refuse(place, Object(page) + " is no page");
            const auto placed = fPageSpreads.emplace(page.Get(), uid);
            if (!placed.second)
                return Refuse(place, "page " + std::to_string(page.Get()) +
                                         (placed.first->second == uid
                                              ? " is listed twice"
                                              : " lies on spread " +
                                                    std::to_string(placed.first->second.Get()) + " already"));
        }
        return true;
    }

    bool CheckPage(UID uid) {
        InterfacePtr<IPage> page = At<IPage>(fDataBase, uid);
        if (!page)
            return true;
        const UID spread = page->GetSpreadUID();
        if (spread.IsValid() && !Has<ISpread>(fDataBase, spread))
            return Refuse(Field(uid, "page", "spread"), Object(spread) + " is no spread");
        const UID master = page->GetMasterSpreadUID();
        if (master.IsValid() && !Has<IMasterSpread>(fDataBase, master))
            return Refuse(Field(uid, "page", "master"), Object(master) + " is no master spread");
        fPages.push_back(uid);
        return true;
    }

    // Each page names the spread that lists it (spreads are checked first, in UID order, only once all
    // are seen can a page's spread be compared).
    bool CheckPagesPointBack() {
        for (UID uid : fPages) {
            const UID named = At<IPage>(fDataBase, uid)->GetSpreadUID();
            const auto listed = fPageSpreads.find(uid.Get());
            const UID on = listed == fPageSpreads.end() ? kInvalidUID : listed->second;
            if (named != on)
                return Refuse(Field(uid, "page", "spread"),
                              on.IsValid()
                                  ? "the page lies on spread " + std::to_string(on.Get()) + ", not " +
                                        std::to_string(named.Get())
                                  : "spread " + std::to_string(named.Get()) + " does not list the page");
        }
        return true;
    }

    // A master spread is based on a master spread, and following what each is based on ends.
    bool CheckMasterSpread(UID uid) {
        InterfacePtr<IMasterSpread> master = At<IMasterSpread>(fDataBase, uid);
        if (!master)
            return true;
        std::unordered_set<uint32> chain{uid.Get()};
        for (UID basedOn = master->GetBasedOn(); basedOn.IsValid();) {
            InterfacePtr<IMasterSpread> next = At<IMasterSpread>(fDataBase, basedOn);
            if (!next)
                return Refuse(Field(uid, "masterSpread", "basedOn"),
                              Object(basedOn) + " is no master spread");
            if (!chain.insert(basedOn.Get()).second)
                return Refuse(Field(uid, "masterSpread", "basedOn"),
                              "the master spreads it is based on lead back to master spread " +
                                  std::to_string(basedOn.Get()));
            basedOn = next->GetBasedOn();
        }
        return true;
    }

    bool CheckSpreadLayer(UID uid) {
        InterfacePtr<ISpreadLayer> spreadLayer = At<ISpreadLayer>(fDataBase, uid);
        if (!spreadLayer)
            return true;
        const UID layer = spreadLayer->GetDocLayerUID();
        if (!Has<IDocumentLayer>(fDataBase, layer) || !fLayers.count(layer.Get()))
            return Refuse(Field(uid, "spreadLayer", "documentLayer"),
                          Object(layer) + " is no layer of the document's layer list");
        return true;
    }

    // Parent and children agree: the parent lists the object, each child names the object as its parent
    // and lies in no other object's children. What kind of object lies in what: spreads in nothing,
    // spread layers on spreads, page items in spread layers or in page items. Each node is read once
    // here; whether the objects it names are nodes that name it back is settled from what was read
    // (CheckParentsAndChildren), since every save checks every node.
    bool CheckHierarchy(UID uid) {
        InterfacePtr<IHierarchy> node = At<IHierarchy>(fDataBase, uid);
        if (!node)
            return true;
        const UID parent = node->GetParentUID();
        if (parent.IsValid() && fKinds) {
            const auto parentPlace = [uid] { return Field(uid, "hierarchy", "parent"); };
            const bool isSpread = Has<ISpread>(fDataBase, uid);
            const bool isSpreadLayer = Has<ISpreadLayer>(fDataBase, uid);
            if (isSpread)
                return Refuse(parentPlace(), "a spread lies in no other object");
            const bool parentIsSpread = Has<ISpread>(fDataBase, parent);
            if (isSpreadLayer && !parentIsSpread)
                return Refuse(parentPlace(),
                              "a spread layer lies on a spread, and " + Object(parent) + " is none");
            if (!isSpreadLayer && parentIsSpread)
                return Refuse(parentPlace(), "a page item lies in a spread layer, not on the spread itself");
        }
        fParents.Emplace(uid.Get(), parent);
        fNodes.push_back(uid.Get());
        for (int32 i = 0; i < node->GetChildCount(); ++i)
            fListings.emplace_back(uid.Get(), node->GetChildUID(i).Get());
        return true;
    }

    // Each child listed is a node that names its lister as parent; each node's parent is a node that
    // lists it. Read from the nodes met, not by a search of a parent's list for each object, which a
    // layer of many frames would pay for with its square.
    bool CheckParentsAndChildren() {
        fListedIn = UIDTable<UID>(fDataBase.GetNextUID(), fObjects);
        for (const auto& [owner, child] : fListings) {
            const UID* named = fParents.Find(child);
            if (!named)
                return Refuse(Field(UID(owner), "hierarchy", "children"),
                              Object(UID(child)) + " has no place in the layout hierarchy");
            const auto listed = fListedIn.Emplace(child, UID(owner));
            if (!listed.second)
                return Refuse(Field(UID(owner), "hierarchy", "children"),
                              Object(UID(child)) + " is a child of " +
                                  (*listed.first == UID(owner) ? std::string("this object")
                                                               : Object(*listed.first)) +
                                  " already");
            if (*named != UID(owner))
                return Refuse(Field(UID(owner), "hierarchy", "children"),
                              Object(UID(child)) + " names " +
                                  (named->IsValid() ? Object(*named) : std::string("no object")) +
                                  " as its parent");
        }
        for (const uint32 uid : fNodes) {
            const UID* named = fParents.Find(uid);
            const UID parent = named ? *named : kInvalidUID;
            if (!parent.IsValid())
                continue;
            if (!fParents.Has(parent.Get()))
                return Refuse(Field(UID(uid), "hierarchy", "parent"),
                              Object(parent) + " has no place in the layout hierarchy");
            if (!fListedIn.Has(uid))
                return Refuse(Field(UID(uid), "hierarchy", "parent"),
                              Object(parent) + " does not list it among its children");
        }
        // The depths are found from the parents alone: what only this step read goes before their room
        // is taken.
        decltype(fListings)().swap(fListings);
        fListedIn = UIDTable<UID>(0, 0);
        return true;
    }

    // Parents and children agree by now, so following the parents either ends at an object of no parent
    // or goes round a loop. Each object's depth is found once, by a walk that keeps its own path.
    bool CheckDepths() {
        // Each object's depth once found, kOnPath while the walk that met it goes on.
        constexpr int32 kOnPath = -1;
        UIDTable<int32> depths(fDataBase.GetNextUID(), fObjects);
        std::vector<uint32> path;
        for (const uint32 start : fNodes) {
            path.clear();
            uint32 at = start;
            int32 depth = -1;
            while (true) {
                if (const int32* known = depths.Find(at)) {
                    // Met on this walk: its parents go round.
                    if (*known == kOnPath)
                        return Refuse(Field(UID(at), "hierarchy", "parent"),
                                      "the object lies inside itself: its parents lead back to it");
                    depth = *known;
                    break;
                }
                depths.Emplace(at, kOnPath);
                path.push_back(at);
                const UID* parent = fParents.Find(at);
                if (!parent || !parent->IsValid())
                    break;
                at = parent->Get();
            }
            for (auto object = path.rbegin(); object != path.rend(); ++object) {
                *depths.Find(*object) = ++depth;
                if (depth >= kMaxHierarchyDepth)
                    return Refuse(Object(UID(*object)), "lies " + std::to_string(depth) +
                                                            " levels deep in the layout hierarchy; " +
                                                            "the host reads no more than " +
                                                            std::to_string(kMaxHierarchyDepth - 1));
            }
        }
        return true;
    }

    const PersistentDataBase& fDataBase;
    std::string* fProblem;
    bool fKinds = true;
    // How many objects the database holds.
    const size_t fObjects;
    std::unordered_set<uint32> fLayers;
    std::unordered_set<uint32> fSectionPages;
    // Page → the spread that lists it; the pages met.
    std::unordered_map<uint32, UID> fPageSpreads;
    std::vector<UID> fPages;
    // The objects of the hierarchy in UID order; each one's parent; child → the object whose children
    // list it. The lists grow in small blocks, as the tables do, rather than by doubling.
    std::deque<uint32> fNodes;
    UIDTable<UID> fParents;
    UIDTable<UID> fListedIn;
    // Object → child, in the order the children lists hold them.
    std::deque<std::pair<uint32, uint32>> fListings;
};
} // namespace

bool CheckDocumentStructure(const PersistentDataBase& database, std::string* problem) {
    return StructureCheck(database, problem).Run();
}

bool CheckLayoutHierarchy(const PersistentDataBase& database, std::string* problem) {
    return StructureCheck(database, problem).RunLayout();
}

bool CheckDocumentForWriting(const PersistentDataBase& database, std::string* problem) {
    const std::vector<UID> uids = database.GetUIDs();
    if (!uids.empty() && uids.back().Get() >= database.GetNextUID()) {
        *problem = Object(uids.back()) + ": its UID is not below the next UID " +
                   std::to_string(database.GetNextUID());
        return false;
    }
    return CheckDocumentStructure(database, problem);
}
} // namespace host
