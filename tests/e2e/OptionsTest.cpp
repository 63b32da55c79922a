// The options menu marks the current choice of each setting and keeps the choices for the next
// run in the user's settings file (in a folder of the test's own, never the user's); a damaged
// file is reported in one line and ignored; "--fullscreen" wins for its run.
#include "FixtureWorld.h"
#include "ProgramDriver.h"
#include "ScreenPicture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct OptionsWorld : FixtureWorld {
    OptionsWorld() : FixtureWorld("") {
        writeFile(data, groundWorldBytes());
        writeSignalledScript(drawingScriptTemplate());
        settingsFolder = makeTempDirectory("config");
        settingsFile = settingsFolder + "/tessera/settings.txt";
        mkdir((settingsFolder + "/tessera").c_str(), 0700);
    }
    std::vector<std::string> arguments(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> a = {"--trust-script", "--world_dat",    data,  "--world_lua",
                                      script,           "--world_config", config};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    ProcessResult run(const std::vector<std::string>& more,
                      const std::function<void(const std::string&)>& drive) const {
        return runTessera(arguments(more), drive, 90, "", {"XDG_CONFIG_HOME=" + settingsFolder});
    }
    std::string settingsFolder;
    std::string settingsFile;
};

void click(const std::string& window, int x, int y) {
    xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1 sleep 0.4");
}

// Keys go to the window under the pointer.
void openTheOptions(const std::string& window) {
    xdotool("mousemove --window " + window + " 600 550 sleep 0.2 key Escape sleep 0.4");
    click(window, 100, 280);
}

bool isChoiceColour(const ScreenPicture::Pixel& p) {
    return p.r > 230 && p.g > 190 && p.g < 230 && p.b < 90;
}

// How much of the frame of the options picture's 100 x 50 button at (x, y) is drawn.
int framePixels(const ScreenPicture& picture, int x, int y) {
    return picture.count(x, y, 100, 3, isChoiceColour) +
           picture.count(x, y + 47, 100, 3, isChoiceColour);
}

} // namespace

TEST(Options, TheCurrentChoicesAreMarkedAndKeptForTheNextRun) {
    OptionsWorld w;
    std::string first = buildPath("options_chosen.png");
    ProcessResult choose = w.run({"--screenshot", first}, [&](const std::string& window) {
        w.waitUntilRunning();
        openTheOptions(window);
        click(window, 300, 325); // static shadows off
        click(window, 400, 375); // reverse mouse Y on
        click(window, 400, 275); // view distance up: 400 + 1100 x 1.2
        xdotool("mousemove --window " + window + " 600 550 sleep 0.3");
        w.signalDone();
    });
    ASSERT_EQ(choose.exitCode, 0) << choose.err;
    EXPECT_EQ(readFile(w.settingsFile), "tessera settings 1\n"
                                        "display windowed\n"
                                        "view_distance 1720\n"
                                        "static_shadows off\n"
                                        "reverse_mouse_y on\n"
                                        "progressive_loading on\n");
    ScreenPicture chosen = ScreenPicture::read(first);
    EXPECT_GT(framePixels(chosen, 50, 100), 150) << "windowed";
    EXPECT_GT(framePixels(chosen, 250, 300), 150) << "shadows off";
    EXPECT_EQ(framePixels(chosen, 350, 300), 0) << "shadows on";
    EXPECT_GT(framePixels(chosen, 350, 350), 150) << "reverse on";
    EXPECT_EQ(framePixels(chosen, 250, 350), 0) << "reverse off";
    EXPECT_GT(framePixels(chosen, 350, 400), 150) << "progressive on";

    // The next run starts with them, without the lines the menu's own clicks print.
    w.clearSignals();
    std::string second = buildPath("options_kept.png");
    ProcessResult keep = w.run({"--screenshot", second}, [&](const std::string& window) {
        w.waitUntilRunning();
        openTheOptions(window);
        xdotool("mousemove --window " + window + " 600 550 sleep 0.3");
        w.signalDone();
    });
    ASSERT_EQ(keep.exitCode, 0) << keep.err;
    EXPECT_EQ(keep.out.find("isReverseMouseYCamera"), std::string::npos) << keep.out;
    ScreenPicture picture = ScreenPicture::read(second);
    EXPECT_GT(framePixels(picture, 250, 300), 150) << "shadows off";
    EXPECT_EQ(framePixels(picture, 350, 300), 0) << "shadows on";
    EXPECT_GT(framePixels(picture, 350, 350), 150) << "reverse on";
    EXPECT_EQ(framePixels(picture, 250, 350), 0) << "reverse off";
}

// Another version's file, as a newer program would leave it, is reported and left as it is.
TEST(Options, ADamagedSettingsFileIsReportedInOneLineAndIgnored) {
    OptionsWorld w;
    std::string newer = "tessera settings 7\ndisplay 5120x2880\n";
    writeFile(w.settingsFile, newer);
    ProcessResult r = w.run({"--frames", "40"}, {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Settings file '" + w.settingsFile +
                         "' ignored: it is of another version (7) than this program's (1); the "
                         "default options are used\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(readFile(w.settingsFile), newer);
}

// A kept fullscreen mode is set again at the start, unless "--fullscreen" asks for the
// desktop's resolution for this run, which changes nothing in the file.
TEST(Options, FullscreenOnTheCommandLineWinsForItsRun) {
    OptionsWorld w;
    std::string kept = "tessera settings 1\ndisplay 640x480\nview_distance 1500\n"
                       "static_shadows on\nreverse_mouse_y off\nprogressive_loading on\n";
    writeFile(w.settingsFile, kept);
    ProcessResult asKept = w.run({"--frames", "20"}, {});
    EXPECT_EQ(asKept.exitCode, 0) << asKept.err;
    EXPECT_NE(asKept.out.find("Set to fullscreen mode 640x480\n"), std::string::npos) << asKept.out;
    ProcessResult overridden = w.run({"--fullscreen", "--frames", "20"}, {});
    EXPECT_EQ(overridden.exitCode, 0) << overridden.err;
    EXPECT_EQ(overridden.out.find("Set to fullscreen mode"), std::string::npos) << overridden.out;
    EXPECT_EQ(readFile(w.settingsFile), kept);
}
