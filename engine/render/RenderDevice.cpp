#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Shaders.h"

namespace engine::render {

static_assert(sizeof(MeshInstance) == kMeshInstanceVec4s * 16, "mesh instance layout");
static_assert(sizeof(GlyphInstance) == kGlyphVec4s * 16, "glyph instance layout");

void InstanceStream::Upload(const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) capacity = std::max(bytes + bytes / 2, size_t(64 * 1024));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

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
void SetMat4(int loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}

namespace {
void EnableInstanced(GLuint first, int count) {
    for (int i = 0; i < count; ++i) {
        glEnableVertexAttribArray(first + GLuint(i));
        glVertexAttribDivisor(first + GLuint(i), 1);
    }
}
}  // namespace

RenderDevice::~RenderDevice() {
    DeleteMeshes();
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
    ShaderProgram RenderDevice::*out;
    const char* name;
    const char* vs;
    const char* fs;
    const char* vsDefine;  // a line put before the vertex shader's body, or ""
    const char* fsDefine;  // the same for the fragment shader
};
const ShaderBuild kShaderBuilds[] = {
    {&RenderDevice::lit, "lit", shaders::kLitVertex, shaders::kLitFragment, "", ""},
    {&RenderDevice::litBelt, "belt", shaders::kLitVertex, shaders::kBeltFragment,
     "#define BELT 1\n", ""},
    {&RenderDevice::blob, "shadow", shaders::kBlobVertex, shaders::kBlobFragment, "", ""},
    {&RenderDevice::gradient, "background", shaders::kFullscreenVertex, shaders::kGradientFragment,
     "", ""},
    {&RenderDevice::sprite, "sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, "", ""},
    {&RenderDevice::glyph, "text", shaders::kGlyphVertex, shaders::kGlyphFragment, "", ""},
    {&RenderDevice::uiRect, "ui rect", shaders::kUiRectVertex, shaders::kUiRectFragment, "", ""},
    {&RenderDevice::uiRectFill, "ui rect fill", shaders::kUiRectVertex, shaders::kUiRectFragment,
     "", "#define FILL 1\n"},
};
}  // namespace

void RenderDevice::StartShaders(GlApi api) {
    pendingShaders.clear();
    for (const ShaderBuild& b : kShaderBuilds) {
        const std::string vs = std::string(b.vsDefine) + b.vs, fs = std::string(b.fsDefine) + b.fs;
        pendingShaders.push_back(PendingProgram::Start(api, b.name, vs.c_str(), fs.c_str()));
    }
    glFlush();  // on their way to the driver now, not at the first question
}

Result<void> RenderDevice::Init(GlApi api) {
    if (pendingShaders.size() != std::size(kShaderBuilds)) StartShaders(api);
    for (size_t i = 0; i < std::size(kShaderBuilds); ++i) {
        auto p = pendingShaders[i].Finish();
        if (!p) {
            pendingShaders.clear();
            return Fail(p.error());
        }
        this->*kShaderBuilds[i].out = std::move(p.value());
    }
    pendingShaders.clear();
    auto litUniforms = [](const ShaderProgram& p) {
        return LitUniforms{p.Uniform("uViewProj"),   p.Uniform("uCameraPos"),
                           p.Uniform("uToLight"),    p.Uniform("uLightColor"),
                           p.Uniform("uToFill"),     p.Uniform("uFillColor"),
                           p.Uniform("uSkyColor"),   p.Uniform("uGroundColor"),
                           p.Uniform("uRim"),        p.Uniform("uSpecular")};
    };
    litU = litUniforms(lit);
    beltU = litUniforms(litBelt);
    blobViewProj = blob.Uniform("uViewProj");
    blobResolve = blob.Uniform("uResolve");
    gradTop = gradient.Uniform("uTop");
    gradBottom = gradient.Uniform("uBottom");
    spriteViewProj = sprite.Uniform("uViewProj");
    spriteRight = sprite.Uniform("uCamRight");
    spriteUp = sprite.Uniform("uCamUp");
    glyphViewProj = glyph.Uniform("uViewProj");
    glyphAtlas = glyph.Uniform("uAtlas");
    uiScreen = uiRect.Uniform("uScreen");
    uiFillScreen = uiRectFill.Uniform("uScreen");

    GLuint bufs[5];
    glGenBuffers(5, bufs);
    meshStream.buffer = bufs[0];
    blobStream.buffer = bufs[1];
    spriteStream.buffer = bufs[2];
    glyphStream.buffer = bufs[3];
    uiStream.buffer = bufs[4];

    const float quad[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glGenVertexArrays(1, &emptyVao);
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
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        return Fail("GL error " + std::to_string(e) + " during set-up");
    return {};
}

void RenderDevice::SyncMeshes(const MeshLibrary& lib) {
    if (meshRevision_ == lib.revision()) return;
    DeleteMeshes();
    for (int i = 0; i < lib.count(); ++i) {
        const MeshData& m = lib.mesh(i);
        GpuMesh gm;
        for (const Vertex& v : m.vertices) gm.belt = gm.belt || int(v.color.w + 0.5f) == 3;
        glGenVertexArrays(1, &gm.vao);
        glBindVertexArray(gm.vao);
        glGenBuffers(1, &gm.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &gm.ibo);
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void RenderDevice::UpdateAtlasRows(const FontAtlas& font, int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, font.height());
    if (!atlas || first >= end) return;
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, font.width(), end - first, GL_RED, GL_UNSIGNED_BYTE,
                    font.pixels().data() + size_t(first) * size_t(font.width()));
}

}  // namespace engine::render
