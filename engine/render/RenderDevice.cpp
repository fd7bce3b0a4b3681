/*
 * Owns the GL objects the renderer draws with: shader programs, one set of buffers per mesh,
 * streams of instance data and the glyph atlas. Each program is a row of kShaderBuilds and goes
 * from started to linked to having its uniform locations looked up. StartShaders may run ahead of
 * Init to compile in the background; afterwards Link finishes one program on demand and LinkNext
 * works through the rest. SyncMeshes mirrors a MeshLibrary and does nothing until its revision
 * differs. All of it needs a current GL context.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Shaders.h"

namespace engine::render {

// Instance data reaches the shaders as vec4 attributes of 16 bytes each, so a field added to
// either struct must come with a new count.
static_assert(sizeof(MeshInstance) == kMeshInstanceVec4s * 16, "mesh instance layout");
static_assert(sizeof(GlyphInstance) == kGlyphVec4s * 16, "glyph instance layout");

// Fresh storage on every call lets the driver keep the old block for draws still reading it,
// instead of waiting for them. Capacity grows by half with a floor of 64 KiB: 10,000 bytes give
// 65,536 and 100,000 give 150,000. The buffer stays bound to GL_ARRAY_BUFFER afterwards.
void InstanceStream::Upload(const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) capacity = std::max(bytes + bytes / 2, size_t(64 * 1024));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

// Records the buffer now bound to GL_ARRAY_BUFFER in the bound vertex array, so bind both first.
// The offset is in bytes: k * stride makes a draw begin at instance k.
void InstanceAttribs(GLuint first, int count, GLsizei stride, size_t offset) {
    for (int i = 0; i < count; ++i)
        glVertexAttribPointer(first + GLuint(i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + size_t(i) * 16));
}

void SetVec3(int loc, Vec3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
void SetVec4(int loc, Vec4 v) {
    glUniform4f(loc, v.x, v.y, v.z, v.w);
}
// No transpose is asked for, because glm stores matrices by column as GL expects.
void SetMat4(int loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}

namespace {
// Divisor 1 steps an attribute once per instance rather than per vertex. The pointers are not set
// here; InstanceAttribs has to do that before a draw.
void EnableInstanced(GLuint first, int count) {
    for (int i = 0; i < count; ++i) {
        glEnableVertexAttribArray(first + GLuint(i));
        glVertexAttribDivisor(first + GLuint(i), 1);
    }
}
}  // namespace

RenderDevice::~RenderDevice() {
    DeleteMeshes();
    // GL ignores the name 0 in these deletes, so objects that Init did not create need no test.
    // The counts 5 and 6 passed below must follow the arrays.
    GLuint vaos[] = {emptyVao, blobVao, spriteVao, glyphVao, uiVao};
    glDeleteVertexArrays(5, vaos);
    GLuint bufs[] = {quadVbo,
                     meshStream.buffer,
                     blobStream.buffer,
                     spriteStream.buffer,
                     glyphStream.buffer,
                     uiStream.buffer};
    glDeleteBuffers(6, bufs);
    if (atlas) glDeleteTextures(1, &atlas);
}

void RenderDevice::DeleteMeshes() {
    for (auto& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
}

namespace {
struct ShaderBuild {
    // A pointer to member, so that one constant table serves every device.
    ShaderProgram RenderDevice::*out;
    const char* name;
    const char* vs;
    const char* fs;
    // Must end in a newline, or the shader's first line would join the define.
    const char* vsDefine;             // a line put before the vertex shader's body, or ""
    const char* fsDefine;             // the same for the fragment shader
    void (*uniforms)(RenderDevice&);  // looks up its uniform locations once linked
};

// Filled by position: the order here must match the field order of LitUniforms.
RenderDevice::LitUniforms LitUniformsOf(const ShaderProgram& p) {
    return {p.Uniform("uViewProj"),   p.Uniform("uCameraPos"),   p.Uniform("uToLight"),
            p.Uniform("uLightColor"), p.Uniform("uToFill"),      p.Uniform("uFillColor"),
            p.Uniform("uSkyColor"),   p.Uniform("uGroundColor"), p.Uniform("uRim"),
            p.Uniform("uSpecular")};
}

// A row's index is also its place in pending_ and failed_. A program without a row cannot be
// linked.
const ShaderBuild kShaderBuilds[] = {
    {&RenderDevice::lit, "lit", shaders::kLitVertex, shaders::kLitFragment, "", "",
     [](RenderDevice& g) { g.litU = LitUniformsOf(g.lit); }},
    {&RenderDevice::litBelt, "belt", shaders::kLitVertex, shaders::kBeltFragment,
     "#define BELT 1\n", "", [](RenderDevice& g) { g.beltU = LitUniformsOf(g.litBelt); }},
    {&RenderDevice::blob, "shadow", shaders::kBlobVertex, shaders::kBlobFragment, "", "",
     [](RenderDevice& g) {
         g.blobViewProj = g.blob.Uniform("uViewProj");
         g.blobResolve = g.blob.Uniform("uResolve");
     }},
    {&RenderDevice::gradient, "background", shaders::kFullscreenVertex, shaders::kGradientFragment,
     "", "",
     [](RenderDevice& g) {
         g.gradTop = g.gradient.Uniform("uTop");
         g.gradBottom = g.gradient.Uniform("uBottom");
     }},
    {&RenderDevice::sprite, "sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, "", "",
     [](RenderDevice& g) {
         g.spriteViewProj = g.sprite.Uniform("uViewProj");
         g.spriteRight = g.sprite.Uniform("uCamRight");
         g.spriteUp = g.sprite.Uniform("uCamUp");
     }},
    {&RenderDevice::glyph, "text", shaders::kGlyphVertex, shaders::kGlyphFragment, "", "",
     [](RenderDevice& g) {
         g.glyphViewProj = g.glyph.Uniform("uViewProj");
         g.glyphAtlas = g.glyph.Uniform("uAtlas");
     }},
    {&RenderDevice::uiRect, "ui rect", shaders::kUiRectVertex, shaders::kUiRectFragment, "", "",
     [](RenderDevice& g) { g.uiScreen = g.uiRect.Uniform("uScreen"); }},
    {&RenderDevice::uiRectFill, "ui rect fill", shaders::kUiRectVertex, shaders::kUiRectFragment,
     "", "#define FILL 1\n",
     [](RenderDevice& g) { g.uiFillScreen = g.uiRectFill.Uniform("uScreen"); }},
};
constexpr size_t kPrograms = std::size(kShaderBuilds);

// The joined sources die on return, so nothing may keep the pointers passed to Start.
PendingProgram StartBuild(GlApi api, const ShaderBuild& b) {
    const std::string vs = std::string(b.vsDefine) + b.vs, fs = std::string(b.fsDefine) + b.fs;
    return PendingProgram::Start(api, b.name, vs.c_str(), fs.c_str());
}
}  // namespace

void RenderDevice::StartShaders(GlApi api, bool background) {
    // A full pending_ means the programs were set up before. This is why the call from Init leaves
    // an earlier background start alone.
    if (pending_.size() == kPrograms) return;
    api_ = api;
    pending_.resize(kPrograms);
    failed_.assign(kPrograms, std::string());
    waiting_ = kPrograms;
    parallelCompile_ = background && EnableParallelCompile();
    // Where the driver compiles in this thread (a software GL does, whatever it
    // says), each program is started when it is linked instead: all at once
    // here would hold up the first frame for programs it never draws with.
    if (!background) return;
    for (size_t i = 0; i < kPrograms; ++i) pending_[i] = StartBuild(api, kShaderBuilds[i]);
    glFlush();  // on their way to the driver now, not at the first question
}

// Brings program i to a usable state whatever stage it is in: a past failure is returned again, a
// linked program returns at once, and one not yet started is started here. Finish therefore runs
// at most once per program.
Result<void> RenderDevice::LinkAt(size_t i) {
    if (!failed_[i].empty()) return Fail(failed_[i]);
    const ShaderBuild& b = kShaderBuilds[i];
    if ((this->*b.out).id()) return {};
    if (!pending_[i].started()) pending_[i] = StartBuild(api_, b);
    auto p = pending_[i].Finish();
    // Counted down before the check, so a failure also leaves the queue; otherwise LinkNext would
    // report work left for ever.
    --waiting_;
    if (!p) {
        failed_[i] = p.error();
        return Fail(p.error());
    }
    this->*b.out = std::move(p.value());
    // Comes after the move, as the lookups read the program from its place in the device.
    b.uniforms(*this);
    return {};
}

Result<void> RenderDevice::Link(ShaderProgram RenderDevice::*program) {
    assert(pending_.size() == kPrograms && "RenderDevice::Link before Init: call Init first");
    for (size_t i = 0; i < kPrograms; ++i)
        if (kShaderBuilds[i].out == program) return LinkAt(i);
    assert(false &&
           "RenderDevice::Link: not one of the renderer's programs (add it to kShaderBuilds)");
    // Reached only where asserts are compiled out.
    return Fail("renderer: no such program");
}

// Links at most one program per call, which spreads the cost over frames; true means some still
// wait.
Result<bool> RenderDevice::LinkNext() {
    if (waiting_ == 0) return false;
    auto waiting = [&](size_t i) {
        // A failed program no longer waits, so its error comes out of here once and later calls go
        // on with the others.
        return failed_[i].empty() && !(this->*kShaderBuilds[i].out).id();
    };
    if (parallelCompile_) {
        // Only what the driver is done with: asking about the rest would wait.
        for (size_t i = 0; i < kPrograms; ++i)
            if (waiting(i) && pending_[i].Done()) {
                if (auto ok = LinkAt(i); !ok) return Fail(ok.error());
                return waiting_ > 0;
            }
        // None is ready yet, so the caller should ask again later.
        return true;
    }
    for (size_t i = 0; i < kPrograms; ++i)
        if (waiting(i)) {
            if (auto ok = LinkAt(i); !ok) return Fail(ok.error());
            break;
        }
    return waiting_ > 0;
}

Result<void> RenderDevice::Init(GlApi api) {
    StartShaders(api, false);
    GLuint bufs[5];
    glGenBuffers(5, bufs);
    meshStream.buffer = bufs[0];
    blobStream.buffer = bufs[1];
    spriteStream.buffer = bufs[2];
    glyphStream.buffer = bufs[3];
    uiStream.buffer = bufs[4];

    // Corners of the unit square in triangle strip order.
    const float quad[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // Core GL wants a vertex array bound for every draw, even one that reads no attributes.
    glGenVertexArrays(1, &emptyVao);
    // Location 0 takes the shared corner, two floats or 8 bytes apart, and the instance vec4s
    // follow from location 1: for blobs that is 1 and 2.
    auto quadVao = [&](GLuint& vao, int instanceVec4s) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        EnableInstanced(1, instanceVec4s);
    };
    quadVao(blobVao, 2);
    quadVao(spriteVao, 3);
    quadVao(glyphVao, kGlyphVec4s);
    quadVao(uiVao, kUiRectVec4s);
    glBindVertexArray(0);
    // The error may stem from any earlier GL call whose flag was not read, not only from those
    // above.
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        return Fail("GL error " + std::to_string(e) + " during set-up");
    return {};
}

// Revisions are unique in the process, so switching to another library also triggers a sync. Any
// change uploads everything again, and lib.mesh() builds each built-in still unbuilt. Meshes are
// pushed in id order, so an index into meshes is the library's id.
void RenderDevice::SyncMeshes(const MeshLibrary& lib) {
    if (meshRevision_ == lib.revision()) return;
    DeleteMeshes();
    for (int i = 0; i < lib.count(); ++i) {
        const MeshData& m = lib.mesh(i);
        GpuMesh gm;
        // The Paint code travels as a float; adding 0.5 rounds it, so 2.9999 still gives 3,
        // Paint::Belt. One such vertex marks the whole mesh.
        for (const Vertex& v : m.vertices) gm.belt = gm.belt || int(v.color.w + 0.5f) == 3;
        glGenVertexArrays(1, &gm.vao);
        glBindVertexArray(gm.vao);
        glGenBuffers(1, &gm.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &gm.ibo);
        // The vertex array remembers its index buffer, so this bind must happen while gm.vao is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(std::uint16_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        // Locations 0 to 2 hold the vertex, so instance data starts at 3.
        EnableInstanced(3, kMeshInstanceVec4s);
        gm.indexCount = GLsizei(m.indices.size());
        meshes.push_back(gm);
    }
    glBindVertexArray(0);
    meshRevision_ = lib.revision();
}

void RenderDevice::UploadAtlas(const FontAtlas& font) {
    if (!atlas) glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Rows are packed at one byte a pixel. With GL's default alignment of 4, a width of 510 would
    // be read as 512 bytes a row and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    // There are no mipmaps, and GL's default minifying filter needs them to sample the texture at
    // all.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Sends the rows from first up to but not including end, clamped to the atlas. The font must have
// the size it had at the last UploadAtlas, as a partial update cannot resize the texture.
void RenderDevice::UpdateAtlasRows(const FontAtlas& font, int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, font.height());
    if (!atlas || first >= end) return;
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With first 10, end 14 and a width of 512, this sends 4 rows starting at byte 5120.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, font.width(), end - first, GL_RED, GL_UNSIGNED_BYTE,
                    font.pixels().data() + size_t(first) * size_t(font.width()));
}

}  // namespace engine::render
