#include <string>
#include <string_view>

#include "app/web/WebGl.h"

#undef glShaderSource

namespace hw {

void WebShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
    std::string source;
    for (GLsizei i = 0; i < count; ++i)
        source.append(strings[i], lengths && lengths[i] >= 0 ? static_cast<std::size_t>(lengths[i])
                                                              : std::char_traits<char>::length(strings[i]));
    // GLSL ES 3.00 has the language of GLSL 3.30 core as far as the renderer uses it, but fragment
    // shaders need a float precision, and high precision keeps the lighting as on the desktop.
    constexpr std::string_view kDesktop = "#version 330 core\n";
    constexpr std::string_view kEs = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (source.compare(0, kDesktop.size(), kDesktop) == 0) source.replace(0, kDesktop.size(), kEs);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
}

}  // namespace hw
