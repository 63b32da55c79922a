// The font's glyph scan over a decoded font picture (PNG), without GL. Every glyph found lies
// within the picture's columns, give or take the scan's one-column margins.
#include "Font.h"
#include "FuzzSupport.h"
#include "ImageLoader.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = writeInputFile("font.png", data, size);
    readReportingFailure([&] {
        int width = 0, height = 0;
        bool isAlpha = false;
        std::unique_ptr<unsigned char[]> pixels(decodeImage(path, false, width, height, isAlpha));
        // The font refuses a picture without alpha before scanning.
        if (!isAlpha)
            return;
        int glyphX[256], glyphWidth[256];
        Font::scanGlyphs(pixels.get(), width, height, glyphX, glyphWidth);
        for (int c = 0; c < 256; ++c) {
            bool hasGlyph = glyphWidth[c] != -1;
            expectThat(hasGlyph || glyphX[c] == -1, "a code without a glyph has no column");
            if (!hasGlyph)
                continue;
            expectThat(c >= 33 && c <= 126, "only codes 33 to 126 have glyphs");
            expectThat(glyphX[c] >= -1 && glyphWidth[c] >= 4, "a glyph starts inside the picture");
            expectThat(glyphX[c] + glyphWidth[c] <= width + 3, "a glyph ends inside the picture");
        }
    });
    return 0;
}
