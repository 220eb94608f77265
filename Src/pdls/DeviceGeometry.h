// Device-dot positions and rectangles on a page, from the page origin, as the
// KT-GL/2 and RTL contexts and their language share them.
#pragma once

#include <cstdint>

struct TPoint
{
    int32_t x;
    int32_t y;

    bool operator==(const TPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const TPoint& other) const { return !(*this == other); }
};

struct TRect
{
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;

    bool operator==(const TRect& other) const
    {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
    bool operator!=(const TRect& other) const { return !(*this == other); }

    // The same rectangle with x1 <= x2 and y1 <= y2.
    TRect Normalized() const
    {
        TRect r = *this;
        if (r.x1 > r.x2) {
            const int32_t t = r.x1;
            r.x1 = r.x2;
            r.x2 = t;
        }
        if (r.y1 > r.y2) {
            const int32_t t = r.y1;
            r.y1 = r.y2;
            r.y2 = t;
        }
        return r;
    }
};
