#pragma once

namespace engine {

struct Point {
    float x = 0;
    float y = 0;

    Point() = default;
    Point(float xValue, float yValue) : x(xValue), y(yValue) {}

    Point operator+(const Point& other) const { return {x + other.x, y + other.y}; }
    Point operator-(const Point& other) const { return {x - other.x, y - other.y}; }
    Point operator*(float factor) const { return {x * factor, y * factor}; }
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }
    float distanceTo(const Point& other) const;
};

struct Size {
    float width = 0;
    float height = 0;

    Size() = default;
    Size(float widthValue, float heightValue) : width(widthValue), height(heightValue) {}

    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
    bool operator!=(const Size& other) const { return !(*this == other); }
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    Rect(const Point& originValue, const Size& sizeValue) : origin(originValue), size(sizeValue) {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }

    // Edges included, as a touch on the border of a button still hits it.
    bool containsPoint(const Point& point) const;
    bool intersectsRect(const Rect& other) const;
    Rect intersection(const Rect& other) const;  // empty size when they do not meet
    bool operator==(const Rect& other) const { return origin == other.origin && size == other.size; }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty);

    Point apply(const Point& point) const;
    Rect apply(const Rect& rect) const;  // bounding box of the transformed corners
    // The transform that first applies *this, then `outer`.
    AffineTransform then(const AffineTransform& outer) const;
    AffineTransform inverted() const;
    AffineTransform translated(float x, float y) const;  // translation applied before *this
    AffineTransform scaled(float sx, float sy) const;    // scaling applied before *this
    AffineTransform rotated(float radians) const;        // rotation applied before *this
};

}  // namespace engine
