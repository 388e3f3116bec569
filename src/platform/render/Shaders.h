#pragma once
// Shader sources of the renderer, written once for OpenGL 3.3 core and OpenGL ES 3.0:
// the version line (and the ES precision lines) are put in front at run time.

namespace shaders {

inline constexpr int kMaxLights = 8;
/// Texels along each side of the sun's shadow map.
inline constexpr int kShadowMapSize = 2048;

inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aSurface;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
flat out vec4 vSurface;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    vSurface = aSurface;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

// Built twice: with POINT_LIGHTS defined for surfaces a lamp reaches, and without.
inline constexpr const char* kLitFragment = R"(
#define MAX_LIGHTS 8
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
// Smoothness and emission a joined mesh carries per vertex, added to the material's
// (zero for other meshes).
flat in vec4 vSurface;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform int uUseTexture;
uniform sampler2D uTexture;
uniform vec2 uTexScale;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];
uniform vec4 uLightColor[MAX_LIGHTS];
uniform vec4 uLightDir[MAX_LIGHTS];
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;

float SunShadow(float ndl) {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, ndl);
    float z = p.z - bias;
    float h = 0.5 * uShadowTexel;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-h, -h), z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(h, -h), z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-h, h), z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(h, h), z));
    return lit * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = uColor * vColor;
    if (uUseTexture != 0) base *= texture(uTexture, vUv * uTexScale);
    vec3 toEye = normalize(uCameraPos - vWorld);
    float smoothness = clamp(uSmoothness + vSurface.x, 0.0, 1.0);
    float shininess = mix(4.0, 256.0, smoothness);
    float specStrength = 0.6 * smoothness;

    vec3 diffuse = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 specular = vec3(0.0);
    float ndl = max(dot(n, uSunDir), 0.0);
    if (ndl > 0.0) {
        float shadow = SunShadow(ndl);
        diffuse += uSunColor * ndl * shadow;
        specular += uSunColor * pow(max(dot(n, normalize(uSunDir + toEye)), 0.0), shininess) * shadow;
    }
#ifdef POINT_LIGHTS
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= uLightCount) break;
        vec3 d = uLightPos[i].xyz - vWorld;
        // Beyond its reach a lamp adds nothing: the rest is skipped.
        if (dot(d, d) >= uLightPos[i].w * uLightPos[i].w) continue;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float fall = clamp(1.0 - (dist * dist) / (uLightPos[i].w * uLightPos[i].w), 0.0, 1.0);
        fall *= fall;
        if (uLightColor[i].w > 0.5) {
            float cosAngle = dot(-l, uLightDir[i].xyz);
            fall *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), cosAngle);
        }
        float nl = max(dot(n, l), 0.0);
        diffuse += uLightColor[i].rgb * nl * fall;
        if (nl > 0.0)
            specular += uLightColor[i].rgb * pow(max(dot(n, normalize(l + toEye)), 0.0), shininess) * fall;
    }
#endif
    vec3 color = base.rgb * diffuse + specular * specStrength + uEmission + vSurface.yzw;
    if (uFog.z > 0.5) {
        float f = clamp((length(uCameraPos - vWorld) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One triangle over the whole screen; the sky colour comes from the view direction. It
// lies on the far plane, so drawn after the solid surfaces with the depth test it colours
// only the pixels they left empty.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 color;
    if (dir.y >= 0.0)
        color = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
    else
        color = mix(uSkyHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, uSunDir), 0.0);
    color += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(color, 1.0);
}
)";

// The screen effect, drawn over the picture with a multiplying blend: 1 in the middle
// falling towards the corners, times the tint.
inline constexpr const char* kScreenEffectFragment = R"(
in vec2 vNdc;
uniform vec3 uTint;
uniform float uVignette;
uniform float uRadius;
uniform float uAspect;
out vec4 fragColor;
void main() {
    vec2 p = vNdc * vec2(uAspect, 1.0) / length(vec2(uAspect, 1.0));
    float edge = smoothstep(uRadius, 1.0, length(p));
    fragColor = vec4(uTint * (1.0 - uVignette * edge), 1.0);
}
)";

// The scene drawn at a lower resolution, stretched over the whole window (with the
// full-screen triangle of the sky's vertex shader).
inline constexpr const char* kUpscaleFragment = R"(
in vec2 vNdc;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uScene, vNdc * 0.5 + 0.5).rgb, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace shaders
