#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>

// Memory for the zone records of a big world being read. Fresh memory costs the system a page
// fault per page on first touch, which made most of a load's time: a world of a million zones
// touched seven thousand pages, one trap each. An arena takes one mapping at the start of the
// read, large enough for every record the rest of the file can hold, asks for large pages
// (one fault per 2 MB where the system offers them), and hands each region's list its block in
// turn. What the load did not use is given back when it ends.
//
// Blocks outlive the load: a list keeps its block until it grows, shrinks or goes, then lives
// in ordinary memory. Each 2 MB of the arena is given back once no block lies in it (freeing
// page by page would split the large pages and cost a call a block), and the mapping goes with
// its last block.
class ZoneArena {
public:
    // Worth it only for big worlds; smaller reads take their lists from the heap.
    static constexpr size_t smallestBytes = 2u << 20;

    // An arena that can hold `bytes` of blocks, or null when the system refuses the mapping
    // (the lists then come from the heap).
    static ZoneArena* open(size_t bytes);
    // The end of the load: the unused room is given back, and the arena goes once its blocks do.
    void close();

    // Beside its records, what a block may take at most.
    static size_t blockOverheadBytes();
    // The bytes every arena keeps mapped now, for memory figures beside the heap's.
    static size_t bytesMapped();

    // Blocks of lists made while an arena is current come from it (one thread's reading).
    class Current {
    public:
        explicit Current(ZoneArena* arena);
        ~Current();
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;
        static ZoneArena* active();

    private:
        ZoneArena* previous;
    };

    // The lists' side: a block from the current arena when there is one with room, from the
    // heap otherwise; freeing finds where the block came from.
    static void* allocateBlock(size_t bytes);
    static void freeBlock(void* block) noexcept;

private:
    ZoneArena(unsigned char* base, size_t mapped, std::atomic<size_t>* livePerPiece);
    ~ZoneArena() = default;
    // A block of `bytes` usable bytes, aligned for any zone record; null when the arena is full
    // or closed.
    void* allocate(size_t bytes);
    unsigned char* allocateRoom(size_t bytes);
    // Adds (or takes) each part of the range to (from) the live bytes of its 2 MB piece; gives
    // back the pieces left empty once the load is over.
    void countLive(size_t from, size_t bytes, bool adding) noexcept;
    void releaseBlock(unsigned char* start, size_t bytes) noexcept;
    void drop() noexcept;

    unsigned char* base;
    size_t mapped; // from base
    size_t used = 0;
    bool closed = false;
    std::atomic<size_t>* livePerPiece; // in the mapping, after the arena
    std::atomic<size_t> givenBack{0};  // by empty pieces, before the arena goes
    // The load's own hold plus one per live block.
    std::atomic<size_t> holds{1};
};

// The allocator of zone lists: every instance can free every block, so lists move and swap
// their blocks as with the standard allocator.
template <typename T> class ZoneAllocator {
public:
    using value_type = T;
    using is_always_equal = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;

    ZoneAllocator() = default;
    template <typename U> ZoneAllocator(const ZoneAllocator<U>&) {}

    T* allocate(size_t count) {
        return static_cast<T*>(ZoneArena::allocateBlock(count * sizeof(T)));
    }
    void deallocate(T* block, size_t) noexcept { ZoneArena::freeBlock(block); }

    template <typename U> bool operator==(const ZoneAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const ZoneAllocator<U>&) const { return false; }
};
