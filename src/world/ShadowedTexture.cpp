/*
 * Scales the first three 8-bit channels of each pixel by fixed factors, with rounding and
 * clamping, stepping by bytesPerPixel so that any fourth channel is left as it was.
 */
#include "world/ShadowedTexture.h"

#include <algorithm>
#include <cmath>

namespace {
unsigned char scaledChannel(unsigned char value, double factor) {
    return static_cast<unsigned char>(std::clamp(std::lround(value * factor), 0L, 255L));
}
} // namespace

void darkenForShadow(unsigned char* pixels, size_t pixelCount, int bytesPerPixel) {
    const double factors[3] = {0.50, 0.53, 0.62};
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* pixel = pixels + i * static_cast<size_t>(bytesPerPixel);
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = scaledChannel(pixel[channel], factors[channel]);
    }
}
