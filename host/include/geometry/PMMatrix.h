// An affine transform of the host's coordinates (x to the right, y downwards):
//   x' = a x + c y + tx,   y' = b x + d y + ty.
// A rotation by a positive angle turns counterclockwise as seen on the page.
#pragma once

#include "PMRect.h"
#include "PMRectUnion.h"

#include <algorithm>
#include <cmath>

struct PMMatrix {
    PMReal a = 1;
    PMReal b = 0;
    PMReal c = 0;
    PMReal d = 1;
    PMReal tx = 0;
    PMReal ty = 0;

    static PMMatrix Translation(PMReal dx, PMReal dy) { return {1, 0, 0, 1, dx, dy}; }
    static PMMatrix Scale(PMReal sx, PMReal sy) { return {sx, 0, 0, sy, 0, 0}; }
    static PMMatrix Rotation(PMReal degrees) {
        const PMReal radians = degrees * kPi / 180;
        PMReal cosine = std::cos(radians);
        PMReal sine = std::sin(radians);
        // Quarter turns exactly, so that a frame turned by 90 keeps whole-number bounds.
        const PMReal quarters = degrees / 90;
        if (std::isfinite(quarters) && quarters == std::floor(quarters)) {
            const long turn = static_cast<long>(std::fmod(quarters, 4.0) + 4) % 4;
            const PMReal cosines[4] = {1, 0, -1, 0};
            const PMReal sines[4] = {0, 1, 0, -1};
            cosine = cosines[turn];
            sine = sines[turn];
        }
        // y grows downwards, so turning counterclockwise on the page takes (1, 0) towards (0, -1).
        return {cosine, -sine, sine, cosine, 0, 0};
    }
    // `change` applied about `centre` rather than about the origin.
    static PMMatrix About(const PMMatrix& change, const PMPoint& centre) {
        return Translation(-centre.x, -centre.y).Then(change).Then(Translation(centre.x, centre.y));
    }

    PMPoint Transform(const PMPoint& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the rectangle's four corners once transformed.
    PMRect TransformRect(const PMRect& r) const {
        const PMPoint corners[4] = {Transform({r.left, r.top}), Transform({r.right, r.top}),
                                    Transform({r.right, r.bottom}), Transform({r.left, r.bottom})};
        return BoundsOf(corners);
    }
    // This transform, then `next`.
    PMMatrix Then(const PMMatrix& next) const {
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }
    // False, `out` untouched, for a transform that flattens the plane (or is not finite).
    bool Invert(PMMatrix* out) const {
        const PMReal determinant = a * d - b * c;
        if (!std::isfinite(determinant) || determinant == 0)
            return false;
        PMMatrix inverse{d / determinant, -b / determinant, -c / determinant, a / determinant, 0, 0};
        inverse.tx = -(tx * inverse.a + ty * inverse.c);
        inverse.ty = -(tx * inverse.b + ty * inverse.d);
        *out = inverse;
        return true;
    }
    // In degrees, -180 to 180, counterclockwise positive.
    PMReal RotationAngle() const {
        // 0 - b, not -b: a b of 0 must not turn a half turn into -180.
        const PMReal degrees = std::atan2(0 - b, a) * 180 / kPi;
        return degrees == 0 ? 0 : degrees;
    }
    bool IsIdentityLinear() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool IsFinite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(tx) && std::isfinite(ty);
    }

    friend bool operator==(const PMMatrix& x, const PMMatrix& y) {
        return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
    }
    friend bool operator!=(const PMMatrix& x, const PMMatrix& y) { return !(x == y); }

private:
    static constexpr PMReal kPi = 3.14159265358979323846;
};
