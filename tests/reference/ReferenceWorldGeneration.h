#pragma once

#include "landscape/Editor3DWorldGeneration.h"

#include <vector>

// The landscape generator's walks over its recorded boxes as they were before the boxes were
// indexed, kept unchanged so that tests and benchmarks can hold the engine's to them.

// A cluster walks the boxes from the first and is lifted onto the first it overlaps, then
// walks again from the first, until it overlaps none.
void referenceLiftOntoRecordedBoxes(const std::vector<Int3>& begins, const std::vector<Int3>& ends,
                                    Int3& B, Int3& E);
// An object walks every box for the highest one around it.
int referenceObjectHeightAt(const std::vector<Int3>& begins, const std::vector<Int3>& ends, int x,
                            int z);

// The generator with those walks.
class ReferenceWorldGeneration : public Editor3DWorldGeneration {
public:
    using Editor3DWorldGeneration::Editor3DWorldGeneration;

protected:
    void liftOntoRecordedBoxes(Int3& B, Int3& E) const override;
    int objectHeightAt(int x, int z) const override;
};
