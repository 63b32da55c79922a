#pragma once

#include <cstddef>

// Faces turned away from the sun are drawn with a darker twin of their texture: a game may paint
// its own in cube_shadowed_textures/, else the engine darkens the face picture with this, as the
// content generators make the demo's twins. Darker and slightly bluer: red times 0.50, green
// 0.53, blue 0.62, rounded to the nearest value; alpha kept. Pixels are 8-bit RGB
// (bytesPerPixel 3) or RGBA (4).
void darkenForShadow(unsigned char* pixels, size_t pixelCount, int bytesPerPixel);
