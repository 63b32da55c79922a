#pragma once

#include "BasicVector.h"

#include <cstdint>

// Six flags by shadow face in one byte, read and set like an array of bools.
class FaceFlags {
public:
    class Flag {
    public:
        Flag(uint8_t& bits, uint8_t mask) : bits(bits), mask(mask) {}
        operator bool() const { return (bits & mask) != 0; }
        Flag& operator=(bool on) {
            bits = static_cast<uint8_t>(on ? bits | mask : bits & ~mask);
            return *this;
        }

    private:
        uint8_t& bits;
        uint8_t mask;
    };

    bool operator[](int face) const { return (bits & maskOf(face)) != 0; }
    Flag operator[](int face) { return Flag(bits, maskOf(face)); }
    bool any() const { return bits != 0; }
    bool operator==(const FaceFlags& other) const { return bits == other.bits; }

private:
    static uint8_t maskOf(int face) { return static_cast<uint8_t>(1u << face); }
    uint8_t bits = 0;
};

// An axis-aligned box filled with cubes of one type: the unit of world geometry. Shadow faces
// are numbered 0 -X, 1 +X, 2 -Y, 3 +Y, 4 -Z, 5 +Z.
//
// A big world holds millions of zones, so a zone keeps only what every zone has, in 28 bytes:
// its box, its type and which faces are turned away from the light. Its shadow triangles and
// its reserved field, which few zones have, are kept by its region's list (ZoneList).
class CubeZone {
public:
    // Cube type ids fit 24 bits, so a world holds at most this many cube types.
    static constexpr int32_t maxCubeTypes = 1 << 23;
    // Position, size, id, reserved and six empty face counts.
    static constexpr size_t minimumRecordBytes = 56;

    Float3 position; // centre
    Float3 size;     // full extent per axis
    int32_t cubeTypeId : 24;
    FaceFlags faceAwayFromLight;

    CubeZone() : cubeTypeId(0) {}
    CubeZone(int32_t cubeTypeId, const Float3& position, const Float3& size);

    // Solid zones only, bounds inclusive; marks the cube type used.
    bool containsPoint(const Float3& point) const;
    // The box alone, whatever the type, bounds inclusive; reads no cube type.
    bool boxContainsPoint(const Float3& point) const;
    Float3 minCorner() const;
    Float3 maxCorner() const;
};
