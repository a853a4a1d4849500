// Links of placed files. The host keeps one link per placed image or PDF page and keeps it on the
// content item: the link, the object it feeds and its resource are that item, so no link can outlive
// its item or name another. The link manager finds them through the items; the link utilities embed.
#include "ILinkManager.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "ILink.h"
#include "ILinkObject.h"
#include "ILinkResource.h"
#include "ILinkUtils.h"
#include "IPlacedContent.h"
#include "InterfacePtr.h"
#include "PersistentDataBase.h"
#include "PlacedContent.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace host {
namespace {
// The placed content of the item whose interface this is, when it holds a placed file.
template <class Self> InterfacePtr<IPlacedContent> PlacedOf(const Self* self) {
    // Asks the object that carries self for its placed content, so the link classes hold no state
    // of their own. Callers get an empty pointer both when the interface is absent and when no
    // file is placed.
    InterfacePtr<IPlacedContent> content(self, UseDefaultIID());
    if (!content || content->GetPlacement().kind == IPlacedContent::kNoFile)
        return InterfacePtr<IPlacedContent>();
    return content;
}

class LinkImpl : public CPMUnknown<ILink> {
public:
    using CPMUnknown::CPMUnknown;
    // The item's own UID serves as the answer, and it turns invalid as soon as the item holds no
    // placed file. GetLinks relies on this to tell real links from other items.
    UID GetObject() const override { return PlacedOf(this) ? GetUID(this) : kInvalidUID; }
    UID GetResource() const override { return GetObject(); }
    bool16 IsUpToDate() const override {
        InterfacePtr<IPlacedContent> content = PlacedOf(this);
        if (!content)
            return kFalse;
        IPlacedContent::FileStamp now;
        // Embedded content does not depend on the disk, and a file that cannot be stamped counts
        // as up to date here; its absence is reported by LinkResourceImpl::GetState instead. So
        // kFalse means either no placed file or a file whose stamp differs from the stored one.
        if (content->IsEmbedded() || !StampOfFile(content->GetPlacement().path, &now))
            return kTrue;
        return now == content->GetPlacement().stamp ? kTrue : kFalse;
    }
};

class LinkObjectImpl : public CPMUnknown<ILinkObject> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetLink() const override { return PlacedOf(this) ? GetUID(this) : kInvalidUID; }
};

class LinkResourceImpl : public CPMUnknown<ILinkResource> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetLongName() const override {
        InterfacePtr<IPlacedContent> content = PlacedOf(this);
        return PMString::FromUTF8(content ? content->GetPlacement().path : std::string(),
                                  PMString::kNoTranslate);
    }
    // Also true for an item without a placed file, since GetState answers kMissing for that.
    bool16 IsMissing() const override { return GetState() == kMissing ? kTrue : kFalse; }
    State GetState() const override {
        InterfacePtr<IPlacedContent> content = PlacedOf(this);
        IPlacedContent::FileStamp now;
        // Embedded is decided before the disk is looked at, so deleting the source file does not
        // make an embedded link missing.
        if (!content || content->IsEmbedded())
            return content ? kEmbedded : kMissing;
        // Only whether a stamp can be taken matters here; the stamp itself is not compared, so a
        // changed file is still kLinked.
        return StampOfFile(content->GetPlacement().path, &now) ? kLinked : kMissing;
    }
};

class LinkManagerImpl : public CPMUnknown<ILinkManager> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns 0 or 1, as an item has at most one link. The UID is appended to what the list
    // already holds, and a null list just asks for the count.
    int32 GetLinksByObject(UID object, UIDList* links) const override {
        IDataBase* database = GetDataBase(this);
        InterfacePtr<ILinkObject> linked(
            database && object.IsValid()
                ? static_cast<ILinkObject*>(database->Instantiate(object, IID_ILINKOBJECT))
                : nullptr);
        const UID link = linked ? linked->GetLink() : kInvalidUID;
        if (!link.IsValid())
            return 0;
        if (links)
            links->Append(link);
        return 1;
    }
    int32 GetLinks(UIDList* links) const override {
        // Every document database of the host is a PersistentDataBase; a link lives on its item, so
        // the links are the items that hold a placed file.
        auto* database = static_cast<PersistentDataBase*>(GetDataBase(this));
        int32 count = 0;
        // Tries every UID of the database, so the cost grows with the whole document and not with
        // the number of links. A missing database gives an empty list and a count of 0.
        for (UID uid : database ? database->GetUIDs() : std::vector<UID>()) {
            InterfacePtr<ILink> link(static_cast<ILink*>(database->Instantiate(uid, IID_ILINK)));
            // Having an ILink is not enough: an item without a placed file may carry one too, and
            // its GetObject is then invalid. Of three such items with two files placed, the count
            // is 2.
            if (!link || !link->GetObject().IsValid())
                continue;
            if (links)
                links->Append(uid);
            ++count;
        }
        return count;
    }
    ILinkResource* QueryResourceByUID(UID resource) const override {
        IDataBase* database = GetDataBase(this);
        InterfacePtr<ILinkResource> found(
            database && resource.IsValid()
                ? static_cast<ILinkResource*>(database->Instantiate(resource, IID_ILINKRESOURCE))
                : nullptr);
        InterfacePtr<IPlacedContent> content(found.get(), UseDefaultIID());
        // The resource interface alone does not prove a link, so the item's placement is checked
        // before anything is handed out.
        if (!content || content->GetPlacement().kind == IPlacedContent::kNoFile)
            return nullptr;
        // Gives up the smart pointer's reference without releasing it, so the caller owns the
        // result and has to release it.
        return found.forget();
    }
};

// The shared gate of embedding and relinking: it yields content only for a placed file that is not
// embedded yet. An embedded link can therefore be neither embedded again nor relinked.
InterfacePtr<IPlacedContent> LinkedContent(const UIDRef& link) {
    IDataBase* database = link.GetDataBase();
    InterfacePtr<IPlacedContent> content(
        database && link.GetUID().IsValid()
            ? static_cast<IPlacedContent*>(database->Instantiate(link.GetUID(), IID_IPLACEDCONTENT))
            : nullptr);
    if (!content || content->GetPlacement().kind == IPlacedContent::kNoFile || content->IsEmbedded())
        return InterfacePtr<IPlacedContent>();
    return content;
}

// With null bytes this only checks that the file can be stamped, is within the size limit and
// opens, which is all CanEmbedLink needs. The size is tested before reading so that an oversized
// file is not loaded. A file of exactly kMostEmbeddedBytes passes.
bool ReadEmbeddable(const IPlacedContent* content, std::vector<uint8>* bytes) {
    IPlacedContent::FileStamp now;
    if (!StampOfFile(content->GetPlacement().path, &now) || now.size > ILinkUtils::kMostEmbeddedBytes)
        return false;
    std::ifstream in(content->GetPlacement().path, std::ios::binary);
    if (!in)
        return false;
    if (!bytes)
        return true;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The file may have grown since it was measured.
    return !in.bad() && static_cast<int64>(bytes->size()) <= ILinkUtils::kMostEmbeddedBytes;
}

class LinkUtilsImpl : public CPMUnknown<ILinkUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanEmbedLink(const UIDRef& link) const override {
        InterfacePtr<IPlacedContent> content = LinkedContent(link);
        return content && ReadEmbeddable(content.get(), nullptr) ? kTrue : kFalse;
    }
    ErrorCode EmbedLinks(const UIDList& links) const override {
        // Every file is read before anything changes, so a link that cannot be embedded leaves all.
        std::vector<std::pair<InterfacePtr<IPlacedContent>, std::vector<uint8>>> read;
        // The first pass keeps the bytes of all files in memory together, so a long list costs the
        // sum of their sizes. One bad link returns kFailure before the second pass; an empty list
        // succeeds without doing anything.
        for (int32 i = 0; i < links.Length(); ++i) {
            InterfacePtr<IPlacedContent> content = LinkedContent(links.GetRef(i));
            std::vector<uint8> bytes;
            if (!content || !ReadEmbeddable(content.get(), &bytes))
                return kFailure;
            read.emplace_back(std::move(content), std::move(bytes));
        }
        for (auto& entry : read)
            entry.first->Embed(entry.second);
        return kSuccess;
    }
    bool16 CanRelinkLink(const UIDRef& link) const override { return LinkedContent(link) ? kTrue : kFalse; }
    ErrorCode RelinkLink(const UIDRef& link, const IDFile& file) const override {
        InterfacePtr<IPlacedContent> content = LinkedContent(link);
        InterfacePtr<IGeometry> geometry(
            content ? static_cast<IGeometry*>(link.GetDataBase()->Instantiate(link.GetUID(), IID_IGEOMETRY))
                    : nullptr);
        IPlacedContent::Placement placement;
        std::string problem;
        // A null geometry also covers null content, because geometry is only asked for when
        // content exists; this test must stay first, as the later ones use content. The old page
        // number is kept, raised to at least 1. A PDF may only replace a PDF, while one image kind
        // may replace another.
        if (!geometry ||
            !ReadPlacedFile(file.GetPath(), std::max<int32>(1, content->GetPlacement().pdfPage), &placement,
                            &problem) ||
            (placement.kind == IPlacedContent::kPDFFile) !=
                (content->GetPlacement().kind == IPlacedContent::kPDFFile))
            return kFailure;
        // Nothing has changed before this point, so a refusal leaves the item as it was. The path
        // becomes the new file's full rectangle from the origin: a 200 by 100 file gives corners
        // (0,0), (200,0), (200,100) and (0,100).
        geometry->SetPath(
            {{0, 0}, {placement.width, 0}, {placement.width, placement.height}, {0, placement.height}});
        content->SetPlacement(placement);
        return kSuccess;
    }
};
} // namespace

void RegisterLinkImplementations() {
    // The link, object and resource implementations look up IPlacedContent on their own object, so
    // they work only on an item that carries that interface as well.
    RegisterHostImplementation<LinkImpl>(kLinkImpl);
    RegisterHostImplementation<LinkObjectImpl>(kLinkObjectImpl);
    RegisterHostImplementation<LinkResourceImpl>(kLinkResourceImpl);
    RegisterHostImplementation<LinkManagerImpl>(kLinkManagerImpl);
    RegisterHostImplementation<LinkUtilsImpl>(kLinkUtilsImpl);
}
} // namespace host
