#pragma once
// The one place the runner includes OpenGL: core-profile prototypes straight from the system's
// libOpenGL, no function loader.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
