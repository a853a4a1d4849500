// Placed content, links, graphic attributes and the clipboard, as the rest of the kit sees them: the
// lines the dump adds to an item, the checks a document file passes, and registration.
#pragma once

#include "HostPlacedContent.h"
#include "IDataBase.h"
#include "IPlacedContent.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"
#include "UIDRef.h"

#include <string>

namespace host {
class PersistentDataBase;

// What a file to be placed is: false, with `problem` saying why, for a file that cannot be read or is no
// PNG, JPEG or PDF file whose size (and, for a PDF, whose page `pdfPage`) can be found.
bool ReadPlacedFile(const std::string& path, int32 pdfPage, IPlacedContent::Placement* placement,
                    std::string* problem);
// Keeps the workspace's PDF crop, with which ReadPlacedFile sized the page, with a placed PDF page.
void KeepPDFCrop(IDataBase* database, UID item);
// The file's size and modification time now; false when it is not there.
bool StampOfFile(const std::string& path, IPlacedContent::FileStamp* stamp);

// What the dump adds after an item's placed content (DescribePlacedContent): " fill UID fill-tint T stroke
// UID stroke-tint T stroke-type CLASS" for what graphic attributes the item has; empty for an item
// with none.
std::string DescribeGraphicAttributes(IDataBase* database, UID item);
// Placed content that only a frame holds, with a known kind, a file and a size, and clip settings an
// image can have: false with `problem` naming the object.
bool CheckPlacedContent(const PersistentDataBase& database, UID uid, std::string* problem);

// Interface T of the object when its implementation `id` has been made already (read from a file, or
// asked for before); null otherwise. What only looks at an object (a dump, a check) asks this way, so
// that looking never adds state that a save would then write.
template <class T> InterfacePtr<T> QueryIfMade(IDataBase* database, UID uid, ImplementationID id) {
    InterfacePtr<IPMUnknown> boss(database && uid.IsValid() ? database->Instantiate(uid, IID_IBOSSINFO)
                                                            : nullptr);
    CreatedImplementation made{};
    if (!boss || !FindCreatedImplementation(boss.get(), nullptr, id, &made))
        return InterfacePtr<T>();
    return InterfacePtr<T>(boss.get(), UseDefaultIID());
}

// Takes the node out of its parent and deletes it with everything below it (direct changes).
void DeletePageItemTree(IDataBase* database, UID top);

void RegisterPlacedContentImplementations();
void RegisterLinkImplementations();
void RegisterGraphicAttributeImplementations();
void RegisterClipboardImplementations();
void RegisterNewTextFrameCommand();
void RegisterPlaceCommandImplementations();
void RegisterFittingImplementations();
void RegisterReplacedContentImplementations();
void RegisterScrapItemImplementations();
} // namespace host
