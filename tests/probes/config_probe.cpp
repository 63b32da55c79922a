// Loads a configuration file, for tests of its failure reports.
#include "XMLSimple.h"

#include <iostream>

int main(int argc, char** argv) {
    XMLSimple store;
    XMLSimple::load(argc > 1 ? argv[1] : "world.xml", store);
    std::cout << store.ints.size() + store.doubles.size() + store.strings.size() +
                     store.bools.size()
              << std::endl;
    return 0;
}
