#pragma once
// OpenGL ES 3.0 as WebGL 2 offers it. The renderer's shaders are written for desktop GLSL 3.30; they
// reach the browser through WebShaderSource, which gives them the ES version line and precisions.
#include <GLES3/gl3.h>

namespace hw {
void WebShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);
}  // namespace hw

#define glShaderSource ::hw::WebShaderSource
