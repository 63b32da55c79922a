#pragma once

#include <cmath>
#include <limits>
#include <ostream>

// A small fixed-size vector. Comparisons hold only when they hold for every component, so
// they test ranges (p >= Int3(0,0,0) && p < size) rather than order vectors.
template <int N, typename T> class BasicVector {
public:
    T v[N];

    BasicVector() : v{} {}
    template <typename... A, typename = std::enable_if_t<sizeof...(A) == N>>
    BasicVector(A... values) : v{static_cast<T>(values)...} {}

    T& operator[](int i) { return v[i]; }
    const T& operator[](int i) const { return v[i]; }

    T& x() { return v[0]; }
    T& y() { return v[1]; }
    T& z() { return v[2]; }
    const T& x() const { return v[0]; }
    const T& y() const { return v[1]; }
    const T& z() const { return v[2]; }

    BasicVector operator+(const BasicVector& o) const {
        BasicVector r;
        for (int i = 0; i < N; ++i)
            r.v[i] = v[i] + o.v[i];
        return r;
    }
    BasicVector operator-(const BasicVector& o) const {
        BasicVector r;
        for (int i = 0; i < N; ++i)
            r.v[i] = v[i] - o.v[i];
        return r;
    }
    BasicVector& operator+=(const BasicVector& o) { return *this = *this + o; }
    BasicVector& operator-=(const BasicVector& o) { return *this = *this - o; }
    // Integer vectors truncate each floating-point product toward zero.
    BasicVector operator*(float f) const {
        BasicVector r;
        for (int i = 0; i < N; ++i)
            r.v[i] = static_cast<T>(v[i] * f);
        return r;
    }

    bool operator==(const BasicVector& o) const {
        return all(o, [](T a, T b) { return a == b; });
    }
    bool operator!=(const BasicVector& o) const { return !(*this == o); }
    bool operator<(const BasicVector& o) const {
        return all(o, [](T a, T b) { return a < b; });
    }
    bool operator<=(const BasicVector& o) const {
        return all(o, [](T a, T b) { return a <= b; });
    }
    bool operator>(const BasicVector& o) const {
        return all(o, [](T a, T b) { return a > b; });
    }
    bool operator>=(const BasicVector& o) const {
        return all(o, [](T a, T b) { return a >= b; });
    }

    // Float3 helpers.
    float length() const {
        float s = 0.f;
        for (int i = 0; i < N; ++i)
            s += static_cast<float>(v[i]) * static_cast<float>(v[i]);
        return std::sqrt(s);
    }
    void normalize() {
        float l = length();
        for (int i = 0; i < N; ++i)
            v[i] = static_cast<T>(v[i] / l);
    }

private:
    template <typename F> bool all(const BasicVector& o, F f) const {
        for (int i = 0; i < N; ++i)
            if (!f(v[i], o.v[i]))
                return false;
        return true;
    }
};

template <int N, typename T>
std::ostream& operator<<(std::ostream& out, const BasicVector<N, T>& b) {
    out << "BasicVector<" << N << ",?(sizeof=" << sizeof(T) << ")> (";
    for (int i = 0; i < N; ++i)
        out << b.v[i] << ";";
    return out << ")";
}

using Int2 = BasicVector<2, int>;
using Int3 = BasicVector<3, int>;
using Float2 = BasicVector<2, float>;
using Float3 = BasicVector<3, float>;

inline Float3 toFloat3(const Int3& v) {
    return Float3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}

// The floor of a value as an int. std::floor is a library call on the baseline x86-64 target,
// and placing a million zones looks up two regions each: values within +-2^30 go without it.
inline int floorToInt(float value) {
    const float quickLimit = 1073741824.f;
    if (!(value > -quickLimit && value < quickLimit))
        return static_cast<int>(std::floor(value));
    int truncated = static_cast<int>(value);
    return value < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

// Overlay coordinates from scripts may be anywhere in the int range: sums of a position and a
// size saturate at the range's ends instead of overflowing (such a place is off screen anyway).
inline int saturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

inline Int2 saturatingAdd(const Int2& a, const Int2& b) {
    return Int2(saturatingAdd(a.x(), b.x()), saturatingAdd(a.y(), b.y()));
}

inline float distance(const Float3& a, const Float3& b) {
    return (a - b).length();
}

// Degrees to radians as the engine has always converted them (pi/180 in single precision).
constexpr float DEG_TO_RAD = 0.017453292f;

// Elevation a from the x-z plane towards +y, azimuth b around y from +x towards +z (radians).
inline Float3 sphericalToCartesian(float r, float a, float b) {
    return Float3(r * std::cos(a) * std::cos(b), r * std::sin(a), r * std::cos(a) * std::sin(b));
}
