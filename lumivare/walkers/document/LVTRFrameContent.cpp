/*
 * Reads and changes what a frame holds through the host's interfaces and commands. The link
 * functions share FindFrameLink, which looks no further than the frame's first child and that
 * child's first link. A clipboard paste goes from PasteClipboardIntoFrame to CanPasteIntoFrame and
 * FrameTakesItem, which decide, and then to ProcessPaste, which runs the command and
 * AlignPastedContent inside one sequence. ImportGroupPicture leaves the building to the group
 * picture module, then optionally re-keys the new item and records it in `placedItems`, which is
 * shared state and not a parameter.
 */
#include "walkers/document/LVTRFrameContent.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "IActiveContext.h"
#include "IClipboardController.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "ICopyCmdData.h"
#include "ICopyContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "ILinkUtils.h"
#include "IPageItemScrapData.h"
#include "IPasteIntoCheck.h"
#include "IPathUtils.h"
#include "IScrapData.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ITransform.h"
#include "IUsedFontList.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/interfaces/LVTRDocumentActions.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWTextConversions.h"
#include "walkers/document/LVTRPlacedItems.h"

#include <cstdint>

namespace {
// The Pascal path handed to the group picture module holds at most this many bytes.
constexpr int32 kPascalBufferSize = 256;
// The `kind` that makes ImportGroupPicture build from the path text; with any other value it uses
// the IDFile and ignores the path.
constexpr int32 kPathKind = 2;
constexpr int16 kRekeyLinksOfItem = 1;

// The document's link manager and the first link of the frame's first child, when there is one.
struct FrameLink {
    // Kept beside the link because the status and path queries ask it for the link's resource. It
    // is set whenever `link` is.
    InterfacePtr<ILinkManager> manager;
    InterfacePtr<ILink> link;
    // Embedding needs the link as a UIDRef, which is built from this UID and the frame's database.
    UID linkUID;
};

// 1 without hierarchy; 0 otherwise, with `found.link` set when the first child has a link.
int32 FindFrameLink(const UIDRef& frame, FrameLink* found) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    if (!node)
        return 1;
    if (node->GetChildCount() == 0)
        return 0;
    IDataBase* database = frame.GetDataBase();
    found->manager = InterfacePtr<ILinkManager>(database, database->GetRootUID(), UseDefaultIID());
    UIDList links(database);
    // No manager, no links and an empty list all end as 0 with `found->link` null. A result of 0
    // therefore does not promise a link, and callers must test `found.link` as well.
    if (!found->manager || found->manager->GetLinksByObject(node->GetChildUID(0), &links) == 0 ||
        links.IsEmpty())
        return 0;
    found->linkUID = links.At(0);
    found->link = InterfacePtr<ILink>(database, found->linkUID, UseDefaultIID());
    return 0;
}

// The frame's scrap item may go into it: the rules of CanPasteIntoFrame after the scrap test.
int16 FrameTakesItem(const UIDRef& frame, const UIDRef& item) {
    InterfacePtr<IGraphicFrameData> data(frame, UseDefaultIID());
    if (!data)
        return 0;
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    InterfacePtr<IPathUtils> paths(UtilsBoss::QueryUtils<IPathUtils>());
    // A line encloses no area that could hold content, so it is turned down before the frame's
    // content is looked at.
    if (!geometry || !paths || paths->IsALine(geometry.get()))
        return 0;
    if (data->GetTextContentUID().IsValid())
        return 0;
    InterfacePtr<IPasteIntoCheck> check(frame, UseDefaultIID());
    // The frame's own check has a say only when both interfaces exist. Without one of them nothing
    // is left to refuse the item, and the answer is 1.
    if (!InterfacePtr<IHierarchy>(frame, UseDefaultIID()) || !check)
        return 1;
    return check->CanPasteInto(item) ? 1 : 0;
}

// The frame and its content for AlignPastedContent: the frame given, or the image given.
bool FrameAndContent(const UIDRef& item, UIDRef* frame, UIDRef* content) {
    IDataBase* database = item.GetDataBase();
    if (!database || !item.GetUID().IsValid())
        return false;
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    const ClassID cls = database->GetClass(item.GetUID());
    if (!node)
        return false;
    // Given the frame, the content is its first child; an empty frame has nothing to align.
    if (cls == kSplineItemBoss) {
        if (node->GetChildCount() == 0)
            return false;
        *frame = item;
        *content = UIDRef(database, node->GetChildUID(0));
        return true;
    }
    // Given the image, the frame is its parent. An image without a valid parent gives false,
    // although both output references have been written by then, so callers must go by the result.
    if (cls == kImageItemBoss) {
        *frame = UIDRef(database, node->GetParentUID());
        *content = item;
        return frame->GetUID().IsValid();
    }
    return false;
}

// The paste inside its named sequence: the command's error.
ErrorCode ProcessPaste(ICommand* command, IDataBase* scrapDataBase, const UIDRef& frame) {
    PMString name("0x1B9B00kLVTRPasteClipboardSequenceStringKey");
    // The sequence ends when this object leaves scope. Alignment is called in this function for
    // that reason: done after the return, it would fall outside the paste's undo step.
    CmdUtils::SequenceContext sequence(&name);
    InterfacePtr<ICopyContext> context(GetExecutionContextSession(), UseDefaultIID());
    // The paste goes ahead even when the copy context is absent or does not open. `open` remembers
    // the outcome so that Close is called only after a successful Open.
    const bool open = context && context->Open(scrapDataBase, frame.GetDataBase());
    const ErrorCode error = CmdUtils::ProcessCommand(command);
    // Only a successful paste is aligned; after a failed one the frame may still hold its earlier
    // content, which must not move.
    if (error == kSuccess)
        AlignPastedContent(frame);
    if (open)
        context->Close();
    return error;
}
} // namespace

// Both outputs are reset before any lookup, so every early return leaves them defined. The frame's
// link leads to its resource, which supplies the missing state, the embedded state and the path,
// while the link itself tells whether it is up to date.
int32 GetFrameContentLinkStatus(const UIDRef& frame, int32* status, StringPtr name) {
    if (status)
        *status = kFrameLinkInOrder;
    if (name)
        name[0] = 0;
    FrameLink found;
    const int32 result = FindFrameLink(frame, &found);
    if (result != 0 || !found.link)
        return result;
    InterfacePtr<ILinkResource> resource(found.manager->QueryResourceByUID(found.link->GetResource()));
    if (!resource)
        return 0;
    if (status) {
        // The order sets the precedence, because only one code can be reported. A link that is
        // both missing and out of date gives kFrameLinkMissing (2), and an embedded link that is
        // out of date gives kFrameLinkOutOfDate (1), not 3.
        if (resource->IsMissing())
            *status = kFrameLinkMissing;
        else if (!found.link->IsUpToDate())
            *status = kFrameLinkOutOfDate;
        else if (resource->GetState() == ILinkResource::kEmbedded)
            *status = kFrameLinkEmbedded;
    }
    if (!name)
        return 0;
    const PMString longName = resource->GetLongName();
    // `*status` is already filled in here, so a result of 1 with `name` given does not make the
    // status invalid.
    if (longName.empty())
        return 1;
    // `name` must have room for 256 bytes: the length byte and up to 255 bytes of text.
    TLWPMStringToUTF8PString(longName, name, kPascalBufferSize);
    return 0;
}

// Takes the same route as GetFrameContentLinkStatus but returns a std::string, free of the Pascal
// length limit. When no link or resource is found `*path` keeps its old value; an empty path is
// stored and still gives false.
bool GetFrameContentLinkPath(const UIDRef& frame, std::string* path) {
    FrameLink found;
    if (!path || FindFrameLink(frame, &found) != 0 || !found.link)
        return false;
    InterfacePtr<ILinkResource> resource(found.manager->QueryResourceByUID(found.link->GetResource()));
    if (!resource)
        return false;
    *path = resource->GetLongName().GetUTF8String();
    return !path->empty();
}

int32 EmbedFrameContentLink(const UIDRef& frame) {
    FrameLink found;
    const int32 result = FindFrameLink(frame, &found);
    if (result != 0 || !found.link)
        return result;
    InterfacePtr<ILinkUtils> utils(UtilsBoss::QueryUtils<ILinkUtils>());
    const UIDRef link(frame.GetDataBase(), found.linkUID);
    // A link that may not be embedded counts as nothing to do, so the caller gets 0 and not an
    // error.
    if (!utils || !utils->CanEmbedLink(link))
        return 0;
    IDataBase* database = frame.GetDataBase();
    database->BeginTransaction();
    // The error is held until the transaction has been ended, so that a failed embedding does not
    // leave it open on the database.
    const ErrorCode error = utils->EmbedLinks(UIDList(link));
    database->EndTransaction();
    return error;
}

// A scrap without page item data yields an empty list and so 0. Two or more items are refused too,
// since the test asks for exactly one.
int16 CanPasteIntoFrame(const UIDRef& frame, IScrapData* scrap) {
    InterfacePtr<IPageItemScrapData> items(scrap, UseDefaultIID());
    const UIDList scrapItems = items ? items->GetPageItems() : UIDList();
    if (scrapItems.Length() != 1)
        return 0;
    return FrameTakesItem(frame, scrapItems.GetRef(0));
}

int32 PasteClipboardIntoFrame(const UIDRef& frame) {
    InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(), UseDefaultIID());
    if (!clipboard || !clipboard->CanPaste())
        return 1;
    // Preparation comes before the scrap is queried, and its own error code is passed on
    // unchanged.
    const ErrorCode prepared = clipboard->PrepareClipboard();
    if (prepared != kSuccess)
        return prepared;
    InterfacePtr<IScrapData> scrap(clipboard->QueryScrapData());
    // Text or another flavor on the clipboard is no failure: the result is 0, the same as after a
    // successful paste. A caller that must know whether something was pasted has to look at the
    // frame.
    if (!scrap || scrap->GetFlavor() != kPageItemFlavor || scrap->IsEmpty())
        return 0;
    if (!CanPasteIntoFrame(frame, scrap.get()))
        return 0;
    InterfacePtr<IPageItemScrapData> items(scrap.get(), UseDefaultIID());
    const UIDList scrapItems = items ? items->GetPageItems() : UIDList();
    if (scrapItems.IsEmpty())
        return 0;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPasteIntoCmdBoss));
    InterfacePtr<ICopyCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return 1;
    // Copy mode and position keeping are taken from the scrap, so the paste follows the way the
    // items were copied.
    data->Set(scrapItems, frame, scrap->GetCopyMode(), scrap->GetKeepsPosition());
    // The scrap's database is passed along because the copy context is opened between it and the
    // frame's database.
    return ProcessPaste(command.get(), scrap->GetDataBase(), frame);
}

void AlignPastedContent(const UIDRef& frameOrContent) {
    UIDRef frame;
    UIDRef content;
    if (!FrameAndContent(frameOrContent, &frame, &content))
        return;
    InterfacePtr<ITransform> transform(content, UseDefaultIID());
    InterfacePtr<IGeometry> frameGeometry(frame, UseDefaultIID());
    if (transform && frameGeometry) {
        // The target corner comes from the frame's bounds in spread coordinates. A frame whose
        // top-left lies at (36, 72) gets its content moved to (36, 72), whatever offset the
        // content had before.
        const PMRect bounds = frameGeometry->GetSpreadBounds();
        transform->MoveContentTo(PMPoint{bounds.left, bounds.top});
    }
    // The frame remembers that its pasted content was aligned.
    InterfacePtr<IGraphicFrameData> frameData(frame, UseDefaultIID());
    if (frameData)
        frameData->SetOption(1);
}

void DeletePageItems(IDocument* document, UIDList* items) {
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    if (!database || !items)
        return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!command)
        return;
    command->SetItemList(*items);
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return;
    // The font list is rebuilt only after a successful delete, because deleted text may have been
    // the last use of a font.
    InterfacePtr<IUsedFontList> fonts(document, UseDefaultIID());
    if (fonts)
        fonts->Rebuild();
}

void ClearSelection() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    // Held as a plain pointer: by the SDK's convention a Get call adds no reference, so there is
    // none to release.
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    if (selection)
        selection->DeselectAll();
}

int16 ImportGroupPicture(const UIDRef& document, int32 kind, IDFile file, PMString path, int32 word1,
                         int32 word2, ConstStringPtr key, int32* added,
                         const GroupPictureParameters& parameters, int32* newItem) {
    // Set first so that every early return, including a module failure, reports no added entries.
    if (added)
        *added = 0;
    IDataBase* database = document.GetDataBase();
    InterfacePtr<IDocument> target =
        database ? InterfacePtr<IDocument>(database, database->GetRootUID(), UseDefaultIID())
                 : InterfacePtr<IDocument>();
    if (!target)
        return 0;
    UIDRef made;
    GroupPictureRequest request;
    request.frame = target.get();
    request.output = &made;
    // The words travel in pointer-sized fields. Going through intptr_t widens them with their sign
    // before the cast, so -1 becomes a pointer value with all bits set.
    request.value1 = reinterpret_cast<void*>(static_cast<intptr_t>(word1));
    request.value2 = reinterpret_cast<void*>(static_cast<intptr_t>(word2));
    // Index 0 of the block is not passed on; the module's three options are filled from indexes 1
    // to 3.
    request.option1 = parameters.words[1];
    request.option2 = parameters.words[2];
    request.option3 = parameters.words[3];
    int16 status;
    if (kind == kPathKind) {
        uint8 pascalPath[kPascalBufferSize] = {};
        TLWPMStringToUTF8PString(path, pascalPath, kPascalBufferSize);
        status = GroupPictureBuildNamed(request, pascalPath);
    } else {
        status = GroupPictureBuild(request, file);
    }
    // Any status but 0 ends the import here, before `made` is used, listed or reported.
    if (status != 0)
        return status;
    if (gMergePrefs.rekeyGroupPictures) {
        InterfacePtr<IHierarchy> node(made, UseDefaultIID());
        if (!node)
            return 0;
        // Re-keying comes before the item is listed, and `key` is used only on this branch.
        GetDocumentActions().changeKeysInPageItem(node.get(), key, kRekeyLinksOfItem);
    }
    if (placedItems) {
        // The count is the list's real growth: with 4 entries before and 5 after, `*added` is 1.
        // Without a list it stays 0, though `*newItem` is still set.
        const int32 before = placedItems->Length();
        placedItems->Append(made.GetUID());
        if (added)
            *added = placedItems->Length() - before;
    }
    if (newItem)
        *newItem = static_cast<int32>(made.GetUID().Get());
    return 0;
}
