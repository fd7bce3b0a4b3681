#pragma once
// The renderer's GL resources: shader programs with their uniform locations,
// vertex arrays, per-frame instance buffers, uploaded meshes and the font
// atlas texture. Created once on a current context; frames only reuse them.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/GL.h"
#include "engine/render/GlContext.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ShaderProgram.h"

namespace engine::render {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    bool belt = false;  // has belt paint: drawn with litBelt
};

/// A per-frame instance buffer: orphaned and refilled, grown when needed.
struct InstanceStream {
    GLuint buffer = 0;
    size_t capacity = 0;
    void Upload(const void* data, size_t bytes);
};

/// Points `count` vec4 instance attributes from location `first` at the bound buffer.
void InstanceAttribs(GLuint first, int count, GLsizei stride, size_t offset);
void SetVec3(int location, Vec3 v);
void SetVec4(int location, Vec4 v);
void SetMat4(int location, const Mat4& m);

/// Vec4 count of one instance of each kind.
inline constexpr int kMeshInstanceVec4s = 7;
inline constexpr int kGlyphVec4s = 7;
inline constexpr int kUiRectVec4s = 3;

class RenderDevice {
  public:
    RenderDevice() = default;
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /// Where the driver compiles in the `background` (a browser's GL works in
    /// its own process), hands it every shader now, so it compiles them while the
    /// caller does other work; elsewhere each program is started when it is
    /// linked. Init calls it (not in the background) when nobody did.
    void StartShaders(GlApi api, bool background);
    /// Buffers and vertex arrays. Links no program: each is linked before its
    /// first draw (Link) or ahead of it, one a call (LinkNext), so a start-up
    /// pays only for the programs its first frame draws with.
    Result<void> Init(GlApi api);
    /// Links `program` now if it is still waiting (and waits for the driver to
    /// finish compiling it). The error names the program, the stage and the
    /// driver's log; a program that failed gives the same error every time.
    Result<void> Link(ShaderProgram RenderDevice::*program);
    /// Links one waiting program: the first one the driver has finished where it
    /// compiles in the background (GL_KHR_parallel_shader_compile), else the
    /// next in order. False once every program is linked.
    Result<bool> LinkNext();
    /// Programs neither linked nor failed.
    int waiting() const { return int(waiting_); }
    /// Uploads the library again when it changed since the last call.
    void SyncMeshes(const MeshLibrary& meshes);
    void UploadAtlas(const FontAtlas& atlas);
    /// Sends rows [first, end) of the atlas again (a stepped bake's new glyphs).
    void UpdateAtlasRows(const FontAtlas& atlas, int first, int end);

    /// lit: the colour finished per vertex; litBelt: the same with the belt's
    /// stripes per pixel, only for meshes that have them. uiRectFill: a UI rect
    /// that fills part-way (bar, column, clock); uiRect: every other. A program
    /// has id 0 until it is linked.
    ShaderProgram lit, litBelt, blob, gradient, sprite, glyph, uiRect, uiRectFill;
    struct LitUniforms {
        int viewProj, cameraPos, toLight, lightColor, toFill, fillColor, sky, ground, rim, specular;
    };
    LitUniforms litU{}, beltU{};
    int blobViewProj = -1, blobResolve = -1, gradTop = -1, gradBottom = -1;
    int spriteViewProj = -1, spriteRight = -1, spriteUp = -1;
    int glyphViewProj = -1, glyphAtlas = -1, uiScreen = -1, uiFillScreen = -1;

    std::vector<GpuMesh> meshes;
    GLuint quadVbo = 0, emptyVao = 0, blobVao = 0, spriteVao = 0, glyphVao = 0, uiVao = 0;
    InstanceStream meshStream, blobStream, spriteStream, glyphStream, uiStream;
    GLuint atlas = 0;

  private:
    void DeleteMeshes();
    Result<void> LinkAt(size_t build);
    int meshRevision_ = -1;
    GlApi api_ = GlApi::Gl33Core;
    std::vector<PendingProgram> pending_;  // StartShaders' work, in kShaderBuilds' order
    std::vector<std::string> failed_;      // a program's link error, once it failed
    size_t waiting_ = 0;                   // programs neither linked nor failed
    bool parallelCompile_ = false;         // the driver can say when it is done with one
};

}  // namespace engine::render
