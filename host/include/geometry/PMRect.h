// Points and rectangles in the host's coordinates: x grows to the right, y downwards.
#pragma once

#include "PMTypes.h"

// Plain value types that start at zero and compare member by member; a rectangle stores its edges,
// so its size is always derived.
struct PMPoint {
    PMReal x = 0;
    PMReal y = 0;
    friend bool operator==(const PMPoint& a, const PMPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const PMPoint& a, const PMPoint& b) { return !(a == b); }
};

struct PMRect {
    PMReal left = 0;
    PMReal top = 0;
    PMReal right = 0;
    PMReal bottom = 0;

    // Negative when the edges are swapped, since nothing here orders them.
    PMReal Width() const { return right - left; }
    PMReal Height() const { return bottom - top; }
    // Keeps the size.
    void MoveTo(PMReal newLeft, PMReal newTop) {
        // Must precede the change of left: moving 10..30 to 15 adds 5, giving 15..35; with left
        // set first the shift would be 0.
        right += newLeft - left;
        bottom += newTop - top;
        left = newLeft;
        top = newTop;
    }
    friend bool operator==(const PMRect& a, const PMRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const PMRect& a, const PMRect& b) { return !(a == b); }
};
