// Changing one persistent field of a host implementation: nothing at all when the field already holds
// the value (no change logged, nothing for undo), else PreDirty and the new value.
#pragma once

#include "PMString.h"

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
} // namespace host
