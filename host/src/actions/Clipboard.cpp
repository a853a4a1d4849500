// The page-item clipboard: the scrap, a scratch database the session keeps the copied page items in;
// the controller, which tells text from page items on the one clipboard; the copy and paste-into
// commands, which carry page items between databases; and the checks a paste into a frame passes.
#include "IClipboardController.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "HostPlacedContent.h"
#include "HostRegistration.h"
#include "IClipSettings.h"
#include "ICommand.h"
#include "ICopyCmdData.h"
#include "ICopyContext.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemScrapData.h"
#include "IPasteIntoCheck.h"
#include "IPathUtils.h"
#include "IPlacedContent.h"
#include "IScrapData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "PlacedContent.h"
#include "PlacedFileReader.h"
#include "PlatformServices.h"
#include "UIDMap.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

namespace host {
namespace {
// More objects than a copied item can hold; keeps a damaged tree from running away.
constexpr size_t kMostCopiedObjects = 1000000;

// The node and everything below it, parents first, each once; empty when the tree is too large.
std::vector<UID> Subtree(IDataBase* database, UID top) {
    std::vector<UID> order{top};
    std::unordered_set<uint32> seen{top.Get()};
    for (size_t i = 0; i < order.size(); ++i) {
        if (order.size() > kMostCopiedObjects)
            return {};
        if (InterfacePtr<IHierarchy> node = InterfacePtr<IHierarchy>(database, order[i], UseDefaultIID()))
            for (int32 c = 0; c < node->GetChildCount(); ++c)
                if (seen.insert(node->GetChildUID(c).Get()).second)
                    order.push_back(node->GetChildUID(c));
    }
    return order;
}

// A page item that can be carried between databases: it has geometry and a parent, and neither it nor
// anything it holds shows text (a story stays with its document).
bool IsCopyable(IDataBase* database, UID item) {
    InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
    if (!node || !node->GetParentUID().IsValid() || !InterfacePtr<IGeometry>(database, item, UseDefaultIID()))
        return false;
    const std::vector<UID> tree = Subtree(database, item);
    for (UID uid : tree)
        if (InterfacePtr<IMultiColumnTextFrame>(database, uid, UseDefaultIID()))
            return false;
    return !tree.empty();
}

// Copies the item with everything below it from one database into another, as the last child of
// `parent`: every persistent implementation's state, references inside the copied tree turned to the
// copies. References to objects outside the tree (a swatch) keep their UIDs. kInvalidUID on failure.
UID CopyTree(IDataBase* from, UID item, IDataBase* to, UID parent) {
    InterfacePtr<IHierarchy> target(to, parent, UseDefaultIID());
    InterfacePtr<IHierarchy> node(from, item, UseDefaultIID());
    const std::vector<UID> originals = Subtree(from, item);
    if (!target || !node || originals.empty())
        return kInvalidUID;
    UIDTranslationMap map;
    map.Add(node->GetParentUID(), parent);
    std::vector<UID> made;
    for (UID uid : originals) {
        const UID copy = to->NewUID(from->GetClass(uid));
        if (!copy.IsValid())
            return kInvalidUID;
        map.Add(uid, copy);
        made.push_back(copy);
    }
    for (size_t i = 0; i < originals.size(); ++i) {
        InterfacePtr<IPMUnknown> source(from->Instantiate(originals[i], IID_IBOSSINFO));
        InterfacePtr<IPMUnknown> copy(to->Instantiate(made[i], IID_IBOSSINFO));
        for (const CreatedImplementation& created : GetKeptImplementations(source.get())) {
            CreatedImplementation into{};
            if (!created.readWrite || !FindPersistentImplementation(copy.get(), created.id, &into))
                continue;
            if (!StreamInImplementation(into, StreamOutImplementation(created, &map)))
                return kInvalidUID;
        }
    }
    target->AddChild(made.front(), -1);
    return made.front();
}

// The name an image taken from the clipboard goes by: it has no file, only its embedded bytes.
constexpr char kPastedImageName[] = "Pasted Image.tif";

// What the clipboard holds besides text: the scratch database and the copied items in it.
class ScrapDataImpl : public CPMUnknown<IScrapData> {
public:
    using CPMUnknown::CPMUnknown;

    ScrapFlavor GetFlavor() const override {
        if (HoldsText())
            return kTextFlavor;
        return fItems.empty() ? kNoFlavor : kPageItemFlavor;
    }
    bool16 IsEmpty() const override { return GetFlavor() == kNoFlavor ? kTrue : kFalse; }
    IDataBase* GetDataBase() const override {
        const_cast<ScrapDataImpl*>(this)->MakeScrap();
        return fScrap.get();
    }
    int32 GetCopyMode() const override { return 0; }
    bool16 GetKeepsPosition() const override { return kFalse; }

    UIDList Items() const {
        UIDList list(GetDataBase());
        for (UID uid : fItems)
            list.Append(uid);
        return list;
    }
    // Copies of the items replace what the scrap held; false, the scrap unchanged, when one cannot be
    // copied.
    bool Fill(const UIDList& items) {
        auto scrap = std::make_unique<PersistentDataBase>();
        const UID root = scrap->NewUID(kSpreadLayerBoss);
        if (!root.IsValid())
            return false;
        scrap->SetRootUID(root);
        std::vector<UID> copies;
        for (int32 i = 0; i < items.Length(); ++i) {
            const UID copy = CopyTree(items.GetDataBase(), items.At(i), scrap.get(), root);
            if (!copy.IsValid())
                return false;
            copies.push_back(copy);
        }
        fScrap = std::move(scrap);
        fItems = std::move(copies);
        return true;
    }
    // An image item holding the image embedded replaces what the scrap held; false, the scrap
    // unchanged, when it cannot be made.
    bool FillWithImage(const std::vector<uint8>& bytes, PMReal width, PMReal height) {
        auto scrap = std::make_unique<PersistentDataBase>();
        const UID root = scrap->NewUID(kSpreadLayerBoss);
        const UID item = root.IsValid() ? scrap->NewUID(kImageItemBoss) : kInvalidUID;
        if (!item.IsValid())
            return false;
        scrap->SetRootUID(root);
        InterfacePtr<IHierarchy> rootNode(scrap.get(), root, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(scrap.get(), item, UseDefaultIID());
        InterfacePtr<IPlacedContent> content(scrap.get(), item, UseDefaultIID());
        // Made now, unclipped, as every placed item's is.
        InterfacePtr<IClipSettings> clip(scrap.get(), item, UseDefaultIID());
        if (!rootNode || !geometry || !content || !clip)
            return false;
        geometry->SetPath({{0, 0}, {width, 0}, {width, height}, {0, height}});
        IPlacedContent::Placement placement;
        placement.kind = IPlacedContent::kTIFFFile;
        placement.path = kPastedImageName;
        placement.width = width;
        placement.height = height;
        content->SetPlacement(placement);
        content->Embed(bytes);
        rootNode->AddChild(item, -1);
        fScrap = std::move(scrap);
        fItems = {item};
        return true;
    }
    void Empty() {
        fScrap.reset();
        fItems.clear();
    }
    static bool HoldsText() {
        std::u16string text;
        if (!Clipboard::Open())
            return false;
        const bool holds = Clipboard::GetUnicodeText(&text);
        Clipboard::Close();
        return holds;
    }

private:
    void MakeScrap() {
        if (fScrap)
            return;
        fScrap = std::make_unique<PersistentDataBase>();
        fScrap->SetRootUID(fScrap->NewUID(kSpreadLayerBoss));
    }

    std::unique_ptr<PersistentDataBase> fScrap;
    std::vector<UID> fItems;
};

ScrapDataImpl* SessionScrap(const IPMUnknown* face) {
    InterfacePtr<IScrapData> scrap(face, UseDefaultIID());
    return static_cast<ScrapDataImpl*>(scrap.get());
}

class PageItemScrapDataImpl : public CPMUnknown<IPageItemScrapData> {
public:
    using CPMUnknown::CPMUnknown;
    UIDList GetPageItems() const override {
        ScrapDataImpl* scrap = SessionScrap(this);
        if (!scrap || scrap->GetFlavor() != kPageItemFlavor)
            return UIDList(scrap ? scrap->GetDataBase() : nullptr);
        return scrap->Items();
    }
};

class ClipboardControllerImpl : public CPMUnknown<IClipboardController> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanPaste() const override {
        ScrapDataImpl* scrap = SessionScrap(this);
        return scrap && !scrap->IsEmpty() ? kTrue : kFalse;
    }
    ErrorCode PrepareClipboard() override {
        ScrapDataImpl* scrap = SessionScrap(this);
        if (!scrap || !Clipboard::Open())
            return kFailure;
        Clipboard::Close();
        if (ScrapDataImpl::HoldsText())
            scrap->Empty();
        return kSuccess;
    }
    IScrapData* QueryScrapData() const override {
        InterfacePtr<IScrapData> scrap(this, UseDefaultIID());
        return scrap.forget();
    }
    ErrorCode TakeExternalClipboard(int32 flavors) override {
        ScrapDataImpl* scrap = SessionScrap(this);
        std::vector<uint8> bytes;
        if (!scrap || flavors != 1 || !Clipboard::Open())
            return kFailure;
        const bool holdsImage = Clipboard::GetTIFFImage(&bytes);
        Clipboard::Close();
        PlacedImageFacts facts;
        std::string problem;
        if (!holdsImage || !ReadTIFFImageFacts(bytes, &facts, &problem) ||
            !scrap->FillWithImage(bytes, facts.WidthPoints(), facts.HeightPoints()))
            return kFailure;
        return kSuccess;
    }
    ErrorCode CopyPageItems(const UIDList& items) override {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCopyToClipboardCmdBoss));
        if (!command)
            return kFailure;
        command->SetItemList(items);
        command->SetUndoability(ICommand::kNotUndoable);
        return CmdUtils::ProcessCommand(command.get());
    }
};

// Puts copies of its items into the session's scrap and takes the text off the clipboard; the
// document stays as it was.
class CopyToClipboardCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        ScrapDataImpl* scrap = SessionScrap(GetExecutionContextSession());
        bool copyable = scrap && !GetItemList().IsEmpty();
        for (int32 i = 0; copyable && i < GetItemList().Length(); ++i)
            copyable = IsCopyable(database, GetItemList().At(i));
        if (!copyable || !Clipboard::Open()) {
            SetError(kFailure);
            return;
        }
        Clipboard::Clear();
        Clipboard::Close();
        if (!scrap->Fill(GetItemList()))
            SetError(kFailure);
    }
    PMString CreateName() override { return PMString("Copy", PMString::kNoTranslate); }
};

class CopyCmdDataImpl : public CPMUnknown<ICopyCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDList& items, const UIDRef& target, int32 copyMode, bool16 keepPosition) override {
        fItems = items;
        fTarget = target;
        fCopyMode = copyMode;
        fKeepPosition = keepPosition;
    }
    const UIDList& GetItems() const override { return fItems; }
    const UIDRef& GetTarget() const override { return fTarget; }
    int32 GetCopyMode() const override { return fCopyMode; }
    bool16 GetKeepsPosition() const override { return fKeepPosition; }

private:
    UIDList fItems;
    UIDRef fTarget;
    int32 fCopyMode = 0;
    bool16 fKeepPosition = kFalse;
};

bool IsGraphicFrameWithoutText(IDataBase* database, UID frame) {
    InterfacePtr<IGraphicFrameData> data(database, frame, UseDefaultIID());
    // An empty frame takes pasted content as a graphic frame does.
    return database && database->GetClass(frame) == kSplineItemBoss && data && !data->HasTextContent();
}

// Copies the data's items into the target frame as its content, in place of what it held; the item
// list then holds the copies. The change is the target document's.
class PasteIntoCmd : public Command {
public:
    using Command::Command;

    void SetUpTarget() override {
        InterfacePtr<ICopyCmdData> data(this, UseDefaultIID());
        SetTarget(data ? data->GetTarget().GetDataBase() : nullptr);
    }

protected:
    void Do() override {
        InterfacePtr<ICopyCmdData> data(this, UseDefaultIID());
        if (!data) {
            SetError(kFailure);
            return;
        }
        const UIDList& items = data->GetItems();
        IDataBase* database = data->GetTarget().GetDataBase();
        const UID frame = data->GetTarget().GetUID();
        InterfacePtr<IPasteIntoCheck> check(database, frame, UseDefaultIID());
        bool fits = data->GetCopyMode() == 0 && !items.IsEmpty() && check &&
                    IsGraphicFrameWithoutText(database, frame);
        for (int32 i = 0; fits && i < items.Length(); ++i)
            fits = check->CanPasteInto(items.GetRef(i)) && IsCopyable(items.GetDataBase(), items.At(i));
        if (!fits) {
            SetError(kFailure);
            return;
        }
        InterfacePtr<IHierarchy> node(database, frame, UseDefaultIID());
        while (node->GetChildCount() > 0)
            DeletePageItemTree(database, node->GetChildUID(node->GetChildCount() - 1));
        UIDList copies(database);
        for (int32 i = 0; i < items.Length(); ++i) {
            const UID copy = CopyTree(items.GetDataBase(), items.At(i), database, frame);
            if (!copy.IsValid()) {
                SetError(kFailure);
                return;
            }
            copies.Append(copy);
        }
        SetItemList(copies);
    }
    PMString CreateName() override { return PMString("Paste Into", PMString::kNoTranslate); }
};

class CopyContextImpl : public CPMUnknown<ICopyContext> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 Open(IDataBase* source, IDataBase* target) override {
        if (fOpen || !source || !target)
            return kFalse;
        fSource = source;
        fTarget = target;
        fOpen = true;
        return kTrue;
    }
    void Close() override {
        fOpen = false;
        fSource = nullptr;
        fTarget = nullptr;
    }
    bool16 IsOpen() const override { return fOpen ? kTrue : kFalse; }
    IDataBase* GetSource() const override { return fSource; }
    IDataBase* GetTarget() const override { return fTarget; }

private:
    bool fOpen = false;
    IDataBase* fSource = nullptr;
    IDataBase* fTarget = nullptr;
};

class PathUtilsImpl : public CPMUnknown<IPathUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsALine(const IGeometry* geometry) const override {
        if (!geometry)
            return kTrue;
        const std::vector<PMPoint> path = geometry->GetPath();
        if (path.size() < 3)
            return kTrue;
        // Twice the enclosed area (the shoelace sum): none means every point lies on one line.
        PMReal area = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            const PMPoint& a = path[i];
            const PMPoint& b = path[(i + 1) % path.size()];
            area += a.x * b.y - b.x * a.y;
        }
        return std::isfinite(area) && std::fabs(area) > 1e-8 ? kFalse : kTrue;
    }
};

class PasteIntoCheckImpl : public CPMUnknown<IPasteIntoCheck> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanPasteInto(const UIDRef& item) const override {
        IDataBase* database = ::GetDataBase(this);
        IDataBase* from = item.GetDataBase();
        if ((from == database && item.GetUID() == GetUID(this)) ||
            !IsGraphicFrameWithoutText(database, GetUID(this)))
            return kFalse;
        InterfacePtr<IGraphicFrameData> frame(from, item.GetUID(), UseDefaultIID());
        return InterfacePtr<IGeometry>(from, item.GetUID(), UseDefaultIID()) &&
                       !(frame && frame->HasTextContent())
                   ? kTrue
                   : kFalse;
    }
};
} // namespace

ErrorCode CopyPageItemsToClipboard(const UIDList& items) {
    InterfacePtr<IClipboardController> controller(GetExecutionContextSession(), UseDefaultIID());
    return controller ? controller->CopyPageItems(items) : kFailure;
}

void RegisterClipboardImplementations() {
    RegisterHostImplementation<ClipboardControllerImpl>(kClipboardControllerImpl);
    RegisterHostImplementation<ScrapDataImpl>(kScrapDataImpl);
    RegisterHostImplementation<PageItemScrapDataImpl>(kPageItemScrapDataImpl);
    RegisterHostImplementation<CopyContextImpl>(kCopyContextImpl);
    RegisterHostImplementation<CopyToClipboardCmd>(kCopyToClipboardCmdImpl);
    RegisterHostImplementation<PasteIntoCmd>(kPasteIntoCmdImpl);
    RegisterHostImplementation<CopyCmdDataImpl>(kCopyCmdDataImpl);
    RegisterHostImplementation<PathUtilsImpl>(kPathUtilsImpl);
    RegisterHostImplementation<PasteIntoCheckImpl>(kPasteIntoCheckImpl);
}
} // namespace host
