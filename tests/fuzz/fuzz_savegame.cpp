// A saved game: the player block, then the script's global variable block.
#include "FuzzSupport.h"
#include "app/SaveGame.h"
#include "script/LuaFuncs.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = writeInputFile("game.savegame", data, size);
    FILE* file = std::fopen(path.c_str(), "rb");
    expectThat(file != nullptr, "the input file opens");
    readReportingFailure([&] {
        SavedPlayer player = SavedPlayer::read(file);
        expectThat(player.fields >= 0 && player.fields <= 6, "at most six player fields");
        LuaFuncs::loadGlobalVariables(file);
        // After the count at byte 24, each variable but a last cut one takes its 8 bytes of
        // length and value at least.
        size_t most = size >= 28 ? (size - 28) / 8 + 1 : 0;
        expectThat(LuaFuncs::globalVariables.size() <= most,
                   "no more variables than the file holds");
    });
    std::fclose(file);
    LuaFuncs::clearGlobalVariables();
    return 0;
}
