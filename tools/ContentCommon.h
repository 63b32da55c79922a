#pragma once

// Shared by the content generators (each tools/*.cpp is its own program, so this stays a
// header). Everything here is deterministic: fixed seeds, no clocks, no PNG time chunks, so
// running a generator twice writes byte-identical files.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace content {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

inline int clampByte(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

inline Rgba mix(const Rgba& p, const Rgba& q, double t) {
    return {clampByte(p.r + (q.r - p.r) * t), clampByte(p.g + (q.g - p.g) * t),
            clampByte(p.b + (q.b - p.b) * t), clampByte(p.a + (q.a - p.a) * t)};
}

inline Rgba scaled(const Rgba& p, double f) {
    return {clampByte(p.r * f), clampByte(p.g * f), clampByte(p.b * f), p.a};
}

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0})
        : w(width), h(height), pixels(static_cast<size_t>(width) * height * 4) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                set(x, y, fill);
            }
        }
    }

    int width() const { return w; }
    int height() const { return h; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    Rgba get(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Wrapping read, for tileable textures.
    Rgba at(int x, int y) const { return get(((x % w) + w) % w, ((y % h) + h) % h); }

    void set(int x, int y, const Rgba& c) {
        if (!contains(x, y)) {
            return;
        }
        unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = static_cast<unsigned char>(c.r);
        p[1] = static_cast<unsigned char>(c.g);
        p[2] = static_cast<unsigned char>(c.b);
        p[3] = static_cast<unsigned char>(c.a);
    }

    // Source-over compositing of c onto the pixel.
    void blend(int x, int y, const Rgba& c) {
        if (!contains(x, y) || c.a == 0) {
            return;
        }
        Rgba d = get(x, y);
        double sa = c.a / 255.0;
        double da = d.a / 255.0;
        double oa = sa + da * (1.0 - sa);
        auto channel = [&](int s, int t) { return (s * sa + t * da * (1.0 - sa)) / oa; };
        set(x, y,
            {clampByte(channel(c.r, d.r)), clampByte(channel(c.g, d.g)),
             clampByte(channel(c.b, d.b)), clampByte(oa * 255.0)});
    }

    void fillRect(int x0, int y0, int x1, int y1, const Rgba& c) { // inclusive corners
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                set(x, y, c);
            }
        }
    }

    void blendRect(int x0, int y0, int x1, int y1, const Rgba& c) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                blend(x, y, c);
            }
        }
    }

    const std::vector<unsigned char>& data() const { return pixels; }
    std::vector<unsigned char>& data() { return pixels; }

private:
    int w;
    int h;
    std::vector<unsigned char> pixels;
};

// Writes 8-bit RGBA, or RGB when withAlpha is false (the engine reads only these two layouts).
inline bool writePng(const std::string& path, const Canvas& canvas, bool withAlpha) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, canvas.width(), canvas.height(), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    int channels = withAlpha ? 4 : 3;
    std::vector<unsigned char> row(static_cast<size_t>(canvas.width()) * channels);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            Rgba c = canvas.get(x, y);
            unsigned char* p = &row[static_cast<size_t>(x) * channels];
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
            if (withAlpha) {
                p[3] = static_cast<unsigned char>(c.a);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

// Reads an 8-bit RGB or RGBA PNG (what writePng makes); false for anything else.
inline bool readPng(const std::string& path, Canvas& out, bool& hasAlpha) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    int width = static_cast<int>(png_get_image_width(png, info));
    int height = static_cast<int>(png_get_image_height(png, info));
    int type = png_get_color_type(png, info);
    bool ok = png_get_bit_depth(png, info) == 8 &&
              (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGBA);
    if (ok) {
        hasAlpha = type == PNG_COLOR_TYPE_RGBA;
        int channels = hasAlpha ? 4 : 3;
        std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
        out = Canvas(width, height);
        for (int y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &row[static_cast<size_t>(x) * channels];
                out.set(x, y, {p[0], p[1], p[2], hasAlpha ? p[3] : 255});
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

inline void makeDirectories(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            mkdir(path.substr(0, i).c_str(), 0755);
        }
    }
}

// Small deterministic generator (splitmix64), identical on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; } // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state;
};

inline double hashUnit(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / 16777215.0;
}

inline double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

// Value noise in [0, 1] on a lattice that wraps every periodX cells along x and periodY along y
// (a period of 0 does not wrap).
inline double valueNoise2(double x, double y, int periodX, int periodY, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    double fx = smooth(x - x0);
    double fy = smooth(y - y0);
    auto wrap = [](int v, int period) { return period > 0 ? ((v % period) + period) % period : v; };
    auto corner = [&](int i, int j) {
        return hashUnit(wrap(x0 + i, periodX), wrap(y0 + j, periodY), 0, seed);
    };
    double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
    double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

inline double valueNoise3(double x, double y, double z, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    int z0 = static_cast<int>(std::floor(z));
    double fx = smooth(x - x0);
    double fy = smooth(y - y0);
    double fz = smooth(z - z0);
    auto c = [&](int i, int j, int k) { return hashUnit(x0 + i, y0 + j, z0 + k, seed); };
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    double a = lerp(lerp(c(0, 0, 0), c(1, 0, 0), fx), lerp(c(0, 1, 0), c(1, 1, 0), fx), fy);
    double b = lerp(lerp(c(0, 0, 1), c(1, 0, 1), fx), lerp(c(0, 1, 1), c(1, 1, 1), fx), fy);
    return lerp(a, b, fz);
}

// Fractal sum of 2D value noise over the unit square that tiles seamlessly: cellsX × cellsY
// lattice cells at the coarsest octave, doubling each octave. Result in [0, 1].
inline double tileableFbm(double u, double v, int cellsX, int cellsY, int octaves, uint32_t seed) {
    double sum = 0.0, norm = 0.0, amplitude = 1.0;
    for (int o = 0; o < octaves; ++o) {
        int px = cellsX << o;
        int py = cellsY << o;
        sum += amplitude * valueNoise2(u * px, v * py, px, py, seed + o * 101);
        norm += amplitude;
        amplitude *= 0.5;
    }
    return sum / norm;
}

// Fractal 2D value noise without wrapping, `x` and `y` in lattice cells of the first octave.
inline double fbm2(double x, double y, int octaves, uint32_t seed) {
    double sum = 0.0, norm = 0.0, amplitude = 1.0, f = 1.0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise2(x * f, y * f, 0, 0, seed + o * 113);
        norm += amplitude;
        amplitude *= 0.5;
        f *= 2.0;
    }
    return sum / norm;
}

inline double fbm3(double x, double y, double z, int octaves, uint32_t seed) {
    double sum = 0.0, norm = 0.0, amplitude = 1.0, f = 1.0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise3(x * f, y * f, z * f, seed + o * 131);
        norm += amplitude;
        amplitude *= 0.5;
        f *= 2.0;
    }
    return sum / norm;
}

// Where the generated files go under the content root (the repository's top folder, or a
// scratch folder to compare against it): the engine's own files, the demo game, and the starter
// game that "tessera --new" copies.
inline std::string engineDataFolder(const std::string& root) {
    return root + "/data";
}
inline std::string demoFolder(const std::string& root) {
    return root + "/game";
}
inline std::string starterFolder(const std::string& root) {
    return root + "/data/starter";
}

// The command line shared by the generators: one argument, the content root to write under.
// Exit codes: 0 when every file was written, 1 when one was not, 2 for a wrong command line.
inline int runGenerator(int argc, char** argv,
                        const std::function<bool(const std::string&)>& writeAll) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <content root: data/ and game/ are written under it>\n",
                     argv[0]);
        return 2;
    }
    return writeAll(argv[1]) ? 0 : 1;
}

} // namespace content
