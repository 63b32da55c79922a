#pragma once

#include <map>
#include <string>

// The world's typed settings, read once from world.xml. Four independent tables; a getter for
// a missing key inserts and returns the type's default.
class XMLSimple {
public:
    std::map<std::string, std::string> strings;
    std::map<std::string, double> doubles;
    std::map<std::string, int> ints;
    std::map<std::string, bool> bools;

    static void load(const std::string& fileName, XMLSimple& store);

    std::string getString(const std::string& key) { return strings[key]; }
    double getDouble(const std::string& key) { return doubles[key]; }
    int getInt(const std::string& key) { return ints[key]; }
    bool getBool(const std::string& key) { return bools[key]; }

    void setString(const std::string& key, const std::string& value) { strings[key] = value; }
    void setDouble(const std::string& key, double value) { doubles[key] = value; }
    void setInt(const std::string& key, int value) { ints[key] = value; }
    void setBool(const std::string& key, bool value) { bools[key] = value; }

private:
    void loadGroup(const std::string& group, void* groupNode);
};
