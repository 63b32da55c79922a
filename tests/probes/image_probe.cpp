// Decodes a picture file without a window, for tests of the decoders' failure reports and of
// what they allocate. Prints the sides, then at exit (a failure included) the largest single
// allocation made through new.
#include "ImageLoader.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

namespace {
size_t largestAllocation = 0;

void printLargestAllocation() {
    std::printf("largest allocation %zu\n", largestAllocation);
}
} // namespace

void* operator new(size_t size) {
    if (size > largestAllocation)
        largestAllocation = size;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: image_probe <picture file>" << std::endl;
        return 2;
    }
    std::atexit(printLargestAllocation);
    int width = 0, height = 0;
    bool isAlpha = false;
    delete[] decodeImage(argv[1], false, width, height, isAlpha);
    std::cout << "decoded " << width << " x " << height << (isAlpha ? " RGBA" : " RGB")
              << std::endl;
    return 0;
}
