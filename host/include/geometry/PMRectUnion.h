// The union of two rectangles, apart from PMRect.h so that the many units that only hold rectangles
// do not see <algorithm>.
#pragma once

#include "PMRect.h"

#include <algorithm>

// The smallest rectangle that holds both; an empty one counts like any other.
inline PMRect Union(const PMRect& a, const PMRect& b) {
    return PMRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}
