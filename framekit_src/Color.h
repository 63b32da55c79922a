#pragma once

// Four 8-bit components; opaque white is the default drawing colour.
struct Color {
    unsigned char r = 255, g = 255, b = 255, a = 255;

    Color() = default;
    Color(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
        : r(r), g(g), b(b), a(a) {}
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
