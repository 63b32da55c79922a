/*
 * Tests the XML settings store. Loading fills separate tables for the int, double, string and bool
 * groups, and numbers are read leniently. Reading a missing key gives and stores a default, and a
 * load empties the tables first. A bad file ends the process, so the failure cases run a probe
 * program and check its exit code and the end of its report.
 */
#include "ProcessRunner.h"
#include "XMLSimple.h"

#include <gtest/gtest.h>

namespace {

class XMLSimpleTest : public testing::Test {
protected:
    // A new folder and an empty store for each test.
    std::string dir = makeTempDirectory("xmlsimple");
    XMLSimple store;

    void loadText(const std::string& xml) {
        writeFile(dir + "/world.xml", xml);
        XMLSimple::load(dir + "/world.xml", store);
    }
};

} // namespace

TEST_F(XMLSimpleTest, ReadsTypedGroupsWithLenientNumbers) {
    // Trailing text is ignored ("1.5abc" gives 1.5), leading spaces are accepted, and empty text
    // gives 0. An int group's "7.9" truncates to 7, and a string keeps its spaces and newline as
    // written.
    loadText("<config><double><player_speed_max>1.5abc</player_speed_max><x> 2</x>"
             "<empty></empty></double><int><size_one_region>7.9</size_one_region>"
             "<neg>-3</neg></int><string><dir>  sky\nbox </dir></string>"
             "<bool><a>true</a><b>false</b><c>1</c><d>0</d><e>True</e></bool></config>");
    EXPECT_DOUBLE_EQ(store.getDouble("player_speed_max"), 1.5);
    EXPECT_DOUBLE_EQ(store.getDouble("x"), 2.0);
    EXPECT_DOUBLE_EQ(store.getDouble("empty"), 0.0);
    EXPECT_EQ(store.getInt("size_one_region"), 7);
    EXPECT_EQ(store.getInt("neg"), -3);
    EXPECT_EQ(store.getString("dir"), "  sky\nbox ");
    EXPECT_TRUE(store.getBool("a"));
    EXPECT_FALSE(store.getBool("b"));
    EXPECT_TRUE(store.getBool("c"));
    EXPECT_FALSE(store.getBool("d"));
    EXPECT_FALSE(store.getBool("e")); // a capital T converts to the integer 0
}

TEST_F(XMLSimpleTest, GroupsAreIndependentAndCaseSensitive) {
    loadText("<anything><int><k>4</k></int><double><k>2.5</k></double>"
             "<Double><ignored>9</ignored></Double><other><k>1</k></other>"
             "<int><k>5</k></int></anything>");
    // A repeated int group overwrites k, the double group keeps its own k, and the tag "Double" is
    // not the double group.
    EXPECT_EQ(store.getInt("k"), 5); // later entry wins, groups may repeat
    EXPECT_DOUBLE_EQ(store.getDouble("k"), 2.5);
    EXPECT_EQ(store.doubles.count("ignored"), 0u);
}

TEST_F(XMLSimpleTest, MissingKeyReadsDefaultAndIsInserted) {
    loadText("<c/>");
    EXPECT_EQ(store.ints.count("nothing"), 0u);
    EXPECT_EQ(store.getInt("nothing"), 0);
    // The getter inserted the key with its default value.
    EXPECT_EQ(store.ints.count("nothing"), 1u);
    EXPECT_EQ(store.getString("nothing"), "");
    EXPECT_FALSE(store.getBool("nothing"));
    EXPECT_DOUBLE_EQ(store.getDouble("nothing"), 0.0);
}

TEST_F(XMLSimpleTest, LoadEmptiesTablesAndSettersOverwrite) {
    store.setInt("old", 3);
    loadText("<c><int><k>1</k></int></c>");
    // Loading discards values set before it.
    EXPECT_EQ(store.ints.count("old"), 0u);
    store.setInt("k", 9);
    store.setBool("flag", true);
    store.setString("s", "v");
    store.setDouble("d", 0.25);
    EXPECT_EQ(store.getInt("k"), 9);
    EXPECT_TRUE(store.getBool("flag"));
    EXPECT_EQ(store.getString("s"), "v");
    EXPECT_DOUBLE_EQ(store.getDouble("d"), 0.25);
}

struct BadConfig {
    const char* name;
    // The tail is a piece that must appear in the probe's error output.
    const char* xml; // nullptr: no file at all
    const char* tail;
};

// Makes gtest print the case's name rather than the raw bytes of the struct.
inline void PrintTo(const BadConfig& c, std::ostream* os) {
    *os << c.name;
}

class XMLSimpleFailure : public testing::TestWithParam<BadConfig> {};

TEST_P(XMLSimpleFailure, EndsWithItsReport) {
    std::string dir = makeTempDirectory("xmlbad");
    std::string path = dir + "/world.xml";
    if (GetParam().xml)
        writeFile(path, GetParam().xml);
    // A child process is needed because a bad file ends its process with code 1. The "missing"
    // case writes no file at all.
    ProcessResult r = runProcess({buildPath("tests/config_probe"), path}, {"TESSERA_NO_DIALOG=1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(GetParam().tail), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XMLSimpleFailure,
    testing::Values(
        BadConfig{"missing", nullptr,
                  "\nCondition: false\nMessage: XMLSimple::XMLSimple : file missing\n"},
        BadConfig{"malformed", "<config><int><a>1</int></config>",
                  "\nCondition: doc != NULL\nMessage: XMLSimple::XMLSimple : could not parse xml "
                  "file\n"},
        BadConfig{"empty", "", "could not parse xml file"},
        BadConfig{"bad_bool", "<c><bool><b>2</b></bool></c>",
                  "\nCondition: value == 0 || value == 1\nMessage: Erroneous bool value in xml\n"}),
    [](const testing::TestParamInfo<BadConfig>& info) { return info.param.name; });
