#pragma once
// Sound through OpenAL (desktop, and the web build's built-in OpenAL). Clip
// buffers are uploaded once and kept; voices come from a fixed set of sources
// that are reused, so playing a sound allocates nothing once warm.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Result.h"

namespace engine {

/// Opens the default device. Fails (with the reason) when there is none: the
/// caller then keeps the null backend and logs one line.
Result<std::unique_ptr<AudioBackend>> OpenOpenALAudio();

}  // namespace engine
