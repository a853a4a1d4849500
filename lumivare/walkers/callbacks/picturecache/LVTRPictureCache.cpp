/*
 * Keeps a process-wide list of placed pictures with the geometry of the frames that held them, and
 * finds the entry a given frame matches. AddPictureCacheEntry measures a filled frame and appends
 * an entry; FindPictureCacheEntry tries the entries in order through MatchPictureCacheEntry, which
 * compares path and PDF page first and then, as pictureCacheSettings decides, either geometry or
 * the place on the template page. Growth moves the storage, so an index stays good until the cache
 * is cleared, but a pointer only until the next add. The bleed and sheet settings enter both
 * recording and matching and must stay the same in between.
 */
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"

#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "ITransform.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "portability/TLWMemory.h"
#include "walkers/document/LVTRItemGeometry.h"

#include <cmath>
#include <new>

PictureCacheSettings pictureCacheSettings;

namespace {
constexpr double kGeometryTolerance = 1e-8;

// The process-wide cache: entries live in a block of the memory service, so that a merge that runs out
// of memory finds the cache as it was.
struct PictureCache {
    // Raw storage for `capacity` entries, of which only the first `count` are constructed.
    PictureCacheEntry* entries = nullptr;
    int32 count = 0;
    int32 capacity = 0;
};
PictureCache gPictureCache;

// Capacity 8 for a cache with none or less than 4, else the capacity; then x 1.5 until count + 1 fits.
bool GrowPictureCache() {
    PictureCache& cache = gPictureCache;
    if (cache.count < cache.capacity)
        return true;
    // The floor of 8 also keeps the loop moving: 1 * 3 / 2 is 1 again and would never grow. A full
    // cache of 8 goes to 12, then 18, then 27.
    int64 capacity = cache.capacity < 4 ? 8 : cache.capacity;
    while (capacity < int64(cache.count) + 1)
        capacity = capacity * 3 / 2;
    const uint64 bytes = uint64(capacity) * sizeof(PictureCacheEntry);
    // The size is worked out in 64 bits and checked before the narrowing cast below, so a huge
    // count is refused and cannot wrap to a small block.
    if (bytes > 0x7FFFFFFFu)
        return false;
    auto* storage = reinterpret_cast<PictureCacheEntry*>(TLWNewPtr(static_cast<uint32>(bytes)));
    if (!storage)
        return false;
    // All entries are copied before the old ones are destroyed, and the cache is switched over
    // last; until then it still describes the old block.
    for (int32 i = 0; i < cache.count; ++i)
        CopyPictureCacheEntry(storage + i, cache.entries[i]);
    DestroyPictureCacheSpan(cache.entries, cache.entries + cache.count);
    TLWDisposePtr(reinterpret_cast<Ptr>(cache.entries));
    cache.entries = storage;
    cache.capacity = static_cast<int32>(capacity);
    return true;
}

bool Near(PMReal a, PMReal b) {
    return std::fabs(a - b) <= kGeometryTolerance;
}

// The four transform values in the cache's order: x scale, y scale, rotation, skew.
bool ReadTransformValues(const UIDRef& item, PMReal values[4]) {
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    if (!transform)
        return false;
    values[0] = transform->GetItemXScale();
    values[1] = transform->GetItemYScale();
    values[2] = transform->GetItemRotationAngle();
    values[3] = transform->GetItemSkewAngle();
    return true;
}

// Compares value by value, so both arrays must be in the order ReadTransformValues writes.
bool SameTransform(const PMReal a[4], const PMReal b[4]) {
    for (int i = 0; i < 4; ++i)
        if (!Near(a[i], b[i]))
            return false;
    return true;
}

// The first child is taken as the frame's graphic; an empty frame gives an invalid reference,
// which the callers test through its UID.
UIDRef FirstChild(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node || node->GetChildCount() < 1)
        return UIDRef();
    return UIDRef(item.GetDataBase(), node->GetChildUID(0));
}

UIDRef OwnerPage(const UIDRef& frame) {
    InterfacePtr<IPMUnknown> item(frame, IID_IGEOMETRY);
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    if (!item || !layout)
        return UIDRef();
    return UIDRef(frame.GetDataBase(), layout->GetOwnerPageUID(item.get()));
}

// The frame's page bounds in spread coordinates, where the frame's own bounds are taken.
bool PageSpreadBounds(const UIDRef& frame, PMRect* bounds) {
    InterfacePtr<IGeometry> page(OwnerPage(frame), UseDefaultIID());
    if (!page)
        return false;
    *bounds = page->GetSpreadBounds();
    return true;
}

// How far F reaches beyond P on each side; 0 where it does not.
PMRect Overhang(const PMRect& frame, const PMRect& page) {
    PMRect overhang;
    if (frame.top < page.top - kGeometryTolerance)
        overhang.top = page.top - frame.top;
    if (frame.left < page.left - kGeometryTolerance)
        overhang.left = page.left - frame.left;
    if (frame.right > page.right + kGeometryTolerance)
        overhang.right = frame.right - page.right;
    if (frame.bottom > page.bottom + kGeometryTolerance)
        overhang.bottom = frame.bottom - page.bottom;
    return overhang;
}

// Reads a 16.16 fixed-point number: 98304 becomes 1.5.
PMReal Fixed(int32 value) {
    return value / 65536.0;
}

int32 PageIndexOf(const UIDRef& frame) {
    UIDRef item = frame;
    // Stays -1 if no page is found for the frame, a value MatchPictureCacheEntry refuses.
    int32 pageIndex = -1;
    int32 spreadIndex = -1;
    GetPageItemPageInfo(&item, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
    return pageIndex;
}

PMString PathOf(const IDFile& file) {
    return PMString::FromUTF8(file.GetPath(), PMString::kNoTranslate);
}

bool SameGeometry(const PictureCacheEntry& entry, const UIDRef& frame, const PMRect& bounds,
                  const PMReal transform[4], int32 picturePosition) {
    // Only the size has to agree here; the frame may stand elsewhere on the spread.
    if (!Near(entry.frameBounds.Height(), bounds.Height()) ||
        !Near(entry.frameBounds.Width(), bounds.Width()))
        return false;
    const PMRect bleed = GetBleedOverhang(frame);
    const PMRect sheet = GetSheetOverhang(frame);
    // Holds when the cached overhang is no larger than the present one on all four sides: 5 cached
    // against 9 now passes, 9 against 5 does not.
    const auto within = [](const PMRect& cached, const PMRect& now) {
        return cached.left <= now.left + kGeometryTolerance && cached.top <= now.top + kGeometryTolerance &&
               cached.right <= now.right + kGeometryTolerance &&
               cached.bottom <= now.bottom + kGeometryTolerance;
    };
    if (!within(entry.bleedOverhang, bleed) || !within(entry.sheetOverhang, sheet))
        return false;
    if (entry.frameClass != static_cast<int32>(frame.GetDataBase()->GetClass(frame.GetUID()).Get()) ||
        !SameTransform(entry.frameTransform, transform) || entry.picturePosition != picturePosition)
        return false;
    if (picturePosition != 4)
        return true;
    // Without fitting the graphic's own place in the frame counts.
    const UIDRef child = FirstChild(frame);
    PMReal childTransform[4];
    if (!child.GetUID().IsValid() || !ReadTransformValues(child, childTransform))
        return false;
    const PMRect childBounds = GetItemSpreadBounds(child);
    // The graphic's top and left are taken relative to the frame, as AddPictureCacheEntry stored
    // them, so a frame moved together with its graphic still matches.
    return entry.graphicClass == static_cast<int32>(child.GetDataBase()->GetClass(child.GetUID()).Get()) &&
           SameTransform(entry.graphicTransform, childTransform) &&
           Near(entry.graphicBounds.top, childBounds.top - bounds.top) &&
           Near(entry.graphicBounds.left, childBounds.left - bounds.left);
}
} // namespace

void CopyPictureCacheEntry(PictureCacheEntry* to, const PictureCacheEntry& from) {
    // Constructs in place, because the target is raw memory with no entry to assign to. `to` must
    // not hold a live entry, whose destructor would then never run.
    new (to) PictureCacheEntry(from);
}

// Runs the destructors without releasing the block, which is left to the caller. A null `first` is
// an empty span, as in a cache that has never grown.
void DestroyPictureCacheSpan(PictureCacheEntry* first, PictureCacheEntry* last) {
    for (; first && first != last; ++first)
        first->~PictureCacheEntry();
}

PMRect GetFrameBoundsInPageSpace(const UIDRef& frame) {
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    InterfacePtr<IGeometry> page(OwnerPage(frame), UseDefaultIID());
    PMMatrix toPage;
    // Inner coordinates go to the pasteboard and from there back through the page's inverted
    // matrix, so a page matrix that cannot be inverted leaves no answer but an empty rectangle.
    if (!geometry || !page || !page->GetInnerToPasteboardMatrix().Invert(&toPage))
        return PMRect();
    return geometry->GetInnerToPasteboardMatrix().Then(toPage).TransformRect(geometry->GetInnerBounds());
}

PMRect GetBleedOverhang(const UIDRef& frame) {
    PMRect page;
    if (!PageSpreadBounds(frame, &page))
        return PMRect();
    const int32* bleed = pictureCacheSettings.bleedOverhangValues;
    page.right += Fixed(bleed[0]) + Fixed(bleed[1]);
    page.bottom += Fixed(bleed[2]) + Fixed(bleed[3]);
    return Overhang(GetItemSpreadBounds(frame), page);
}

PMRect GetSheetOverhang(const UIDRef& frame) {
    PMRect page;
    if (!PageSpreadBounds(frame, &page))
        return PMRect();
    // The sheet is centred on the page. The inset turns negative when the sheet is larger: a page
    // 600 wide and a sheet 700 wide give -50, which moves each side 50 beyond the page.
    const PMReal insetX = (page.Width() - Fixed(pictureCacheSettings.sheetWidth)) * 0.5;
    const PMReal insetY = (page.Height() - Fixed(pictureCacheSettings.sheetHeight)) * 0.5;
    const PMRect sheet{page.left + insetX, page.top + insetY, page.right - insetX, page.bottom - insetY};
    return Overhang(GetItemSpreadBounds(frame), sheet);
}

// Answers the new entry's index, or -1 when the frame or its graphic cannot be measured or memory
// runs out. The frame must already hold its graphic. Nothing looks for an equal entry first, so
// adding twice stores two, and a search finds the earlier.
int32 AddPictureCacheEntry(const UIDRef& frame, const PMString& path, int32 picturePosition, int32 pdfPage) {
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    const UIDRef child = FirstChild(frame);
    PictureCacheEntry entry;
    if (!geometry || !child.GetUID().IsValid() || !ReadTransformValues(frame, entry.frameTransform) ||
        !ReadTransformValues(child, entry.graphicTransform))
        return -1;
    entry.picturePosition = picturePosition;
    entry.pdfPage = pdfPage;
    entry.path = path;
    entry.frameBounds = geometry->GetInnerToSpreadMatrix().TransformRect(geometry->GetInnerBounds());
    entry.pageBounds = GetFrameBoundsInPageSpace(frame);
    entry.bleedOverhang = GetBleedOverhang(frame);
    entry.sheetOverhang = GetSheetOverhang(frame);
    entry.frameClass = static_cast<int32>(frame.GetDataBase()->GetClass(frame.GetUID()).Get());
    entry.pageIndex = PageIndexOf(frame);
    entry.frameSpreadBounds = GetItemSpreadBounds(frame);
    entry.graphicClass = static_cast<int32>(child.GetDataBase()->GetClass(child.GetUID()).Get());
    entry.graphicBounds = GetItemSpreadBounds(child);
    // Only top and left, the edges SameGeometry compares, are made relative to the frame: a
    // graphic at top 90 in a frame at top 100 is stored as -10.
    entry.graphicBounds.top = entry.graphicBounds.top - entry.frameSpreadBounds.top;
    entry.graphicBounds.left = entry.graphicBounds.left - entry.frameSpreadBounds.left;
    // Room is made only once the entry is complete, so every way out with -1 leaves the stored
    // entries as they were.
    if (!GrowPictureCache())
        return -1;
    CopyPictureCacheEntry(gPictureCache.entries + gPictureCache.count, entry);
    return gPictureCache.count++;
}

int32 AddPictureCacheEntryForFile(const UIDRef& frame, const IDFile& file, int32 picturePosition,
                                  int32 pdfPage) {
    return AddPictureCacheEntry(frame, PathOf(file), picturePosition, pdfPage);
}

int16 MatchPictureCacheEntry(int32 index, const UIDRef& frame, const PMString& path, int32 picturePosition,
                             int32 pdfPage) {
    const PictureCacheEntry* entry = GetPictureCacheEntry(index);
    // Paths compare byte for byte: two files may differ only in case.
    if (!entry || !(entry->path == path) || entry->pdfPage != pdfPage || !frame.GetDataBase())
        return 0;
    PMReal transform[4];
    if (!ReadTransformValues(frame, transform))
        return 0;
    const PMRect bounds = GetItemSpreadBounds(frame);
    if (pictureCacheSettings.matchPictureGeometry)
        return SameGeometry(*entry, frame, bounds, transform, picturePosition) ? 1 : 0;
    // By position: the same place on the same template page. Without a template page count no page
    // can be folded onto the template, so nothing matches.
    int32 templatePages = 0;
    GetMergeRoutines().getPagesPerSlot(&templatePages);
    // The bounds must be exactly equal here, without the tolerance the geometry comparison allows.
    if (templatePages <= 0 || !(bounds == entry->frameBounds))
        return 0;
    const int32 pageIndex = PageIndexOf(frame);
    // With 4 template pages, a frame on page 9 folds to 1 and matches an entry recorded on page 1.
    // The entry's own index is not folded, so only entries recorded on pages 0 to 3 can match.
    return pageIndex >= 0 && pageIndex % templatePages == entry->pageIndex ? 1 : 0;
}

int16 FindPictureCacheEntry(const UIDRef& frame, const PMString& path, int32 picturePosition, int32* index,
                            int32 pdfPage) {
    *index = -1;
    // The first match in the order of adding wins; without one, `*index` stays -1.
    for (int32 i = 0; i < gPictureCache.count; ++i)
        if (MatchPictureCacheEntry(i, frame, path, picturePosition, pdfPage)) {
            *index = i;
            return 1;
        }
    return 0;
}

int16 FindPictureCacheEntryForFile(const UIDRef& frame, const IDFile& file, int32 picturePosition,
                                   int32* index, int32 pdfPage) {
    return FindPictureCacheEntry(frame, PathOf(file), picturePosition, index, pdfPage);
}

void ClearPictureCache() {
    // The entries hold strings of their own, so their destructors have to run before the raw block
    // is released.
    DestroyPictureCacheSpan(gPictureCache.entries, gPictureCache.entries + gPictureCache.count);
    // The storage goes back too: the cache lives for one merge, and a block kept past the last one
    // would outlive the session.
    TLWDisposePtr(reinterpret_cast<Ptr>(gPictureCache.entries));
    // Back to no storage and zero counts, so the next add starts afresh with a capacity of 8.
    gPictureCache = PictureCache();
}

int32 CountPictureCacheEntries() {
    return gPictureCache.count;
}

// The null for an index out of range also covers the -1 of a failed add or search, so such an
// index can be passed on to MatchPictureCacheEntry, which then answers 0.
const PictureCacheEntry* GetPictureCacheEntry(int32 index) {
    if (index < 0 || index >= gPictureCache.count)
        return nullptr;
    return gPictureCache.entries + index;
}
