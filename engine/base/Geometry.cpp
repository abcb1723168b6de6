/*
 * Implements the arithmetic of points, rectangles and 2D affine transforms. Rectangles are handled
 * through their minimum and maximum edges. Transforms are values: then() composes two of them, and
 * translated, scaled and rotated build on it, returning a new transform and leaving the original
 * unchanged.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Point::distanceTo(const Point& other) const {
    return std::hypot(x - other.x, y - other.y);
}

// All four edges are inclusive, so a point on the border shared by two adjacent rectangles lies in
// both.
bool Rect::containsPoint(const Point& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

// Touching edges count: spans 0 to 10 and 10 to 20 intersect here, although intersection() gives
// them zero size.
bool Rect::intersectsRect(const Rect& other) const {
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
             other.getMaxY() < getMinY());
}

Rect Rect::intersection(const Rect& other) const {
    float minX = std::max(getMinX(), other.getMinX());
    float minY = std::max(getMinY(), other.getMinY());
    float maxX = std::min(getMaxX(), other.getMaxX());
    float maxY = std::min(getMaxY(), other.getMaxY());
    if (maxX <= minX || maxY <= minY) {
        return Rect(minX, minY, 0, 0);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::make(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform transform;
    transform.a = a;
    transform.b = b;
    transform.c = c;
    transform.d = d;
    transform.tx = tx;
    transform.ty = ty;
    return transform;
}

Point AffineTransform::apply(const Point& point) const {
    return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
}

// Returns the upright box around the four transformed corners, since a rotation can make any
// corner the extreme one. A 10 by 20 rectangle at the origin turned by 90 degrees spans x -20 to 0
// and y 0 to 10.
Rect AffineTransform::apply(const Rect& rect) const {
    const Point corners[] = {
        apply(Point(rect.getMinX(), rect.getMinY())), apply(Point(rect.getMaxX(), rect.getMinY())),
        apply(Point(rect.getMinX(), rect.getMaxY())), apply(Point(rect.getMaxX(), rect.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Applies this transform first and outer second. Moving by 5 and then scaling by 2 gives tx 10;
// the opposite order gives 5.
AffineTransform AffineTransform::then(const AffineTransform& outer) const {
    return make(outer.a * a + outer.c * b, outer.b * a + outer.d * b, outer.a * c + outer.c * d,
                outer.b * c + outer.d * d, outer.a * tx + outer.c * ty + outer.tx,
                outer.b * tx + outer.d * ty + outer.ty);
}

AffineTransform AffineTransform::inverted() const {
    float determinant = a * d - b * c;
    // A transform that flattens the plane, such as a scale of zero, has no inverse; identity is
    // returned instead of dividing by zero.
    if (determinant == 0) {
        return identity();
    }
    float inverse = 1.0f / determinant;
    // Scale 2 with tx 10 has determinant 4 and inverts to scale 0.5 with tx -5.
    return make(d * inverse, -b * inverse, -c * inverse, a * inverse, (c * ty - d * tx) * inverse,
                (b * tx - a * ty) * inverse);
}

// The new step runs before the existing transform, so it is measured in local units: under a scale
// of 2, moving by 5 shifts the result by 10.
AffineTransform AffineTransform::translated(float x, float y) const {
    return make(1, 0, 0, 1, x, y).then(*this);
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
    return make(sx, 0, 0, sy, 0, 0).then(*this);
}

// A positive angle turns the x axis towards the y axis.
AffineTransform AffineTransform::rotated(float radians) const {
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    return make(cosine, sine, -sine, cosine, 0, 0).then(*this);
}

}  // namespace engine
