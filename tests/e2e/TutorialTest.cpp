// The tutorial in docs/tutorial/ played by the real program, step by step, the way its reader
// makes each step: a new game (`tessera --new`) with the step's files over it. Every step
// must run to its last frame and print what the tutorial says it prints, so a change of the
// script API that breaks the tutorial fails here.
#include "ProgramDriver.h"
#include "../../tools/ContentCommon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const savedGame = "tutorial.savegame";

// The step's game folder, as the tutorial has its reader make it: a new game written by
// `tessera --new`, the step's script over its own. The folder is removed after a test that
// passed, and kept for a look after one that failed.
struct StepGame {
    std::string directory;

    explicit StepGame(const std::string& step)
        : directory(makeTempDirectory("tutorial_" + step + "_") + "/mygame") {
        ProcessResult made = runProcess({buildPath("src/tessera"), "--new", directory});
        EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
        fs::copy(sourcePath("docs/tutorial/" + step), directory,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~StepGame() {
        if (!testing::Test::HasFailure())
            fs::remove_all(fs::path(directory).parent_path());
    }
    StepGame(const StepGame&) = delete;
    StepGame& operator=(const StepGame&) = delete;

    std::string file(const std::string& name) const { return directory + "/" + name; }
};

ProcessResult play(const std::string& directory, int frames,
                   const std::vector<std::string>& moreArguments = {}) {
    std::vector<std::string> arguments = {"--frames", std::to_string(frames)};
    arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
    return runTessera(arguments, {}, 180, directory);
}

// The lines the script printed, in order, without the engine's own lines between them.
std::vector<std::string> printedLines(const std::string& out) {
    std::vector<std::string> lines;
    const std::string prefix = "lua print: ";
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at)) {
        at += prefix.size();
        lines.push_back(out.substr(at, out.find('\n', at) - at));
    }
    return lines;
}

void expectCleanRun(const ProcessResult& r) {
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

using Lines = std::vector<std::string>;

// The frames of a run: enough for the player to drop onto the first gem at any frame rate (the
// physics take at most 0.1 s a frame, frames come at most every 10 ms).
const int dropFrames = 80;

struct StepRun {
    const char* step;
    int frames;
    Lines printed; // exactly these lines, in this order
};

void PrintTo(const StepRun& run, std::ostream* os) {
    *os << run.step;
}

// A first run of every step in a fresh game folder.
const std::vector<StepRun> firstRuns = {
    {"step1", 3, {"Hello from world.lua", "first frame drawn", "Goodbye after 3 frames"}},
    {"step2",
     dropFrames,
     {"platform solid: true", "landed on the platform", "Goodbye after 80 frames"}},
    {"step3",
     dropFrames,
     {"gem type loaded", "picked up gem_0_60: 1 of 5", "Goodbye after 1 gems",
      "gem type unloaded"}},
    {"step4",
     dropFrames,
     {"gem type loaded", "picked up gem_0_60: 1 of 5", "sound playing: 1", "Goodbye after 1 gems",
      "gem type unloaded"}},
    {"step5",
     dropFrames,
     {"gem type loaded", "score at start: 0", "picked up gem_0_60: 1 of 5", "sound playing: 1",
      "Goodbye with 1 gems", "gem type unloaded"}},
    {"step6",
     dropFrames,
     {"gem type loaded", "score at start: 0", "picked up gem_0_60: 1 of 5", "sound playing: 1",
      "Goodbye with 1 gems", "gem type unloaded"}},
};

class TutorialStep : public testing::TestWithParam<StepRun> {};

// A pixel of the win message's colour (setColor(255, 220, 60, 255) on the font's white).
bool isMessageYellow(const content::Rgba& c) {
    return c.r > 230 && c.g > 195 && c.g < 245 && c.b < 100;
}

// drawTextCenter's line: the rows around the middle of the frame, below the row of gems.
int messagePixels(const std::string& screenshot) {
    content::Canvas picture(1, 1);
    bool hasAlpha = false;
    if (!content::readPng(screenshot, picture, hasAlpha))
        return 0;
    int count = 0;
    for (int y = picture.height() / 2 - 16; y < picture.height() / 2 + 16; ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += isMessageYellow(picture.get(x, y)) ? 1 : 0;
    return count;
}

std::string trimmed(const std::string& line) {
    size_t first = line.find_first_not_of(" \t");
    size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

std::set<std::string> trimmedLines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(trimmed(line));
    return lines;
}

// The Lua lines that the tutorial's text shows under "## Step N", with the step's folder.
std::vector<std::pair<std::string, std::string>> shownCode(const std::string& tutorial) {
    std::vector<std::pair<std::string, std::string>> shown;
    std::istringstream in(tutorial);
    std::string step;
    bool isInCode = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0)
            step = line.rfind("## Step ", 0) == 0 ? "step" + line.substr(8, 1) : "";
        else if (line == "```lua")
            isInCode = true;
        else if (line.rfind("```", 0) == 0)
            isInCode = false;
        else if (isInCode && !step.empty() && trimmed(line) != "" && trimmed(line) != "...")
            shown.emplace_back(step, trimmed(line));
    }
    return shown;
}

} // namespace

TEST_P(TutorialStep, RunsInANewGame) {
    const StepRun& run = GetParam();
    StepGame game(run.step);
    ProcessResult r = play(game.directory, run.frames);
    expectCleanRun(r);
    EXPECT_EQ(printedLines(r.out), run.printed) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialStep, testing::ValuesIn(firstRuns),
                         [](const testing::TestParamInfo<StepRun>& info) {
                             return std::string(info.param.step);
                         });

// A step added to docs/tutorial/ is played here too.
TEST(Tutorial, EveryStepFolderIsPlayed) {
    std::set<std::string> played;
    for (const StepRun& run : firstRuns)
        played.insert(run.step);
    std::set<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath("docs/tutorial")))
        if (entry.is_directory())
            folders.insert(entry.path().filename().string());
    EXPECT_EQ(folders, played);
}

// The code the tutorial's text shows is the code the steps run ("..." stands for lines left out).
TEST(Tutorial, TextShowsTheStepsOwnCode) {
    std::vector<std::pair<std::string, std::string>> shown =
        shownCode(readFile(sourcePath("docs/tutorial.md")));
    EXPECT_GT(shown.size(), 30u);
    for (const auto& [step, line] : shown) {
        std::string script = "docs/tutorial/" + step + "/world.lua";
        EXPECT_EQ(trimmedLines(readFile(sourcePath(script))).count(line), 1u)
            << "docs/tutorial.md shows a line that " << script << " does not have: " << line;
    }
}

// Step 5 saves the score at each gem and loads it at the next start: the gem found in the
// first run stays found, and the count goes on from 1.
TEST(Tutorial, ScoreOfStep5OutlivesTheProgram) {
    StepGame game("step5");
    expectCleanRun(play(game.directory, dropFrames));
    ASSERT_TRUE(fs::exists(game.file(savedGame)));

    ProcessResult again = play(game.directory, dropFrames);
    expectCleanRun(again);
    EXPECT_NE(again.out.find(std::string("Loading game from file ") + savedGame), std::string::npos)
        << again.out;
    EXPECT_EQ(printedLines(again.out), (Lines{"gem type loaded", "score at start: 1",
                                              "Goodbye with 1 gems", "gem type unloaded"}))
        << again.out;
}

// The finished game, started on the saved game of a player who found every gem (written by the
// game's own functions and variables): the win screen shows, and the saved game it leaves
// starts a new game.
TEST(Tutorial, Step6ShowsTheWinScreen) {
    StepGame game("step6");
    // The game's functions with the set-up's over them, in one script as the sandbox wants it.
    std::string finished = readFile(game.file("world.lua"));
    writeFile(game.file("world.lua"),
              finished + "\nfunction lua_onInitGame()\n"
                         "  for _, p in ipairs(GEMS) do setGlobalVar(gemName(p[1], p[3]), 1) end\n"
                         "  setGlobalVar('score', #GEMS)\n"
                         "  setPlayerPosition(START_X, FLOOR_Y + 2, START_Z)\n"
                         "  saveGame(SAVE_FILE)\n"
                         "end\n"
                         "function lua_onUninitGame() end\n"
                         "function lua_loop() quitGame() end\n");
    expectCleanRun(play(game.directory, 5));
    ASSERT_TRUE(fs::exists(game.file(savedGame)));
    writeFile(game.file("world.lua"), finished);

    std::string screenshot = game.file("win.png");
    ProcessResult r = play(game.directory, 30, {"--screenshot", screenshot});
    expectCleanRun(r);
    EXPECT_EQ(printedLines(r.out),
              (Lines{"gem type loaded", "score at start: 5", "all gems found: you win",
                     "gem type unloaded", "Goodbye with 5 gems"}))
        << r.out;
    // "You found all 5 gems!" in yellow across the middle of the frame (about 800 pixels).
    EXPECT_GT(messagePixels(screenshot), 400) << screenshot;

    // Two frames: too short for the player to drop onto the first gem.
    ProcessResult again = play(game.directory, 2);
    expectCleanRun(again);
    EXPECT_NE(again.out.find(std::string("Loading game from file ") + savedGame), std::string::npos)
        << again.out;
    EXPECT_EQ(printedLines(again.out), (Lines{"gem type loaded", "score at start: 0",
                                              "Goodbye with 0 gems", "gem type unloaded"}))
        << again.out;
}
