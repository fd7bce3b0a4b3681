#pragma once
// A linked GL program. Shader sources are written once for both targets; the
// first line ("#version 330 core" or "#version 300 es" + precision) comes from the API.
#include <string>

#include "engine/core/Result.h"
#include "engine/render/GlContext.h"

namespace engine::render {

class ShaderProgram {
    friend class PendingProgram;

  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; the error names the program and quotes the driver's log.
    static Result<ShaderProgram> Build(GlApi api, const char* name, const char* vertexBody,
                                       const char* fragmentBody);

    unsigned id() const { return id_; }
    int Uniform(const char* name) const;
    void Use() const;

  private:
    unsigned id_ = 0;
};

/// A program handed to the driver and not yet asked about, so a GL that works
/// in another process (a browser's) compiles it while the caller goes on;
/// Finish waits for it. What Finish does not take is deleted.
class PendingProgram {
  public:
    static PendingProgram Start(GlApi api, const char* name, const char* vertexBody,
                                const char* fragmentBody);
    /// The linked program; the error names it and quotes the driver's log.
    Result<ShaderProgram> Finish();
    /// Whether the driver is done with it, so Finish will not wait. Only where
    /// EnableParallelCompile said the driver can answer.
    bool Done() const;
    bool started() const { return program_ != 0; }

    PendingProgram() = default;
    ~PendingProgram();
    PendingProgram(PendingProgram&& o) noexcept;
    PendingProgram& operator=(PendingProgram&& o) noexcept;
    PendingProgram(const PendingProgram&) = delete;
    PendingProgram& operator=(const PendingProgram&) = delete;

  private:
    void Release();
    std::string name_;
    unsigned vertex_ = 0, fragment_ = 0, program_ = 0;
};

/// Whether the driver can say a program is compiled without waiting for it
/// (GL_KHR_parallel_shader_compile; WebGL's extension is switched on here).
bool EnableParallelCompile();

/// The first lines of every shader for an API.
const char* ShaderHeader(GlApi api);

}  // namespace engine::render
