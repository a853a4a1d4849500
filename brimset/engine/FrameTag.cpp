/*
 * Finds the page item that holds a story's fit tag and reads the tag from it. An item is resolved
 * to its story, the story to its first frame, and that frame to the graphic frame or path that
 * owns it, so threaded frames share one tag. Records are stored big-endian, and reading swaps a
 * copy into the fields' order before handing it out.
 */
#include "engine/FrameTag.h"

#include "IDataBase.h"
#include "IFrameList.h"
#include "IGraphicFrameData.h"
#include "IMultiColumnTextFrame.h"
#include "ITextColumnFrame.h"
#include "ITextModel.h"
#include "ITextOnPathData.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"

#include "engine/IBrimsetFrameTagData.h"
#include "portability/TLWHexText.h"

#include <algorithm>
#include <cstring>

namespace {
template <class Field> void Reverse(Field& field) {
    auto* bytes = reinterpret_cast<uint8*>(&field);
    std::reverse(bytes, bytes + sizeof field);
}

// Answers an empty pointer for a missing database or an invalid or unknown UID, so lookups can be
// chained and tested only at the end.
template <class Face> InterfacePtr<Face> Query(IDataBase* database, UID uid) {
    if (!database || !uid.IsValid() || !database->IsValidUID(uid))
        return InterfacePtr<Face>();
    return InterfacePtr<Face>(static_cast<Face*>(database->Instantiate(uid, Face::kDefaultIID)));
}

// The story the item shows: a frame's text, a path's text, or the item itself as a text frame's
// multi-column item, column or path text.
} // namespace

// The kinds are tried in turn. A graphic frame with text content settles the answer even when its
// text item cannot be reached, while one without text goes on to the path and text item tests.
UID GetStoryOfItem(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    const UID uid = item.GetUID();
    if (auto frame = Query<IGraphicFrameData>(database, uid)) {
        if (frame->HasTextContent()) {
            auto text = Query<IMultiColumnTextFrame>(database, frame->GetTextContentUID());
            return text ? text->GetTextModelUID() : kInvalidUID;
        }
    }
    if (auto path = Query<ITextOnPathData>(database, uid))
        if (path->HasTextFrame())
            return path->GetStoryUID();
    if (auto text = Query<IMultiColumnTextFrame>(database, uid))
        return text->GetTextModelUID();
    if (auto pathText = Query<ITextOnPathFrame>(database, uid))
        return pathText->GetTextModelUID();
    if (auto column = Query<ITextColumnFrame>(database, uid)) {
        // A column leads to its story by way of its graphic frame, whose text content is the
        // multi-column item that knows the text model.
        auto frame = Query<IGraphicFrameData>(database, column->GetGraphicFrameUID());
        auto text = frame ? Query<IMultiColumnTextFrame>(database, frame->GetTextContentUID())
                          : InterfacePtr<IMultiColumnTextFrame>();
        return text ? text->GetTextModelUID() : kInvalidUID;
    }
    return kInvalidUID;
}

namespace {
InterfacePtr<IBrimsetFrameTagData> HolderOf(const UIDRef& host) {
    return Query<IBrimsetFrameTagData>(host.GetDataBase(), host.GetUID());
}

// The holder's valid flag is tested first, because a cleared holder keeps its last bytes. A null
// `tag` asks only whether the flag is set; otherwise the buffer is meaningful only when the answer
// is true.
bool ReadHostTag(const UIDRef& host, brimsetslug* tag) {
    InterfacePtr<IBrimsetFrameTagData> holder = HolderOf(host);
    if (!holder || !holder->IsValid())
        return false;
    if (!tag)
        return true;
    std::memcpy(tag, holder->GetRecord(), sizeof *tag);
    const auto* bytes = reinterpret_cast<const uint8*>(tag);
    // The version is tested in stored order, high byte first: 0, 5 is the earlier layout and 0, 6
    // the present one.
    if (bytes[0] == 0 && bytes[1] == kFrameTagOldVersion)
        return false;
    SwapFrameTagBytes(tag);
    return true;
}

} // namespace

// Running it twice restores the record, so it serves both directions. A new multi-byte field must
// be added here; the reserved byte arrays have no order and are left alone.
void SwapFrameTagBytes(brimsetslug* tag) {
    Reverse(tag->version);
    Reverse(tag->reserved4);
    Reverse(tag->setNumber);
    Reverse(tag->settings.mode);
    Reverse(tag->settings.strategy);
    for (FitMethodRow& row : tag->settings.rows) {
        Reverse(row.enabled);
        Reverse(row.methodType);
        Reverse(row.fixedFlag);
        Reverse(row.priority);
        Reverse(row.minimum);
        Reverse(row.maximum);
        Reverse(row.factor);
        Reverse(row.step);
    }
}

brimsetslug MakeFrameTag(const prm& settings, int16 setNumber) {
    brimsetslug tag;
    // Zeroing first gives the reserved bytes their required value. The result is in the fields'
    // order and must be swapped before it is stored.
    std::memset(&tag, 0, sizeof tag);
    tag.version = kFrameTagVersion;
    tag.settings = settings;
    tag.setNumber = setNumber;
    return tag;
}

UIDRef GetStoryTagHost(const ITextModel* story) {
    if (!story)
        return UIDRef();
    IDataBase* database = story->GetStoryDataBase();
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    // Frame 0 is the main frame, whichever frame of the thread the caller started from.
    const UID main = frames && frames->GetFrameCount() > 0 ? frames->GetNthFrameUID(0) : kInvalidUID;
    if (!main.IsValid())
        return UIDRef();
    if (auto column = Query<ITextColumnFrame>(database, main)) {
        const UID owner = column->GetGraphicFrameUID();
        // Without a valid owner the column itself becomes the host.
        return UIDRef(database, owner.IsValid() ? owner : main);
    }
    if (auto pathText = Query<ITextOnPathFrame>(database, main)) {
        const UID owner = pathText->GetPathUID();
        return UIDRef(database, owner.IsValid() ? owner : main);
    }
    return UIDRef(database, main);
}

UIDRef GetTagHost(const UIDRef& item) {
    const UID story = GetStoryOfItem(item);
    // An item without text gives an invalid story UID, hence no model and an invalid host.
    auto model = Query<ITextModel>(item.GetDataBase(), story);
    return model ? GetStoryTagHost(model.get()) : UIDRef();
}

bool ReadFrameTag(const UIDRef& item, brimsetslug* tag) {
    const UIDRef host = GetTagHost(item);
    return host.IsValid() && ReadHostTag(host, tag);
}

bool ReadStoryFrameTag(const ITextModel* story, brimsetslug* tag) {
    const UIDRef host = GetStoryTagHost(story);
    return host.IsValid() && ReadHostTag(host, tag);
}

std::string FormatFrameTagHex(const uint8* bytes, size_t count) {
    return TLWBytesToHexText(bytes, count);
}

bool ParseFrameTagHex(const std::string& text, std::vector<uint8>* bytes) {
    // True means only that no bad character was met: an odd count of digits can still leave
    // `bytes` empty.
    return TLWHexTextToBytes(text.data(), text.size(), bytes) != kHexTextInvalid;
}
