// Writes the engine's default player model into data/player under the content root: five OBJ frames
// (a standing pose, two walking strides, two flying poses), their shared material library and its
// texture. The figure faces +z with its feet at y = 0 and is about 58 units tall; the engine scales
// it by 0.3.

#include "ContentCommon.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace content;

namespace {

constexpr int textureSize = 64;

struct Vec3 {
    double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Texture regions of player.png, in pixels (inclusive corners).
struct Region {
    int x0, y0, x1, y1;
};
const Region skin = {0, 0, 15, 15};
const Region face = {16, 0, 31, 15};
const Region hair = {32, 0, 47, 15};
const Region shirt = {0, 16, 15, 31};
const Region shirtFront = {16, 16, 31, 31};
const Region trousers = {32, 16, 47, 31};
const Region shoes = {48, 16, 63, 31};

// A rotation about a pivot: first about z (arms raised sideways), then about x (swing).
struct Pose {
    Vec3 pivot = {0, 0, 0};
    double swingDegrees = 0; // about x: positive moves the part's lower end forwards (+z)
    double raiseDegrees = 0; // about z: positive lifts the part's lower end outwards
    double side = 1;         // +1 for parts on the +x side, -1 for the -x side

    Vec3 apply(Vec3 p, bool isDirection = false) const {
        Vec3 d = isDirection ? p : p - pivot;
        double r = raiseDegrees * side * 3.14159265358979 / 180.0;
        Vec3 a = {d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r),
                  d.z};
        double s = -swingDegrees * 3.14159265358979 / 180.0;
        Vec3 b = {a.x, a.y * std::cos(s) - a.z * std::sin(s),
                  a.y * std::sin(s) + a.z * std::cos(s)};
        return isDirection ? b : b + pivot;
    }
};

struct Part {
    std::string name;
    Vec3 low, high;
    Region sides, front, top, back;
};

class ObjWriter {
public:
    void addBox(const Part& part, const Pose& pose) {
        text += "g " + part.name + "\nusemtl player\n";
        const Vec3& a = part.low;
        const Vec3& b = part.high;
        // Corners of each face counter-clockwise seen from outside: bottom-left, bottom-right,
        // top-right, top-left.
        struct Face {
            Vec3 corners[4];
            Vec3 normal;
            Region region;
        };
        const Face faces[6] = {
            {{{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}},
             {0, 0, 1},
             part.front},
            {{{b.x, a.y, a.z}, {a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}},
             {0, 0, -1},
             part.back},
            {{{b.x, a.y, b.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}},
             {1, 0, 0},
             part.sides},
            {{{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}},
             {-1, 0, 0},
             part.sides},
            {{{a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}},
             {0, 1, 0},
             part.top},
            {{{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}},
             {0, -1, 0},
             part.sides},
        };
        for (const Face& f : faces) {
            for (const Vec3& corner : f.corners) {
                addVertex(pose.apply(corner));
            }
            addTextureCorners(f.region);
            Vec3 n = pose.apply(f.normal, true);
            text += format("vn %.4f %.4f %.4f\n", n.x, n.y, n.z);
            ++normals;
            text += "f";
            for (int i = 0; i < 4; ++i) {
                int v = vertices - 3 + i;
                int t = textureCoordinates - 3 + i;
                text += format(" %d/%d/%d", v, t, normals);
            }
            text += "\n";
        }
    }

    std::string text = "# Tessera player\nmtllib player.mtl\n";

private:
    static std::string format(const char* pattern, double a, double b, double c) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
        return buffer;
    }
    static std::string format(const char* pattern, int a, int b, int c) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
        return buffer;
    }

    void addVertex(Vec3 p) {
        text += format("v %.4f %.4f %.4f\n", p.x, p.y, p.z);
        ++vertices;
    }

    // Inset by half a texel so filtering never reaches the next region.
    void addTextureCorners(const Region& r) {
        double u0 = (r.x0 + 0.5) / textureSize, u1 = (r.x1 + 0.5) / textureSize;
        double vTop = 1.0 - (r.y0 + 0.5) / textureSize, vBottom = 1.0 - (r.y1 + 0.5) / textureSize;
        const double corners[4][2] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
        for (const auto& c : corners) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "vt %.5f %.5f\n", c[0], c[1]);
            text += buffer;
            ++textureCoordinates;
        }
    }

    int vertices = 0;
    int textureCoordinates = 0;
    int normals = 0;
};

struct FramePose {
    double leftLeg, rightLeg, leftArm, rightArm; // swing angles
    double armRaise;                             // both arms, sideways
};

std::string makeFrame(const FramePose& p) {
    const Region head[4] = {skin, face, hair, hair}; // sides, front, top, back
    ObjWriter obj;
    obj.addBox({"head", {-6.5, 44, -6.5}, {6.5, 58, 6.5}, head[0], head[1], head[2], head[3]},
               Pose{});
    obj.addBox({"hair", {-7, 55, -7}, {7, 59, 7}, hair, hair, hair, hair}, Pose{});
    obj.addBox({"torso", {-8, 24, -4.5}, {8, 44, 4.5}, shirt, shirtFront, shirt, shirt}, Pose{});
    for (int side = -1; side <= 1; side += 2) {
        double swingArm = side > 0 ? p.leftArm : p.rightArm;
        double swingLeg = side > 0 ? p.leftLeg : p.rightLeg;
        double inner = 8.0 * side, outer = 14.0 * side;
        Pose arm{{11.0 * side, 42, 0}, swingArm, p.armRaise, static_cast<double>(side)};
        std::string suffix = side > 0 ? "_left" : "_right";
        obj.addBox({"sleeve" + suffix,
                    {std::min(inner, outer), 33, -3},
                    {std::max(inner, outer), 44, 3},
                    shirt,
                    shirt,
                    shirt,
                    shirt},
                   arm);
        obj.addBox({"hand" + suffix,
                    {std::min(inner, outer) + 0.5, 23, -2.5},
                    {std::max(inner, outer) - 0.5, 33, 2.5},
                    skin,
                    skin,
                    skin,
                    skin},
                   arm);
        Pose leg{{4.0 * side, 24, 0}, swingLeg, 0, static_cast<double>(side)};
        double legInner = 0.5 * side, legOuter = 7.5 * side;
        obj.addBox({"leg" + suffix,
                    {std::min(legInner, legOuter), 4, -4},
                    {std::max(legInner, legOuter), 24, 4},
                    trousers,
                    trousers,
                    trousers,
                    trousers},
                   leg);
        obj.addBox({"shoe" + suffix,
                    {std::min(legInner, legOuter), 0, -4},
                    {std::max(legInner, legOuter), 4, 5.5},
                    shoes,
                    shoes,
                    shoes,
                    shoes},
                   leg);
    }
    return obj.text;
}

Canvas makeTexture() {
    Canvas c(textureSize, textureSize, {0, 0, 0, 255});
    auto fill = [&](const Region& r, Rgba base, uint32_t seed) {
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) {
                c.set(x, y, scaled(base, 0.93 + 0.14 * hashUnit(x, y, 0, seed)));
            }
        }
    };
    fill(skin, {236, 188, 150}, 1);
    fill(face, {236, 188, 150}, 2);
    fill(hair, {92, 58, 30}, 3);
    fill(shirt, {46, 120, 196}, 4);
    fill(shirtFront, {46, 120, 196}, 5);
    fill(trousers, {52, 56, 84}, 6);
    fill(shoes, {70, 44, 28}, 7);
    // Face: fringe, eyes, mouth (the region is seen with its top row at the top of the head).
    c.fillRect(16, 0, 31, 2, {92, 58, 30, 255});
    c.fillRect(19, 6, 21, 8, {255, 255, 255, 255});
    c.fillRect(26, 6, 28, 8, {255, 255, 255, 255});
    c.fillRect(20, 7, 21, 8, {40, 60, 120, 255});
    c.fillRect(26, 7, 27, 8, {40, 60, 120, 255});
    c.fillRect(21, 12, 26, 12, {150, 80, 70, 255});
    // Shirt front: a yellow star-like badge and a collar.
    c.fillRect(16, 16, 31, 17, {30, 86, 150, 255});
    c.fillRect(22, 21, 25, 26, {250, 210, 60, 255});
    c.fillRect(20, 23, 27, 24, {250, 210, 60, 255});
    // Trousers belt.
    c.fillRect(32, 16, 47, 17, {40, 28, 20, 255});
    return c;
}

bool writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool writeAll(const std::string& root) {
    std::string directory = engineDataFolder(root) + "/player";
    makeDirectories(directory);
    const FramePose frames[5] = {{0, 0, 0, 0, 0},       // standing: shown whenever the player stops
                                 {32, -32, -28, 28, 6}, // stride, left leg forwards
                                 {-32, 32, 28, -28, 6}, // stride, right leg forwards
                                 {-18, -10, -20, -20, 80},  // flying, arms spread high
                                 {-10, -24, -12, -12, 35}}; // flying, arms lowered
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
        std::string name = directory + "/player_frame" + std::to_string(i + 1) + ".obj";
        ok = writeText(name, makeFrame(frames[i])) && ok;
    }
    // Material lines end right after the value: the loader drops each line's last character.
    ok = writeText(directory + "/player.mtl", "newmtl player\n"
                                              "Ka 0.6 0.6 0.6\n"
                                              "Kd 1.0 1.0 1.0\n"
                                              "Ks 0.05 0.05 0.05\n"
                                              "Ns 10\n"
                                              "map_Kd player.png\n") &&
         ok;
    return writePng(directory + "/player.png", makeTexture(), false) && ok;
}

} // namespace

int main(int argc, char** argv) {
    return content::runGenerator(argc, argv, writeAll);
}
