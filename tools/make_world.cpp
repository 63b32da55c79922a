// Writes the worlds with the engine's own world code, under the content root given first:
// game/world.dat, the demo island made from the engine's world_heightmap.png, a village on a
// levelled square (a brick house, a stone tower with an outside staircase, a plank bridge over a
// canal), trees, coins (object type 0) and floating orbs (object type 1); and
// data/starter/world.dat, the starter game's small ground (grass over dirt over stone, a plank
// stair and deck) with one gem (object type 0). Their world.xml files and the heightmap are read
// from the source root (the second argument, default the working folder). Cube types acquire
// textures, so the engine's window must exist: run it with a display (make_content.sh starts a
// private Xvfb). Everything is computed from fixed data, so every run writes the same bytes.
//
// All positions below are grid corners in cube units; the ground surface of a column of height
// h lies at corner y = h. The water surface is at y = 0.

#include "ContentCommon.h"

#include "DeviceManager.h"
#include "XMLSimple.h"
#include "app/ProgressBar.h"
#include "world/IndexedWorld.h"
#include "world/WorldFileRecords.h"
#include "world/WorldIndexator.h"
#include "world/WorldRegion.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace content;

namespace {

// Cube type ids, in the order they are added. A body type is followed by its top type, as the
// editor's generators expect.
enum Type { DIRT, GRASS, STONE, SNOW, SAND, LOG, PLANKS, BRICK, LEAVES, COBBLESTONE };

constexpr int columnCubes = 2;     // terrain columns are 2 x 2 cubes
constexpr int columnsPerSide = 48; // 96 x 96 cubes
constexpr int origin = -columnsPerSide * columnCubes / 2;
constexpr int seabedFloor = -4; // bottom of the whole island
constexpr int skirtBottom = -3; // land columns reach down to here under the sea level
constexpr int squareHeight = 3; // the village square's ground level
constexpr int coinTotal = 30;

constexpr int objectCoin = 0;
constexpr int objectOrb = 1;

struct Column {
    int height = 0; // ground surface; 0 or below is sea floor
    int top = GRASS;
    int body = DIRT;

    bool isLand() const { return height > 0; }
    bool operator==(const Column& o) const {
        return height == o.height && top == o.top && body == o.body;
    }
};

struct Rect {
    int i0, j0, i1, j1; // column indices, i1 and j1 exclusive
};

struct Placement {
    Int3 a, b;
    int type;
};

class IslandBuilder {
public:
    explicit IslandBuilder(IndexedWorld& world) : world(world) {}

    void build(const Canvas& heightmap) {
        shapeTerrain(heightmap);
        levelVillage();
        raiseShores();
        fillTerrain();
        buildHouse();
        buildTower();
        buildBridge();
        plantTrees();
        placeCoins();
        placeOrbs();
        if (!ok) {
            std::cerr << "make_world: a box could not be added" << std::endl;
            std::exit(1);
        }
        if (coins != coinTotal) {
            std::cerr << "make_world: " << coins << " coins placed, " << coinTotal
                      << " expected by world.lua" << std::endl;
            std::exit(1);
        }
    }

private:
    IndexedWorld& world;
    Column columns[columnsPerSide][columnsPerSide];
    bool ok = true;
    int coins = 0;

    static int cornerOf(int index) { return origin + index * columnCubes; }
    static int indexOf(int corner) { return (corner - origin) / columnCubes; }

    void box(int x0, int y0, int z0, int x1, int y1, int z1, int type) {
        if (x0 == x1 || y0 == y1 || z0 == z1)
            return;
        ok = world.fillBox(Int3(x0, y0, z0), Int3(x1, y1, z1), type) && ok;
    }

    // Objects sit in the middle of a cube cell, a little above the given corner height.
    void object(double x, double y, double z, int type) {
        double edge = IndexedWorld::getSizeOneCube();
        ok = world.addObject(Float3(static_cast<float>(x * edge), static_cast<float>(y * edge),
                                    static_cast<float>(z * edge)),
                             type) &&
             ok;
    }

    void coin(int cellX, int groundY, int cellZ) {
        object(cellX + 0.5, groundY + 0.5, cellZ + 0.5, objectCoin);
        ++coins;
    }

    Column& column(int i, int j) { return columns[i][j]; }

    // Mean of the heightmap's pixels under a column, 0..1.
    static double sample(const Canvas& map, int i, int j) {
        int x0 = i * map.width() / columnsPerSide, x1 = (i + 1) * map.width() / columnsPerSide;
        int y0 = j * map.height() / columnsPerSide, y1 = (j + 1) * map.height() / columnsPerSide;
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n)
                sum += map.get(x, y).r;
        return sum / n / 255.0;
    }

    static Column columnOfHeight(int h) {
        Column c;
        c.height = h;
        if (h <= 0) {
            c.height = std::max(h - 1, skirtBottom + 1);
            c.top = SAND;
            c.body = SAND;
        } else if (h == 1) {
            c.top = SAND;
            c.body = SAND;
        } else if (h >= 10) {
            c.top = SNOW;
            c.body = STONE;
        } else if (h >= 8) {
            c.top = STONE;
            c.body = STONE;
        }
        return c;
    }

    void shapeTerrain(const Canvas& map) {
        for (int i = 0; i < columnsPerSide; ++i)
            for (int j = 0; j < columnsPerSide; ++j)
                column(i, j) = columnOfHeight(static_cast<int>(sample(map, i, j) * 18.0) - 3);
    }

    // The sea floor next to land is only one cube deep, so that a walker can jump back
    // ashore onto a beach (a jump clears about two and a half cubes).
    void raiseShores() {
        std::vector<std::pair<int, int>> shore;
        for (int i = 0; i < columnsPerSide; ++i)
            for (int j = 0; j < columnsPerSide; ++j) {
                if (column(i, j).isLand())
                    continue;
                bool nearLand = false;
                for (int a = std::max(i - 1, 0); a <= std::min(i + 1, columnsPerSide - 1); ++a)
                    for (int b = std::max(j - 1, 0); b <= std::min(j + 1, columnsPerSide - 1); ++b)
                        nearLand = nearLand || column(a, b).isLand();
                if (nearLand)
                    shore.push_back({i, j});
            }
        for (auto [i, j] : shore)
            column(i, j).height = -1;
    }

    // Square of 32 x 32 cubes at the centre, blended into the hills over a few columns; a
    // canal south of it and a landing beyond the canal for the bridge.
    void levelVillage() {
        const int lo = indexOf(-16), hi = indexOf(16); // columns [lo, hi)
        const int blend = 4;
        for (int i = 0; i < columnsPerSide; ++i)
            for (int j = 0; j < columnsPerSide; ++j) {
                int d = std::max({lo - i, i - (hi - 1), lo - j, j - (hi - 1), 0});
                if (d > blend)
                    continue;
                int h = column(i, j).isLand() ? column(i, j).height : 0;
                double t = static_cast<double>(d) / (blend + 1);
                int blended = static_cast<int>(std::lround(squareHeight * (1 - t) + h * t));
                column(i, j) = columnOfHeight(std::max(blended, 1));
                if (d == 0)
                    column(i, j) = columnOfHeight(squareHeight);
            }
        for (int i = indexOf(-20); i < indexOf(20); ++i)
            for (int j = indexOf(18); j < indexOf(26); ++j)
                column(i, j) = columnOfHeight(-2);
        for (int i = indexOf(-6); i < indexOf(6); ++i) {
            for (int j = indexOf(16); j < indexOf(18); ++j)
                column(i, j) = columnOfHeight(squareHeight);
            for (int j = indexOf(26); j < indexOf(34); ++j)
                column(i, j) = columnOfHeight(squareHeight);
        }
        // Paved floors: the house and the foot of the tower.
        for (int i = indexOf(-14); i < indexOf(-4); ++i)
            for (int j = indexOf(-14); j < indexOf(-6); ++j)
                column(i, j).top = PLANKS;
        for (int i = indexOf(2); i < indexOf(16); ++i)
            for (int j = indexOf(-16); j < indexOf(-4); ++j)
                column(i, j).top = COBBLESTONE;
    }

    // Greedy rectangles of equal keys, so flat areas become few zones.
    template <typename Key>
    std::vector<std::pair<Rect, Key>> mergeRects(Key (*keyOf)(const Column&)) {
        std::vector<std::pair<Rect, Key>> rects;
        bool done[columnsPerSide][columnsPerSide] = {};
        for (int j = 0; j < columnsPerSide; ++j)
            for (int i = 0; i < columnsPerSide; ++i) {
                if (done[i][j])
                    continue;
                Key key = keyOf(column(i, j));
                int i1 = i + 1;
                while (i1 < columnsPerSide && !done[i1][j] && keyOf(column(i1, j)) == key)
                    ++i1;
                int j1 = j + 1;
                for (; j1 < columnsPerSide; ++j1) {
                    bool same = true;
                    for (int k = i; k < i1 && same; ++k)
                        same = !done[k][j1] && keyOf(column(k, j1)) == key;
                    if (!same)
                        break;
                }
                for (int a = i; a < i1; ++a)
                    for (int b = j; b < j1; ++b)
                        done[a][b] = true;
                rects.push_back({{i, j, i1, j1}, key});
            }
        return rects;
    }

    static Column columnKey(const Column& c) { return c; }
    static bool landKey(const Column& c) { return c.isLand(); }

    void fillTerrain() {
        int width = columnsPerSide * columnCubes;
        box(origin, seabedFloor, origin, origin + width, skirtBottom, origin + width, STONE);
        for (const auto& [r, land] : mergeRects<bool>(landKey))
            if (land)
                box(cornerOf(r.i0), skirtBottom, cornerOf(r.j0), cornerOf(r.i1), 0, cornerOf(r.j1),
                    DIRT);
        for (const auto& [r, c] : mergeRects<Column>(columnKey)) {
            int x0 = cornerOf(r.i0), x1 = cornerOf(r.i1), z0 = cornerOf(r.j0), z1 = cornerOf(r.j1);
            if (!c.isLand()) {
                box(x0, skirtBottom, z0, x1, c.height, z1, SAND);
                continue;
            }
            box(x0, 0, z0, x1, c.height - 1, z1, c.body);
            box(x0, c.height - 1, z0, x1, c.height, z1, c.top);
        }
    }

    // A brick wall one cube thick along z with a window two cubes wide and high in its middle.
    void sideWallWithWindow(int x, int y0, int y1, int z0, int z1) {
        int w0 = (z0 + z1) / 2 - 1, w1 = w0 + 2;
        box(x, y0, z0, x + 1, y1, w0, BRICK);
        box(x, y0, w0, x + 1, y0 + 2, w1, BRICK);
        box(x, y0 + 4, w0, x + 1, y1, w1, BRICK);
        box(x, y0, w1, x + 1, y1, z1, BRICK);
    }

    // Brick house, 10 x 8 cubes, door facing the square (+z), a window in each side wall,
    // a stepped plank roof. Inside: a log table and two coins.
    void buildHouse() {
        const int x0 = -14, x1 = -4, z0 = -14, z1 = -6, y0 = squareHeight, y1 = y0 + 5;
        box(x0, y0, z0, x1, y1, z0 + 1, BRICK); // back
        sideWallWithWindow(x0, y0, y1, z0 + 1, z1);
        sideWallWithWindow(x1 - 1, y0, y1, z0 + 1, z1);
        box(x0, y0, z1 - 1, x0 + 4, y1, z1, BRICK);         // front, left of the door
        box(x0 + 6, y0, z1 - 1, x1 - 1, y1, z1, BRICK);     // front, right of the door
        box(x0 + 4, y0 + 3, z1 - 1, x0 + 6, y1, z1, BRICK); // lintel
        box(x0 - 1, y1, z0 - 1, x1 + 1, y1 + 1, z1 + 1, PLANKS);
        box(x0 + 1, y1 + 1, z0 + 1, x1 - 1, y1 + 2, z1 - 1, PLANKS);
        box(x0 + 3, y1 + 2, z0 + 3, x1 - 3, y1 + 3, z1 - 3, PLANKS);
        // A table in the corner.
        box(x1 - 3, y0, z0 + 1, x1 - 1, y0 + 1, z0 + 3, LOG);
        coin(x0 + 2, y0, z0 + 2);
        coin(x1 - 3, y0 + 1, z0 + 1);
    }

    // Solid stone tower 6 x 6 x 11 with battlements, and a staircase of one-cube steps along
    // its front face ending level with the top. Coins on the top and halfway up.
    void buildTower() {
        const int x0 = 8, x1 = 14, z0 = -14, z1 = -8, y0 = squareHeight, top = y0 + 10;
        box(x0, y0, z0, x1, top, z1, STONE);
        box(x0, top, z0, x0 + 1, top + 1, z0 + 1, COBBLESTONE);
        box(x0 + 2, top, z0, x0 + 4, top + 1, z0 + 1, COBBLESTONE);
        box(x1 - 1, top, z0, x1, top + 1, z0 + 1, COBBLESTONE);
        box(x0, top, z0 + 2, x0 + 1, top + 1, z0 + 4, COBBLESTONE);
        box(x1 - 1, top, z0 + 2, x1, top + 1, z0 + 4, COBBLESTONE);
        box(x0, top, z1 - 1, x0 + 1, top + 1, z1, COBBLESTONE);
        // Steps k = 0..9 from x = 4 to 14 along z in [z1, z1 + 2), each one cube higher.
        for (int k = 0; k < 10; ++k)
            box(4 + k, y0, z1, 5 + k, y0 + 1 + k, z1 + 2, COBBLESTONE);
        coin(x0 + 2, top, z0 + 2);
        coin(x1 - 2, top, z1 - 2);
        coin(8, y0 + 5, z1);
    }

    // Plank bridge across the canal on log pillars, with low rails; coins on it.
    void buildBridge() {
        const int x0 = -3, x1 = 3, z0 = 18, z1 = 26, deck = squareHeight;
        box(x0, deck - 1, z0, x1, deck, z1, PLANKS);
        box(x0, deck, z0, x0 + 1, deck + 1, z1, LOG);
        box(x1 - 1, deck, z0, x1, deck + 1, z1, LOG);
        for (int z : {20, 23}) {
            box(x0, -2, z, x0 + 1, deck - 1, z + 1, LOG);
            box(x1 - 1, -2, z, x1, deck - 1, z + 1, LOG);
        }
        coin(-1, deck, 20);
        coin(0, deck, 24);
    }

    bool hasCell(int cx, int cz) const {
        return cx >= origin && cz >= origin && cx < origin + columnsPerSide * columnCubes &&
               cz < origin + columnsPerSide * columnCubes;
    }

    static bool isNearVillage(int x, int z) { return x > -24 && x < 24 && z > -24 && z < 38; }

    // Grass columns away from the village whose neighbours are not much higher.
    bool isTreeSite(int i, int j) {
        const Column& c = column(i, j);
        if (c.top != GRASS || c.height < 3 || i < 1 || j < 1 || i >= columnsPerSide - 1 ||
            j >= columnsPerSide - 1 || isNearVillage(cornerOf(i), cornerOf(j)))
            return false;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b)
                if (column(i + a, j + b).height > c.height + 1)
                    return false;
        return true;
    }

    void tree(int x, int ground, int z) {
        box(x, ground, z, x + 1, ground + 3, z + 1, LOG);
        box(x - 1, ground + 3, z - 1, x + 2, ground + 5, z + 2, LEAVES);
        box(x, ground + 5, z, x + 1, ground + 6, z + 1, LEAVES);
    }

    // Trees wherever a fixed hash picks a suitable column, at least three columns apart.
    void plantTrees() {
        std::vector<std::pair<int, int>> planted;
        for (int j = 0; j < columnsPerSide; ++j)
            for (int i = 0; i < columnsPerSide; ++i) {
                if (hashUnit(i, j, 7, 0x7ee5u) > 0.08 || !isTreeSite(i, j))
                    continue;
                bool crowded = false;
                for (auto [pi, pj] : planted)
                    crowded = crowded || (std::abs(pi - i) < 3 && std::abs(pj - j) < 3);
                if (crowded)
                    continue;
                planted.push_back({i, j});
                tree(cornerOf(i), column(i, j).height, cornerOf(j));
            }
        // Two trees beside the square for the view from the start.
        for (auto [x, z] : {std::pair{-20, -2}, {18, 6}})
            tree(x, column(indexOf(x), indexOf(z)).height, z);
        std::cout << "make_world: " << planted.size() + 2 << " trees" << std::endl;
    }

    // The village's coins, then the rest on the land, spread by a fixed hash over columns
    // without trees or buildings.
    void placeCoins() {
        for (auto [x, z] : {std::pair{-6, 2}, {4, 6}, {-10, 10}, {12, 12}, {0, -4}})
            coin(x, squareHeight, z);
        coin(2, squareHeight, 30);
        std::vector<std::pair<int, int>> candidates;
        for (int j = 0; j < columnsPerSide; ++j)
            for (int i = 0; i < columnsPerSide; ++i) {
                const Column& c = column(i, j);
                if (c.isLand() && c.top != LEAVES && !isNearVillage(cornerOf(i), cornerOf(j)) &&
                    hashUnit(i, j, 3, 0xc0175u) < 0.05 && !isTreeSite(i, j))
                    candidates.push_back({i, j});
            }
        size_t wanted = coinTotal - coins;
        for (size_t k = 0; k < wanted && !candidates.empty(); ++k) {
            auto [i, j] = candidates[k * candidates.size() / wanted];
            coin(cornerOf(i), column(i, j).height, cornerOf(j));
        }
    }

    // Orbs circle around their place at about head height (world.lua moves them): over the
    // square, on the tower top and over the canal.
    void placeOrbs() {
        object(0, squareHeight + 1, 0, objectOrb);
        object(11, squareHeight + 11, -11, objectOrb);
        object(-12, 2, 22, objectOrb);
        object(12, 2, 22, objectOrb);
    }
};

// The starter game's ground, 24 x 24 cubes around the origin with its top at corner height 2,
// above the sea: grass over dirt over stone, and a plank stair up to a deck where a gem floats.
// The player starts above the middle (world.lua places it).
enum StarterType { STARTER_GRASS, STARTER_DIRT, STARTER_STONE, STARTER_PLANKS };

void buildStarterGround(IndexedWorld& world) {
    const std::string grass[6] = {"grass_top.png",  "dirt.png",       "grass_side.png",
                                  "grass_side.png", "grass_side.png", "grass_side.png"};
    world.addCubeType(grass, true, true, true, true);
    for (const char* name : {"dirt.png", "stone.png", "planks.png"}) {
        std::string faces[6] = {name, name, name, name, name, name};
        world.addCubeType(faces, true, true, true, true);
    }
    bool ok = world.fillBox(Int3(-12, -3, -12), Int3(12, -1, 12), STARTER_STONE);
    ok = world.fillBox(Int3(-12, -1, -12), Int3(12, 1, 12), STARTER_DIRT) && ok;
    ok = world.fillBox(Int3(-12, 1, -12), Int3(12, 2, 12), STARTER_GRASS) && ok;
    for (int step = 0; step < 3; ++step)
        ok = world.fillBox(Int3(2 + step, 2, -6), Int3(3 + step, 3 + step, -3), STARTER_PLANKS) &&
             ok;
    ok = world.fillBox(Int3(5, 2, -9), Int3(9, 5, -3), STARTER_PLANKS) && ok;
    double edge = IndexedWorld::getSizeOneCube();
    ok = world.addObject(Float3(static_cast<float>(7 * edge), static_cast<float>(6.2 * edge),
                                static_cast<float>(-6 * edge)),
                         0) &&
         ok;
    if (!ok) {
        std::cerr << "make_world: the starter ground could not be built" << std::endl;
        std::exit(1);
    }
}

// The hidden-face check is quadratic in a region's zones: show how many each region got.
void reportRegions() {
    const Int3& size = worldIndexator->tableRegionSize;
    size_t total = 0, largest = 0;
    for (int x = 0; x < size.x(); ++x)
        for (int y = 0; y < size.y(); ++y)
            for (int z = 0; z < size.z(); ++z) {
                const WorldRegion* region = worldIndexator->getRegion(Int3(x, y, z));
                total += region->cubeZones.size();
                largest = std::max(largest, region->cubeZones.size());
            }
    std::cout << "make_world: " << total << " zones in " << size.x() << " x " << size.y() << " x "
              << size.z() << " regions, at most " << largest << " in one" << std::endl;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string absolutePath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

int addCubeTypes(IndexedWorld& world) {
    struct Faces {
        const char* top;
        const char* bottom;
        const char* sides;
    };
    const Faces faces[] = {
        {"dirt.png", "dirt.png", "dirt.png"},
        {"grass_top.png", "dirt.png", "grass_side.png"},
        {"stone.png", "stone.png", "stone.png"},
        {"snow.png", "stone.png", "snow.png"},
        {"sand.png", "sand.png", "sand.png"},
        {"wood_top.png", "wood_top.png", "wood.png"},
        {"planks.png", "planks.png", "planks.png"},
        {"brick.png", "brick.png", "brick.png"},
        {"leaves.png", "leaves.png", "leaves.png"},
        {"cobblestone.png", "cobblestone.png", "cobblestone.png"},
    };
    for (const Faces& f : faces) {
        std::string names[6] = {f.top, f.bottom, f.sides, f.sides, f.sides, f.sides};
        world.addCubeType(names, true, true, true, true);
    }
    return world.getNbCubeType();
}

// Builds a world from an empty one with the settings of configFile and saves it to output.
bool writeWorld(const std::string& configFile, const std::string& output,
                const std::function<void(IndexedWorld&)>& build) {
    XMLSimple::load(configFile, deviceManager->config);
    makeDirectories(output.substr(0, output.rfind('/')));
    std::string scratch = output + ".empty";
    if (!writeFile(scratch, emptyWorldBytes())) {
        std::fprintf(stderr, "cannot write %s\n", scratch.c_str());
        return false;
    }
    IndexedWorld world(scratch,
                       static_cast<float>(deviceManager->config.getDouble("size_one_cube")),
                       deviceManager->config.getInt("size_one_region"), ProgressBar::draw);
    std::remove(scratch.c_str());
    build(world);
    reportRegions();
    return world.save(output);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <content root> [<source root>]\n", argv[0]);
        return 2;
    }
    std::string root = absolutePath(argv[1]);
    std::string source = absolutePath(argc == 3 ? argv[2] : ".");
    Canvas heightmap(1, 1);
    bool hasAlpha = false;
    std::string heightmapFile = engineDataFolder(source) + "/world_heightmap.png";
    if (!readPng(heightmapFile, heightmap, hasAlpha)) {
        std::fprintf(stderr, "cannot read %s\n", heightmapFile.c_str());
        return 1;
    }

    DeviceManager::create(argv[0], "make_world", 160, 120, false);
    bool saved = writeWorld(demoFolder(source) + "/world.xml", demoFolder(root) + "/world.dat",
                            [&](IndexedWorld& world) {
                                addCubeTypes(world);
                                IslandBuilder(world).build(heightmap);
                            });
    saved = writeWorld(starterFolder(source) + "/world.xml", starterFolder(root) + "/world.dat",
                       buildStarterGround) &&
            saved;
    DeviceManager::destroy();
    return saved ? 0 : 1;
}
