#pragma once

// Sixteen floats in OpenGL column-major order: element 4*c + r is row r, column c.
struct Matrix4 {
    float m[16] = {};

    float& at(int row, int column) { return m[4 * column + row]; }
    float at(int row, int column) const { return m[4 * column + row]; }

    static Matrix4 identity() {
        Matrix4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.f;
        return r;
    }
};
