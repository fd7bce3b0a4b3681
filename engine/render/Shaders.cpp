/*
 * Holds the GLSL bodies for meshes, contact shadows, the background, sprites, text and UI
 * rectangles as string constants. They carry no #version line, so ShaderHeader's text must go in
 * front, and a BELT or FILL define must sit between the two. Vertex stages place an instance's
 * geometry and pass on local coordinates; most fragment stages turn those into coverage and write
 * it as alpha, leaving the colour unmultiplied. The out and in variables of a pair must agree in
 * name, type and flat qualifier, and attribute locations must match the vertex setup.
 */
#include "engine/render/Shaders.h"

namespace engine::render::shaders {

// Meshes: one instance = model matrix, two material colours, flags.
// Toy lighting: sky/ground ambient, a wrapped key light (no black sides), a
// small highlight and a soft rim that separates cars from the ground. It is
// worked out per vertex: the meshes are low-poly with a normal per face, so a
// face's light barely varies across it, and a software rasteriser (and a
// phone at a high pixel ratio) pays for every pixel's shading.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor0;
layout(location = 8) in vec4 iColor1;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uToFill;
uniform vec3 uFillColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec4 uRim;
uniform float uSpecular;
// Without BELT the colour is finished here and the fragment only writes it:
// a face's albedo is one colour, so lighting it per vertex is the same picture.
out vec4 vColor;
#ifdef BELT
out vec3 vLight;   // albedo multiplier
out vec3 vAdd;     // highlight and rim, added
out vec3 vBelt;
flat out float vUnlit;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Inverse transpose of rotation * scale without a matrix inverse.
    vec3 inv2 = vec3(1.0 / max(dot(m[0], m[0]), 1e-8), 1.0 / max(dot(m[1], m[1]), 1e-8),
                     1.0 / max(dot(m[2], m[2]), 1e-8));
    int paint = int(aColor.w + 0.5);
    vec3 albedo = aColor.rgb;
    if (paint == 1) albedo *= iColor0.rgb;
    else if (paint == 2 && iColor1.a >= 0.0) albedo = iColor1.rgb;
    vec3 n = normalize(m * (aNormal * inv2));
    vec3 v = normalize(uCameraPos - world.xyz);
    float ndl = dot(n, uToLight);
    float diffuse = clamp(ndl * 0.7 + 0.3, 0.0, 1.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToLight + v);
    // Powers by multiplication: a software GL's pow() is a long polynomial.
    float s1 = max(dot(n, h), 0.0), s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float highlight = s16 * s16 * s16 * uSpecular * step(0.0, ndl);  // ^48
    float r1 = 1.0 - max(dot(n, v), 0.0);
    float rim = r1 * r1 * r1 * uRim.w;
    float fill = max(dot(n, uToFill), 0.0);
    vec3 light = ambient + uLightColor * diffuse + uFillColor * fill;
    vec3 add = uLightColor * highlight + uRim.rgb * rim;
#ifdef BELT
    vColor = vec4(albedo, iColor0.a);
    vBelt = vec3(0.0);
    if (paint == 3) {
        float sx = length(m[0]);
        float tiles = max(1.0, floor(length(m[2]) * 2.0 + 0.5));
        vBelt = vec3(1.0, (aPosition.x + iParams.y) * sx, (aPosition.z + 0.5 + iParams.z) * tiles);
    }
    vUnlit = iParams.x;
    vLight = light;
    vAdd = add;
#else
    vColor = iParams.x > 0.5 ? vec4(albedo, iColor0.a) : vec4(albedo * light + add, iColor0.a);
#endif
    gl_Position = uViewProj * world;
}
)";

// Pairs with kLitVertex built without BELT, where vColor already includes the light. With BELT the
// same vColor is bare albedo, so this stage would show the mesh unlit; that variant needs
// kBeltFragment, which applies vLight and vAdd itself.
const char* const kLitFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Meshes with belt paint (code 3): the moving stripes need the albedo per pixel.
const char* const kBeltFragment = R"(
in vec4 vColor;
in vec3 vLight;
in vec3 vAdd;
in vec3 vBelt;
flat in float vUnlit;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 albedo = vColor.rgb;
    if (vBelt.x > 0.5) {
        float p = vBelt.z + abs(vBelt.y) * 0.9;
        float f = fract(p);
        float w = max(fwidth(p), 1e-4);
        float band = smoothstep(0.0, w, f) - smoothstep(0.38, 0.38 + w, f);
        albedo = mix(albedo, albedo * 1.9 + vec3(0.1), band);
    }
    fragColor = vUnlit > 0.5 ? vec4(albedo, vColor.a) : vec4(albedo * vLight + vAdd, vColor.a);
}
)";

// Contact shadows: a rounded rectangle on the ground, the light it leaves
// written into destination alpha (min-blended, so overlapping blobs never
// stack); with uResolve the same quad multiplies the colour by that alpha
// and writes 1 back.
const char* const kBlobVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenter;
layout(location = 2) in vec4 iAxes;
uniform mat4 uViewProj;
out vec2 vLocal;
flat out vec3 vShape;
flat out float vDark;
void main() {
    vec2 halfSize = iAxes.zw;
    float blur = 0.06 + 0.35 * min(halfSize.x, halfSize.y);
    vec2 local = (aCorner * 2.0 - 1.0) * (halfSize + vec2(blur));
    vec2 dx = iAxes.xy;
    vec2 dz = vec2(-dx.y, dx.x);
    vec2 p = iCenter.xz + dx * local.x + dz * local.y;
    vLocal = local;
    vShape = vec3(halfSize, blur);
    vDark = iCenter.w;
    gl_Position = uViewProj * vec4(p.x, iCenter.y, p.y, 1.0);
}
)";

// d is the signed distance to a rounded rectangle, negative inside, with a corner radius of half
// the smaller half-extent. For half-extents 1 and 0.5 the radius is 0.25 and the vertex stage's
// blur is 0.235; the centre gets q = (-0.75, -0.25) and d = -0.5, well below the fade's start at
// -0.1645, so it takes the full vDark. The fade ends at d = blur, which is exactly how far the
// vertex stage enlarges the quad, so the shadow's straight sides reach zero at the quad's edge
// without a visible cut. Change the two together.
const char* const kBlobFragment = R"(
in vec2 vLocal;
flat in vec3 vShape;
flat in float vDark;
uniform float uResolve;
layout(location = 0) out vec4 fragColor;
void main() {
    if (uResolve > 0.5) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec2 halfSize = vShape.xy;
    float blur = vShape.z;
    float r = min(halfSize.x, halfSize.y) * 0.5;
    vec2 q = abs(vLocal) - halfSize + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float a = vDark * (1.0 - smoothstep(-blur * 0.7, blur, d));
    fragColor = vec4(0.0, 0.0, 0.0, 1.0 - a);
}
)";

// One triangle over the viewport at the far plane: drawn after the opaque
// meshes, the depth test leaves it only the pixels nothing covers.
const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The cubic eases the blend so it is level at both ends: a quarter of the way up, t = 0.25 gives
// 0.156 of uTop. The triangle's vUv runs to 2 outside the viewport, while the visible part stays
// within 0..1.
const char* const kGradientFragment = R"(
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uBottom;
layout(location = 0) out vec4 fragColor;
void main() {
    float t = clamp(vUv.y, 0.0, 1.0);
    fragColor = vec4(mix(uBottom, uTop, t * t * (3.0 - 2.0 * t)), 1.0);
}
)";

// Billboards a quad around iPosition.xyz: iPosition.w is its full height, iParams.z its width
// relative to that, and iParams.y a turn in radians. The stretch comes before the turn, so a long
// sprite rotates without skewing: height 2 and ratio 0.5 put corner (1, 1) at (0.5, 1), and a
// quarter turn moves it to (-1, 0.5). vCorner stays at -1..1 without either, so the fragment's
// shape stretches and turns along with the quad.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosition;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
flat out float vShape;
void main() {
    vec2 c = aCorner * 2.0 - 1.0;
    vec2 s = c * vec2(iParams.z, 1.0) * (iPosition.w * 0.5);
    float cr = cos(iParams.y), sr = sin(iParams.y);
    vec2 r = vec2(s.x * cr - s.y * sr, s.x * sr + s.y * cr);
    vec3 world = iPosition.xyz + uCamRight * r.x + uCamUp * r.y;
    vCorner = c;
    vColor = iColor;
    vShape = iParams.x;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Shape codes: 0 is a soft disc, 1 a square, 2 a ring, 3 a five-pointed star, and any other value
// a softer disc shaded from 0.72 at the bottom to 1 at the top. In the star, abs(cos(2.5 t)) peaks
// every 72 degrees, so the outline swings between radius 1 at the points and 0.42 in the notches;
// abs also matters because pow is undefined for a negative base. Masks reach zero by radius 1 or
// the quad's side, so no hard border shows. A new code needs its branch before the final else.
const char* const kSpriteFragment = R"(
in vec2 vCorner;
in vec4 vColor;
flat in float vShape;
layout(location = 0) out vec4 fragColor;
void main() {
    int shape = int(vShape + 0.5);
    vec2 p = vCorner;
    float r = length(p);
    float a = 0.0;
    vec3 color = vColor.rgb;
    if (shape == 0) {
        a = 1.0 - smoothstep(0.6, 1.0, r);
    } else if (shape == 1) {
        float m = max(abs(p.x), abs(p.y));
        a = 1.0 - smoothstep(0.85, 1.0, m);
    } else if (shape == 2) {
        a = smoothstep(0.6, 0.72, r) * (1.0 - smoothstep(0.86, 1.0, r));
    } else if (shape == 3) {
        float t = atan(p.y, p.x);
        float edge = 0.42 + 0.58 * pow(abs(cos(t * 2.5)), 3.0);
        a = 1.0 - smoothstep(edge - 0.14, edge, r);
    } else {
        a = 1.0 - smoothstep(0.45, 1.0, r);
        color *= 0.86 + 0.14 * p.y;
    }
    a *= vColor.a;
    if (a < 0.004) discard;
    fragColor = vec4(color, a);
}
)";

// Distance-field text, in the world (labels) and in screen pixels (UI).
const char* const kGlyphVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iOrigin;
layout(location = 2) in vec4 iRight;
layout(location = 3) in vec4 iUp;
layout(location = 4) in vec4 iRect;
layout(location = 5) in vec4 iUv;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iOutline;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
void main() {
    vec2 xy = mix(iRect.xy, iRect.zw, aCorner);
    vec3 p = iOrigin.xyz + iRight.xyz * xy.x + iUp.xyz * xy.y;
    vUv = mix(iUv.xy, iUv.zw, aCorner);
    vColor = iColor;
    vOutline = iOutline;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The glyph's edge lies where the atlas value is 0.5, and w, taken from the screen-space change of
// d, keeps the soft edge about a pixel wide at any text size. Its lower clamp keeps smoothstep's
// two edges apart where d is constant. An outline moves the alpha edge outwards while fill still
// picks the colour: with width 0.18 and w = 0.05, d = 0.4 is past 0.37 and so opaque, but below
// 0.45, so it shows pure outline colour.
const char* const kGlyphFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = clamp(fwidth(d) * 0.75, 1e-3, 0.25);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    vec3 color = vColor.rgb;
    float a = fill;
    if (vOutline.w > 0.0) {
        float edge = 0.5 - vOutline.w;
        a = smoothstep(edge - w, edge + w, d);
        color = mix(vOutline.rgb, vColor.rgb, fill);
    }
    a *= vColor.a;
    if (a < 0.004) discard;
    fragColor = vec4(color, a);
}
)";

// UI rectangles in pixels (top-left origin): rounded corners, fill amount, turn.
// Only rects that fill part-way get the FILL variant: a software GL runs every
// branch of a shader for every pixel.
const char* const kUiRectVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iRect;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iParams;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec4 vRect;
out vec4 vColor;
flat out vec4 vParams;
void main() {
    float pad = 1.0;
    vec2 halfSize = iRect.zw * 0.5;
    vec2 local = (aCorner * 2.0 - 1.0) * (halfSize + vec2(pad));
    // Turned counter-clockwise on screen (y down) by iParams.w radians; the
    // fragment stage still works in the rect's own frame.
    float c = cos(iParams.w), s = sin(iParams.w);
    vec2 px = iRect.xy + halfSize + vec2(local.x * c + local.y * s, -local.x * s + local.y * c);
    vLocal = local;
    vRect = iRect;
    vColor = iColor;
    vParams = iParams;
    gl_Position = vec4(px.x / uScreen.x * 2.0 - 1.0, 1.0 - px.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Distances are in pixels, so 0.5 - d gives a one-pixel soft edge, which the vertex stage's
// padding leaves room for. The radius is capped at the smaller half-side: 20 on a 30 by 10 rect
// becomes 5, a pill. With FILL, mode 1 fills from the left, 2 from the bottom and 3 clockwise from
// the top; at amount 0.25 and width 100, mode 1 gives half coverage at x = 25. Mode 3 scales the
// angle by the radius to soften in pixels too, and handles 0 and 1 apart so no seam shows at the
// top.
const char* const kUiRectFragment = R"(
in vec2 vLocal;
flat in vec4 vRect;
in vec4 vColor;
flat in vec4 vParams;
layout(location = 0) out vec4 fragColor;
const float TAU = 6.28318530718;
void main() {
    vec2 halfSize = vRect.zw * 0.5;
    float r = min(vParams.x, min(halfSize.x, halfSize.y));
    vec2 q = abs(vLocal) - halfSize + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float a = clamp(0.5 - d, 0.0, 1.0);
#ifdef FILL
    int fill = int(vParams.z + 0.5);
    float amount = vParams.y;
    vec2 t = (vLocal + halfSize) / max(vRect.zw, vec2(1.0));  // 0..1, y down
    if (fill == 1) {
        a *= clamp((amount - t.x) * vRect.z + 0.5, 0.0, 1.0);
    } else if (fill == 2) {
        a *= clamp((amount - (1.0 - t.y)) * vRect.w + 0.5, 0.0, 1.0);
    } else if (fill == 3) {
        float ang = atan(vLocal.x, -vLocal.y);
        if (ang < 0.0) ang += TAU;
        float edge = (amount * TAU - ang) * length(vLocal);
        a *= amount >= 1.0 ? 1.0 : (amount <= 0.0 ? 0.0 : clamp(edge + 0.5, 0.0, 1.0));
    }
#endif
    a *= vColor.a;
    if (a < 0.004) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace engine::render::shaders
