// Writes the textures under the content root given as the only argument: into the engine data
// folder the sky box, the water, the heightmap the editor builds landscapes from, and the plain
// white and semi-transparent black helper textures; into the demo the cube face materials and
// their shadowed twins; into the starter game the faces of its few cube types, without twins
// (the engine makes those when it loads them).

#include "ContentCommon.h"

#include "world/ShadowedTexture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace content;

namespace {

constexpr int materialSize = 128;

using Shader = std::function<Rgba(int x, int y, double u, double v)>;

Canvas paint(int width, int height, const Shader& shader) {
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            c.set(x, y, shader(x, y, (x + 0.5) / width, (y + 0.5) / height));
        }
    }
    return c;
}

// Grain in blocks of 2 × 2 pixels: crisp under linear filtering, still a pixel-art look.
double speckle(int x, int y, uint32_t seed) {
    return hashUnit(x / 2, y / 2, 7, seed);
}

Rgba varied(const Rgba& base, double amount) {
    return scaled(base, 1.0 + amount);
}

// --- cube materials (all tile seamlessly in both directions) ---

Rgba dirtAt(int x, int y, double u, double v) {
    double n = tileableFbm(u, v, 4, 4, 4, 11);
    Rgba c = varied({122, 86, 58}, (n - 0.5) * 0.5);
    double s = speckle(x, y, 12);
    if (s < 0.06) {
        c = scaled(c, 0.72);
    } else if (s > 0.95) {
        c = mix(c, {170, 140, 110}, 0.6);
    }
    return c;
}

Rgba grassTopAt(int x, int y, double u, double v) {
    double n = tileableFbm(u, v, 4, 4, 4, 21);
    Rgba c = varied({94, 158, 58}, (n - 0.5) * 0.45);
    double s = speckle(x, y, 22);
    if (s < 0.10) {
        c = scaled(c, 0.8);
    } else if (s > 0.90) {
        c = mix(c, {160, 210, 100}, 0.45);
    }
    return c;
}

Rgba grassSideAt(int x, int y, double u, double v) {
    // Jagged grass fringe over dirt; the fringe depth depends on the column only, so the
    // texture still tiles sideways.
    double fringe = 20.0 + 12.0 * tileableFbm(u, 0.5, 8, 1, 3, 31) + 8.0 * speckle(x, 0, 32);
    if (y < fringe) {
        Rgba c = grassTopAt(x, y, u, v);
        return y > fringe - 4.0 ? scaled(c, 0.78) : c;
    }
    return dirtAt(x, y, u, v);
}

Rgba stoneAt(int x, int y, double u, double v) {
    double n = tileableFbm(u, v, 4, 4, 5, 41);
    double blotch = tileableFbm(u, v, 3, 3, 3, 42);
    Rgba c = varied({128, 128, 132}, (n - 0.5) * 0.4);
    if (blotch < 0.4) {
        c = scaled(c, 0.86);
    } else if (blotch > 0.62) {
        c = scaled(c, 1.08);
    }
    double s = speckle(x, y, 43);
    if (s > 0.93) {
        c = scaled(c, 1.14);
    } else if (s < 0.05) {
        c = scaled(c, 0.8);
    }
    return c;
}

struct Cells {
    std::vector<double> px, py;
    std::vector<double> tint;
};

Cells makeCells(int count, uint64_t seed) {
    Random rng(seed);
    Cells cells;
    for (int i = 0; i < count; ++i) {
        cells.px.push_back(rng.unit());
        cells.py.push_back(rng.unit());
        cells.tint.push_back(rng.range(-0.18, 0.18));
    }
    return cells;
}

// Nearest and second-nearest distances on the wrapping unit square, and the nearest cell.
void nearestCells(const Cells& cells, double u, double v, double& d1, double& d2, int& nearest) {
    d1 = d2 = 10.0;
    nearest = 0;
    for (size_t i = 0; i < cells.px.size(); ++i) {
        double dx = std::abs(u - cells.px[i]);
        double dy = std::abs(v - cells.py[i]);
        dx = std::min(dx, 1.0 - dx);
        dy = std::min(dy, 1.0 - dy);
        double d = std::sqrt(dx * dx + dy * dy);
        if (d < d1) {
            d2 = d1;
            d1 = d;
            nearest = static_cast<int>(i);
        } else if (d < d2) {
            d2 = d;
        }
    }
}

Rgba cobblestoneAt(int x, int y, double u, double v) {
    static const Cells cells = makeCells(14, 51);
    double d1, d2;
    int nearest;
    nearestCells(cells, u, v, d1, d2, nearest);
    double n = tileableFbm(u, v, 8, 8, 3, 52);
    if (d2 - d1 < 0.035) {
        return varied({70, 70, 72}, (n - 0.5) * 0.3);
    }
    Rgba c = varied({138, 136, 134}, cells.tint[nearest] + (n - 0.5) * 0.35);
    // Light from the top left: stones are brighter towards their upper-left rim.
    double shade = std::clamp((d2 - d1) * 6.0, 0.0, 1.0);
    c = scaled(c, 0.85 + 0.15 * shade);
    if (speckle(x, y, 53) > 0.94) {
        c = scaled(c, 0.85);
    }
    return c;
}

Rgba sandAt(int x, int y, double u, double v) {
    double n = tileableFbm(u, v, 4, 4, 4, 61);
    double ripple =
        0.5 + 0.5 * std::sin((v * 6.0 + 0.08 * std::sin(u * 6.2831853 * 2)) * 6.2831853);
    Rgba c = varied({218, 202, 148}, (n - 0.5) * 0.22 + (ripple - 0.5) * 0.06);
    double s = speckle(x, y, 62);
    if (s < 0.08) {
        c = scaled(c, 0.86);
    } else if (s > 0.96) {
        c = mix(c, {250, 245, 225}, 0.6);
    }
    return c;
}

Rgba barkAt(int x, int y, double u, double v) {
    double grain = tileableFbm(u, v, 12, 2, 3, 71);
    double groove = tileableFbm(u, v, 6, 1, 2, 72);
    Rgba c = varied({108, 78, 46}, (grain - 0.5) * 0.55);
    if (groove < 0.38) {
        c = scaled(c, 0.7);
    }
    if (speckle(x, y, 73) > 0.95) {
        c = scaled(c, 1.15);
    }
    return c;
}

Rgba woodTopAt(int x, int y, double u, double v) {
    double dx = u - 0.5, dy = v - 0.5;
    double r = std::sqrt(dx * dx + dy * dy);
    if (r > 0.44) {
        return barkAt(x, y, u, v);
    }
    double wobble = valueNoise2(u * 6, v * 6, 0, 0, 74) * 0.03;
    double ring = 0.5 + 0.5 * std::sin((r + wobble) * 2.0 * 3.14159265 * 9.0);
    Rgba c = mix({196, 160, 108}, {160, 122, 76}, ring);
    if (r > 0.40) {
        c = scaled(c, 0.8);
    }
    return c;
}

Rgba planksAt(int x, int y, double u, double v) {
    const int boardHeight = materialSize / 4;
    int board = y / boardHeight;
    int inBoard = y % boardHeight;
    // Board joints are staggered from board to board.
    int jointX = (board * 37 + 11) % materialSize;
    double grain = tileableFbm(u, v, 2, 16, 3, 81 + board);
    Rgba c = varied({176, 134, 84}, (grain - 0.5) * 0.35 + (hashUnit(board, 0, 0, 82) - 0.5) * 0.2);
    if (inBoard >= boardHeight - 2 || x == jointX || x == jointX + 1) {
        return scaled(c, 0.55);
    }
    if (inBoard < 2) {
        return scaled(c, 1.12);
    }
    if (speckle(x, y, 83) > 0.994) {
        c = scaled(c, 0.7);
    }
    return c;
}

Rgba brickAt(int x, int y, double u, double v) {
    const int brickHeight = materialSize / 4;
    const int brickWidth = materialSize / 2;
    int row = y / brickHeight;
    int shifted = x + (row % 2) * (brickWidth / 2);
    int column = (shifted / brickWidth) % (materialSize / brickWidth);
    int inX = shifted % brickWidth;
    int inY = y % brickHeight;
    double n = tileableFbm(u, v, 8, 8, 3, 91);
    if (inY >= brickHeight - 4 || inX >= brickWidth - 4) {
        return varied({190, 184, 172}, (n - 0.5) * 0.2);
    }
    Rgba c = varied({158, 68, 48}, (hashUnit(column, row, 0, 92) - 0.5) * 0.3 + (n - 0.5) * 0.3);
    if (inY < 2 || inX < 2) {
        c = scaled(c, 1.12);
    } else if (inY >= brickHeight - 6 || inX >= brickWidth - 6) {
        c = scaled(c, 0.82);
    }
    if (speckle(x, y, 93) > 0.95) {
        c = scaled(c, 0.85);
    }
    return c;
}

Rgba leavesAt(int x, int y, double u, double v) {
    double clumps = tileableFbm(u, v, 6, 6, 3, 101);
    double s = speckle(x, y, 102);
    Rgba c = varied({52, 112, 40}, (clumps - 0.5) * 0.8);
    if (clumps < 0.38 || s < 0.08) {
        c = scaled(c, 0.55);
    } else if (s > 0.9) {
        c = mix(c, {120, 180, 80}, 0.5);
    }
    return c;
}

Rgba snowAt(int x, int y, double u, double v) {
    double n = tileableFbm(u, v, 4, 4, 4, 111);
    Rgba c = mix({214, 224, 240}, {248, 250, 255}, n);
    if (speckle(x, y, 112) > 0.97) {
        c = {255, 255, 255, 255};
    }
    return c;
}

// Faces turned away from the sun, darkened as the engine darkens a face without a twin.
Canvas shadowed(const Canvas& lit) {
    Canvas c = lit;
    darkenForShadow(c.data().data(), static_cast<size_t>(c.width()) * c.height(), 4);
    return c;
}

// --- sky box ---

struct Dir {
    double x, y, z;
};

Dir normalised(Dir d) {
    double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / l, d.y / l, d.z / l};
}

// The colour of the sky seen in a direction; every face samples this one function, so the
// faces meet without seams.
Rgba skyColour(Dir d) {
    d = normalised(d);
    const Rgba zenith = {52, 108, 194};
    const Rgba horizon = {178, 206, 234};
    const Rgba haze = {196, 212, 226};
    const Rgba ground = {92, 124, 150};
    if (d.y < 0.0) {
        double t = std::min(1.0, -d.y * 4.0);
        return mix(haze, ground, smooth(t));
    }
    double elevation = std::asin(std::min(1.0, d.y)) / 1.5707963;
    Rgba sky = mix(horizon, zenith, std::pow(elevation, 0.6));
    if (d.y < 0.03) {
        sky = mix(haze, sky, d.y / 0.03);
    }
    // Clouds on a flat layer above the viewer, fading out towards the horizon.
    if (d.y > 0.02) {
        double px = d.x / d.y * 1.6;
        double pz = d.z / d.y * 1.6;
        double n = fbm2(px + 40.0, pz + 40.0, 5, 121);
        double cover = smooth(std::clamp((n - 0.52) * 5.0, 0.0, 1.0));
        double fade = std::clamp((d.y - 0.02) * 6.0, 0.0, 1.0);
        double shade = fbm2(px * 2.0 + 7.0, pz * 2.0 + 3.0, 3, 122);
        Rgba cloud = mix({250, 250, 252}, {196, 204, 218}, std::clamp(shade * 1.3 - 0.3, 0.0, 1.0));
        sky = mix(sky, cloud, cover * fade * 0.92);
    }
    // The sun sits where the world's sun light comes from.
    Dir sun = normalised({-3000.0, 10000.0, -3000.0});
    double facing = d.x * sun.x + d.y * sun.y + d.z * sun.z;
    if (facing > 0.9995) {
        return {255, 252, 236};
    }
    double glow = std::pow(std::max(0.0, facing), 180.0);
    return mix(sky, {255, 246, 214}, glow * 0.8);
}

// Direction seen through texture coordinates (s, t) of each face of the sky box, which is drawn
// from the inside: bottom, top, left (-z), right (+z), front (+x), back (-x).
Dir skyFaceDirection(int face, double s, double t) {
    switch (face) {
    case 0:
        return {1 - 2 * s, -1, 1 - 2 * t};
    case 1:
        return {1 - 2 * s, 1, 1 - 2 * t};
    case 2:
        return {2 * s - 1, 1 - 2 * t, -1};
    case 3:
        return {1 - 2 * s, 1 - 2 * t, 1};
    case 4:
        return {1, 1 - 2 * t, 2 * s - 1};
    default:
        return {-1, 1 - 2 * t, 1 - 2 * s};
    }
}

// --- water ---

Rgba waterAt(int, int, double u, double v) {
    double a = tileableFbm(u, v, 4, 4, 4, 131);
    double b = tileableFbm(u + 0.31, v + 0.17, 6, 6, 3, 132);
    double ridge = 1.0 - std::abs(a - b) * 3.5;
    Rgba c = mix({22, 82, 150}, {40, 122, 190}, a);
    if (ridge > 0.7) {
        c = mix(c, {150, 205, 240}, std::min(1.0, (ridge - 0.7) * 2.5));
    }
    c.a = 165;
    return c;
}

Rgba waterSubAt(int, int, double u, double v) {
    double a = tileableFbm(u, v, 3, 3, 4, 141);
    Rgba c = mix({10, 44, 92}, {24, 76, 132}, a);
    c.a = 200;
    return c;
}

// --- heightmap ---

// Hills and valleys falling to a sea along the south-east: image x grows with world x and
// image y with world z.
Rgba heightmapAt(int, int, double u, double v) {
    double hills = std::clamp((fbm2(u * 4.0, v * 4.0, 6, 151) - 0.25) * 2.0, 0.0, 1.0);
    // Winding valleys where a second noise crosses its middle value.
    double valley = std::abs(fbm2(u * 2.5 + 9.0, v * 2.5 + 4.0, 4, 152) - 0.5) * 2.0;
    double carve = 0.35 + 0.65 * smooth(std::clamp(valley * 4.0, 0.0, 1.0));
    double land = (0.12 + 0.88 * std::pow(hills, 1.3)) * carve;
    // Mountains in the north-west corner.
    double peak = std::max(0.0, 1.0 - std::hypot(u - 0.22, v - 0.2) * 3.0);
    land += peak * peak * 0.55 * (0.6 + 0.4 * fbm2(u * 10.0, v * 10.0, 3, 154));
    // The coast: land sinks to a sea floor beyond a noisy diagonal line.
    double coastNoise = (fbm2(u * 4.0 + 2.0, v * 4.0 + 6.0, 4, 153) - 0.5) * 0.4;
    double inland = 1.15 - (u + v) * 0.7 + coastNoise; // negative beyond the coast
    double mask = smooth(std::clamp(inland * 2.5, 0.0, 1.0));
    double height = land * mask;
    int g = clampByte(std::clamp(height, 0.0, 1.0) * 255.0);
    return {g, g, g, 255};
}

struct Material {
    const char* name;
    Rgba (*shader)(int, int, double, double);
};

bool writeMaterials(const std::string& game) {
    const Material materials[] = {
        {"grass_top", grassTopAt}, {"grass_side", grassSideAt},    {"dirt", dirtAt},
        {"stone", stoneAt},        {"cobblestone", cobblestoneAt}, {"sand", sandAt},
        {"wood", barkAt},          {"wood_top", woodTopAt},        {"planks", planksAt},
        {"brick", brickAt},        {"leaves", leavesAt},           {"snow", snowAt},
    };
    makeDirectories(game + "/cube_textures");
    makeDirectories(game + "/cube_shadowed_textures");
    bool ok = true;
    for (const Material& m : materials) {
        Canvas lit = paint(materialSize, materialSize, m.shader);
        std::string file = std::string(m.name) + ".png";
        ok = writePng(game + "/cube_textures/" + file, lit, false) && ok;
        ok = writePng(game + "/cube_shadowed_textures/" + file, shadowed(lit), false) && ok;
    }
    return ok;
}

bool writeStarterFaces(const std::string& starter) {
    const Material materials[] = {
        {"grass_top", grassTopAt}, {"grass_side", grassSideAt}, {"dirt", dirtAt},
        {"stone", stoneAt},        {"planks", planksAt},
    };
    makeDirectories(starter + "/cube_textures");
    bool ok = true;
    for (const Material& m : materials)
        ok = writePng(starter + "/cube_textures/" + m.name + ".png",
                      paint(materialSize, materialSize, m.shader), false) &&
             ok;
    return ok;
}

bool writeSkybox(const std::string& data) {
    const int size = 512;
    const char* names[6] = {"bottom", "top", "left", "right", "front", "back"};
    makeDirectories(data + "/skybox");
    bool ok = true;
    for (int face = 0; face < 6; ++face) {
        Canvas c = paint(size, size, [face](int, int, double s, double t) {
            return skyColour(skyFaceDirection(face, s, t));
        });
        ok = writePng(data + "/skybox/" + names[face] + ".png", c, false) && ok;
    }
    return ok;
}

bool writeAll(const std::string& root) {
    std::string data = engineDataFolder(root);
    makeDirectories(data);
    bool ok = writeMaterials(demoFolder(root));
    ok = writeStarterFaces(starterFolder(root)) && ok;
    ok = writeSkybox(data) && ok;
    ok = writePng(data + "/whiteTexture.png", Canvas(8, 8, {255, 255, 255, 255}), true) && ok;
    ok = writePng(data + "/black_semi_transparent.png", Canvas(8, 8, {0, 0, 0, 128}), true) && ok;
    ok = writePng(data + "/water.png", paint(128, 128, waterAt), true) && ok;
    ok = writePng(data + "/water_sub.png", paint(128, 128, waterSubAt), true) && ok;
    ok = writePng(data + "/world_heightmap.png", paint(256, 256, heightmapAt), false) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return content::runGenerator(argc, argv, writeAll);
}
