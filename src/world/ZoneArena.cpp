#include "world/ZoneArena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TESSERA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSERA_ASAN 1
#endif
#endif

#ifdef TESSERA_ASAN
#include <sanitizer/asan_interface.h>
// The sanitizer does not know the arena's blocks: what no list owns is marked unreadable, so
// that a list read past its end or after its block went is caught as in the heap.
#define ARENA_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define ARENA_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define ARENA_POISON(at, bytes) ((void)(at), (void)(bytes))
#define ARENA_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace {

constexpr size_t largePageBytes = 2u << 20;

// Before each block: where it came from, and its usable size (for the pages it gives back).
struct alignas(16) BlockHeader {
    ZoneArena* arena;
    size_t bytes;
};
static_assert(sizeof(BlockHeader) == 16, "blocks stay aligned for any record");

#ifdef TESSERA_ASAN
// Unreadable bytes after each block, as the heap has, so that a list read past its end is caught.
constexpr size_t redZoneBytes = 32;
#else
constexpr size_t redZoneBytes = 0;
#endif

thread_local ZoneArena* currentArena = nullptr;
std::atomic<size_t> allArenasBytes{0};

size_t pageBytes() {
    static const size_t bytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

uintptr_t roundUp(uintptr_t value, size_t unit) {
    return (value + unit - 1) / unit * unit;
}

BlockHeader* headerOf(void* block) {
    return static_cast<BlockHeader*>(block) - 1;
}

} // namespace

ZoneArena* ZoneArena::open(size_t bytes) {
    size_t mapped = roundUp(bytes, largePageBytes);
    // Room to start on a large page boundary, which is what lets the system back it so.
    void* start = mmap(nullptr, mapped + largePageBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start == MAP_FAILED)
        return nullptr;
    auto first = reinterpret_cast<uintptr_t>(start);
    uintptr_t aligned = roundUp(first, largePageBytes);
    if (aligned > first)
        munmap(start, aligned - first);
    size_t after = first + mapped + largePageBytes - (aligned + mapped);
    if (after > 0)
        munmap(reinterpret_cast<void*>(aligned + mapped), after);
    auto* base = reinterpret_cast<unsigned char*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(base, mapped, MADV_HUGEPAGE);
#endif
    // The arena keeps its own bookkeeping at its start: only the mapping points to it, and
    // nothing of the heap is left to be found through memory a leak checker does not read.
    size_t pieces = mapped / largePageBytes;
    size_t control =
        roundUp(sizeof(ZoneArena) + pieces * sizeof(std::atomic<size_t>), sizeof(BlockHeader));
    if (control >= mapped) {
        munmap(base, mapped);
        return nullptr;
    }
    auto* live = reinterpret_cast<std::atomic<size_t>*>(base + sizeof(ZoneArena));
    for (size_t i = 0; i < pieces; ++i)
        new (live + i) std::atomic<size_t>(0);
    auto* arena = new (base) ZoneArena(base, mapped, live);
    arena->allocateRoom(control);
    ARENA_POISON(base + control, mapped - control);
    return arena;
}

ZoneArena::ZoneArena(unsigned char* parBase, size_t parMapped, std::atomic<size_t>* live)
    : base(parBase), mapped(parMapped), livePerPiece(live) {}

void ZoneArena::drop() noexcept {
    if (--holds != 0)
        return;
    unsigned char* start = base;
    size_t bytes = mapped;
    allArenasBytes -= mapped - givenBack;
    this->~ZoneArena();
    ARENA_UNPOISON(start, bytes);
    munmap(start, bytes);
}

void ZoneArena::close() {
    size_t kept = roundUp(used, pageBytes());
    if (kept < mapped) {
        ARENA_UNPOISON(base + kept, mapped - kept);
        munmap(base + kept, mapped - kept);
        mapped = kept;
    }
    closed = true;
    drop();
}

void* ZoneArena::allocate(size_t bytes) {
    size_t need = sizeof(BlockHeader) + roundUp(bytes, sizeof(BlockHeader));
    if (closed || need + redZoneBytes > mapped - used)
        return nullptr;
    unsigned char* start = allocateRoom(need + redZoneBytes);
    ++holds;
    ARENA_UNPOISON(start, sizeof(BlockHeader) + bytes);
    auto* header = reinterpret_cast<BlockHeader*>(start);
    header->arena = this;
    header->bytes = need - sizeof(BlockHeader) + redZoneBytes;
    return header + 1;
}

unsigned char* ZoneArena::allocateRoom(size_t bytes) {
    unsigned char* start = base + used;
    allArenasBytes += roundUp(used + bytes, pageBytes()) - roundUp(used, pageBytes());
    countLive(used, bytes, true);
    used += bytes;
    return start;
}

void ZoneArena::countLive(size_t from, size_t bytes, bool adding) noexcept {
    size_t end = from + bytes;
    for (size_t piece = from / largePageBytes; piece * largePageBytes < end; ++piece) {
        size_t pieceStart = piece * largePageBytes;
        size_t overlap = std::min(end, pieceStart + largePageBytes) - std::max(from, pieceStart);
        if (adding) {
            livePerPiece[piece] += overlap;
            continue;
        }
        if ((livePerPiece[piece] -= overlap) != 0 || !closed)
            continue;
        size_t pieceBytes = std::min(mapped, pieceStart + largePageBytes) - pieceStart;
        if (madvise(base + pieceStart, pieceBytes, MADV_DONTNEED) == 0) {
            givenBack += pieceBytes;
            allArenasBytes -= pieceBytes;
        }
    }
}

size_t ZoneArena::blockOverheadBytes() {
    return 2 * sizeof(BlockHeader) + redZoneBytes;
}

size_t ZoneArena::bytesMapped() {
    return allArenasBytes;
}

void* ZoneArena::allocateBlock(size_t bytes) {
    if (currentArena != nullptr)
        if (void* block = currentArena->allocate(bytes))
            return block;
    auto* header = static_cast<BlockHeader*>(::operator new(sizeof(BlockHeader) + bytes));
    header->arena = nullptr;
    header->bytes = bytes;
    return header + 1;
}

void ZoneArena::freeBlock(void* block) noexcept {
    if (block == nullptr)
        return;
    BlockHeader* header = headerOf(block);
    if (header->arena == nullptr) {
        ::operator delete(header);
        return;
    }
    header->arena->releaseBlock(reinterpret_cast<unsigned char*>(header),
                                sizeof(BlockHeader) + header->bytes);
}

void ZoneArena::releaseBlock(unsigned char* start, size_t bytes) noexcept {
    ARENA_POISON(start, bytes);
    countLive(static_cast<size_t>(start - base), bytes, false);
    drop();
}

ZoneArena::Current::Current(ZoneArena* arena) : previous(currentArena) {
    currentArena = arena;
}

ZoneArena* ZoneArena::Current::active() {
    return currentArena;
}

ZoneArena::Current::~Current() {
    currentArena = previous;
}
