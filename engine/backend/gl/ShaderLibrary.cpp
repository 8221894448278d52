/*
 * Holds the GLSL sources of three programs and turns them into linked GL objects.
 * ShaderLibrary::Build hands each vertex and fragment pair to Program::Build, which compiles both
 * through Compile, links them and keeps only the program's id. Program::Uniform then finds
 * locations by name and caches them until Destroy. All of this needs a current context. The
 * uniform names and mode numbers in the GLSL are a contract with the C++ that sets them, so the
 * two have to change together.
 */
#include "engine/backend/gl/ShaderLibrary.hpp"

#include <vector>

#include "engine/core/Log.hpp"

namespace eng::gl {
namespace {

// Positions and normals leave this stage in world space, where the fragment stage does its
// lighting. With uWave set, each wave's phase comes from the undisplaced world.xz, and the summed
// slope replaces the mesh normal so that shading follows the moved surface. The 1e-5 keeps
// normalize from dividing by zero when a wave's direction is left at zero. The fade scales offset
// and slope alike: 500 units from the camera leaves 0.75 of the wave, 2000 or more leaves it flat.
const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat3 uNormalMat;
uniform vec4 uMainST;
uniform vec4 uMaskST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec2 vMaskUV;
out vec4 vColor;
out float vDepth;
// Water: four Gerstner waves (amplitude, frequency, steepness, speed per wave; directions AB, CD).
uniform int uWave;
uniform float uTime;
uniform vec3 uCameraPos;
uniform vec4 uGAmp;
uniform vec4 uGFreq;
uniform vec4 uGSteep;
uniform vec4 uGSpeed;
uniform vec4 uGDirAB;
uniform vec4 uGDirCD;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vec3 n = uNormalMat * aNormal;
    if (uWave != 0) {
        vec2 dirs[4] = vec2[4](uGDirAB.xy, uGDirAB.zw, uGDirCD.xy, uGDirCD.zw);
        vec3 offset = vec3(0.0);
        vec3 slope = vec3(0.0);
        for (int i = 0; i < 4; ++i) {
            vec2 d = normalize(dirs[i] + vec2(1e-5));
            float phase = uGFreq[i] * dot(d, world.xz) + uGSpeed[i] * uTime;
            float c = cos(phase), s = sin(phase);
            offset += vec3(uGSteep[i] * uGAmp[i] * d.x * c, uGAmp[i] * s, uGSteep[i] * uGAmp[i] * d.y * c);
            slope += vec3(d.x * uGFreq[i] * uGAmp[i] * c, 0.0, d.y * uGFreq[i] * uGAmp[i] * c);
        }
        // Fade the waves out far away, where the disc's rings are coarse.
        float fade = clamp(1.0 - length(world.xz - uCameraPos.xz) / 2000.0, 0.0, 1.0);
        world.xyz += offset * fade;
        n = normalize(vec3(-slope.x * fade, 1.0, -slope.z * fade));
    }
    vec4 view = uView * world;
    vWorldPos = world.xyz;
    vNormal = n;
    vUV = aUV * uMainST.xy + uMainST.zw;
    vMaskUV = aUV * uMaskST.xy + uMaskST.zw;
    vColor = aColor;
    vDepth = view.z;
    gl_Position = uProj * view;
}
)";

// Modes: 0 colour x texture; 1 two colours blended by the main texture's red; 2 two colours
// blended by the mask texture over the main texture; 3 paint colour with a decal texture;
// 4 track surface: two colours by the mask (tiled over the main tiling), albedo strength, bump map.
const char* kSurfaceFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec2 vMaskUV;
in vec4 vColor;
in float vDepth;
uniform sampler2D uMainTex;
uniform sampler2D uMaskTex;
uniform int uMode;
uniform vec4 uColor;
uniform vec4 uColorA;
uniform vec4 uColorB;
uniform vec4 uDecalColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uAmbientFlat;
uniform vec3 uSpecColor;
uniform float uShininess;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec4 uFogColor;
uniform vec3 uFogParams;
uniform float uCutoff;
uniform sampler2D uBumpTex;
uniform int uHasBump;
uniform float uBumpScale;
uniform vec4 uBumpST;
uniform float uAlbedoStrength;
uniform int uTwoTone;
uniform vec4 uMaskST;
uniform vec4 uShallow;
uniform vec3 uWaterLight;
uniform vec3 uSkyReflect;
out vec4 fragColor;

// Bump without tangents: the tangent frame from screen-space derivatives.
vec3 Perturb(vec3 n) {
    vec3 ts = texture(uBumpTex, vUV * uBumpST.xy + uBumpST.zw).xyz * 2.0 - 1.0;
    ts.xy *= uBumpScale;
    vec2 uv = vUV * uBumpST.xy;
    vec3 dp1 = dFdx(vWorldPos), dp2 = dFdy(vWorldPos);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float m = max(dot(t, t), dot(b, b));
    if (m < 1e-20) return n;
    float k = inversesqrt(m);
    return normalize(t * k * ts.x + b * k * ts.y + n * max(ts.z, 0.05));
}

vec3 Ambient(vec3 n) {
    if (uAmbientFlat != 0) return uAmbientSky;
    return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
}

void main() {
    vec4 tex = texture(uMainTex, vUV);
    vec4 base;
    if (uMode == 1) {
        base = mix(uColorA, uColorB, tex.r);
    } else if (uMode == 2) {
        base = mix(uColorA, uColorB, texture(uMaskTex, vMaskUV).r) * tex;
    } else if (uMode == 3) {
        vec4 decal = tex * uDecalColor;
        base = vec4(mix(uColor.rgb, decal.rgb, decal.a), uColor.a);
    } else if (uMode == 4) {
        float m = texture(uMaskTex, vUV * uMaskST.xy + uMaskST.zw).r;
        base = uTwoTone != 0 ? mix(uColorA, uColorB, m) : uColor;
        base.rgb *= mix(vec3(1.0), tex.rgb, clamp(uAlbedoStrength, 0.0, 1.0));
    } else {
        base = uColor * tex;
    }
    if (uMode == 5) {
        // Water: deep colour looking down, the sky's colour at grazing angles, the sun's glint.
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPos - vWorldPos);
        float facing = clamp(dot(n, v), 0.0, 1.0);
        float fresnel = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
        vec3 water = mix(uShallow.rgb, uColor.rgb, facing);
        vec3 l = -normalize(uWaterLight);
        vec3 h = normalize(l + v);
        float glint = pow(max(dot(n, h), 0.0), 180.0) * 1.5;
        vec3 rgb = mix(water * (0.55 + 0.45 * max(dot(n, l), 0.0)), uSkyReflect, fresnel * 0.8) + uLightColor * glint;
        fragColor = vec4(rgb, 1.0);
        return;
    }
    base *= vColor;
    if (base.a < uCutoff) discard;
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        if (uMode == 4 && uHasBump != 0) n = Perturb(n);
        vec3 l = -uLightDir;
        float diffuse = max(dot(n, l), 0.0);
        vec3 lit = Ambient(n) + uLightColor * diffuse;
        vec3 specular = vec3(0.0);
        if (uShininess > 0.0 && diffuse > 0.0) {
            vec3 v = normalize(uCameraPos - vWorldPos);
            vec3 h = normalize(l + v);
            specular = uSpecColor * uLightColor * pow(max(dot(n, h), 0.0), uShininess * 128.0);
        }
        rgb = rgb * lit + specular;
    }
    if (uFogMode != 0) {
        float d = abs(vDepth);
        float f;
        if (uFogMode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.x * d);
        else f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
        rgb = mix(uFogColor.rgb, rgb, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

// Covers the screen with one triangle made from gl_VertexID alone, so a draw needs three vertices
// and no buffer. Ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence corners (-1,-1), (3,-1) and
// (-1,3); the visible part has vUV from 0 to 1. Depth comes out as 1.0, the far plane, so against
// a buffer cleared to 1 a GL_LESS test would reject it while GL_LEQUAL passes.
const char* kFullscreenVertex = R"(#version 330 core
out vec2 vUV;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Finds each pixel's view ray by unprojecting a near and a far point; each needs its own divide by
// w before they are subtracted. The square root makes the gradient leave the horizon quickly: a
// dir.y of 0.25 is already halfway to uSkyTop. uSunDir points the way the light travels, hence the
// minus, and must come in at unit length. The power of 512 keeps the sun small: a dot of 0.99,
// about 8 degrees off, adds only 0.006 of uSunColor.
const char* kSkyFragment = R"(#version 330 core
in vec2 vUV;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 nearP = uInvViewProj * vec4(vUV * 2.0 - 1.0, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    vec3 c = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.5)) : mix(uSkyHorizon, uSkyGround, pow(-dir.y, 0.5));
    float sun = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * pow(sun, 512.0);
    fragColor = vec4(c, 1.0);
}
)";

// uMode takes the values of ImageMode; 0 leaves the source sample as it is. Mode 1 scales all
// three channels by one factor, which keeps the hue: with uThreshold.x = 1 and uThreshold.y =
// -0.5, a brightest channel of 1.0 gives a factor of 0.5, and one of 0.4 gives black. Tent9's
// weights add up to 16 (4 + 4 x 2 + 4 x 1), so the blur keeps overall brightness. Mode 8 averages
// ten samples from the pixel towards uCenter, the last one uStrength of the way there.
const char* kImageFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uSource;
uniform sampler2D uBloom;
uniform int uMode;
uniform vec2 uTexel;
uniform float uSpread;
uniform vec4 uThreshold;
uniform float uIntensity;
uniform float uGray;
uniform vec4 uTint;
uniform vec2 uCenter;
uniform float uStrength;
out vec4 fragColor;

vec4 Box4(vec2 uv, float spread) {
    vec2 o = uTexel * spread;
    return 0.25 * (texture(uSource, uv + vec2(-o.x, -o.y)) + texture(uSource, uv + vec2(o.x, -o.y)) +
                   texture(uSource, uv + vec2(-o.x, o.y)) + texture(uSource, uv + vec2(o.x, o.y)));
}

vec4 Tent9(vec2 uv, float spread) {
    vec2 o = uTexel * spread;
    vec4 s = texture(uSource, uv) * 4.0;
    s += (texture(uSource, uv + vec2(-o.x, 0.0)) + texture(uSource, uv + vec2(o.x, 0.0)) +
          texture(uSource, uv + vec2(0.0, -o.y)) + texture(uSource, uv + vec2(0.0, o.y))) * 2.0;
    s += texture(uSource, uv - o) + texture(uSource, uv + o) + texture(uSource, uv + vec2(-o.x, o.y)) +
         texture(uSource, uv + vec2(o.x, -o.y));
    return s / 16.0;
}

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
    vec4 c = texture(uSource, vUV);
    if (uMode == 1) {
        c = Box4(vUV, 1.0);
        float bright = max(c.r, max(c.g, c.b));
        float keep = max(bright * uThreshold.x + uThreshold.y, 0.0) / max(bright, 1e-4);
        c = vec4(c.rgb * keep, 1.0);
    } else if (uMode == 2) {
        c = Box4(vUV, max(uSpread, 1.0));
    } else if (uMode == 3) {
        c = Tent9(vUV, max(uSpread, 1.0));
    } else if (uMode == 4 || uMode == 5) {
        vec3 rgb = c.rgb + texture(uBloom, vUV).rgb * uIntensity;
        if (uMode == 4) rgb = mix(rgb, vec3(Luma(rgb)), clamp(uGray, 0.0, 1.0));
        c = vec4(rgb, c.a);
    } else if (uMode == 6) {
        c = vec4(mix(c.rgb, vec3(Luma(c.rgb)), clamp(uGray, 0.0, 1.0)), c.a);
    } else if (uMode == 7) {
        c = vec4(mix(c.rgb, c.rgb * uTint.rgb, uTint.a), c.a);
    } else if (uMode == 8) {
        vec2 dir = vUV - uCenter;
        vec4 sum = vec4(0.0);
        for (int i = 0; i < 10; ++i) sum += texture(uSource, vUV - dir * uStrength * (float(i) / 9.0));
        c = sum / 10.0;
    }
    fragColor = c;
}
)";

// Returns a shader the caller must delete, or 0 once the driver's message is logged; name serves
// only that message.
GLuint Compile(const char* name, GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    // Starts at 0 so that a status query which itself fails counts as a failed compile.
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so text.data() is a valid empty string even when the reported
        // log length is 0.
        std::vector<char> text(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, text.data());
        LogError(std::string("GL: shader ") + name + " does not compile: " + text.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool Program::Build(const char* name, const char* vertex, const char* fragment) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL only marks an attached shader for deletion and frees it along with the program, so both
    // handles can go before the link result is known.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(id_, sizeof text, nullptr, text);
        LogError(std::string("GL: program ") + name + " does not link: " + text);
        glDeleteProgram(id_);
        // Back to 0, so that Destroy does not delete the same name again and id() does not return
        // a dead program.
        id_ = 0;
        return false;
    }
    return true;
}

void Program::Destroy() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    // Locations belong to one linked program and may differ in the next one built here.
    uniforms_.clear();
}

// Call after a successful Build. A name the linked program does not use, whether misspelt or
// optimised away, gives -1; that is cached like any other location, and glUniform calls silently
// ignore it.
GLint Program::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

bool ShaderLibrary::Build() {
    // Stops at the first failure, leaving programs already built alive until Destroy, which skips
    // those that have no id.
    return surface.Build("surface", kSurfaceVertex, kSurfaceFragment) &&
           sky.Build("sky", kFullscreenVertex, kSkyFragment) && image.Build("image", kFullscreenVertex, kImageFragment);
}

void ShaderLibrary::Destroy() {
    surface.Destroy();
    sky.Destroy();
    image.Destroy();
}

}  // namespace eng::gl
