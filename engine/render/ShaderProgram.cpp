/*
 * Turns a pair of shader bodies into a linked GL program and owns its handle. Build puts the API's
 * header in front of each body, compiles both stages, links them, and returns either the program
 * or an error carrying the driver's log. A handle of 0 means nothing is owned, which is how a
 * moved-from object avoids deleting the program twice. Building, using and destroying a program
 * call GL, so its context must be current.
 */
#include "engine/render/ShaderProgram.h"

#include <string>

#include "engine/render/GL.h"

namespace engine::render {

const char* ShaderHeader(GlApi api) {
    return api == GlApi::Gles3 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                               : "#version 330 core\n";
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        // The old program has to go before its handle is overwritten, since nothing else here
        // remembers it.
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

namespace {
// On success the caller owns the shader object and must delete it; on failure it has already been
// deleted.
Result<GLuint> Compile(GLenum type, const char* header, const char* body, const char* name) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        glDeleteShader(s);
        return Fail(std::string("shader '") + name + "' (" +
                    (type == GL_VERTEX_SHADER ? "vertex" : "fragment") + "): " + log);
    }
    return s;
}
}  // namespace

Result<ShaderProgram> ShaderProgram::Build(GlApi api, const char* name, const char* vs,
                                           const char* fs) {
    const char* header = ShaderHeader(api);
    auto v = Compile(GL_VERTEX_SHADER, header, vs, name);
    if (!v) return Fail(v.error());
    auto f = Compile(GL_FRAGMENT_SHADER, header, fs, name);
    if (!f) {
        glDeleteShader(*v);
        return Fail(f.error());
    }
    ShaderProgram p;
    p.id_ = glCreateProgram();
    glAttachShader(p.id_, *v);
    glAttachShader(p.id_, *f);
    glLinkProgram(p.id_);
    // Attached shaders are only flagged for deletion here and disappear together with the program.
    glDeleteShader(*v);
    glDeleteShader(*f);
    GLint ok = 0;
    glGetProgramiv(p.id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id_, sizeof log - 1, nullptr, log);
        // Returning destroys p, and with it the program that failed to link.
        return Fail(std::string("shader '") + name + "' (link): " + log);
    }
    return p;
}

int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}
void ShaderProgram::Use() const {
    glUseProgram(id_);
}

}  // namespace engine::render
