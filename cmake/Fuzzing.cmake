# The fuzz build: clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer.
# Everything is compiled with coverage for the fuzzer; the targets link libFuzzer itself
# (tests/fuzz). Standard library containers check their indices.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang: CXX=clang++ CC=clang")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION _GLIBCXX_ASSERTIONS)
# Fields kept for their documented layout (the device an image belongs to) are read by nothing.
add_compile_options(-Wno-unused-private-field)
