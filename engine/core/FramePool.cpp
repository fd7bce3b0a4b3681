/*
 * Rounds a request up to a block size in kClasses and reuses released blocks of that size, last
 * released first; larger requests go straight to operator new and delete.
 */
#include "engine/core/FramePool.h"

#include <cstdlib>
#include <new>

namespace engine::FramePool {

namespace {
constexpr std::size_t kClasses[] = {64, 128, 256, 512, 1024, 2048, 4096, 8192};
constexpr int kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[kClassCount] = {};

int ClassOf(std::size_t size) {
    for (int i = 0; i < kClassCount; ++i)
        if (size <= kClasses[i]) return i;
    return -1;
}
}  // namespace

void* Allocate(std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    if (FreeBlock* b = g_free[c]) {
        g_free[c] = b->next;
        return b;
    }
    // Allocates the full class size, so a block made for 100 bytes (128) can later serve 120.
    return ::operator new(kClasses[c]);
}

// The size must fall in the same class as at Allocate, because it alone picks the list.
void Release(void* block, std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = g_free[c];
    g_free[c] = b;
}

}  // namespace engine::FramePool
