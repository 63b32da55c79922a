// PNG decoding to pixels, without GL.
#include "ImageChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeAndCheck("input.png", data, size);
    return 0;
}
