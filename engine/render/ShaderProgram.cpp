/*
 * Compiles and links GL programs in two steps, so that several can be in the driver's hands at
 * once. PendingProgram::Start submits both shaders and the link without asking for a status;
 * Finish asks, then passes the program id to a ShaderProgram or returns the driver's log as an
 * error. ShaderProgram::Build runs both steps back to back. An id has one owner at a time: moves
 * zero the source, and 0 means there is nothing to delete.
 */
#include "engine/render/ShaderProgram.h"

#include <cassert>
#include <string>
#include <utility>

#include "engine/render/GL.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#ifndef GL_COMPLETION_STATUS_KHR
#define GL_COMPLETION_STATUS_KHR 0x91B1
#endif

namespace engine::render {

// Needs a current GL context in either branch: WebGL must enable the extension by name, desktop GL
// only has its extension list searched.
bool EnableParallelCompile() {
#if defined(__EMSCRIPTEN__)
    return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                             "KHR_parallel_shader_compile");
#else
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        const std::string name = e ? e : "";
        if (name == "GL_KHR_parallel_shader_compile" || name == "GL_ARB_parallel_shader_compile")
            return true;
    }
    return false;
#endif
}

const char* ShaderHeader(GlApi api) {
    // GLSL wants #version ahead of all other code, so this string has to come first in the source.
    // ES fragment shaders also have no default float precision, hence the extra lines there.
    return api == GlApi::Gles3 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                               : "#version 330 core\n";
}

ShaderProgram::~ShaderProgram() {
    // Empty and moved-from objects hold 0 and make no GL call here.
    if (id_) glDeleteProgram(id_);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

namespace {
GLuint StartShader(GLenum type, const char* header, const char* body) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
}

// The compile error of one shader, or "" when it compiled.
std::string CompileError(GLuint s, const std::string& name, bool vertex) {
    GLint ok = 0;
    // This query can block until the compile ends, so it is made only after a link has failed.
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return "";
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    return "shader '" + name + "' (" + (vertex ? "vertex" : "fragment") + "): " + log;
}
}  // namespace

PendingProgram PendingProgram::Start(GlApi api, const char* name, const char* vs, const char* fs) {
    const char* header = ShaderHeader(api);
    PendingProgram p;
    p.name_ = name;
    p.vertex_ = StartShader(GL_VERTEX_SHADER, header, vs);
    p.fragment_ = StartShader(GL_FRAGMENT_SHADER, header, fs);
    p.program_ = glCreateProgram();
    glAttachShader(p.program_, p.vertex_);
    glAttachShader(p.program_, p.fragment_);
    // Compile results are not checked first: a shader that failed to compile makes the link fail
    // too, and Finish then finds out which one.
    glLinkProgram(p.program_);
    return p;
}

Result<ShaderProgram> PendingProgram::Finish() {
    if (!program_) return Fail("shader '" + name_ + "': finished twice or never started");
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string why = CompileError(vertex_, name_, true);
        if (why.empty()) why = CompileError(fragment_, name_, false);
        if (why.empty()) {
            char log[2048] = {};
            glGetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
            why = "shader '" + name_ + "' (link): " + log;
        }
        Release();
        return Fail(why);
    }
    ShaderProgram p;
    p.id_ = program_;
    // Cleared before Release, which would otherwise delete the program just handed to p; only the
    // two shaders go.
    program_ = 0;
    Release();
    return p;
}

bool PendingProgram::Done() const {
    if (!program_) return true;
    // Starts at 1 so that a query the driver rejects, leaving the value untouched, reads as done
    // instead of keeping a caller polling forever.
    GLint done = 1;
    glGetProgramiv(program_, GL_COMPLETION_STATUS_KHR, &done);
    return done != 0;
}

void PendingProgram::Release() {
    // Attached shaders go with their program; alone they go now.
    if (vertex_) glDeleteShader(vertex_);
    if (fragment_) glDeleteShader(fragment_);
    if (program_) glDeleteProgram(program_);
    vertex_ = fragment_ = program_ = 0;
}

PendingProgram::~PendingProgram() {
    Release();
}

PendingProgram::PendingProgram(PendingProgram&& o) noexcept
    : name_(std::move(o.name_)), vertex_(o.vertex_), fragment_(o.fragment_), program_(o.program_) {
    o.vertex_ = o.fragment_ = o.program_ = 0;
}

PendingProgram& PendingProgram::operator=(PendingProgram&& o) noexcept {
    if (this != &o) {
        // Frees the handles held so far before they are overwritten; the self-check above keeps
        // this from deleting the ones about to be taken.
        Release();
        name_ = std::move(o.name_);
        vertex_ = o.vertex_;
        fragment_ = o.fragment_;
        program_ = o.program_;
        o.vertex_ = o.fragment_ = o.program_ = 0;
    }
    return *this;
}

Result<ShaderProgram> ShaderProgram::Build(GlApi api, const char* name, const char* vs,
                                           const char* fs) {
    return PendingProgram::Start(api, name, vs, fs).Finish();
}

int ShaderProgram::Uniform(const char* name) const {
    // Gives -1 for a name that is not an active uniform, including one the GLSL compiler dropped
    // as unused; glUniform calls ignore that location.
    return glGetUniformLocation(id_, name);
}
void ShaderProgram::Use() const {
    assert(id_ &&
           "a program used before it was linked: link it first (RenderDevice::Link), "
           "as Renderer::Ready does before each draw");
    glUseProgram(id_);
}

}  // namespace engine::render
