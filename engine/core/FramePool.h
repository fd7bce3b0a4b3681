#pragma once
// Size-class free lists for coroutine frames. Blocks are never returned to the
// system, so once a scene has warmed up, starting a routine allocates nothing.
// Single-threaded, like everything on the main thread.
#include <cstddef>

namespace engine::FramePool {

void* Allocate(std::size_t size);
void Release(void* block, std::size_t size);

}  // namespace engine::FramePool
