#pragma once
// The one place the runner includes OpenGL: core-profile prototypes straight from the system's
// libOpenGL, no function loader.
#ifdef __EMSCRIPTEN__
// The browser has OpenGL ES 3.0 (WebGL 2); the shaders are rewritten for it as they compile.
#include "app/web/WebGl.h"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
