// The transforms, moves, bounds, item lists and item test register their classes with the geometry and
// page-item operations that they build on.
#pragma once

namespace host {
void RegisterTransformImplementations();
void RegisterItemListImplementations();
} // namespace host
