/*
 * Checks how user settings are read from, written to and located on disk. A parameterised suite
 * puts each case's content, or a folder, at the settings path in a fresh temporary directory. It
 * reads that path into default settings and checks three things: the read result, a phrase in the
 * one-line problem, and, on failure, that text() still matches the defaults. Further tests check
 * the parsed fields, a missing file, a write-then-read round trip through folders made on the way,
 * path resolution from the configuration and home values, and the display modes.
 */
#include "ProcessRunner.h"
#include "app/UserSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The reference file is a version-1 header followed by one line per setting, in the order text()
// writes them. AGoodFileSetsEveryChoice compares text() with it byte for byte, and several cases
// cut or edit it.
const std::string goodText = "tessera settings 1\n"
                             "display 1024x768\n"
                             "view_distance 1728.5\n"
                             "static_shadows off\n"
                             "reverse_mouse_y on\n"
                             "progressive_loading off\n";

// One row of the parameterised suite; name becomes the instance suffix and is what PrintTo shows
// on failure.
struct FileCase {
    const char* name;
    std::string content; // written as the file, unless it is a folder
    bool isFolder;
    // The value UserSettings::read must return for this content.
    UserSettings::ReadResult result;
    // For the good cases this is "", which find locates at position 0 of any string, so those rows
    // only check that the problem fits one line.
    const char* problem; // part of the one-line report
};

// Without this, gtest would print the struct as raw bytes in failure messages.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

// Keeps the leading length characters. For example, cut(goodText, goodText.size() - 3) drops
// "ff\n" and leaves the last line as "progressive_loading o".
std::string cut(const std::string& text, size_t length) {
    return text.substr(0, length);
}

// Has no setup of its own; each case makes its own temporary directory, so no file carries over
// between cases.
class UserSettingsFile : public testing::TestWithParam<FileCase> {};

} // namespace

// Whatever is wrong with the file, the settings keep the values they had (the defaults) and the
// problem fits one line.
TEST_P(UserSettingsFile, IsReadWholeOrNotAtAll) {
    const FileCase& c = GetParam();
    std::string path = makeTempDirectory("settings") + "/settings.txt";
    // A folder standing where the file should be is a path that exists but cannot be read as a
    // file.
    if (c.isFolder)
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    else
        writeFile(path, c.content);
    // A freshly constructed object holds the defaults, which the final comparison relies on.
    UserSettings settings;
    std::string problem;
    EXPECT_EQ(UserSettings::read(path, settings, problem), c.result);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // Every problem, including a PNG-like binary header with line breaks in it, must come back
    // without a newline.
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    // Only failed reads must leave the settings untouched; a good read's values are checked in
    // AGoodFileSetsEveryChoice.
    if (c.result != UserSettings::READ_OK) {
        EXPECT_EQ(settings.text(), UserSettings().text());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserSettingsFile,
    testing::Values(
        FileCase{"Good", goodText, false, UserSettings::READ_OK, ""},
        FileCase{"GoodWithWindowsLineEnds",
                 "tessera settings 1\r\ndisplay desktop\r\nview_distance 400\r\n"
                 "static_shadows on\r\nreverse_mouse_y off\r\nprogressive_loading on\r\n",
                 false, UserSettings::READ_OK, ""},
        FileCase{"Empty", "", false, UserSettings::READ_DAMAGED, "it is empty"},
        FileCase{"TruncatedAfterALine", cut(goodText, goodText.find("reverse")), false,
                 UserSettings::READ_DAMAGED, "cut short (no \"reverse_mouse_y\")"},
        FileCase{"TruncatedInAValue", cut(goodText, goodText.size() - 3), false,
                 UserSettings::READ_DAMAGED, "\"progressive_loading\" has a value it cannot have"},
        FileCase{"TruncatedInTheHeader", "tessera sett", false, UserSettings::READ_DAMAGED,
                 "not a settings file"},
        FileCase{"OtherVersion", "tessera settings 2\ndisplay windowed\nwide_angle on\n", false,
                 UserSettings::READ_DAMAGED, "of another version (2)"},
        FileCase{"NotASettingsFile", "\x89PNG\r\n\x1a\n", false, UserSettings::READ_DAMAGED,
                 "not a settings file"},
        FileCase{"UnknownSetting", goodText + "wide_angle on\n", false, UserSettings::READ_DAMAGED,
                 "line 7 names no setting (\"wide_angle\")"},
        FileCase{"SettingTwice", goodText + "display windowed\n", false, UserSettings::READ_DAMAGED,
                 "\"display\" is given twice"},
        FileCase{"UnknownDisplayMode", replaceAll(goodText, "1024x768", "1024x769"), false,
                 UserSettings::READ_DAMAGED, "\"display\" has a value it cannot have"},
        FileCase{"ViewDistanceNotANumber", replaceAll(goodText, "1728.5", "nan"), false,
                 UserSettings::READ_DAMAGED, "\"view_distance\""},
        FileCase{"ViewDistanceTooShort", replaceAll(goodText, "1728.5", "12"), false,
                 UserSettings::READ_DAMAGED, "\"view_distance\""},
        FileCase{"ViewDistanceBeyondFloats", replaceAll(goodText, "1728.5", "1e39"), false,
                 UserSettings::READ_DAMAGED, "\"view_distance\""},
        FileCase{"Oversized", goodText + std::string(5000, '\n'), false, UserSettings::READ_DAMAGED,
                 "larger than a settings file"},
        FileCase{"UnreadableFolder", "", true, UserSettings::READ_DAMAGED, "cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserSettings, AGoodFileSetsEveryChoice) {
    std::string path = makeTempDirectory("settings") + "/settings.txt";
    writeFile(path, goodText);
    UserSettings settings;
    std::string problem;
    // ASSERT stops the field checks from running against defaults after a failed read; the problem
    // is streamed to show why.
    ASSERT_EQ(UserSettings::read(path, settings, problem), UserSettings::READ_OK) << problem;
    EXPECT_EQ(settings.display, UserSettings::DISPLAY_1024X768);
    // Exact comparison holds because 1728.5 is 3457/2, which a float represents exactly.
    EXPECT_EQ(settings.viewDistance, 1728.5f);
    EXPECT_FALSE(settings.isStaticShadowDisplayed);
    EXPECT_TRUE(settings.isReverseMouseYCamera);
    EXPECT_FALSE(settings.isLoadProgressive);
    // The parsed form and the written form must agree, so writing these settings reproduces the
    // file exactly.
    EXPECT_EQ(settings.text(), goodText);
}

// A missing file is its own result, distinct from READ_DAMAGED, and leaves problem empty.
TEST(UserSettings, AMissingFileIsNoProblem) {
    UserSettings settings;
    std::string problem;
    EXPECT_EQ(UserSettings::read(makeTempDirectory("settings") + "/none.txt", settings, problem),
              UserSettings::READ_MISSING);
    EXPECT_EQ(problem, "");
}

// Written into folders that do not exist yet, read back exactly (the view distance to the last
// bit, after the options menu's multiplications).
TEST(UserSettings, WritesItsFoldersAndReadsBackWhatItWrote) {
    // Neither config nor config/tessera exists in the fresh directory, so write has to create both
    // levels.
    std::string path = makeTempDirectory("settings") + "/config/tessera/settings.txt";
    UserSettings written;
    written.display = UserSettings::DISPLAY_DESKTOP;
    // The chain of float multiplications gives a value near 2300.8 that no short decimal names
    // exactly. Reading back an equal float therefore shows the text keeps every bit.
    written.viewDistance = 400.f + 1100.f * 1.2f * 1.2f * 1.2f;
    written.isReverseMouseYCamera = true;
    std::string problem;
    ASSERT_TRUE(written.write(path, problem)) << problem;
    UserSettings read;
    ASSERT_EQ(UserSettings::read(path, read, problem), UserSettings::READ_OK) << problem;
    EXPECT_EQ(read.text(), written.text());
    // Exact float equality, not EXPECT_NEAR, on purpose.
    EXPECT_EQ(read.viewDistance, written.viewDistance);
    // After a successful write, no file named path + ".part" may remain beside the settings file.
    struct stat partial;
    EXPECT_NE(stat((path + ".part").c_str(), &partial), 0) << "no partial file is left";
}

// A regular file sits where write needs the tessera folder. Write must fail, name that component
// in the problem, and leave the file's content as it was.
TEST(UserSettings, AFileWhereItsFolderShouldBeIsReported) {
    std::string base = makeTempDirectory("settings");
    writeFile(base + "/tessera", "a file, not a folder");
    std::string problem;
    EXPECT_FALSE(UserSettings().write(base + "/tessera/settings.txt", problem));
    EXPECT_NE(problem.find("tessera"), std::string::npos) << problem;
    EXPECT_EQ(readFile(base + "/tessera"), "a file, not a folder");
}

// filePathFrom takes both values as arguments instead of reading the environment, so unset
// (nullptr), empty and relative values can all be tried. Only an absolute configuration folder is
// used as given; otherwise the path falls back to home/.config, and with no usable home the result
// is empty.
TEST(UserSettings, LivesUnderTheUsersConfigurationFolder) {
    const struct {
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        {"/x/config", "/home/u", "/x/config/tessera/settings.txt"},
        {nullptr, "/home/u", "/home/u/.config/tessera/settings.txt"},
        {"", "/home/u", "/home/u/.config/tessera/settings.txt"},
        {"relative/config", "/home/u", "/home/u/.config/tessera/settings.txt"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    // Null inputs are printed as "(unset)" because streaming a null char* is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(UserSettings::filePathFrom(c.xdg, c.home), c.path)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// Desktop mode has width 0. DISPLAY_COUNT, one past the last mode, gets an empty name instead of
// failing.
TEST(UserSettings, DisplayModesAreTheOptionsMenusButtons) {
    EXPECT_STREQ(UserSettings::displayName(UserSettings::DISPLAY_WINDOWED), "windowed");
    EXPECT_STREQ(UserSettings::displayName(UserSettings::DISPLAY_DESKTOP), "desktop");
    EXPECT_EQ(UserSettings::displayWidth(UserSettings::DISPLAY_DESKTOP), 0);
    EXPECT_EQ(UserSettings::displayWidth(UserSettings::DISPLAY_1280X800), 1280);
    EXPECT_EQ(UserSettings::displayHeight(UserSettings::DISPLAY_1280X800), 800);
    EXPECT_EQ(UserSettings::displayHeight(UserSettings::DISPLAY_1920X1200), 1200);
    EXPECT_STREQ(UserSettings::displayName(UserSettings::DISPLAY_COUNT), "");
}
