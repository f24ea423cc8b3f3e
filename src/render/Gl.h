#pragma once
// The OpenGL API the renderer draws with: libepoxy's loader on the desktop, the browser's
// OpenGL ES 3.0 (WebGL 2) headers in the web build. The renderer keeps to the GLES 3.0 subset.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
