// Loading a 1024 x 1024 PNG completely (decode, texture upload with mipmaps) against decoding
// alone. Needs a display: the upload needs the engine's window.
#include "BenchWorld.h"
#include "DeviceManager.h"
#include "Image.h"
#include "ImageLoader.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

const int side = 1024;

// A photo-like RGBA picture: smooth gradients with a little noise, so that it compresses the
// way real textures do rather than to nothing.
std::string writeBenchPicture() {
    std::string path = "/tmp/tessera_image_bench.png";
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(side * 4);
    unsigned noise = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            noise = noise * 1103515245u + 12345u;
            int n = static_cast<int>((noise >> 16) & 15);
            row[x * 4 + 0] = static_cast<unsigned char>((x / 4 + n) & 255);
            row[x * 4 + 1] = static_cast<unsigned char>((y / 4 + n) & 255);
            row[x * 4 + 2] = static_cast<unsigned char>(((x + y) / 8 + n) & 255);
            row[x * 4 + 3] = 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

const std::string& benchPicture() {
    static const std::string path = writeBenchPicture();
    return path;
}

// Image construction and destruction write a line each; keep them out of the report.
class QuietOutput {
public:
    QuietOutput() : previous(std::cout.rdbuf(sink.rdbuf())) {}
    ~QuietOutput() { std::cout.rdbuf(previous); }

private:
    std::ostringstream sink;
    std::streambuf* previous;
};

void decodeOnly(benchmark::State& state) {
    const std::string& path = benchPicture();
    for (auto _ : state) {
        int width, height;
        bool isAlpha;
        unsigned char* pixels = decodeImage(path, false, width, height, isAlpha);
        benchmark::DoNotOptimize(pixels);
        delete[] pixels;
    }
}
BENCHMARK(decodeOnly)->Name("PngDecode1024")->Unit(benchmark::kMillisecond);

void wholeImage(benchmark::State& state) {
    const std::string& path = benchPicture();
    ensureBenchDevice();
    QuietOutput quiet;
    for (auto _ : state) {
        Image image(path, deviceManager, false);
        benchmark::DoNotOptimize(image.getTextureName());
    }
}
BENCHMARK(wholeImage)->Name("PngImageWithTexture1024")->Unit(benchmark::kMillisecond);

} // namespace
