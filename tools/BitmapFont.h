#pragma once

// The engine's bitmap font, designed on a 5-column grid of 9 rows: rows 0-6 hold capitals and
// the x-height (baseline under row 6), rows 7-8 are descenders. Shared by the interface
// generator (which writes default_font.png and draws labels with it) and its test.

#include "ContentCommon.h"

#include <array>
#include <string>

namespace content {

constexpr int fontFirstCode = 33;
constexpr int fontLastCode = 126;
constexpr int fontGridRows = 9;
constexpr int fontImageHeight = 16;
constexpr int fontImageWidth = 2048;
constexpr int fontSpaceAdvance = 16; // what the engine advances for a space

// Rows separated by '|', '#' lit; missing trailing rows are empty.
inline const char* glyphPattern(int code) {
    static const char* const patterns[fontLastCode - fontFirstCode + 1] = {
        "..#..|..#..|..#..|..#..|..#..|.....|..#..",             // !
        ".#.#.|.#.#.|.#.#.",                                     // "
        ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#.",             // #
        "..#..|.####|#.#..|.###.|..#.#|####.|..#..",             // $
        "##...|##..#|...#.|..#..|.#...|#..##|...##",             // %
        ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#",             // &
        "..#..|..#..|..#..",                                     // '
        "...#.|..#..|.#...|.#...|.#...|..#..|...#.",             // (
        ".#...|..#..|...#.|...#.|...#.|..#..|.#...",             // )
        ".....|..#..|#.#.#|.###.|#.#.#|..#..",                   // *
        ".....|..#..|..#..|#####|..#..|..#..",                   // +
        ".....|.....|.....|.....|.....|.##..|.##..|..#..|.#...", // ,
        ".....|.....|.....|#####",                               // -
        ".....|.....|.....|.....|.....|.##..|.##..",             // .
        "....#|....#|...#.|..#..|.#...|#....|#....",             // /
        ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",             // 0
        "..#..|.##..|..#..|..#..|..#..|..#..|.###.",             // 1
        ".###.|#...#|....#|...#.|..#..|.#...|#####",             // 2
        "#####|...#.|..#..|...#.|....#|#...#|.###.",             // 3
        "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",             // 4
        "#####|#....|####.|....#|....#|#...#|.###.",             // 5
        "..##.|.#...|#....|####.|#...#|#...#|.###.",             // 6
        "#####|....#|...#.|..#..|.#...|.#...|.#...",             // 7
        ".###.|#...#|#...#|.###.|#...#|#...#|.###.",             // 8
        ".###.|#...#|#...#|.####|....#|...#.|.##..",             // 9
        ".....|.##..|.##..|.....|.....|.##..|.##..",             // :
        ".....|.##..|.##..|.....|.....|.##..|.##..|..#..|.#...", // ;
        "...#.|..#..|.#...|#....|.#...|..#..|...#.",             // <
        ".....|.....|#####|.....|#####",                         // =
        ".#...|..#..|...#.|....#|...#.|..#..|.#...",             // >
        ".###.|#...#|....#|...#.|..#..|.....|..#..",             // ?
        ".###.|#...#|....#|.##.#|#.#.#|#.#.#|.###.",             // @
        ".###.|#...#|#...#|#####|#...#|#...#|#...#",             // A
        "####.|#...#|#...#|####.|#...#|#...#|####.",             // B
        ".###.|#...#|#....|#....|#....|#...#|.###.",             // C
        "###..|#..#.|#...#|#...#|#...#|#..#.|###..",             // D
        "#####|#....|#....|####.|#....|#....|#####",             // E
        "#####|#....|#....|####.|#....|#....|#....",             // F
        ".###.|#...#|#....|#.###|#...#|#...#|.####",             // G
        "#...#|#...#|#...#|#####|#...#|#...#|#...#",             // H
        "###|.#.|.#.|.#.|.#.|.#.|###",                           // I
        "..###|...#.|...#.|...#.|...#.|#..#.|.##..",             // J
        "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",             // K
        "#....|#....|#....|#....|#....|#....|#####",             // L
        "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",             // M
        "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",             // N
        ".###.|#...#|#...#|#...#|#...#|#...#|.###.",             // O
        "####.|#...#|#...#|####.|#....|#....|#....",             // P
        ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",             // Q
        "####.|#...#|#...#|####.|#.#..|#..#.|#...#",             // R
        ".####|#....|#....|.###.|....#|....#|####.",             // S
        "#####|..#..|..#..|..#..|..#..|..#..|..#..",             // T
        "#...#|#...#|#...#|#...#|#...#|#...#|.###.",             // U
        "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",             // V
        "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",             // W
        "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",             // X
        "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",             // Y
        "#####|....#|...#.|..#..|.#...|#....|#####",             // Z
        "###|#..|#..|#..|#..|#..|###",                           // [
        "#....|#....|.#...|..#..|...#.|....#|....#",             // backslash
        "###|..#|..#|..#|..#|..#|###",                           // ]
        "..#..|.#.#.|#...#",                                     // ^
        ".....|.....|.....|.....|.....|.....|.....|#####|#####", // _
        "#..|.#.|..#",                                           // `
        ".....|.....|.###.|....#|.####|#...#|.####",             // a
        "#....|#....|####.|#...#|#...#|#...#|####.",             // b
        ".....|.....|.###.|#....|#....|#...#|.###.",             // c
        "....#|....#|.####|#...#|#...#|#...#|.####",             // d
        ".....|.....|.###.|#...#|#####|#....|.###.",             // e
        "..##|.#..|.#..|###.|.#..|.#..|.#..",                    // f
        ".....|.....|.####|#...#|#...#|#...#|.####|....#|####.", // g
        "#....|#....|#.##.|##..#|#...#|#...#|#...#",             // h
        ".#.|...|##.|.#.|.#.|.#.|###",                           // i
        "...#|....|..##|...#|...#|...#|...#|#..#|.##.",          // j
        "#...|#...|#..#|#.#.|##..|#.#.|#..#",                    // k
        "##.|.#.|.#.|.#.|.#.|.#.|###",                           // l
        ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#",             // m
        ".....|.....|#.##.|##..#|#...#|#...#|#...#",             // n
        ".....|.....|.###.|#...#|#...#|#...#|.###.",             // o
        ".....|.....|####.|#...#|#...#|#...#|####.|#....|#....", // p
        ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#", // q
        ".....|.....|#.##.|##..#|#....|#....|#....",             // r
        ".....|.....|.####|#....|.###.|....#|####.",             // s
        ".#..|.#..|###.|.#..|.#..|.#..|..##",                    // t
        ".....|.....|#...#|#...#|#...#|#..##|.##.#",             // u
        ".....|.....|#...#|#...#|#...#|.#.#.|..#..",             // v
        ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#.",             // w
        ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",             // x
        ".....|.....|#...#|#...#|#...#|#...#|.####|....#|####.", // y
        ".....|.....|#####|...#.|..#..|.#...|#####",             // z
        "..##|.#..|.#..|#...|.#..|.#..|..##",                    // {
        "#|#|#|#|#|#|#|#|#",                                     // |
        "##..|..#.|..#.|...#|..#.|..#.|##..",                    // }
        ".....|.....|.##.#|#..#.",                               // ~
    };
    return patterns[code - fontFirstCode];
}

// Pixel rows of the grid: two pixels for rows 0-6, one for each descender row (16 in all).
inline int gridRowTop(int row) {
    return row < 7 ? row * 2 : 14 + (row - 7);
}
inline int gridRowHeight(int row) {
    return row < 7 ? 2 : 1;
}

struct Glyph {
    int columns = 0;                            // grid columns, first and last lit
    std::array<std::string, fontGridRows> rows; // trimmed to `columns`
};

inline Glyph makeGlyph(int code) {
    std::array<std::string, fontGridRows> raw;
    std::string pattern = glyphPattern(code);
    size_t start = 0;
    for (int r = 0; r < fontGridRows && start <= pattern.size(); ++r) {
        size_t end = pattern.find('|', start);
        if (end == std::string::npos) {
            end = pattern.size();
        }
        raw[r] = pattern.substr(start, end - start);
        start = end + 1;
    }
    int first = 99, last = -1;
    for (const std::string& row : raw) {
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            if (row[c] == '#') {
                first = std::min(first, c);
                last = std::max(last, c);
            }
        }
    }
    Glyph glyph;
    glyph.columns = last - first + 1;
    for (int r = 0; r < fontGridRows; ++r) {
        std::string row = raw[r];
        row.resize(static_cast<size_t>(last) + 1, '.');
        glyph.rows[r] = row.substr(first);
    }
    return glyph;
}

inline bool glyphLit(const Glyph& g, int column, int row) {
    return g.rows[row][column] == '#';
}

// Pixel width of a glyph's bitmap: two pixels a column plus its one-pixel drop shadow.
inline int glyphPixelWidth(const Glyph& g) {
    return g.columns * 2 + 1;
}

// Draws one glyph with its top-left at (x, y), each font pixel as a scale × scale block, with a
// dark drop shadow one font pixel to the right and below.
inline void drawGlyph(Canvas& canvas, const Glyph& g, int x, int y, int scale, const Rgba& colour,
                      const Rgba& shadow) {
    auto litPixel = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= g.columns * 2 || py >= fontImageHeight) {
            return false;
        }
        int row = 0;
        while (row + 1 < fontGridRows && gridRowTop(row + 1) <= py) {
            ++row;
        }
        return glyphLit(g, px / 2, row);
    };
    for (int py = 0; py < fontImageHeight; ++py) {
        for (int px = 0; px < glyphPixelWidth(g); ++px) {
            bool lit = litPixel(px, py);
            bool shaded = !lit && litPixel(px - 1, py - 1);
            if (!lit && !shaded) {
                continue;
            }
            for (int sy = 0; sy < scale; ++sy) {
                for (int sx = 0; sx < scale; ++sx) {
                    canvas.blend(x + px * scale + sx, y + py * scale + sy, lit ? colour : shadow);
                }
            }
        }
    }
}

struct TextStyle {
    int scale = 1;
    int spacing = 2; // pixels between glyphs, before scaling
    Rgba colour = {255, 255, 255, 255};
    Rgba shadow = {0, 0, 0, 170};
};

inline int textWidth(const std::string& text, const TextStyle& style) {
    int width = 0, widest = 0;
    for (char ch : text) {
        int code = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            widest = std::max(widest, width);
            width = 0;
        } else if (ch == ' ') {
            width += 8 * style.scale;
        } else if (code >= fontFirstCode && code <= fontLastCode) {
            width += (glyphPixelWidth(makeGlyph(code)) + style.spacing) * style.scale;
        }
    }
    return std::max(widest, width) - style.spacing * style.scale;
}

inline int textHeight(const std::string& text, const TextStyle& style) {
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return lines * fontImageHeight * style.scale;
}

// Text baked into pictures: tighter than the engine's run-time spacing.
inline void drawText(Canvas& canvas, int x, int y, const std::string& text,
                     const TextStyle& style) {
    int penX = x;
    for (char ch : text) {
        int code = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            penX = x;
            y += fontImageHeight * style.scale;
        } else if (ch == ' ') {
            penX += 8 * style.scale;
        } else if (code >= fontFirstCode && code <= fontLastCode) {
            Glyph g = makeGlyph(code);
            drawGlyph(canvas, g, penX, y, style.scale, style.colour, style.shadow);
            penX += (glyphPixelWidth(g) + style.spacing) * style.scale;
        }
    }
}

// Each line centred horizontally in the box [x0, x1], the block centred vertically in [y0, y1].
inline void drawTextCentred(Canvas& canvas, int x0, int y0, int x1, int y1, const std::string& text,
                            const TextStyle& style) {
    int top = y0 + (y1 - y0 + 1 - textHeight(text, style)) / 2;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        int left = x0 + (x1 - x0 + 1 - textWidth(line, style)) / 2;
        drawText(canvas, left, top, line, style);
        top += fontImageHeight * style.scale;
        start = end + 1;
    }
}

// The font image: the 94 glyphs in code order in one row, each followed by three fully
// transparent columns. The engine draws a glyph from one column before its first opaque column
// to three columns after its last one, so three empty columns keep neighbours out of view.
inline Canvas makeFontImage() {
    Canvas image(fontImageWidth, fontImageHeight);
    int x = 2;
    for (int code = fontFirstCode; code <= fontLastCode; ++code) {
        Glyph g = makeGlyph(code);
        drawGlyph(image, g, x, 0, 1, {255, 255, 255, 255}, {0, 0, 0, 150});
        // A glyph made of separate strokes (the double quote) must still read as one glyph to
        // the column scan: an invisible, barely non-zero alpha pixel bridges the gap.
        for (int column = x; column < x + glyphPixelWidth(g); ++column) {
            bool empty = true;
            for (int row = 0; row < fontImageHeight && empty; ++row) {
                empty = image.get(column, row).a == 0;
            }
            if (empty) {
                image.set(column, 0, {0, 0, 0, 1});
            }
        }
        x += glyphPixelWidth(g) + 3;
    }
    return image;
}

} // namespace content
