// The text dump of a document: what `dtphost dump` prints and what tests compare, so every line is
// stable (UID order, no file paths, no addresses).
#include "HostDocumentFiles.h"
#include "HostText.h"
#include "JsonAllocator.h"

#include "DocumentDumpLines.h"
#include "DocumentFileFormat.h"
#include "IAttributeBossList.h"
#include "IDocFontList.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IFontFamily.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutUtils.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISection.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ISwatchInfo.h"
#include "ISwatchList.h"
#include "InterfacePtr.h"
#include "MasterSpreads.h"
#include "PersistentFiles.h"
#include "PlacedContent.h"
#include "QuotedText.h"
#include "UtilsBoss.h"

#include <functional>
#include <unordered_set>

namespace host {
// Gives the four numbers as left, top, right, bottom with one space between them and none before
// the first, so a caller adds its own label: BoundsText puts " bounds " in front.
std::string FormatBounds(const PMRect& bounds) {
    return FormatReal(bounds.left) + " " + FormatReal(bounds.top) + " " + FormatReal(bounds.right) + " " +
           FormatReal(bounds.bottom);
}

// A name or text as a JSON string: quoted, with quotes and control characters escaped.
std::string QuotedText(const PMString& text) {
    const std::string utf8 = text.GetUTF8String();
    JsonStringBuffer buffer;
    JsonWriter writer(buffer);
    // The length is passed along with the pointer, so the writer takes the whole text rather than
    // stopping at a NUL byte inside it.
    writer.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
    // Copies the bytes out, because the buffer ends with this function.
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {
// Where the dump's lines go: each is handed on as it is made, so that the dump of a large document holds
// one line at a time rather than all its text.
class DumpLines {
public:
    // Only a reference to the sink is kept, so the std::function must outlive this object. A
    // lambda passed straight in would become a temporary that is gone after the constructor;
    // DumpDataBase passes its own parameter, which lasts for the whole dump.
    explicit DumpLines(const std::function<void(std::string&&)>& sink) : fSink(sink) {}
    void push_back(std::string line) { fSink(std::move(line)); }

private:
    const std::function<void(std::string&&)>& fSink;
};

// An invalid UID becomes the word "none" instead of a number, so a line keeps the same count of
// fields whether or not the reference is set.
std::string UIDText(UID uid) {
    return uid.IsValid() ? std::to_string(uid.Get()) : "none";
}

// " bounds LEFT TOP RIGHT BOTTOM" in spread coordinates, then " transform A B C D" for an item that is
// rotated, scaled or skewed (the linear part of its inner-to-spread transform); empty for an object
// without geometry.
std::string BoundsText(IDataBase* database, UID uid) {
    InterfacePtr<IGeometry> geometry(database, uid, UseDefaultIID());
    if (!geometry)
        return std::string();
    std::string text = " bounds " + FormatBounds(geometry->GetSpreadBounds());
    const PMMatrix matrix = geometry->GetInnerToSpreadMatrix();
    // Only a, b, c and d are tested and printed. An item that was merely moved gets no transform
    // part, as its position already shows in the spread bounds; one scaled to double width gets
    // "transform" with 2, 0, 0 and 1.
    if (!matrix.IsIdentityLinear())
        text += " transform " + FormatReal(matrix.a) + " " + FormatReal(matrix.b) + " " +
                FormatReal(matrix.c) + " " + FormatReal(matrix.d);
    return text;
}

// " owner page UID", or " owner pasteboard" for an item on no page of its spread.
std::string OwnerText(IDataBase* database, UID uid) {
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    InterfacePtr<IPMUnknown> item(database->Instantiate(uid, IID_IHIERARCHY));
    // Without the layout utilities, or for an object that gives no hierarchy interface, the owner
    // stays invalid and the text is " owner none".
    const UID owner = layout && item ? layout->GetOwnerPageUID(item.get()) : kInvalidUID;
    if (!owner.IsValid())
        return " owner none";
    // A valid owner need not be a page. The object is asked for IPage, and one that does not have
    // it is reported as the pasteboard.
    return InterfacePtr<IPage>(database, owner, UseDefaultIID())
               ? " owner page " + std::to_string(owner.Get())
               : " owner pasteboard";
}

// Lists page UIDs in the spread's own order, for master spreads and ordinary ones alike: pages 12
// and 15 give " pages 12 15". If the object is no spread, the bare word " pages" remains.
std::string PagesText(IDataBase* database, UID spreadUID) {
    InterfacePtr<ISpread> spread(database, spreadUID, UseDefaultIID());
    std::string text = " pages";
    for (int32 i = 0; spread && i < spread->GetNumPages(); ++i)
        text += " " + std::to_string(spread->GetNthPageUID(i).Get());
    return text;
}

// The items below `top`, depth first in child order. The walk keeps its own list rather than recursing,
// and shows an item met again (a tree damaged in memory) only once, so any tree ends.
void DumpItems(IDataBase* database, UID top, DumpLines* lines) {
    // The parent is stored with the item because the line names the parent the walk came through,
    // not one the item reports about itself.
    struct Pending {
        UID item;
        UID parent;
    };
    std::vector<Pending> pending;
    // Starts with `top` in the set, so a descendant that points back to it is not listed as an
    // item.
    std::unordered_set<uint32> seen{top.Get()};
    const auto pushChildren = [&](UID parent) {
        InterfacePtr<IHierarchy> node(database, parent, UseDefaultIID());
        // Children go on last first because the list is taken from its back: children 5, 6, 7 are
        // pushed as 7, 6, 5 and come off as 5, 6, 7. With a count of 0 the test fails at once and
        // nothing is pushed.
        for (int32 i = node ? node->GetChildCount() : 0; i-- > 0;)
            pending.push_back(Pending{node->GetChildUID(i), parent});
    };
    pushChildren(top);
    while (!pending.empty()) {
        // Copied, not referenced: pop_back destroys the element, and pushing children may move the
        // vector's storage.
        const Pending next = pending.back();
        pending.pop_back();
        // The check is made when an item is taken off, so it is shown at the first place the
        // depth-first order reaches it. A repeat loses its line and its children are not walked
        // again.
        if (!seen.insert(next.item.Get()).second)
            continue;
        lines->push_back(
            "item " + std::to_string(next.item.Get()) + " class " + FormatID(database->GetClass(next.item)) +
            " parent " + std::to_string(next.parent.Get()) + BoundsText(database, next.item) +
            OwnerText(database, next.item) + DescribePlacedContent(database, next.item) +
            DescribeGraphicAttributes(database, next.item) + DescribeMasterItem(database, next.item));
        // These children land on top of the siblings still waiting, so the whole subtree is
        // written before the next sibling.
        pushChildren(next.item);
    }
}

// The spread's layers, each followed by its items.
void DumpSpreadLayers(IDataBase* database, UID spread, DumpLines* lines) {
    InterfacePtr<IHierarchy> node(database, spread, UseDefaultIID());
    for (int32 i = 0; node && i < node->GetChildCount(); ++i) {
        const UID child = node->GetChildUID(i);
        InterfacePtr<ISpreadLayer> spreadLayer(database, child, UseDefaultIID());
        // A child without ISpreadLayer still gets its line, with "layer none", and its items are
        // still walked.
        lines->push_back("spread-layer " + std::to_string(child.Get()) + " layer " +
                         UIDText(spreadLayer ? spreadLayer->GetDocLayerUID() : kInvalidUID));
        // Each call starts a new set of seen items, so repeats are dropped within one spread layer
        // only; an item reachable from two layers is listed under both.
        DumpItems(database, child, lines);
    }
}

void DumpLayers(IDocument* document, DumpLines* lines) {
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    for (int32 i = 0; layers && i < layers->GetCount(); ++i) {
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
        // A layer that cannot be had is passed over without a line, unlike spread layers and
        // styles, which keep a line with default values.
        if (!layer)
            continue;
        lines->push_back("layer " + std::to_string(layers->GetNthLayerUID(i).Get()) + " " +
                         QuotedText(layer->GetName()) + (layer->IsVisible() ? " visible" : " hidden") +
                         (layer->IsLocked() ? " locked" : " unlocked"));
    }
}

void DumpPages(IDataBase* database, IDocument* document, UID spreadUID, DumpLines* lines) {
    InterfacePtr<ISpread> spread(database, spreadUID, UseDefaultIID());
    InterfacePtr<IPageList> pageList(document, UseDefaultIID());
    for (int32 i = 0; spread && i < spread->GetNumPages(); ++i) {
        const UID uid = spread->GetNthPageUID(i);
        InterfacePtr<IPage> page(database, uid, UseDefaultIID());
        // Declared inside the loop so that one page's name cannot carry over to the next. Without
        // a page list it stays empty and prints as "".
        PMString name;
        if (pageList)
            pageList->GetPageString(uid, &name);
        // The spread printed is the one the page itself records, not the `spreadUID` it was
        // reached through, so a disagreement between the two shows in the dump.
        lines->push_back("page " + std::to_string(uid.Get()) + " " + QuotedText(name) + " spread " +
                         UIDText(page ? page->GetSpreadUID() : kInvalidUID) + " master " +
                         UIDText(page ? page->GetMasterSpreadUID() : kInvalidUID) +
                         BoundsText(database, uid));
    }
}

// The styles of a group, root first: `paragraph-style UID "NAME" based-on UID|none attributes N`.
void DumpStyles(IDocument* document, PMIID group, const char* kind, DumpLines* lines) {
    IDataBase* database = GetDataBase(document);
    const UIDRef workspace = document->GetDocWorkSpace();
    // The cast is unchecked, so `group` must be an interface ID that answers with an
    // IStyleGroupManager. With no valid workspace the pointer is null and no style line is
    // written.
    InterfacePtr<IStyleGroupManager> styles(
        workspace.GetUID().IsValid()
            ? static_cast<IStyleGroupManager*>(database->Instantiate(workspace.GetUID(), group))
            : nullptr);
    for (int32 i = 0; styles && i < styles->GetStyleCount(); ++i) {
        const UID uid = styles->GetNthStyleUID(i);
        InterfacePtr<IStyleInfo> style(database, uid, UseDefaultIID());
        InterfacePtr<IAttributeBossList> attributes(database, uid, UseDefaultIID());
        // A style whose information is missing keeps its line, with an empty name and "based-on
        // none". A count of 0 stands for an empty attribute list and for no list at all.
        lines->push_back(std::string(kind) + " " + std::to_string(uid.Get()) + " " +
                         QuotedText(style ? style->GetName() : PMString()) + " based-on " +
                         UIDText(style ? style->GetBasedOn() : kInvalidUID) + " attributes " +
                         std::to_string(attributes ? attributes->GetBossCount() : 0));
    }
}

// `swatch UID "NAME" none|paper|cmyk C M Y K`, then `font-family UID "NAME" styles "STYLE"…`.
void DumpStylesSwatchesAndFonts(IDocument* document, DumpLines* lines) {
    IDataBase* database = GetDataBase(document);
    DumpStyles(document, IID_IPARASTYLEGROUPMANAGER, "paragraph-style", lines);
    DumpStyles(document, IID_ICHARSTYLEGROUPMANAGER, "character-style", lines);
    const UID workspace = document->GetDocWorkSpace().GetUID();
    InterfacePtr<ISwatchList> swatches = workspace.IsValid()
                                             ? InterfacePtr<ISwatchList>(database, workspace, UseDefaultIID())
                                             : InterfacePtr<ISwatchList>();
    for (int32 i = 0; swatches && i < swatches->GetSwatchCount(); ++i) {
        const UID uid = swatches->GetNthSwatchUID(i);
        InterfacePtr<ISwatchInfo> swatch(database, uid, UseDefaultIID());
        if (!swatch)
            continue;
        const ISwatchInfo::CMYK color = swatch->GetCMYK();
        // Only the first two kinds are tested by name; every other kind falls through to the four
        // numbers, in the order cyan, magenta, yellow, black.
        const std::string colour = swatch->GetKind() == ISwatchInfo::kNoColor ? "none"
                                   : swatch->GetKind() == ISwatchInfo::kPaperColor
                                       ? "paper"
                                       : "cmyk " + FormatReal(color.cyan) + " " + FormatReal(color.magenta) +
                                             " " + FormatReal(color.yellow) + " " + FormatReal(color.black);
        lines->push_back("swatch " + std::to_string(uid.Get()) + " " + QuotedText(swatch->GetName()) + " " +
                         colour);
    }
    InterfacePtr<IDocFontList> fonts = workspace.IsValid()
                                           ? InterfacePtr<IDocFontList>(database, workspace, UseDefaultIID())
                                           : InterfacePtr<IDocFontList>();
    for (int32 i = 0; fonts && i < fonts->GetFamilyCount(); ++i) {
        const UID uid = fonts->GetNthFamilyUID(i);
        InterfacePtr<IFontFamily> family(fonts->QueryFamily(uid));
        if (!family)
            continue;
        std::string line = "font-family " + std::to_string(uid.Get()) + " " +
                           QuotedText(family->GetFamilyName()) + " styles";
        // Style names follow on the same line in the family's order; a family with none ends at
        // the word "styles".
        for (int32 s = 0; s < family->GetNumStyles(); ++s)
            line += " " + QuotedText(family->GetNthStyleName(s));
        lines->push_back(line);
    }
}

// The order of calls here is the order of the output: layers, master spreads, spreads, sections,
// styles, swatches, fonts, then stories. Moving a call changes every dump that has such lines.
void DumpLayout(IDocument* document, DumpLines* lines) {
    IDataBase* database = GetDataBase(document);
    lines->push_back("document " + QuotedText(document->GetName()));
    DumpLayers(document, lines);
    InterfacePtr<IMasterSpreadList> masters(document, UseDefaultIID());
    for (int32 i = 0; masters && i < masters->GetMasterSpreadCount(); ++i) {
        const UID uid = masters->GetNthMasterSpreadUID(i);
        InterfacePtr<IMasterSpread> master(database, uid, UseDefaultIID());
        // A master without its IMasterSpread still gets a line, with an empty name and "based-on
        // none", and its pages and items follow through the same functions as for an ordinary
        // spread.
        lines->push_back("master " + std::to_string(uid.Get()) + " " +
                         QuotedText(master ? master->GetName() : PMString()) + " based-on " +
                         UIDText(master ? master->GetBasedOn() : kInvalidUID) + PagesText(database, uid));
        DumpPages(database, document, uid, lines);
        DumpSpreadLayers(database, uid, lines);
    }
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    for (int32 i = 0; spreads && i < spreads->GetSpreadCount(); ++i) {
        const UID uid = spreads->GetNthSpreadUID(i);
        lines->push_back("spread " + std::to_string(uid.Get()) + PagesText(database, uid));
        DumpPages(database, document, uid, lines);
        DumpSpreadLayers(database, uid, lines);
    }
    if (InterfacePtr<ISectionList> sections{document, UseDefaultIID()}) {
        // Indexed by the section's number style, so 0 gives "arabic" and 4 "lower-letters". The
        // table must have an entry for each value up to kLastSectionNumberStyle, which is the
        // upper limit of the range test below; values outside it print "unknown".
        static const char* const kStyles[] = {"arabic", "upper-roman", "lower-roman", "upper-letters",
                                              "lower-letters"};
        for (int32 i = 0; i < sections->GetSectionCount(); ++i) {
            const UID uid = sections->GetNthSectionUID(i);
            InterfacePtr<ISection> section(database, uid, UseDefaultIID());
            if (!section)
                continue;
            const int32 style = section->GetNumberStyle();
            // The last two words appear only when their flag is set. The start number is printed
            // even for a section that continues the numbering.
            lines->push_back(
                "section " + std::to_string(uid.Get()) + " page " + UIDText(section->GetStartPageUID()) +
                " prefix " + QuotedText(section->GetPrefix()) + " marker " +
                QuotedText(section->GetMarker()) + " start " + std::to_string(section->GetStartNumber()) +
                " style " + (style >= 0 && style <= kLastSectionNumberStyle ? kStyles[style] : "unknown") +
                (section->GetIncludePrefix() ? " include-prefix" : "") +
                (section->GetContinueNumbering() ? " continue" : ""));
        }
    }
    DumpStylesSwatchesAndFonts(document, lines);
    AppendStoryLines(document, [lines](std::string&& line) { lines->push_back(std::move(line)); });
}

// Works from the stored objects and needs no IDocument, so it also describes a database whose root
// is not a document.
void DumpObjects(const PersistentDataBase& database, DumpLines* lines) {
    lines->push_back("root " + std::to_string(database.GetRootUID().Get()) + " next-uid " +
                     std::to_string(database.GetNextUID()));
    VisitFileObjects(database, [lines](const FileObject& object) {
        const std::string uid = std::to_string(object.uid.Get());
        lines->push_back("object " + uid + " class " + FormatID(object.cls));
        // Values and field descriptions are matched by index, so both must keep the same order.
        // Each field decides through LeftOut whether its value is written.
        for (const FileObject::Group& group : object.groups)
            for (size_t i = 0; i < group.values.size(); ++i)
                if (!group.group->fields[i].LeftOut(group.values[i]))
                    lines->push_back("field " + uid + " " + group.group->name + "." +
                                     group.group->fields[i].name + " " + group.values[i]);
        // An empty stream is written as "-", so the line still has a last column and does not end
        // in a space.
        for (const auto& stream : object.streams)
            lines->push_back("data " + uid + " " + FormatID(stream.first) + " " +
                             (stream.second.empty() ? std::string("-") : EncodeHex(stream.second)));
    });
}

void DumpDataBase(PersistentDataBase& database, const std::function<void(std::string&&)>& line) {
    DumpLines lines(line);
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database.Instantiate(database.GetRootUID(), IID_IDOCUMENT)));
    // The layout part needs a root that answers as IDocument; without one the dump starts directly
    // at the "root" line.
    if (document)
        DumpLayout(document.get(), &lines);
    DumpObjects(database, &lines);
}

// Gathers the lines by calling the two-argument overload with a sink that appends to a vector, so
// both forms give the same lines in the same order. This one holds the whole text in memory.
std::vector<std::string> DumpDataBase(PersistentDataBase& database) {
    std::vector<std::string> lines;
    DumpDataBase(database, [&lines](std::string&& line) { lines.push_back(std::move(line)); });
    return lines;
}
} // namespace

namespace DocumentFile {
std::vector<std::string> Dump(IDocument* document) {
    // Every document database of the host is a PersistentDataBase.
    auto* database = static_cast<PersistentDataBase*>(GetDataBase(document));
    // A document without a database gives an empty list, not an error.
    return database ? DumpDataBase(*database) : std::vector<std::string>();
}

// The callback sees each line as a const reference to a string that ends after the call, so it
// must copy what it wants to keep.
void Dump(IDocument* document, const std::function<void(const std::string&)>& line) {
    auto* database = static_cast<PersistentDataBase*>(GetDataBase(document));
    if (database)
        DumpDataBase(*database, [&line](std::string&& text) { line(text); });
}

bool DumpFile(const IDFile& file, std::vector<std::string>* lines, std::string* problem) {
    // The file is read into a database owned by this function alone and is never added to the open
    // documents. If reading fails, `*lines` is left untouched; on success its old contents are
    // replaced, not added to.
    std::unique_ptr<PersistentDataBase> database = ReadDocumentFile(file, problem);
    if (!database)
        return false;
    *lines = DumpDataBase(*database);
    // Called after the dump and before the unique_ptr destroys the database, since the streams are
    // looked up by its address.
    ForgetCarriedStreams(database.get());
    return true;
}

// Reading finishes before the first line is handed on, so a false result means that `line` was not
// called.
bool DumpFile(const IDFile& file, const std::function<void(const std::string&)>& line, std::string* problem) {
    std::unique_ptr<PersistentDataBase> database = ReadDocumentFile(file, problem);
    if (!database)
        return false;
    DumpDataBase(*database, [&line](std::string&& text) { line(text); });
    ForgetCarriedStreams(database.get());
    return true;
}
} // namespace DocumentFile
} // namespace host
