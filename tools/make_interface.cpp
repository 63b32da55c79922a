// Writes the pictures of the engine's own interface into the engine data folder under the content
// root given as the only argument: the font, the main and options menus, the menu pointer, the
// loading picture and the editor's help picture. Pictures the engine shows as sprites have
// power-of-two sides, because the image loader resamples other sizes and sprites are drawn at the
// loaded size.

#include "BitmapFont.h"
#include "ContentCommon.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace content;

namespace {

const Rgba panelFill = {12, 22, 44, 190};
const Rgba panelBorder = {110, 160, 225, 230};
const Rgba hintColour = {190, 205, 225, 255};

// Tests the point against the box's inner rectangle, shrunk by radius on every side: clamping
// gives the nearest inner point, so the distance is zero in the middle and is measured from a
// corner circle's centre near the corners. Example: box 20..700 with radius 10 and point (20, 20)
// clamps to (30, 30), and 100 + 100 > 100, so the point is outside. The box must be at least 2 ×
// radius on each side, because std::clamp needs its lower bound not above its upper.
bool insideRounded(int x, int y, int x0, int y0, int x1, int y1, int radius) {
    int cx = std::clamp(x, x0 + radius, x1 - radius);
    int cy = std::clamp(y, y0 + radius, y1 - radius);
    int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// Pixels inside the outer rounded box but outside the box inset by 2 (radius 8) form a 2-pixel
// border. Set overwrites rather than composites, so the fill's alpha is stored in the picture
// unchanged.
void drawPanel(Canvas& c, int x0, int y0, int x1, int y1, const Rgba& fill, const Rgba& border) {
    const int radius = 10;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!insideRounded(x, y, x0, y0, x1, y1, radius)) {
                continue;
            }
            bool edge = !insideRounded(x, y, x0 + 2, y0 + 2, x1 - 2, y1 - 2, radius - 2);
            // Blue falls from full at y0 to 65% at y1, and max(1, ...) keeps a one-row panel from
            // dividing by zero. Example: for the main menu's panel (20..462) at y = 241, shade is
            // 1 - 0.35 × 0.5 = 0.825, and blue 44 becomes 36.
            double shade = 1.0 - 0.35 * (y - y0) / std::max(1, y1 - y0);
            c.set(x, y, edge ? border : Rgba{fill.r, fill.g, clampByte(fill.b * shade), fill.a});
        }
    }
}

// An opaque button covering exactly the inclusive pixel box, so every pixel of the hit range
// shows the button.
void drawButton(Canvas& c, int x0, int y0, int x1, int y1, const std::string& label,
                int scale = 1) {
    const Rgba top = {78, 138, 206, 255};
    const Rgba bottom = {28, 64, 122, 255};
    for (int y = y0; y <= y1; ++y) {
        // The gradient parameter runs from 0 on the top row to 1 on the bottom row.
        Rgba body = mix(top, bottom, static_cast<double>(y - y0) / std::max(1, y1 - y0));
        for (int x = x0; x <= x1; ++x) {
            bool border = x == x0 || x == x1 || y == y0 || y == y1;
            bool light = !border && (y == y0 + 1 || x == x0 + 1);
            // Outermost ring is dark; the row and column just inside the top-left edges are a
            // highlight. The body shows only from x0 + 2 and y0 + 2.
            c.set(x, y, border ? Rgba{10, 22, 48, 255} : light ? Rgba{150, 195, 240, 255} : body);
        }
    }
    TextStyle style;
    style.scale = scale;
    style.spacing = 1;
    // The label is centred on the whole box, border included.
    drawTextCentred(c, x0, y0, x1, y1, label, style);
}

void drawLabel(Canvas& c, int x, int y, const std::string& text, int scale = 1,
               Rgba colour = {255, 255, 255, 255}) {
    TextStyle style;
    style.scale = scale;
    style.spacing = 1;
    style.colour = colour;
    drawText(c, x, y, text, style);
}

void drawLabelRightAligned(Canvas& c, int right, int centreY, const std::string& text) {
    TextStyle style;
    style.spacing = 1;
    // Right-aligns by subtracting the measured width from right. It centres vertically by moving
    // up half of fontImageHeight.
    drawText(c, right - textWidth(text, style), centreY - fontImageHeight / 2, text, style);
}

bool insidePolygon(const std::vector<std::pair<double, double>>& polygon, double px, double py) {
    bool in = false;
    // Even-odd ray casting: j trails i, so every edge (j, i) is visited once, including the
    // closing edge. An empty polygon skips the loop and counts as outside.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        auto [xi, yi] = polygon[i];
        auto [xj, yj] = polygon[j];
        // The first test admits only edges that straddle py, so yj never equals yi in the
        // division. The second test counts crossings to the right of px.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) {
            in = !in;
        }
    }
    return in;
}

void fillPolygon(Canvas& c, const std::vector<std::pair<double, double>>& polygon,
                 const Rgba& colour) {
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            // Tests each pixel centre across the whole canvas. Each call therefore costs width ×
            // height × vertex count, whatever the polygon's size.
            if (insidePolygon(polygon, x + 0.5, y + 0.5)) {
                c.set(x, y, colour);
            }
        }
    }
}

// A small isometric grass cube, used as a logo.
void drawLogoCube(Canvas& c, double cx, double cy, double s) {
    // 0.866 × s gives the half-width of an isometric diamond. The top face is lightest and the
    // left face lighter than the right, which fakes lighting.
    double w = 0.866 * s;
    fillPolygon(c, {{cx, cy - s}, {cx + w, cy - s / 2}, {cx, cy}, {cx - w, cy - s / 2}},
                {118, 196, 86, 255});
    fillPolygon(c, {{cx - w, cy - s / 2}, {cx, cy}, {cx, cy + s}, {cx - w, cy + s / 2}},
                {150, 104, 60, 255});
    fillPolygon(c, {{cx + w, cy - s / 2}, {cx + w, cy + s / 2}, {cx, cy + s}, {cx, cy}},
                {104, 70, 40, 255});
    // Grass overhang on the two side faces.
    fillPolygon(c, {{cx - w, cy - s / 2}, {cx, cy}, {cx, cy + s * 0.22}, {cx - w, cy - s * 0.28}},
                {92, 160, 64, 255});
    // Drawn after the side faces so these strips cover their upper parts.
    fillPolygon(c, {{cx + w, cy - s / 2}, {cx + w, cy - s * 0.28}, {cx, cy + s * 0.22}, {cx, cy}},
                {72, 128, 50, 255});
}

Canvas makeMainMenu() {
    // Power-of-two sides, as the engine needs for sprites.
    Canvas c(1024, 1024);
    drawPanel(c, 20, 20, 700, 462, panelFill, panelBorder);
    drawLogoCube(c, 70, 58, 26);
    drawLabel(c, 110, 34, "Tessera", 3);
    // The engine writes its banner at (155, 100) and the frame rate one line below: left free.
    drawButton(c, 51, 151, 149, 214, "Resume");
    // Each button is 99 × 64 pixels, and the buttons sit 100 pixels apart.
    drawButton(c, 51, 251, 149, 314, "Options");
    drawButton(c, 51, 351, 149, 414, "Quit");
    drawLabel(c, 170, 175, "Back to the game", 1, hintColour);
    drawLabel(c, 170, 275, "Display and settings", 1, hintColour);
    drawLabel(c, 170, 375, "Leave the game", 1, hintColour);
    drawLabel(c, 52, 432, "Esc: resume     Q: quit", 1, hintColour);
    return c;
}

Canvas makeOptionsMenu() {
    Canvas c(1024, 1024);
    drawPanel(c, 10, 4, 474, 492, panelFill, panelBorder);
    drawLabel(c, 26, 14, "Options", 2);
    drawButton(c, 201, 11, 269, 49, "Back");

    drawLabel(c, 52, 80, "Display", 1, hintColour);
    const char* displayLabels[2][4] = {
        {"Windowed", "Full\ndesktop", "640\nx 480", "800\nx 600"},
        {"1024\nx 768", "1280\nx 1024", "1280\nx 800", "1920\nx 1200"}};
    // Columns follow (x - 50) / 100 for 50 < x < 450: 51-149, 150-249, 250-349, 350-449.
    const int columnLeft[4] = {51, 150, 250, 350};
    const int columnRight[4] = {149, 249, 349, 449};
    // Row 0 spans 101..149 and row 1 spans 151..199, so y = 150 belongs to neither row.
    const int rowTop[2] = {101, 151};
    const int rowBottom[2] = {149, 199};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            drawButton(c, columnLeft[column], rowTop[row], columnRight[column], rowBottom[row],
                       displayLabels[row][column]);
        }
    }

    drawLabel(c, 52, 226, "Settings", 1, hintColour);
    const char* settingLabels[4] = {"View distance", "Static shadows", "Reverse mouse Y",
                                    "Progressive loading"};
    const char* sideLabels[4][2] = {{"-", "+"}, {"Off", "On"}, {"Off", "On"}, {"Off", "On"}};
    // Rows follow (y - 250) / 50 and sides (x - 250) / 100 for 250 < x, y < 450.
    for (int row = 0; row < 4; ++row) {
        // Row 0 starts at 251 because the hit range begins above 250. The other rows start exactly
        // on a multiple: row 1 is 300..349, and (300 - 250) / 50 = 1.
        int top = row == 0 ? 251 : 250 + row * 50;
        int bottom = 299 + row * 50;
        drawLabelRightAligned(c, 238, (top + bottom) / 2, settingLabels[row]);
        // Only the "-" and "+" of the first row are drawn at scale 2.
        drawButton(c, 251, top, 349, bottom, sideLabels[row][0], row == 0 ? 2 : 1);
        drawButton(c, 350, top, 449, bottom, sideLabels[row][1], row == 0 ? 2 : 1);
    }
    drawLabel(c, 26, 464, "Any key returns to the main menu", 1, hintColour);
    return c;
}

// Arrow pointer; its tip, the point the engine places at the mouse position, is pixel (0, 0).
Canvas makeMenuMouse() {
    const std::vector<std::pair<double, double>> outline = {
        {0, 0}, {0, 23}, {6, 18}, {10.5, 27}, {14.5, 25}, {10, 16.5}, {17.5, 16.5}};
    // The outline is in pixel units, with its tip on the origin.
    auto inside = [&](double px, double py) { return insidePolygon(outline, px, py); };
    Canvas c(32, 32);
    auto solid = [&](int x, int y) {
        // Out-of-canvas points count as empty. Pixel (0, 0) is forced solid whatever the polygon
        // test says, so the tip is always drawn.
        return x >= 0 && y >= 0 && x < 32 && y < 32 && (inside(x + 0.5, y + 0.5) || (!x && !y));
    };
    for (int y = 0; y < 32; ++y) { // soft shadow first
        for (int x = 0; x < 32; ++x) {
            // The shadow is the arrow shape moved 2 pixels right and down. It is drawn before the
            // arrow, which then overwrites it wherever they overlap.
            if (solid(x - 2, y - 2)) {
                c.set(x, y, {0, 0, 0, 90});
            }
        }
    }
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (!solid(x, y)) {
                continue;
            }
            // A solid pixel on the top or left canvas edge, or next to an empty neighbour, gets
            // the dark outline; the rest gets the white fill.
            bool edge = x == 0 || y == 0 || !solid(x - 1, y) || !solid(x + 1, y) ||
                        !solid(x, y - 1) || !solid(x, y + 1);
            c.set(x, y, edge ? Rgba{10, 10, 20, 255} : Rgba{250, 250, 255, 255});
        }
    }
    return c;
}

Canvas makeLoading() {
    Canvas c(512, 256);
    // The panel covers the whole 512 × 256 picture, so every corner outside the rounding stays
    // transparent.
    drawPanel(c, 0, 0, 511, 255, {16, 30, 58, 245}, panelBorder);
    drawLogoCube(c, 92, 128, 44);
    TextStyle big;
    big.scale = 3;
    big.spacing = 1;
    drawText(c, 170, 104, "Loading...", big);
    drawLabel(c, 172, 160, "Building the world, please wait", 1, hintColour);
    return c;
}

Canvas makeEditorBox() {
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"a", "Switch edit mode on/off"},
        {"Arrows, PgUp/Dn", "Cursor (F2: half a region)"},
        {"space", "Mark a corner, then fill box"},
        {"Delete / d", "Delete here / nearest one"},
        {"F2 + Del / d", "Clear all / cursor's region"},
        {"g / 1..4 + g", "Flat region / hillside"},
        {"F2 + g", "8x8 regions from heightmap"},
        {"h / F2 + h", "Shadows: region / all"},
        {"i", "Cursor back to the origin"},
        {"s / l", "Save / load the world file"},
        {"v / x", "Object on the ground / here"},
        {"F3 + q / m / r", "Add / modify / remove type"},
        {"F3 + PgUp/PgDn", "Next / previous cube type"},
        {"t + PgUp/PgDn", "Next / prev. object type"},
        {"Ctrl+Z", "Undo the last operation"},
        {"Ctrl+Y", "Redo (or Ctrl+Shift+Z)"},
        {"F12", "Screenshot (screenshots/)"},
        {"Drag / wheel", "Turn and zoom the camera"},
        {"Menu button", "Every command, in menus"},
    };
    // The panel fills only the top of the picture: hung below the Help menu at its usual place,
    // it ends above the editor's lines at the bottom of an 800 x 600 window (undo and redo,
    // messages), which are then not drawn over it.
    const int lineStep = 15;
    const int firstLine = 36;
    // With 19 entries the panel ends at 36 + 15 × 19 + 6 = 327. The last line starts at 36 + 18 ×
    // 15 = 306.
    const int panelBottom = firstLine + lineStep * static_cast<int>(keys.size()) + 6;
    Canvas c(512, 512);
    drawPanel(c, 0, 0, 511, panelBottom, {10, 18, 36, 215}, panelBorder);
    drawLabel(c, 14, 4, "Editor keys", 2);
    TextStyle style;
    style.spacing = 1;
    int meaningX = 0;
    for (const auto& entry : keys) {
        // Widest key plus a 14-pixel margin and a 12-pixel gap, so every meaning starts in one
        // column.
        meaningX = std::max(meaningX, 14 + textWidth(entry.first, style) + 12);
    }
    int y = firstLine;
    for (const auto& [key, meaning] : keys) {
        drawLabel(c, 14, y, key, 1, {255, 225, 120, 255});
        drawLabel(c, meaningX, y, meaning, 1, {235, 240, 250, 255});
        y += lineStep;
    }
    return c;
}

bool writeAll(const std::string& root) {
    std::string data = engineDataFolder(root);
    // Creating data/menus also creates data, which holds the font and loading pictures.
    makeDirectories(data + "/menus");
    bool ok = writePng(data + "/default_font.png", makeFontImage(), true);
    // Each write comes before "&& ok", so every file is still attempted after an earlier failure,
    // and ok stays false once any write fails.
    ok = writePng(data + "/menus/main_menu.png", makeMainMenu(), true) && ok;
    ok = writePng(data + "/menus/options_menu.png", makeOptionsMenu(), true) && ok;
    ok = writePng(data + "/menus/menu_mouse.png", makeMenuMouse(), true) && ok;
    ok = writePng(data + "/menus/editor_box.png", makeEditorBox(), true) && ok;
    ok = writePng(data + "/loading.png", makeLoading(), true) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 0, 1 or 2 as runGenerator defines it; writeAll gets the content root.
    return content::runGenerator(argc, argv, writeAll);
}
