/*
 * Reads a two-level XML file into four typed tables. Each element under the root names a table:
 * string, double, int or bool. Each element inside it is a key whose text content is converted to
 * that table's type. load empties the tables first, so loading replaces earlier contents, and an
 * element naming any other table is skipped.
 */
#include "XMLSimple.h"

#include "FailureReport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

std::string contentOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Lenient like atoi, without its undefined behaviour on overflow.
int toInt(const std::string& text) {
    // strtol stops at the first non-digit and gives 0 when there are no digits: "12px" reads 12,
    // "" reads 0, and "3000000000" clamps to INT_MAX.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool parseBool(const std::string& text) {
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    // Other text is read as a number, so non-numeric text such as "yes" reads 0 and gives false,
    // while "2" fails the assertion.
    int value = toInt(text);
    ASSERT_MSG(value == 0 || value == 1, "Erroneous bool value in xml");
    return value == 1;
}

} // namespace

void XMLSimple::load(const std::string& fileName, XMLSimple& store) {
    store.strings.clear();
    store.doubles.clear();
    store.ints.clear();
    store.bools.clear();
    if (!std::ifstream(fileName).good())
        ASSERT_MSG(false, "XMLSimple::XMLSimple : file missing");
    // A settings file never reaches the network, whatever its entities say.
    xmlDoc* doc = xmlReadFile(fileName.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_MSG(doc != NULL, "XMLSimple::XMLSimple : could not parse xml file");
    // Freed on every path, a failed bool value included.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> tree(doc, xmlFreeDoc);
    xmlNode* root = xmlDocGetRootElement(doc);
    // Text and comment children of the root are skipped; the root element's own name is not
    // checked.
    for (xmlNode* group = root ? root->children : nullptr; group; group = group->next) {
        if (group->type == XML_ELEMENT_NODE)
            store.loadGroup(reinterpret_cast<const char*>(group->name), group);
    }
}

void XMLSimple::loadGroup(const std::string& group, void* groupNode) {
    for (xmlNode* entry = static_cast<xmlNode*>(groupNode)->children; entry; entry = entry->next) {
        if (entry->type != XML_ELEMENT_NODE)
            continue;
        std::string key = reinterpret_cast<const char*>(entry->name);
        std::string text = contentOf(entry);
        // A repeated key overwrites the earlier one, so the last element wins.
        if (group == "string")
            strings[key] = text;
        else if (group == "double")
            doubles[key] = std::strtod(text.c_str(), nullptr);
        else if (group == "int")
            ints[key] = toInt(text);
        else if (group == "bool")
            bools[key] = parseBool(text);
    }
}
