// The engine installed like other software: into a prefix, run from there on the installed demo
// from a third folder; and packaged as a Debian package.
#include "ProcessRunner.h"
#include "ProgramDriver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// What the installed tree holds, with the modification times: it must not change while the
// installed program runs.
std::string listing(const std::string& prefix) {
    return runProcess({"find", prefix, "-printf", "%p %s %T@\\n"}).out;
}

} // namespace

TEST(Install, IntoAPrefixAndTheDemoRunFromAThirdFolder) {
    std::string prefix = makeTempDirectory("prefix");
    ProcessResult install =
        runProcess({"cmake", "--install", buildPath(""), "--prefix", prefix}, {}, "", 120);
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const char* file :
         {"bin/tessera", "share/tessera/data/default_font.png",
          "share/tessera/data/menus/main_menu.png", "share/tessera/data/player/player_frame1.obj",
          "share/tessera/data/starter/world.lua", "share/tessera/data/scripting/tessera.lua",
          "share/tessera/demo/world.dat", "share/tessera/demo/cube_textures/grass_top.png",
          "share/doc/tessera/README.md", "share/doc/tessera/docs/scripting.md"})
        EXPECT_TRUE(exists(prefix + "/" + file)) << file;
    EXPECT_FALSE(exists(prefix + "/share/tessera/demo/extensions.txt"));
    std::string installed = listing(prefix);

    std::string third = makeTempDirectory("third");
    std::vector<std::string> command = {prefix + "/bin/tessera", "--demo", "mydemo", "--frames",
                                        "30"};
    ProcessResult demo = runProcess(command, {"TESSERA_NO_DIALOG=1"}, third, 120);
    EXPECT_EQ(demo.exitCode, 0) << demo.err;
    EXPECT_NE(demo.out.find("The demo game is copied into 'mydemo'"), std::string::npos)
        << demo.out;
    // The engine's own files come from the installed copy, not from the tree it was built in.
    EXPECT_NE(
        demo.out.find("Loading image '" + prefix + "/share/tessera/data/menus/main_menu.png'"),
        std::string::npos)
        << demo.out;
    EXPECT_EQ(demo.out.find(sourcePath("data")), std::string::npos);
    EXPECT_TRUE(exists(third + "/mydemo/world.lua"));
    EXPECT_TRUE(exists(third + "/mydemo/extensions.txt"));

    // Again: the copy is kept and started.
    ProcessResult again = runProcess(command, {"TESSERA_NO_DIALOG=1"}, third, 120);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("Starting the demo game already copied into 'mydemo'"),
              std::string::npos)
        << again.out;

    ProcessResult made =
        runProcess({prefix + "/bin/tessera", "--new", "mine"}, {"TESSERA_NO_DIALOG=1"}, third);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(exists(third + "/mine/scripting/tessera.lua"));
    EXPECT_EQ(listing(prefix), installed) << "installed files are never written";
}

// Built from the normal build's program with CPack; the dependencies are computed from the
// libraries it links.
TEST(Install, TheDebianPackage) {
#ifdef TESSERA_SANITIZE
    GTEST_SKIP() << "packages are made from the normal build";
#endif
    std::string output = makeTempDirectory("package");
    ProcessResult pack =
        runProcess({"cpack", "-G", "DEB", "--config", buildPath("CPackConfig.cmake"), "-B", output},
                   {}, "", 120);
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    std::string deb = output + "/tessera_" TESSERA_VERSION "_amd64.deb";
    ASSERT_TRUE(exists(deb)) << pack.out;

    std::string depends = runProcess({"dpkg-deb", "-f", deb, "Depends"}).out;
    for (const char* library :
         {"libc6", "libglut3.12", "libglew2.2", "libopenal1", "libalut0", "liblua5.1-0", "libxml2",
          "libpng16-16", "libjpeg62-turbo", "libxrandr2", "libx11-6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    EXPECT_EQ(runProcess({"dpkg-deb", "-f", deb, "Package"}).out, "tessera\n");
    EXPECT_EQ(runProcess({"dpkg-deb", "-f", deb, "Version"}).out, TESSERA_VERSION "\n");

    std::string files = runProcess({"dpkg-deb", "-c", deb}).out;
    for (const char* file :
         {"./usr/bin/tessera", "./usr/share/tessera/data/default_font.png",
          "./usr/share/tessera/data/starter/world.dat", "./usr/share/tessera/demo/world.lua",
          "./usr/share/doc/tessera/README.md", "./usr/share/doc/tessera/copyright"})
        EXPECT_NE(files.find(file), std::string::npos) << file;
}
