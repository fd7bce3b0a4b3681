#pragma once
// The one place GL headers come from. Desktop uses the glad loader generated
// at build time (GL 3.3 core and GLES 3.0 in one header); the web build uses
// the browser's GLES 3.0 (WebGL2) headers directly.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <glad/gl.h>
#endif
