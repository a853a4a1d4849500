/*
 * Turns a document into lines of text by reading its objects through their UIDs. DescribeDocument
 * writes the document's own state and workspace settings first, then the master spreads, then the
 * spreads. Both kinds of spread go through DescribeSpread, which lists the pages and hands each
 * top item to DescribeItem, which in turn calls itself for the children. All of them append to one
 * stream in the order the host's lists give, so a changed order shows up as a difference just as a
 * changed value does.
 */
#include "DocumentText.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentTagData.h"
#include "IDocumentTagDataArchive.h"
#include "IHierarchy.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMemoryService.h"
#include "IPage.h"
#include "IPageBuildPreparation.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

#include <sstream>

namespace {
// Gives an empty pointer for a null database or an invalid UID, so callers test the result instead
// of checking both first. The iid lets the same interface type be read from a second storage on
// one object.
template <class T> InterfacePtr<T> Instantiate(IDataBase* database, UID uid, PMIID iid = T::kDefaultIID) {
    return InterfacePtr<T>(database && uid.IsValid() ? static_cast<T*>(database->Instantiate(uid, iid))
                                                     : nullptr);
}

// A memory-service block as hex, freed.
std::string Hex(void* block) {
    // A null block gives "none" and a block of size 0 gives "[]", so the two stay distinct in the
    // text.
    if (!block)
        return "none";
    InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    const auto* bytes = static_cast<const uint8*>(block);
    for (uint64 i = 0; i < memory->GetSize(block); ++i) {
        // High half first, so the byte 0x3F is written as "3F".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    // Disposed only after the loop, which still reads the size and the bytes. The caller hands the
    // block over and must not use it again.
    memory->Dispose(block);
    return "[" + text + "]";
}

void DescribeItem(std::ostream& out, IDataBase* database, UID uid, const std::string& indent) {
    // An object without a hierarchy is still written, with parent 0 and no children.
    InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(database, uid);
    out << indent << "item " << uid.Get() << " class " << database->GetClass(uid).Get() << " parent "
        << (node ? node->GetParentUID().Get() : 0);
    // The same tag interface can sit on an item under two IDs. Each one present is written with
    // its ID, so data moving from one to the other is visible.
    for (PMIID storage : {IID_IPAGEITEMTAGDATA, IID_ICATALOGPAGEITEMTAGDATA})
        if (InterfacePtr<IPageItemTagData> data = Instantiate<IPageItemTagData>(database, uid, storage))
            out << " tag " << storage.Get() << " owner '" << data->GetOwnerName().GetUTF8String()
                << "' name '" << data->GetTagName().GetUTF8String() << "' blob " << Hex(data->CopyBlob());
    out << "\n";
    // Children follow their parent at once, two spaces deeper, so the indent shows the nesting.
    for (int32 i = 0; node && i < node->GetChildCount(); ++i)
        DescribeItem(out, database, node->GetChildUID(i), indent + "  ");
}

// Serves master spreads as well, since their UIDs are read through the same ISpread and IHierarchy
// interfaces. The page list comes from the caller because it belongs to the document, not to the
// spread.
void DescribeSpread(std::ostream& out, IDataBase* database, UID uid, IPageList* pages) {
    InterfacePtr<ISpread> spread = Instantiate<ISpread>(database, uid);
    for (int32 p = 0; spread && p < spread->GetNumPages(); ++p) {
        const UID page = spread->GetNthPageUID(p);
        PMString name;
        pages->GetPageString(page, &name);
        InterfacePtr<IPage> data = Instantiate<IPage>(database, page);
        out << "  page " << page.Get() << " '" << name.GetUTF8String() << "' spread "
            << data->GetSpreadUID().Get() << " master " << data->GetMasterSpreadUID().Get() << "\n";
    }
    // The spread is itself the root of its item tree; only its children are written as items.
    InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(database, uid);
    for (int32 i = 0; node && i < node->GetChildCount(); ++i)
        DescribeItem(out, database, node->GetChildUID(i), "  ");
}
} // namespace

std::string DescribeDocument(IDocument* document) {
    std::ostringstream out;
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    InterfacePtr<IPageBuildPreparation> preparation(document, UseDefaultIID());
    // The modified flag and the preparation counters are part of the text, so an action that only
    // marks or prepares the document also makes a difference.
    out << "document '" << document->GetName().GetUTF8String() << "' modified " << database->IsModified()
        << " prepared " << preparation->GetTimesPrepared() << "/" << preparation->GetLastOption() << "/"
        << preparation->GetLastFlag() << "\n";
    // The workspace is a separate object whose reference carries its own database, which is used
    // for the lookups below.
    const UIDRef workspace = document->GetDocWorkSpace();
    if (InterfacePtr<IDocumentTagData> data =
            Instantiate<IDocumentTagData>(workspace.GetDataBase(), workspace.GetUID()))
        out << "settings " << data->GetTagsDisplayed() << " " << data->GetTagsHilited() << " "
            << data->GetChartTagsDisplayed() << " blob " << Hex(data->CopyBlob()) << "\n";
    // Archived settings are looked up under both IDs; an absent one adds no line.
    for (PMIID older : {IID_IDOCUMENTTAGDATAARCHIVE, IID_ICATALOGDOCUMENTTAGDATAARCHIVE})
        if (InterfacePtr<IDocumentTagDataArchive> data =
                Instantiate<IDocumentTagDataArchive>(workspace.GetDataBase(), workspace.GetUID(), older))
            out << "older " << older.Get() << " blob " << Hex(data->CopyBlob()) << "\n";
    // A master's pages and items follow its heading, as they do for the spreads below.
    for (int32 m = 0; m < masters->GetMasterSpreadCount(); ++m) {
        const UID uid = masters->GetNthMasterSpreadUID(m);
        InterfacePtr<IMasterSpread> master = Instantiate<IMasterSpread>(database, uid);
        out << "master " << uid.Get() << " '" << master->GetName().GetUTF8String() << "' based on "
            << master->GetBasedOn().Get() << "\n";
        DescribeSpread(out, database, uid, pages.get());
    }
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        out << "spread " << spreads->GetNthSpreadUID(s).Get() << "\n";
        DescribeSpread(out, database, spreads->GetNthSpreadUID(s), pages.get());
    }
    return out.str();
}
