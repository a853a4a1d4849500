// Changing one persistent field of a host implementation: nothing at all when the field already holds
// the value (no change logged, nothing for undo), else PreDirty and the new value.
#pragma once

#include "IPMStream.h"
#include "PMString.h"
#include "WideString.h"

#include <tuple>
#include <utility>

namespace host {
template <class Impl, class T> void ChangeField(Impl& self, T& field, const T& value) {
    if (field == value)
        return;
    self.PreDirty();
    field = value;
}

// A name is the user's text: kept untranslated.
template <class Impl> void ChangeName(Impl& self, PMString& field, const PMString& name) {
    if (field == name)
        return;
    self.PreDirty();
    field = name;
    field.SetTranslatable(kFalse);
}

// A string as a copy through a stream leaves it: untranslated, and in the form UTF-8 carries it (only
// surrogates that pair with nothing would change on the way, so only a string with surrogates takes it).
inline PMString CopiedString(const PMString& from) {
    for (char16_t unit : from.GetUTF16())
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return PMString::FromUTF8(from.GetUTF8String(), PMString::kNoTranslate);
    PMString copy = from;
    copy.SetTranslatable(kFalse);
    return copy;
}

// A host implementation's ReadWrite over its fields: `xfer` moves copies of them, and only a read that
// left the stream good puts the copies in place, so a cut or damaged file leaves the object as it was
// rather than half-read. Writing moves the fields as they stand.
//   XferKept(stream, [&](UID& story, int32& columns) { XferUID(stream, story); stream->XferInt32(columns); },
//            fStory, fColumns);
template <class Xfer, class... T> void XferKept(IPMStream* stream, Xfer xfer, T&... fields) {
    std::tuple<T...> copies(fields...);
    std::apply(xfer, copies);
    if (stream->IsReading() && stream->IsGood())
        std::tie(fields...) = std::move(copies);
}

// The user's text (a name, a prefix) in any script: UTF-16 on the stream, untranslated as read.
inline void XferUserText(IPMStream* stream, PMString& text) {
    WideString wide(text);
    stream->XferString(wide);
    if (stream->IsReading())
        text = PMString(wide, PMString::kNoTranslate);
}

} // namespace host
