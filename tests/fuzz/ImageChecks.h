#pragma once

#include "FuzzSupport.h"
#include "ImageLoader.h"

#include <memory>

// Decodes the input as a picture file of that name without GL. A decoded picture must be
// within the loader's limits, and every byte of it must be readable.
inline void decodeAndCheck(const std::string& fileName, const uint8_t* data, size_t size) {
    std::string path = writeInputFile(fileName, data, size);
    readReportingFailure([&] {
        int width = 0, height = 0;
        bool isAlpha = false;
        std::unique_ptr<unsigned char[]> pixels(decodeImage(path, false, width, height, isAlpha));
        expectThat(pixels != nullptr, "a decoded picture has pixels");
        expectThat(width >= 1 && height >= 1 && width <= maxImageSide && height <= maxImageSide,
                   "the sides are within the limits");
        expectThat(static_cast<long>(powerOfTwoAtLeast(width)) * powerOfTwoAtLeast(height) <=
                       maxImagePixels,
                   "the texture is within the pixel limit");
        size_t bytes = static_cast<size_t>(width) * height * (isAlpha ? 4 : 3);
        unsigned sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum += pixels[i];
        // Keeps the reads.
        volatile unsigned keep = sum;
        (void)keep;
    });
}
