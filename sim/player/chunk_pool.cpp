#include "sim/player/chunk_pool.h"

// Huge pages are only advice; a system without them (Windows, for BvUpdaterApp-sim.exe) does
// with plain pages.
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <new>

namespace sim {

namespace {

constexpr std::align_val_t kSlabAlignment{ChunkPool::kSlabBytes};

void FreeSlab(uint8_t* slab) { ::operator delete(slab, kSlabAlignment); }

}  // namespace

ChunkPool::~ChunkPool() {
    for (uint8_t* slab : slabs_) FreeSlab(slab);
}

uint8_t* ChunkPool::Take() {
    if (free_.empty()) {
        void* slab = ::operator new(kSlabBytes, kSlabAlignment, std::nothrow);
        if (slab == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
        madvise(slab, kSlabBytes, MADV_HUGEPAGE);
#endif
        uint8_t* bytes = static_cast<uint8_t*>(slab);
        slabs_.push_back(bytes);
        // The free list now has room for every chunk there is, so Give never grows it.
        for (size_t at = kSlabBytes; at > 0; at -= kChunkBytes) free_.push_back(bytes + at - kChunkBytes);
    }
    uint8_t* chunk = free_.back();
    free_.pop_back();
    ++inUse_;
    return chunk;
}

void ChunkPool::Give(uint8_t* chunk) {
    free_.push_back(chunk);
    --inUse_;
}

void ChunkPool::TrimIfUnused() {
    if (inUse_ != 0) return;
    for (uint8_t* slab : slabs_) FreeSlab(slab);
    slabs_.clear();
    free_.clear();
}

}  // namespace sim
