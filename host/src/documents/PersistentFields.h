// Changing one persistent field of a host implementation: nothing at all when the field already holds
// the value (no change logged, nothing for undo), else PreDirty and the new value.
#pragma once

#include "IPMStream.h"
#include "PMString.h"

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

} // namespace host
