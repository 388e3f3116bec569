/*
 * Draws a scene with OpenGL and decides which frames are worth drawing, saving some of them as PNG
 * files. Render first asks the presenter whether this frame is wanted, then starts the GL backend
 * if needed, turns the scene into a draw list and hands that to Backend::Draw. Draw uploads
 * changed meshes, then runs the shadow, solid, sky, see-through, particle and screen effect passes
 * in that order; several passes rely on GL state left by the one before. The picture goes straight
 * to the window or through an offscreen target that PresentTarget stretches over it. EndOfFrame
 * comes after that, so that files are written from the finished picture before the buffers are
 * swapped. The GL objects belong to Backend and are deleted with it, so the context has to outlive
 * the renderer.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenEffect.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Shaders.h"
#include "platform/render/Textures.h"

// ---------------------------------------------------------------------------------------
// Presenting and screenshots

bool FramePresenter::WritePng(GraphicsContext& context, const std::string& path) {
    int w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = context.ReadPixels(w, h);
    if (pixels.empty()) {
        Log::Line("Screenshot: empty screen, nothing written to " + path);
        return false;
    }
    // The error code keeps create_directories from throwing. It isn't looked at, because a folder
    // that could not be made shows up as a failed write just below. A bare file name has an empty
    // parent and needs no folder.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Four bytes per pixel and rows packed without padding, hence the stride of w * 4: a picture
    // 1280 wide has rows of 5120 bytes.
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        Log::Line("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

// A context that doesn't draw on demand wants every frame. Otherwise a frame is wanted when a
// screenshot is pending or one is scheduled for exactly this frame number. Render and EndOfFrame
// both ask this, so the answer must not change between them, or a file would be written from a
// frame that was not drawn.
bool FramePresenter::FrameWanted() const {
    if (!context_.drawOnDemand) return true;
    if (!pending_.empty()) return true;
    for (const auto& [frame, file] : scheduled_)
        if (frame == Time::frameCount()) return true;
    return false;
}

// Lets other code ask whether the current frame is being drawn without knowing about the
// presenter; an engine that has none answers with its own framesDrawn flag.
bool FramePresenter::FrameDrawn(const Engine& engine) {
    if (const FramePresenter* presenter = engine.Get<FramePresenter>())
        return presenter->FrameWanted();
    return engine.framesDrawn;
}

void FramePresenter::EndOfFrame(Scene&) {
    if (!FrameWanted()) return;
    // Scheduled entries stay in the list after use, since they match by frame number and that
    // number passes once. Several entries may name the same frame, and each gets its file.
    for (const auto& [frame, file] : scheduled_)
        if (frame == Time::frameCount()) WritePng(context_, file);
    // The requests are taken out before any is written, so each is tried once: a path that cannot
    // be written is logged by WritePng and not tried again next frame.
    std::vector<std::string> pending = std::move(pending_);
    pending_.clear();
    for (const std::string& path : pending) WritePng(context_, path);
    // Swapping comes last because the back buffer's contents are undefined after a swap, so the
    // screenshots above have to be read before it.
    context_.Swap();
}

// ---------------------------------------------------------------------------------------
// The scene renderer

namespace {

// One interleaved vertex as it lies in the vertex buffer: 36 bytes, with position at 0, normal at
// 12, uv at 24 and colour at 32. Upload describes this layout to GL with offsetof, so a new field
// also needs an attribute there and an input in the shader.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

// The GPU copy of one mesh. The map that holds it is keyed by the mesh's address, which can be
// used again after the mesh is freed, so the weak pointer tells a living owner from a newcomer at
// the same address. A version of all ones means nothing has been uploaded yet.
struct GpuMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = ~0ull;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint surfaceVbo = 0;  ///< per-vertex smoothness and emission, for meshes that have them
    std::size_t vboBytes = 0, iboBytes = 0;
    bool dynamic = false;  ///< changed after its first upload: kept in growable buffers
};

// A linked program with its uniform locations looked up once by name. A name the linked program
// doesn't use gives -1, which is cached too and which glUniform calls silently ignore. The cache
// belongs to the current id, so linking anew into the same object would need it emptied.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint operator[](const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        const GLint loc = glGetUniformLocation(id, name);
        locations.emplace(name, loc);
        return loc;
    }
};

// A billboard corner, 24 bytes. DrawParticles writes six for each particle, because the quads are
// drawn without an index buffer.
struct ParticleVertex {
    float position[3];
    float uv[2];
    std::uint8_t color[4];
};

// Clamps each channel and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
// 255.5, cut to 255. Without the clamp a colour brighter than 1 would not fit the byte.
void ToBytes(const Color& c, std::uint8_t out[4]) {
    const float ch[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(std::clamp(ch[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// The size comes from the shaders' own constant; the texture, the shadow viewport and uShadowTexel
// must agree on it.
constexpr int kShadowSize = shaders::kShadowMapSize;
// Eight texels per pixel along the look make the ground sharp to the horizon; more costs
// a software rasteriser dearly for little to see.
constexpr float kAnisotropy = 8.0f;

}  // namespace

// Owns the GL objects and the drawing passes. Nothing is created until Init succeeds, so the
// object itself can be built before anything is drawn. Its destructor makes GL calls, so the
// context must still exist then.
struct SceneRenderer::Backend {
    explicit Backend(GraphicsContext& window) : context(&window) {}
    GraphicsContext* context;
    // Of these two flags, ready is set at the very end of Init, and failed is set when a shader
    // does not build. A failure is final for this backend: later calls return at once rather than
    // compile and log again every frame.
    bool ready = false;
    bool failed = false;
    bool gles = false;
    bool software = false;    ///< the context draws on the CPU
    float anisotropy = 1.0f;  ///< most texels a glancing look takes per pixel (1: off)
    Program lit, litSunOnly, depth, sky, particle, screenEffect, upscale;
    // A vertex array with no attributes enabled. The core profile refuses to draw without one
    // bound, and the sky, the screen effect and the upscaling each draw three vertices that read
    // no buffer.
    GLuint skyVao = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint particleVao = 0, particleVbo = 0;
    // Bytes allocated for particleVbo, not bytes in use; DrawParticles reallocates when a batch
    // needs more.
    std::size_t particleBytes = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    // Textures by name. A name that cannot be generated is kept with id 0, so its message is
    // logged once and not for every surface that uses it.
    std::map<std::string, GLuint, std::less<>> textures;
    std::vector<GpuVertex> scratch;
    std::vector<ParticleVertex> particleScratch;
    // Index it with DrawItem::mesh. The pointers lead into `meshes`, whose elements stay in place
    // when others are added; erasing one makes its pointer dangle until Draw fills the list again.
    std::vector<GpuMesh*> drawn;  ///< this frame's GPU mesh of each DrawList::meshes entry
    /// Where the scene is drawn: the window's own framebuffer (0), or the offscreen
    /// target when it is drawn at a lower resolution than the window.
    GLuint sceneFbo = 0;
    /// The offscreen target: with multisampling, samples are drawn into renderbuffers and
    /// resolved into the texture; without, the texture is drawn into directly.
    struct Target {
        int width = 0, height = 0, samples = 0;
        GLuint fbo = 0, color = 0, depth = 0;  ///< multisampled (only when samples > 0)
        GLuint resolveFbo = 0, texture = 0, textureDepth = 0;
    } target;
    // Nothing clears this, so after one refusal no other size or sample count is tried either.
    bool targetFailed = false;  ///< the driver refused one; the scene goes to the window
    int maxSamples = -1;        ///< the driver's most samples per pixel (-1: not asked yet)

    ~Backend() { Release(); }

    // Deletes what Init, Texture, Upload and PrepareTarget made. Clearing `ready` at the end makes
    // a second call do nothing.
    void Release() {
        if (!ready) return;
        for (auto& [key, m] : meshes) FreeMesh(m);
        meshes.clear();
        for (auto& [name, id] : textures) glDeleteTextures(1, &id);
        textures.clear();
        for (Program* p : {&lit, &litSunOnly, &depth, &sky, &particle, &screenEffect, &upscale})
            if (p->id) glDeleteProgram(p->id);
        ReleaseTarget();
        glDeleteVertexArrays(1, &skyVao);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &particleVbo);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
        ready = false;
    }

    // Ids are zero for whatever this kind of target doesn't have. Resetting the whole struct
    // matters as much as the deleting: a zero texture is how PrepareTarget and Render know there
    // is no target.
    void ReleaseTarget() {
        Target& t = target;
        for (GLuint* fbo : {&t.fbo, &t.resolveFbo})
            if (*fbo) glDeleteFramebuffers(1, fbo);
        for (GLuint* rb : {&t.color, &t.depth, &t.textureDepth})
            if (*rb) glDeleteRenderbuffers(1, rb);
        if (t.texture) glDeleteTextures(1, &t.texture);
        t = Target{};
    }

    /// Makes the offscreen target `width` x `height` with `samples` per pixel (0: none),
    /// keeping the one there when it already is; false when the driver cannot.
    bool PrepareTarget(int width, int height, int samples) {
        Target& t = target;
        // The common case from frame to frame: the same size and sample count cost one comparison.
        // Any difference rebuilds the whole target, so a scale that changes every frame would
        // reallocate it every frame.
        if (t.texture && t.width == width && t.height == height && t.samples == samples)
            return true;
        ReleaseTarget();
        t.width = width;
        t.height = height;
        t.samples = samples;
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Stretched over the window with linear filtering, so the picture is soft rather
        // than blocky; the edge never pulls in the other side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &t.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        if (samples == 0) {
            // With one sample per pixel the scene is drawn straight into the texture's
            // framebuffer, which then needs depth of its own. With multisampling that framebuffer
            // merely receives resolved colour, and the depth sits beside the multisampled colour
            // instead.
            glGenRenderbuffers(1, &t.textureDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.textureDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      t.textureDepth);
        }
        // Each framebuffer is checked while it is bound. The multisampled one is not even made
        // when the texture's is already incomplete.
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (samples > 0 && complete) {
            glGenRenderbuffers(1, &t.color);
            glBindRenderbuffer(GL_RENDERBUFFER, t.color);
            // OpenGL ES resolves only between the same formats: both are RGBA8.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width,
                                             height);
            glGenFramebuffers(1, &t.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      t.color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depth);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // The window's framebuffer is bound on leaving, whatever the result, so the caller has to
        // bind the target before drawing; Draw does that through sceneFbo.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            Log::Line("Renderer: no offscreen target of " + std::to_string(width) + "x" +
                      std::to_string(height) + " (" + std::to_string(samples) +
                      " samples); the scene is drawn at the window's size");
            // The half-made objects are deleted and the failure remembered, and Render then draws
            // this same frame directly to the window.
            ReleaseTarget();
            targetFailed = true;
        }
        return complete;
    }

    /// The framebuffer the scene is drawn into this frame.
    GLuint TargetFbo() const { return target.samples > 0 ? target.fbo : target.resolveFbo; }

    /// Resolves the target's samples and stretches it over the window's framebuffer.
    void PresentTarget(int width, int height, RenderStats& stats) {
        const Target& t = target;
        if (t.samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
            // Resolving needs source and destination of the same size, so the samples are first
            // averaged into the texture at the target's own size and the stretching is left to the
            // draw below.
            glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        // The depth mask must be on before the clear, since glClear leaves the depth buffer alone
        // while depth writes are off. The window's colour is not cleared, as the stretched picture
        // is drawn over it.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(upscale.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        ++stats.drawCalls;
    }

    // Deletes the GL objects but leaves their ids in the struct, so the caller must erase or
    // overwrite the entry at once. Both callers do.
    static void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.surfaceVbo) glDeleteBuffers(1, &m.surfaceVbo);
    }

    GLuint Compile(GLenum kind, const char* body) {
        // GLSL wants the #version line first, so the shader bodies carry none and it is put in
        // front here. OpenGL ES also needs default precisions: its fragment shaders have none for
        // float, and sampler2DShadow has none either.
        std::string header = gles
                                 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                   "precision highp sampler2DShadow;\n"
                                 : "#version 330 core\n";
        const std::string source = header + body;
        const char* text = source.c_str();
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            Log::Line(std::string("Renderer: shader error: ") + log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    // Builds one program from two shader bodies. On failure the reason is in the log and Init
    // gives up on the whole backend.
    bool Link(Program& p, const char* vs, const char* fs) {
        const GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
        if (!v || !f) return false;
        p.id = glCreateProgram();
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        // The shaders are still attached, so this marks them for deletion and GL frees them
        // together with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            Log::Line(std::string("Renderer: shader link error: ") + log);
            return false;
        }
        return true;
    }

    // Called at the start of each Render and TextureId; it does the work once, on the first call,
    // and needs the GL context to be current then. The order inside matters in places: the
    // anisotropy must be known before Texture makes anything, and the programs must be linked
    // before their samplers are set.
    bool Init() {
        if (ready) return true;
        if (failed) return false;
        gles = context->gles();
        software = context->softwareRenderer();
        // Anisotropic filtering keeps a texture seen at a glancing angle (the start line's
        // checker, the road's lines far ahead) sharp without shimmer. OpenGL 4.6 has it;
        // before that, and on OpenGL ES, it is an extension. A GPU does it almost for free;
        // a software rasteriser pays for every extra sample on the CPU (a windowed Pist1
        // frame went from 30 ms to 600 ms), so there the soft mip chain alone has to do.
        if (!context->softwareRenderer() &&
            ((!gles && epoxy_gl_version() >= 46) ||
             epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
             epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))) {
            GLfloat most = 1.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
            // Takes the driver's limit up to kAnisotropy: a driver offering 16 gives 8, one
            // offering 4 gives 4. At 1 Texture leaves the setting out altogether.
            anisotropy = std::clamp(most, 1.0f, kAnisotropy);
        }
        // The same fragment source is built twice. With POINT_LIGHTS defined it becomes `lit`,
        // without it `litSunOnly`, and DrawSurfaces picks between them for each item. A change to
        // the shader has to work both ways.
        const std::string withLamps = std::string("#define POINT_LIGHTS\n") + shaders::kLitFragment;
        if (!Link(lit, shaders::kLitVertex, withLamps.c_str()) ||
            !Link(litSunOnly, shaders::kLitVertex, shaders::kLitFragment) ||
            !Link(depth, shaders::kDepthVertex, shaders::kDepthFragment) ||
            !Link(sky, shaders::kSkyVertex, shaders::kSkyFragment) ||
            !Link(particle, shaders::kParticleVertex, shaders::kParticleFragment) ||
            !Link(screenEffect, shaders::kSkyVertex, shaders::kScreenEffectFragment) ||
            !Link(upscale, shaders::kSkyVertex, shaders::kUpscaleFragment)) {
            failed = true;
            return false;
        }
        glGenVertexArrays(1, &skyVao);

        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Turns a lookup into a comparison, as sampler2DShadow requires: it gives 1 when the
        // tested depth is less than or equal to the stored one, meaning nothing nearer to the
        // light is in the way, and 0 otherwise.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // This framebuffer has no colour attachment. Naming no buffer to draw to or read from
        // keeps desktop GL from calling it incomplete for that reason.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Line("Renderer: shadow map unavailable");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        // The vertex array remembers the buffer and the layout, so they are described once. Later
        // reallocations keep the same buffer name and the description stays true. The colour bytes
        // are normalised, so 255 arrives in the shader as 1.0.
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                              reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                              reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                              reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
        glBindVertexArray(0);

        // Sampler units are stored in the program and last, so they are set once here.
        // DrawSurfaces must keep to them: the surface texture on unit 0, the shadow map on unit 1.
        for (Program* p : {&lit, &litSunOnly}) {
            glUseProgram(p->id);
            glUniform1i((*p)["uTexture"], 0);
            glUniform1i((*p)["uShadowMap"], 1);
        }
        glUseProgram(particle.id);
        glUniform1i(particle["uTexture"], 0);
        glUseProgram(upscale.id);
        glUniform1i(upscale["uScene"], 0);
        glUseProgram(0);
        ready = true;
        return true;
    }

    // Returns the GL texture for a name, generating it on first use, or 0 for an unknown name,
    // which callers treat as no texture. The first use also changes what is bound on the active
    // unit, so callers bind the returned id themselves.
    GLuint Texture(const std::string& name) {
        auto it = textures.find(name);
        if (it != textures.end()) return it->second;
        TextureImage image;
        GLuint id = 0;
        if (textures::Generate(name, image)) {
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image.rgba.data());
            // The particle picture is clamped so that filtering at its edge doesn't bring in the
            // opposite side. The others repeat, so coordinates beyond 0..1 tile them.
            const bool repeat = name != "particle";
            // Our own smaller copies rather than the driver's: they fade fine patterns out
            // gently (see MipChain). Trilinear filtering blends between them.
            int level = 1;
            for (const TextureImage& mip : textures::MipChain(image, repeat))
                glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, mip.width, mip.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, mip.rgba.data());
            // This filter reads the smaller levels. As no highest level is set, the chain must go
            // all the way down to 1x1 or GL treats the texture as incomplete: a 256x256 picture
            // needs levels 1 to 8 besides the full one.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            if (anisotropy > 1.0f)
                glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
            const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        } else {
            Log::Line("Renderer: no texture named \"" + name + "\"");
        }
        textures.emplace(name, id);
        return id;
    }

    // Sends a mesh to the GPU when it is new or its arrays changed. A mesh that changes
    // again after its first upload (skid marks, say) keeps buffers that grow by half
    // again, so rebuilding it every frame only copies the bytes.
    GpuMesh* Upload(const DrawnMesh& drawnMesh, RenderStats& stats) {
        const std::shared_ptr<Mesh>& mesh = drawnMesh.mesh;
        GpuMesh& g = meshes[mesh.get()];
        // A new map entry has an expired source too, so the vertex array id is what tells an entry
        // left by a dead mesh from one just created.
        if (g.source.expired() && g.vao) {
            // The address of a freed mesh was taken by a new one.
            FreeMesh(g);
            g = GpuMesh{};
        }
        // Attribute layout and index buffer are recorded in the vertex array once. Growing a
        // buffer later keeps its name, so none of this has to be repeated.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                                  reinterpret_cast<void*>(offsetof(GpuVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                                  reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                                  reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                                  reinterpret_cast<void*>(offsetof(GpuVertex, color)));
            glBindVertexArray(0);
        }
        g.source = mesh;
        // An unchanged version means nothing is copied, so code that edits a mesh's arrays must
        // also change its version or the old shape stays on screen.
        if (g.version == mesh->version) return &g;
        // Must be tested before the version is overwritten on the next line. The first upload
        // leaves the mesh static; any later one makes it dynamic for good.
        if (g.version != ~0ull) g.dynamic = true;
        g.version = mesh->version;
        ++stats.meshUploads;

        const Mesh& m = *mesh;
        const std::size_t n = m.vertices.size();
        // The scratch vector is shared by all meshes and keeps its capacity, so repeated uploads
        // rarely allocate.
        scratch.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            GpuVertex& v = scratch[i];
            const Vec3& p = m.vertices[i];
            std::memcpy(v.position, &p, sizeof v.position);
            // Arrays shorter than the vertex list are allowed. What is missing becomes an upward
            // normal, a uv of zero and white, so a mesh with nothing but positions and indices
            // still draws.
            const Vec3 nn = i < m.normals.size() ? m.normals[i] : math::kUp;
            std::memcpy(v.normal, &nn, sizeof v.normal);
            const Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0.0f);
            std::memcpy(v.uv, &uv, sizeof v.uv);
            ToBytes(i < m.colors.size() ? m.colors[i] : Color::White(), v.color);
        }
        // The index count leaves out broken triangles (see MeshSummary).
        const std::size_t validCount = drawnMesh.indexCount;
        // The index buffer binding belongs to the vertex array, so this one has to be bound first;
        // otherwise the index buffer would be attached to whichever array was bound before.
        glBindVertexArray(g.vao);
        const std::size_t vBytes = n * sizeof(GpuVertex);
        const std::size_t iBytes = validCount * sizeof(std::uint32_t);
        const GLenum usage = g.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The first upload allocates exactly what it needs: 1000 vertices take 36000 bytes. If the
        // next has 1100, its 39600 bytes don't fit, so 59400 are allocated, and from then on up to
        // 1650 vertices are copied in without reallocating. The index buffer follows the same rule
        // with its own size.
        if (vBytes > g.vboBytes || !g.dynamic) {
            g.vboBytes = g.dynamic ? vBytes + vBytes / 2 : vBytes;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vboBytes), nullptr, usage);
        }
        if (vBytes)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), scratch.data());
        if (iBytes > g.iboBytes || !g.dynamic) {
            g.iboBytes = g.dynamic ? iBytes + iBytes / 2 : iBytes;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.iboBytes), nullptr,
                         usage);
        }
        if (iBytes)
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes),
                            m.indices.data());
        // Shine and glow per vertex come from a buffer of their own; a mesh without them
        // reads the constant zero set before drawing.
        if (n && m.surfaces.size() == n) {
            if (!g.surfaceVbo) glGenBuffers(1, &g.surfaceVbo);
            glBindBuffer(GL_ARRAY_BUFFER, g.surfaceVbo);
            // Replaced whole on each upload instead of growing. The data is used only when there
            // is exactly one entry per vertex; with any other count the attribute array is
            // switched off, which also covers a mesh that had such data before.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vec4)),
                         m.surfaces.data(), usage);
            glEnableVertexAttribArray(4);
            glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
        } else {
            glDisableVertexAttribArray(4);
        }
        glBindVertexArray(0);
        return &g;
    }

    // Frees the GPU copies of meshes nobody holds any more. It leaves dangling pointers in
    // `drawn`, so it must not run between the uploads and the last pass of a Draw; Render calls it
    // after drawing.
    void ForgetDeadMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                FreeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Draws one range of a mesh's indices. GL wants the start in bytes and an index has four, so a
    // range that starts at index 300 begins at byte 1200. The mesh's vertex array stays bound.
    static void DrawRange(const GpuMesh& mesh, const DrawItem& item) {
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(item.first) * 4));
    }

    /// Draws the list: shadow map, sky, opaque surfaces, transparent ones, particles.
    void Draw(const DrawList& list, int width, int height, RenderStats& stats) {
        const RenderSettings& look = *list.look;
        // Clears the target and runs the passes. The look is read before the camera is checked, so
        // the list must carry one even when it is otherwise empty.
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glViewport(0, 0, width, height);
        // An earlier pass may have left depth writes off, and then the clear below would not touch
        // the depth buffer.
        glDepthMask(GL_TRUE);
        glClearColor(look.skyHorizon.r, look.skyHorizon.g, look.skyHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without a camera the picture is the plain horizon colour.
        if (!list.hasCamera) return;

        stats.lights = static_cast<int>(list.lights.size());
        drawn.clear();
        // Every mesh is uploaded before the first pass, because the shadow pass and the surface
        // passes all look up their meshes in `drawn`. Its order must match list.meshes.
        for (const DrawnMesh& m : list.meshes) drawn.push_back(Upload(m, stats));

        // Stays zero when there are no shadows; uShadowOn is then 0 for every item.
        Mat4 shadowMatrix(0.0f);
        if (list.shadows) {
            DrawShadowMap(list, stats);
            // The shadow pass binds the scene's framebuffer again but leaves its own viewport set,
            // so without this line the scene would be drawn at the shadow map's size.
            glViewport(0, 0, width, height);
            // Maps clip space, -1..1, to texture space, 0..1, in all three axes. The scale applies
            // first: -1 becomes -0.5 and then 0, while 1 becomes 0.5 and then 1.
            const Mat4 bias =
                glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
            shadowMatrix = bias * list.shadowViewProj;
        }
        // The sky after the solid surfaces: it is shaded only where they left the
        // screen empty (on a software rasteriser each pixel shaded counts), and before
        // the see-through ones, which blend over it.
        DrawSurfaces(list, shadowMatrix, list.opaque, false, stats);
        DrawSky(list, stats);
        DrawSurfaces(list, shadowMatrix, list.transparent, true, stats);
        DrawParticles(list, stats);
        DrawScreenEffect(list, width, height, stats);

        // Leave the state as the GUI pass expects to find it.
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(0);
    }

    // Draws the depth of the shadow casters as the light sees them into the shadow map. It clears
    // depth, so it relies on Draw having turned depth writes on.
    void DrawShadowMap(const DrawList& list, RenderStats& stats) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // With culling off both sides of a surface cast a shadow, whichever way its triangles
        // wind.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more on steep slopes. Without it
        // lit surfaces would shade themselves in stripes from rounding; much larger values would
        // detach shadows from the feet of objects.
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depth.id);
        glUniformMatrix4fv(depth["uViewProj"], 1, GL_FALSE, glm::value_ptr(list.shadowViewProj));
        const GLint modelLoc = depth["uModel"];
        for (const DrawItem& item : list.shadowCasters) {
            glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(item.model));
            DrawRange(*drawn[item.mesh], item);
            // Shadow draws count as draw calls, but their triangles are not added to the
            // statistics.
            ++stats.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    }

    void DrawSky(const DrawList& list, RenderStats& stats) {
        const RenderSettings& look = *list.look;
        glEnable(GL_DEPTH_TEST);
        // The depth buffer is cleared to the far value, 1.0. Less-or-equal lets something drawn at
        // that same depth through, where plain less would reject it. Depth writes stay off so the
        // sky never hides what follows.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(sky.id);
        // The inverse takes points on the screen back to world space, from which a viewing
        // direction for each pixel can be had.
        const Mat4 invViewProj = glm::inverse(list.viewProj);
        glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(invViewProj));
        glUniform3fv(sky["uCameraPos"], 1, glm::value_ptr(list.cameraPosition));
        glUniform3fv(sky["uSkyTop"], 1, glm::value_ptr(Rgb(look.skyTop)));
        glUniform3fv(sky["uSkyHorizon"], 1, glm::value_ptr(Rgb(look.skyHorizon)));
        glUniform3fv(sky["uGround"], 1, glm::value_ptr(Rgb(look.groundColor)));
        // sunDirection is the way the light travels; the shader is given the way back to the sun.
        const Vec3 towardsSun = -list.sunDirection;
        glUniform3fv(sky["uSunDir"], 1, glm::value_ptr(towardsSun));
        glUniform3fv(sky["uSunColor"], 1, glm::value_ptr(list.sunColor));
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    /// Draws solid items with the depth written, see-through ones blended over them.
    void DrawSurfaces(const DrawList& list, const Mat4& shadowMatrix,
                      const std::vector<DrawItem>& items, bool blended, RenderStats& stats) {
        const RenderSettings& look = *list.look;
        // Draw calls this twice, for the solid items and then for the see-through ones. It sets up
        // all the state it needs even for an empty list, and the particle pass depends on what the
        // second call leaves behind.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glCullFace(GL_BACK);
        // This value is state of the context, not of a vertex array, so one call serves every mesh
        // whose array 4 is switched off.
        glVertexAttrib4f(4, 0.0f, 0.0f, 0.0f, 0.0f);
        const Vec3 towardsSun = -list.sunDirection;
        // A surface no lamp reaches (nearly all of a track) is shaded by the program
        // without the lamps' loop; even run zero times it costs a software rasteriser
        // a third of each pixel.
        for (Program* p : {&lit, &litSunOnly}) {
            // Uniforms belong to a single program, so both need the full set. One added to just
            // one of them would make surfaces change their look as they come into reach of a lamp.
            glUseProgram(p->id);
            glUniformMatrix4fv((*p)["uViewProj"], 1, GL_FALSE, glm::value_ptr(list.viewProj));
            glUniformMatrix4fv((*p)["uShadowMatrix"], 1, GL_FALSE, glm::value_ptr(shadowMatrix));
            glUniform3fv((*p)["uSunDir"], 1, glm::value_ptr(towardsSun));
            glUniform3fv((*p)["uSunColor"], 1, glm::value_ptr(list.sunColor));
            glUniform1f((*p)["uShadowTexel"], 1.0f / kShadowSize);
            glUniform3fv((*p)["uCameraPos"], 1, glm::value_ptr(list.cameraPosition));
            glUniform3fv((*p)["uAmbientSky"], 1, glm::value_ptr(Rgb(look.ambientSky)));
            glUniform3fv((*p)["uAmbientGround"], 1, glm::value_ptr(Rgb(look.ambientGround)));
            glUniform3fv((*p)["uFogColor"], 1, glm::value_ptr(Rgb(look.skyHorizon)));
            glUniform3f((*p)["uFog"], look.fogStart, look.fogEnd, look.fog ? 1.0f : 0.0f);
        }
        Vec4 pos[shaders::kMaxLights], col[shaders::kMaxLights], dir[shaders::kMaxLights];
        for (std::size_t i = 0; i < list.lights.size(); ++i) {
            // Packs each lamp into three vectors: position with range, colour times intensity with
            // a spot flag, and direction with the cosine of half the cone angle. A 60 degree spot
            // stores cos(30) = 0.866. The clamp keeps the half angle between 0.5 and 89.5 degrees,
            // so the cosine stays above zero. The list must not hold more than kMaxLights lamps,
            // the size of these arrays.
            const Light& l = *list.lights[i];
            pos[i] = Vec4(l.transform().position(), l.range);
            col[i] = Vec4(Rgb(l.color) * l.intensity, l.lightType == LightType::Spot ? 1.0f : 0.0f);
            dir[i] = Vec4(math::Normalize(l.transform().forward()),
                          std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad));
        }
        // Each surface is shaded with only the lamps that reach it, so a lamp lights what
        // is round it without every pixel of the track paying for it.
        std::uint32_t lightsSet = 0;  // none set yet: no lit item has been drawn
        // Bit i of the mask stands for list.lights[i]. The chosen lamps are packed to the front:
        // mask 5 (binary 101) puts lamps 0 and 2 into slots 0 and 1 with a count of 2. The
        // glUniform calls go to the program in use, so `lit` must be current; any item with a mask
        // other than zero has just selected it.
        auto useLights = [&](std::uint32_t mask) {
            // The values stay in the program, so neighbouring items with the same lamps pay for
            // them once.
            if (mask == lightsSet) return;
            lightsSet = mask;
            Vec4 usedPos[shaders::kMaxLights], usedCol[shaders::kMaxLights],
                usedDir[shaders::kMaxLights];
            GLsizei count = 0;
            for (std::size_t i = 0; i < list.lights.size(); ++i) {
                if (!(mask & (1u << i))) continue;
                usedPos[count] = pos[i];
                usedCol[count] = col[i];
                usedDir[count] = dir[i];
                ++count;
            }
            glUniform1i(lit["uLightCount"], count);
            glUniform4fv(lit["uLightPos[0]"], count, glm::value_ptr(usedPos[0]));
            glUniform4fv(lit["uLightColor[0]"], count, glm::value_ptr(usedCol[0]));
            glUniform4fv(lit["uLightDir[0]"], count, glm::value_ptr(usedDir[0]));
        };
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        // Unit 0 is left active, because the texture binds below, in Texture and in DrawParticles
        // all act on the active unit.
        glActiveTexture(GL_TEXTURE0);

        if (blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // See-through items are still tested against the solid depth but write none, so one
            // does not cut away another behind it. They blend in the order of the list.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
        }
        // Both start at values no item can have, so the first item sets them. Zero would not do
        // for the texture, as it stands for an item without one.
        Program* current = nullptr;
        GLuint boundTexture = ~0u;
        for (const DrawItem& item : items) {
            Program& p = item.lights ? lit : litSunOnly;
            if (&p != current) {
                current = &p;
                glUseProgram(p.id);
            }
            if (item.lights) useLights(item.lights);
            const Material& m = *item.material;
            glUniformMatrix4fv(p["uModel"], 1, GL_FALSE, glm::value_ptr(item.model));
            // Under uneven scaling normals need the inverse transpose to stay perpendicular. With
            // a scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles
            // to the stretched slope (2, -1, 0), where the model matrix itself would give (2, 1,
            // 0).
            const Mat3 normalMat = glm::inverseTranspose(Mat3(item.model));
            glUniformMatrix3fv(p["uNormalMat"], 1, GL_FALSE, glm::value_ptr(normalMat));
            glUniform4f(p["uColor"], m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform3f(p["uEmission"], m.emission.r, m.emission.g, m.emission.b);
            glUniform1f(p["uSmoothness"], std::clamp(m.smoothness, 0.0f, 1.0f));
            glUniform2f(p["uTexScale"], m.textureScale.x, m.textureScale.y);
            glUniform1i(p["uShadowOn"], list.shadows && item.receiveShadows ? 1 : 0);
            // An empty name and an unknown one both end as 0, and the item is drawn with
            // uUseTexture off.
            const GLuint tex = m.texture.empty() ? 0 : Texture(m.texture);
            glUniform1i(p["uUseTexture"], tex ? 1 : 0);
            if (tex != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, tex);
                boundTexture = tex;
            }
            // A mirroring scale turns the winding round.
            if (m.doubleSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                // The determinant is negative for an odd number of mirrored axes: a scale of (-1,
                // 1, 1) gives -1 and swaps the front, while (-1, -1, 1) gives 1 and does not.
                glFrontFace(glm::determinant(Mat3(item.model)) < 0.0f ? GL_CW : GL_CCW);
            }
            DrawRange(*drawn[item.mesh], item);
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(item.count / 3);
        }
        // The winding is put back to GL's default here; blending, the depth test and the depth
        // mask are left as set.
        glFrontFace(GL_CCW);
    }

    void DrawScreenEffect(const DrawList& list, int width, int height, RenderStats& stats) {
        const ScreenEffect* e = list.screenEffect;
        if (!e) return;
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Multiplies what is on the screen by the shader's output: white leaves a pixel alone and
        // 0.5 halves it. It can therefore darken or tint the picture but not brighten it.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glUseProgram(screenEffect.id);
        glUniform3f(screenEffect["uTint"], std::clamp(e->tint.r, 0.0f, 1.0f),
                    std::clamp(e->tint.g, 0.0f, 1.0f), std::clamp(e->tint.b, 0.0f, 1.0f));
        glUniform1f(screenEffect["uVignette"], std::clamp(e->vignette, 0.0f, 1.0f));
        glUniform1f(screenEffect["uRadius"], std::clamp(e->radius, 0.0f, 0.99f));
        // The height is kept at 1 or more to avoid dividing by zero.
        glUniform1f(screenEffect["uAspect"],
                    static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    // Particles are billboards facing the camera.
    void DrawParticles(const DrawList& list, RenderStats& stats) {
        // Blending on, the depth test on and depth writes off are inherited from the see-through
        // surface pass just before. Moved elsewhere, this pass would have to set them itself.
        if (list.particles.empty()) return;
        glDisable(GL_CULL_FACE);
        glUseProgram(particle.id);
        glUniformMatrix4fv(particle["uViewProj"], 1, GL_FALSE, glm::value_ptr(list.viewProj));
        glBindTexture(GL_TEXTURE_2D, Texture("particle"));
        glBindVertexArray(particleVao);
        // Binding the vertex array doesn't bind the array buffer, and the uploads below go to
        // whatever is bound here.
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const Vec3 right = list.cameraRight, up = list.cameraUp;
        for (const ParticleBatch& batch : list.particles) {
            const ParticleSystem& s = *batch.system;
            particleScratch.clear();
            for (const auto* p : batch.particles) {
                const float half = s.SizeOf(*p) * 0.5f;
                const float cs = std::cos(p->spin) * half, sn = std::sin(p->spin) * half;
                // Turns the camera's right and up axes by the particle's spin, already scaled to
                // half its size. At size 1 and no spin, ax is half of right and ay half of up;
                // after a quarter turn ax is half of up and ay minus half of right.
                const Vec3 ax = right * cs + up * sn, ay = up * cs - right * sn;
                std::uint8_t c[4];
                ToBytes(s.ColorOf(*p), c);
                const Vec3 corners[4] = {p->position - ax - ay, p->position + ax - ay,
                                         p->position + ax + ay, p->position - ax + ay};
                const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                // Two triangles, 0-1-2 and 0-2-3, share the diagonal of the quad. One particle
                // takes six vertices, 144 bytes.
                for (int k : {0, 1, 2, 0, 2, 3}) {
                    ParticleVertex v;
                    std::memcpy(v.position, &corners[k], sizeof v.position);
                    v.uv[0] = uvs[k][0];
                    v.uv[1] = uvs[k][1];
                    std::memcpy(v.color, c, 4);
                    particleScratch.push_back(v);
                }
            }
            const std::size_t bytes = particleScratch.size() * sizeof(ParticleVertex);
            // Room for twice the need is allocated: 100 particles take 14400 bytes and get 28800,
            // so the batch can double before the next allocation. The size carries over to other
            // batches and later frames.
            if (bytes > particleBytes) {
                particleBytes = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleBytes), nullptr,
                             GL_DYNAMIC_DRAW);
            }
            // Each batch overwrites the start of the same buffer. GL carries out commands in
            // order, so the previous batch's draw still sees its own vertices.
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                            particleScratch.data());
            // Additive particles add their light to what is there and so look the same in any
            // order; the others cover it by their alpha.
            if (s.settings().additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleScratch.size()));
            ++stats.drawCalls;
        }
    }
};

// Makes no GL calls; those wait for the first Render or TextureId.
SceneRenderer::SceneRenderer(GraphicsContext& context)
    : backend_(std::make_unique<Backend>(context)) {}
// Defined here, where Backend is a complete type, as the unique_ptr needs in order to delete it.
SceneRenderer::~SceneRenderer() = default;

unsigned SceneRenderer::TextureId(const std::string& name) {
    // Gives 0 both when the backend cannot start and when the name is unknown. It may be the first
    // call that starts the backend.
    if (!backend_->Init()) return 0;
    return backend_->Texture(name);
}

void SceneRenderer::SceneUnloading(Scene&) {
    // The batches go first, so that a mesh kept alive by them alone already counts as dead in the
    // sweeps below. Meshes still held elsewhere are caught by the regular sweep in Render.
    batches_.Clear();
    if (backend_->ready) backend_->ForgetDeadMeshes();
    meshSummaries_.ForgetDead();
}

// Picks the camera of the object named in viewObject, falling back to the main camera when the
// object is absent or has none. The result may be null, which Render handles.
const Camera* SceneRenderer::ViewCamera(const Scene& scene) {
    if (viewObject.empty()) return Camera::main();
    if (const GameObject* go = scene.Find(viewObject))
        if (const Camera* camera = go->GetComponent<Camera>()) return camera;
    // Remembers the scene already complained about, so the message comes once rather than every
    // frame.
    if (viewMissingLoggedFor_ != &scene) {
        viewMissingLoggedFor_ = &scene;
        Log::Line("No camera on \"" + viewObject + "\": drawn from the main camera");
    }
    return Camera::main();
}

void SceneRenderer::Render(Scene& scene) {
    // Cleared before the early returns, so a skipped frame reports zeros here while lastDrawn_
    // keeps the figures of the last frame really drawn.
    stats_ = RenderStats{};
    GraphicsContext* ctx = backend_->context;
    const FramePresenter* presenter = engine() ? engine()->Get<FramePresenter>() : nullptr;
    // Without a presenter every frame is drawn (benchmarks, tests that read pixels back).
    if ((presenter && !presenter->FrameWanted()) || !backend_->Init()) return;
    const int width = ctx->drawableWidth(), height = ctx->drawableHeight();
    if (width <= 0 || height <= 0) return;

    if (const Camera* camera = ViewCamera(scene))
        BuildDrawList(scene, *camera, meshSummaries_, drawList_,
                      batchScenery ? &batches_ : nullptr);
    else
        drawList_.Clear();
    const bool smooth = antiAliasing && (multisampleInSoftware || !backend_->software);
    if (!backend_->gles) {
        if (smooth)
            glEnable(GL_MULTISAMPLE);
        else
            glDisable(GL_MULTISAMPLE);
    }
    // Below full scale the scene goes into a smaller offscreen target, stretched over the
    // window afterwards; the GUI pass then draws at the window's own resolution on top.
    // (The window's framebuffer is multisampled, so it cannot take a blit of another size.)
    const float scale = std::clamp(renderScale, kMinRenderScale, 1.0f);
    // Rounds to the nearest pixel and keeps at least one: at a scale of 0.75 a 1280x720 window
    // gets a 960x540 scene.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    int samples = 0;
    if (smooth && ctx->samples() > 0) {
        // The driver's limit is asked for once and kept. The target gets the window's sample
        // count, capped by that limit: 8 wanted with a limit of 4 gives 4.
        if (backend_->maxSamples < 0) {
            GLint most = 0;
            glGetIntegerv(GL_MAX_SAMPLES, &most);
            backend_->maxSamples = static_cast<int>(most);
        }
        samples = std::min(ctx->samples(), backend_->maxSamples);
    }
    // OpenGL ES has no switch for the window's multisampling: without anti-aliasing the
    // scene goes through a target of one sample per pixel there, even at full scale.
    const bool unsmoothed = backend_->gles && !smooth && ctx->samples() > 0;
    // The order of these tests matters: PrepareTarget allocates, so it runs last, when a target is
    // wanted and none was refused before. If it fails now, the window branch below takes this very
    // frame.
    const bool offscreen = (sceneWidth < width || sceneHeight < height || unsmoothed) &&
                           !backend_->targetFailed &&
                           backend_->PrepareTarget(sceneWidth, sceneHeight, samples);
    if (offscreen) {
        // Has to be set before Draw, which binds it at the start and again after the shadow map.
        backend_->sceneFbo = backend_->TargetFbo();
        backend_->Draw(drawList_, sceneWidth, sceneHeight, stats_);
        backend_->PresentTarget(width, height, stats_);
        stats_.sceneWidth = sceneWidth;
        stats_.sceneHeight = sceneHeight;
    } else {
        // Back at full size the target's memory is given up; lowering the scale again builds a new
        // one.
        if (backend_->target.texture) backend_->ReleaseTarget();
        backend_->sceneFbo = 0;
        backend_->Draw(drawList_, width, height, stats_);
        stats_.sceneWidth = width;
        stats_.sceneHeight = height;
    }
    backend_->sceneFbo = 0;
    // Reached by drawn frames alone, so the totals below give a true average of draw calls per
    // drawn frame. The draw that stretches the target is included.
    lastDrawn_ = stats_;
    ++framesDrawn_;
    drawCallsDrawn_ += stats_.drawCalls;
    // A sweep every 120 frames catches meshes that die while a scene runs on. It comes after
    // drawing, when the pointers in `drawn` are no longer needed.
    if (Time::frameCount() % 120 == 0) {
        backend_->ForgetDeadMeshes();
        meshSummaries_.ForgetDead();
    }
}
