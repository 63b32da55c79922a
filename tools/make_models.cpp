// Writes the object models under the content root given as the only argument: into the demo's
// models/ (with the coin icon of the heads-up display) a gold coin (a flat cylinder standing on
// its edge, facing +z, 8 units across) and a floating orb (a sphere of radius 3 with a ring
// around it), their material library and textures; into the starter game's models/ a gem (a
// stretched octahedron 9 units across and 15 high) with its own library and texture. All are
// centred on the origin, which is where the scripts draw them.

#include "ContentCommon.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace content;

namespace {

constexpr double pi = 3.14159265358979;

struct Vertex {
    double x, y, z, u, v;
};

// One mesh with one material: vertices and texture coordinates share indices, faces use the
// v/vt form (the engine computes the normals). No group line: the faces stay in the reader's
// initial group, so the model has a single group and its drawing ends with its own material
// (an extra empty group would leave texturing switched off for whatever is drawn next).
class Mesh {
public:
    int add(double x, double y, double z, double u, double v) {
        vertices.push_back({x, y, z, u, v});
        return static_cast<int>(vertices.size());
    }
    void face(std::vector<int> corners) { faces.push_back(std::move(corners)); }

    bool write(const std::string& path, const std::string& name, const std::string& material,
               const std::string& library = "models.mtl") const {
        FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
        std::fprintf(file, "# Tessera %s\nmtllib %s\n", name.c_str(), library.c_str());
        for (const Vertex& p : vertices)
            std::fprintf(file, "v %.4f %.4f %.4f\n", p.x, p.y, p.z);
        for (const Vertex& p : vertices)
            std::fprintf(file, "vt %.4f %.4f\n", p.u, p.v);
        std::fprintf(file, "usemtl %s\n", material.c_str());
        for (const std::vector<int>& f : faces) {
            std::fprintf(file, "f");
            for (int i : f)
                std::fprintf(file, " %d/%d", i, i);
            std::fprintf(file, "\n");
        }
        return std::fclose(file) == 0;
    }

private:
    std::vector<Vertex> vertices;
    std::vector<std::vector<int>> faces;
};

// Counter-clockwise seen from outside.
Mesh makeCoin() {
    const int segments = 24;
    const double radius = 4.0, halfThickness = 0.5;
    Mesh mesh;
    int frontCentre = mesh.add(0, 0, halfThickness, 0.5, 0.5);
    int backCentre = mesh.add(0, 0, -halfThickness, 0.5, 0.5);
    std::vector<int> front, back, rimFront, rimBack;
    for (int k = 0; k <= segments; ++k) {
        double a = 2 * pi * k / segments;
        double c = std::cos(a), s = std::sin(a);
        front.push_back(
            mesh.add(radius * c, radius * s, halfThickness, 0.5 + 0.5 * c, 0.5 + 0.5 * s));
        back.push_back(
            mesh.add(radius * c, radius * s, -halfThickness, 0.5 - 0.5 * c, 0.5 + 0.5 * s));
        double u = static_cast<double>(k) / segments;
        rimFront.push_back(mesh.add(radius * c, radius * s, halfThickness, u, 0.0));
        rimBack.push_back(mesh.add(radius * c, radius * s, -halfThickness, u, 0.06));
    }
    for (int k = 0; k < segments; ++k) {
        mesh.face({frontCentre, front[k], front[k + 1]});
        mesh.face({backCentre, back[k + 1], back[k]});
        mesh.face({rimBack[k], rimBack[k + 1], rimFront[k + 1], rimFront[k]});
    }
    return mesh;
}

Mesh makeOrb() {
    const int slices = 16, stacks = 10;
    const double radius = 3.0;
    Mesh mesh;
    std::vector<std::vector<int>> grid(stacks + 1);
    for (int i = 0; i <= stacks; ++i) {
        double polar = pi * i / stacks;
        for (int k = 0; k <= slices; ++k) {
            double a = 2 * pi * k / slices;
            grid[i].push_back(
                mesh.add(radius * std::sin(polar) * std::cos(a), radius * std::cos(polar),
                         -radius * std::sin(polar) * std::sin(a), static_cast<double>(k) / slices,
                         0.5 * static_cast<double>(i) / stacks));
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int k = 0; k < slices; ++k)
            mesh.face({grid[i][k], grid[i + 1][k], grid[i + 1][k + 1], grid[i][k + 1]});
    // A flat ring in the horizontal plane, visible from above and below.
    const double inner = 4.0, outer = 5.5;
    std::vector<int> in, out;
    for (int k = 0; k <= slices * 2; ++k) {
        double a = pi * k / slices;
        double u = static_cast<double>(k) / (slices * 2);
        in.push_back(mesh.add(inner * std::cos(a), 0, -inner * std::sin(a), u, 0.75));
        out.push_back(mesh.add(outer * std::cos(a), 0, -outer * std::sin(a), u, 1.0));
    }
    for (int k = 0; k < slices * 2; ++k) {
        mesh.face({in[k], out[k], out[k + 1], in[k + 1]});
        mesh.face({in[k], in[k + 1], out[k + 1], out[k]});
    }
    return mesh;
}

// Eight faces, each with vertices of its own so that each shows the whole texture: the tip at the
// top of the picture.
Mesh makeGem() {
    const double top = 9.0, bottom = -6.0, radius = 4.5;
    const double equator[4][2] = {{radius, 0}, {0, radius}, {-radius, 0}, {0, -radius}};
    Mesh mesh;
    for (double tip : {top, bottom})
        for (int k = 0; k < 4; ++k) {
            const double* a = equator[k];
            const double* b = equator[(k + 1) % 4];
            // Counter-clockwise seen from outside: the upper faces go round one way, the lower
            // the other.
            if (tip < 0)
                std::swap(a, b);
            int p = mesh.add(a[0], 0, a[1], 0.0, 1.0);
            int q = mesh.add(b[0], 0, b[1], 1.0, 1.0);
            int t = mesh.add(0, tip, 0, 0.5, 0.0);
            mesh.face({p, t, q});
        }
    return mesh;
}

// Green glass, lighter towards the tip, with a bright streak across each face.
Canvas makeGemTexture() {
    const int n = 32;
    Canvas canvas(n, n);
    Rgba deep{20, 120, 90}, light{140, 250, 200};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double v = (y + 0.5) / n, u = (x + 0.5) / n;
            Rgba c = mix(light, deep, v);
            if (std::abs(u - 0.35 - 0.3 * v) < 0.06)
                c = mix(c, Rgba{255, 255, 255}, 0.6);
            canvas.set(x, y, c);
        }
    return canvas;
}

const char* gemLibrary = "newmtl gem\n"
                         "Ka 0.7 0.9 0.8\n"
                         "Kd 1.0 1.0 1.0\n"
                         "Ks 0.9 0.9 0.9\n"
                         "Ns 200\n"
                         "map_Kd gem.png\n";

// Gold with a raised rim and a star in the middle; the rim texture uses the top rows.
Canvas makeCoinTexture() {
    const int n = 64;
    Canvas canvas(n, n);
    Rgba gold{236, 184, 48}, light{255, 232, 128}, dark{170, 112, 20};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = (x + 0.5) / n - 0.5, dy = (y + 0.5) / n - 0.5;
            double r = std::sqrt(dx * dx + dy * dy);
            double angle = std::atan2(dy, dx);
            double star = 0.22 + 0.1 * std::cos(5 * angle);
            Rgba c = gold;
            if (r > 0.42)
                c = mix(light, dark, std::min(1.0, (r - 0.42) / 0.08));
            else if (r < star)
                c = mix(light, gold, r / star);
            double grain = fbm2(x * 0.3, y * 0.3, 2, 0xc01au) - 0.5;
            canvas.set(x, y, scaled(c, 1.0 + 0.12 * grain));
        }
    return canvas;
}

// The heads-up display's coin: the coin's face on a transparent background.
Canvas makeCoinIcon() {
    const int n = 32;
    Canvas face = makeCoinTexture();
    Canvas icon(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = (x + 0.5) / n - 0.5, dy = (y + 0.5) / n - 0.5;
            double edge = std::clamp((0.5 - std::sqrt(dx * dx + dy * dy)) * n, 0.0, 1.0);
            Rgba c = face.get(x * face.width() / n, y * face.height() / n);
            c.a = clampByte(255 * edge);
            icon.set(x, y, c);
        }
    return icon;
}

// The lower half of the picture for the sphere (a bright core fading to deep blue at the
// poles), the upper half for the ring (texture coordinates are stored with v flipped).
Canvas makeOrbTexture() {
    const int n = 64;
    Canvas canvas(n, n);
    Rgba core{170, 240, 255}, deep{30, 70, 200}, ring{255, 120, 220};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double v = (y + 0.5) / n;
            Rgba c;
            if (v >= 0.5) {
                double band = std::abs(v - 0.75) / 0.25;
                double swirl = 0.5 + 0.5 * std::sin(2 * pi * (x / 16.0 + v * 3));
                c = mix(core, deep, std::min(1.0, band * 0.8 + 0.25 * swirl));
            } else {
                c = mix(ring, Rgba{255, 255, 255}, 0.3 * (0.5 + 0.5 * std::sin(2 * pi * x / 8.0)));
            }
            canvas.set(x, y, c);
        }
    return canvas;
}

const char* materialLibrary = "newmtl gold\n"
                              "Ka 1.0 0.85 0.45\n"
                              "Kd 1.0 1.0 1.0\n"
                              "Ks 0.9 0.8 0.5\n"
                              "Ns 300\n"
                              "map_Kd coin.png\n"
                              "newmtl orb\n"
                              "Ka 0.8 0.8 0.8\n"
                              "Kd 1.0 1.0 1.0\n"
                              "Ks 0.6 0.6 0.6\n"
                              "Ns 200\n"
                              "map_Kd orb.png\n";

bool writeText(const std::string& path, const char* text) {
    FILE* file = std::fopen(path.c_str(), "w");
    bool ok = file != nullptr && std::fputs(text, file) >= 0;
    return file != nullptr && std::fclose(file) == 0 && ok;
}

bool writeStarterModels(const std::string& starter) {
    std::string directory = starter + "/models";
    makeDirectories(directory);
    bool ok = makeGem().write(directory + "/gem.obj", "gem", "gem", "gem.mtl");
    ok = writePng(directory + "/gem.png", makeGemTexture(), false) && ok;
    return writeText(directory + "/gem.mtl", gemLibrary) && ok;
}

bool writeAll(const std::string& root) {
    std::string directory = demoFolder(root) + "/models";
    makeDirectories(directory);
    bool ok = makeCoin().write(directory + "/coin.obj", "coin", "gold");
    ok = makeOrb().write(directory + "/orb.obj", "orb", "orb") && ok;
    ok = writePng(directory + "/coin.png", makeCoinTexture(), false) && ok;
    ok = writePng(directory + "/orb.png", makeOrbTexture(), false) && ok;
    ok = writePng(directory + "/coin_icon.png", makeCoinIcon(), true) && ok;
    ok = writeText(directory + "/models.mtl", materialLibrary) && ok;
    return writeStarterModels(starterFolder(root)) && ok;
}

} // namespace

int main(int argc, char** argv) {
    return content::runGenerator(argc, argv, writeAll);
}
