// The union of two rectangles and the bounds of a set of points, apart from PMRect.h so that the many
// units that only hold rectangles do not see <algorithm>.
#pragma once

#include "PMRect.h"

#include <algorithm>
#include <iterator>

// The smallest rectangle that holds both; an empty one counts like any other.
inline PMRect Union(const PMRect& a, const PMRect& b) {
    return PMRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

// The smallest rectangle that holds every point of `points`, each where `place` puts it (a transform);
// an empty rectangle at the origin when there is no point.
template <class Points, class Place> PMRect BoundsOf(const Points& points, Place place) {
    auto at = std::begin(points);
    if (at == std::end(points))
        return PMRect();
    const PMPoint first = place(*at);
    PMRect box{first.x, first.y, first.x, first.y};
    for (++at; at != std::end(points); ++at) {
        const PMPoint point = place(*at);
        box.left = std::min(box.left, point.x);
        box.top = std::min(box.top, point.y);
        box.right = std::max(box.right, point.x);
        box.bottom = std::max(box.bottom, point.y);
    }
    return box;
}

template <class Points> PMRect BoundsOf(const Points& points) {
    return BoundsOf(points, [](const PMPoint& point) { return point; });
}
