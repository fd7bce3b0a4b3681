#pragma once
// Shader bodies, shared by GL 3.3 core and GLES 3.0: ShaderProgram adds the
// #version line. Keep to GLSL 3.30 / GLSL ES 3.00 common ground.
namespace engine::render::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kBeltFragment;
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;
extern const char* const kFullscreenVertex;
extern const char* const kGradientFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kGlyphVertex;
extern const char* const kGlyphFragment;
extern const char* const kUiRectVertex;
extern const char* const kUiRectFragment;

}  // namespace engine::render::shaders
