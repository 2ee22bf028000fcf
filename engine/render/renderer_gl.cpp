// The GL ES 3.0 backend. One shader dialect (#version 300 es) serves the desktop and WebGL2.
#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/log.h"
#include "render/render_settings.h"
#include "render/renderer.h"

namespace eng {

namespace {

// Places a mesh vertex in the world and on the screen. The attribute locations must match the
// pointers set in Upload. uUvST holds the texture scale in xy and the offset in zw, applied before
// v is flipped, so an offset moves the picture in the mesh's own bottom-up direction.
const char* kSceneVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vec2 uv = aUv * uUvST.xy + uUvST.zw;
    // Mesh uvs start at the bottom of a picture; pictures are stored top row first.
    vUv = vec2(uv.x, 1.0 - uv.y);
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kSceneFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uUnlit;
uniform float uAdditive;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, strength
out vec4 oColor;
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 ambient = n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
    // Wrapped diffuse keeps the side away from the sun from going flat dark.
    float sun = clamp((dot(n, uToSun) + 0.5) / 1.5, 0.0, 1.0);
    vec3 light = ambient * 0.95 + uSunColor * (sun * 0.5);
    // A soft shoulder: sunlit tops come out at their own colour instead of washing out.
    vec3 over = max(light - 0.9, 0.0);
    light = min(light, vec3(0.9)) + 0.1 * (1.0 - exp(-over * 10.0));
    vec3 c = mix(base.rgb * light, base.rgb, uUnlit);
    float f = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f) * uFog.z;
    // Glows fade out in the haze instead of taking its colour.
    c = mix(mix(c, uFogColor, f), c * (1.0 - f), uAdditive);
    oColor = vec4(c, base.a);
}
)";

// Builds the sky triangle from gl_VertexID alone, with no vertex buffer: corners (-1, -1), (3, -1)
// and (-1, 3) cover the whole screen without a diagonal seam.
const char* kSkyVs = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes the pixel's point on the far plane back into the world and uses the direction from the eye
// to it. Only the height y of that direction picks the colour: the top colour is reached at y =
// 0.4, about 24 degrees up, and the bottom one at y = -0.3. The power of 0.6 speeds up the first
// part, so y = 0.1 is already a third of the way to the top colour.
const char* kSkyFs = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float y = dir.y;
    // A portrait view shows a thin slice of sky, so the blue arrives within a few degrees.
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(smoothstep(0.0, 0.4, y), 0.6))
                      : mix(uHorizon, uBottom, smoothstep(0.0, 0.3, -y));
    oColor = vec4(c, 1.0);
}
)";

// Maps pixels with the origin at the top left to clip space. On an 800 x 600 screen (0, 0) becomes
// (-1, 1) and (800, 600) becomes (1, -1). Unlike the scene shader it leaves v as it is, so v = 0
// is the picture's top row.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

// The layout of one vertex in a mesh's buffer. Upload's attribute pointers take their offsets and
// stride from it, so a new field needs a pointer there and an input in the scene shader.
struct GpuVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// Three floats, three floats, two floats and four bytes: 12 + 12 + 8 + 4.
static_assert(sizeof(GpuVertex) == 36, "tightly packed vertex");

// Clamping comes first so that a value above 1 gives 255 instead of wrapping around; 0.5 rounds to
// 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Returns 0 after logging the driver's message, and the failed shader is already deleted then, so
// the caller has nothing to free.
GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("render: shader failed to compile: %s", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both shaders are compiled before either is checked, so one run logs the errors of both. The
// caller owns the returned program; 0 means failure with everything freed.
GLuint Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion here and goes away together with
    // the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("render: shader failed to link: %s", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void NormalMatrix(const Mat4& m, float out[9]) {
    // The cofactors of the upper 3x3 are its inverse transpose up to a scale the shader's
    // normalize removes; the sign keeps mirrored objects lit from the right side.
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    float c10 = c * h - b * i, c11 = a * i - c * g, c12 = b * g - a * h;
    float c20 = b * f - c * e, c21 = c * d - a * f, c22 = a * e - b * d;
    // Expanding along the first row reuses the cofactors. A scale of (-1, 1, 1) gives cofactors
    // (1, -1, -1) and a determinant of -1, and flipping the sign turns them into (-1, 1, 1), which
    // mirrors the normal as it should. A scale of (2, 1, 1) gives (1, 2, 2), the same direction as
    // (0.5, 1, 1).
    float det = a * c00 + b * c01 + c * c02;
    float s = det < 0 ? -1.0f : 1.0f;
    // Written column by column, the order glUniformMatrix3fv expects when it is told not to
    // transpose.
    out[0] = c00 * s, out[1] = c10 * s, out[2] = c20 * s;
    out[3] = c01 * s, out[4] = c11 * s, out[5] = c21 * s;
    out[6] = c02 * s, out[7] = c12 * s, out[8] = c22 * s;
}

// Draws the queue and the UI with GL, keeping uploaded copies of meshes and textures between
// frames. Init must succeed before the first Render, and the same context must be current for
// every call, the destructor included, since all of them use GL names that belong to it.
class GLRenderer final : public Renderer {
public:
    explicit GLRenderer(const GLRendererSettings& s) : settings_(s) {}
    ~GLRenderer() override;
    bool Init();
    void Render(World& world, const UiDrawList* ui, int width, int height) override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint32_t version = 0;
        // Weak, so the cache does not keep a mesh alive; it serves only to tell whether the mesh
        // at this address is still the same one.
        std::weak_ptr<const Mesh> owner;
        bool expanded = false;  // no normals given: triangles unshared, drawn without indices
        bool valid = false;
        // The frame_ value of the last request, which Collect compares with the current one.
        long lastUsed = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
        long lastUsed = 0;
    };
    // The fields are filled by position in Init, so their order here and in that list must change
    // together.
    struct SceneUniforms {
        GLint model, viewProj, normalMat, uvST, tex, color, unlit, additive;
        GLint ambSky, ambEquator, ambGround, toSun, sunColor, eye, fogColor, fog;
    };

    GpuMesh* MeshFor(const DrawItem& d);
    void Upload(GpuMesh& g, const Mesh& m);
    GLuint TextureFor(const Texture* t);
    void EnsureMsaa(int width, int height);
    void DrawSky(const RenderView& v, const SkyGradient& sky);
    void DrawItems(const std::vector<DrawItem>& items, bool blended);
    void DrawUi(const UiDrawList& ui, int width, int height);
    void Collect();

    GLRendererSettings settings_;
    GLuint scene_ = 0, sky_ = 0, ui_ = 0;
    SceneUniforms su_{};
    GLint skyInvVp_ = -1, skyEye_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyBottom_ = -1;
    GLint uiScreen_ = -1, uiTex_ = -1;
    // emptyVao_ has no attributes and serves the sky, whose vertices come from the shader alone.
    GLuint emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint white_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaWidth_ = 0, msaaHeight_ = 0, msaaSamples_ = 0;
    // The framebuffer that was bound when Render was called; the finished picture goes there and
    // ReadPixels reads from it.
    GLint target_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    long frame_ = 0;
    // Keyed by address. The keys are only compared, never followed, so an entry may outlive its
    // mesh or texture until Collect drops it.
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<GpuVertex> staging_;
    std::vector<uint32_t> stagingIndices_;
};

// GL ignores the name 0 when deleting, so this also cleans up after an Init that stopped early.
GLRenderer::~GLRenderer() {
    for (auto& [m, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [t, g] : textures_) glDeleteTextures(1, &g.id);
    GLuint bufs[2] = {uiVbo_, uiIbo_};
    glDeleteBuffers(2, bufs);
    GLuint vaos[2] = {emptyVao_, uiVao_};
    glDeleteVertexArrays(2, vaos);
    glDeleteTextures(1, &white_);
    if (msaaFbo_) {
        glDeleteFramebuffers(1, &msaaFbo_);
        GLuint rbs[2] = {msaaColor_, msaaDepth_};
        glDeleteRenderbuffers(2, rbs);
    }
    glDeleteProgram(scene_);
    glDeleteProgram(sky_);
    glDeleteProgram(ui_);
}

// Returns false as soon as a program is missing, before any buffer or texture is made. What was
// linked by then is freed by the destructor.
bool GLRenderer::Init() {
    scene_ = Link(kSceneVs, kSceneFs);
    sky_ = Link(kSkyVs, kSkyFs);
    ui_ = Link(kUiVs, kUiFs);
    if (!scene_ || !sky_ || !ui_) return false;
    auto u = [&](const char* n) { return glGetUniformLocation(scene_, n); };
    su_ = {u("uModel"), u("uViewProj"), u("uNormalMat"), u("uUvST"), u("uTex"), u("uColor"), u("uUnlit"), u("uAdditive"),
           u("uAmbSky"), u("uAmbEquator"), u("uAmbGround"), u("uToSun"), u("uSunColor"), u("uEye"), u("uFogColor"), u("uFog")};
    skyInvVp_ = glGetUniformLocation(sky_, "uInvViewProj");
    skyEye_ = glGetUniformLocation(sky_, "uEye");
    skyTop_ = glGetUniformLocation(sky_, "uTop");
    skyHorizon_ = glGetUniformLocation(sky_, "uHorizon");
    skyBottom_ = glGetUniformLocation(sky_, "uBottom");
    uiScreen_ = glGetUniformLocation(ui_, "uScreen");
    uiTex_ = glGetUniformLocation(ui_, "uTex");

    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    // The vertex array remembers the attribute pointers and the index buffer, so DrawUi gets both
    // back by binding it.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    // UI colours are four floats, unlike the normalized bytes of GpuVertex.
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // Stands in for a missing texture: multiplying by white leaves the material or vertex colour
    // unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Copies a mesh into GL buffers, making them on first use. On success g.valid is true; a mesh with
// a bad index leaves it false and MeshFor then returns null. No vertex array is bound afterwards,
// so a caller has to bind the one it draws with.
void GLRenderer::Upload(GpuMesh& g, const Mesh& m) {
    ++stats_.meshUploads;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, pos)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    } else {
        // Binding the vertex array brings back the index buffer but not GL_ARRAY_BUFFER, which is
        // not part of its state and has to be bound by hand.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    // Recorded before the indices are checked, so a broken mesh is reported once per version and
    // not on every frame.
    g.version = m.version;
    size_t n = m.positions.size();
    g.valid = false;
    // An index past the end would make the GPU read outside the vertex buffer, so one bad index
    // rejects the whole mesh.
    for (uint32_t i : m.indices)
        if (i >= n) {
            Log::Error("render: mesh \"%s\" has an index past its %zu vertices; not drawn", m.name.c_str(), n);
            glBindVertexArray(0);
            return;
        }
    // Optional attributes count only when there is exactly one per vertex; otherwise uvs and
    // colours take their type's default and normals are computed per triangle.
    bool hasN = m.normals.size() == n, hasUv = m.uvs.size() == n, hasC = m.colors.size() == n;
    auto fill = [&](GpuVertex& v, uint32_t i, Vec3 normal) {
        Vec3 p = m.positions[i];
        Vec2 uv = hasUv ? m.uvs[i] : Vec2{};
        Color c = hasC ? m.colors[i] : Color{};
        v = {{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {uv.x, uv.y}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
    };
    staging_.clear();
    g.expanded = !hasN;
    if (hasN) {
        staging_.resize(n);
        for (uint32_t i = 0; i < n; ++i) fill(staging_[i], i, m.normals[i]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
    } else {
        // Flat normals need each triangle's own corners: vertex k is index k of the original.
        staging_.resize(m.indices.size());
        // One or two indices left over after the last full triangle are not filled in. With 7
        // indices the triangles start at 0 and 3, and the seventh vertex keeps the zeros that
        // resize gave it.
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            Vec3 normal = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]).Normalized();
            fill(staging_[t], a, normal);
            fill(staging_[t + 1], b, normal);
            fill(staging_[t + 2], c, normal);
        }
    }
    // The usage is only a hint to the driver: a mesh whose version has passed 8 is treated as one
    // that keeps changing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(GpuVertex)), staging_.data(),
                 m.version > 8 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.valid = true;
}

// Finds or makes the GPU copy of an item's mesh and uploads it again when the version or the owner
// has changed. Returns null for a mesh that cannot be drawn.
GLRenderer::GpuMesh* GLRenderer::MeshFor(const DrawItem& d) {
    // Creates an empty entry on first sight, whose vao of 0 forces the upload below. References
    // into an unordered_map survive later insertions, so the returned pointer holds until Collect
    // erases the entry.
    GpuMesh& g = meshes_[d.mesh];
    bool sameOwner = true;
    if (d.owner) {
        // Two handles share an owner when neither orders before the other. If a mesh is freed and
        // another is allocated at its address with the same version, the address and version match
        // but the owner does not, and the new mesh is uploaded.
        sameOwner = !g.owner.expired() && !g.owner.owner_before(*d.owner) && !d.owner->owner_before(g.owner);
        if (!sameOwner) g.owner = *d.owner;
    }
    if (!g.vao || !sameOwner || g.version != d.mesh->version) Upload(g, *d.mesh);
    g.lastUsed = frame_;
    return g.valid ? &g : nullptr;
}

// Returns the GL name for a picture, uploading it when its version or size differs from the cached
// copy. A null, empty or too short picture gives the white texture. An upload leaves the texture
// bound but a cache hit does not, so callers bind the result themselves.
GLuint GLRenderer::TextureFor(const Texture* t) {
    if (!t || t->width <= 0 || t->height <= 0 || t->rgba.size() < static_cast<size_t>(t->width * t->height * 4)) return white_;
    GpuTexture& g = textures_[t];
    g.lastUsed = frame_;
    if (g.id && g.version == t->version && g.width == t->width && g.height == t->height) return g.id;
    ++stats_.textureUploads;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t->filterLinear) {
        // The filter set next reads smaller levels, so they have to be rebuilt from the new
        // picture after each upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps, and a texture without them would count as
        // incomplete, so the filter must be set here as well.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    g.version = t->version;
    g.width = t->width;
    g.height = t->height;
    return g.id;
}

// Makes the multisampled framebuffer fit the given size and leaves the usable sample count in
// msaaSamples_, where 0 means drawing straight to the target. Nothing is done while the size stays
// the same.
void GLRenderer::EnsureMsaa(int width, int height) {
    if (msaaFbo_ && msaaWidth_ == width && msaaHeight_ == height) return;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With 4 samples asked for and a driver limit of 2, the result is 2.
    msaaSamples_ = std::min(settings_.msaaSamples, static_cast<int>(maxSamples));
    if (msaaSamples_ < 2) {
        msaaSamples_ = 0;
        return;
    }
    if (!msaaFbo_) {
        glGenFramebuffers(1, &msaaFbo_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
    }
    // Giving a renderbuffer new storage replaces the old one, so a resize keeps the same names.
    // Colour and depth need equal sample counts for the framebuffer to be complete.
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaaSamples_, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("render: no %d-sample framebuffer; drawing without antialiasing", msaaSamples_);
        // The framebuffer and its size are still recorded, so the early return at the top holds
        // and the attempt is repeated only when the size changes.
        msaaSamples_ = 0;
    }
    msaaWidth_ = width;
    msaaHeight_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
}

// Fills the screen with the gradient behind everything else. It leaves depth test and depth writes
// off, and Render turns both on again before the opaque items.
void GLRenderer::DrawSky(const RenderView& v, const SkyGradient& sky) {
    glUseProgram(sky_);
    Mat4 inv = v.viewProjection.Inverse();
    glUniformMatrix4fv(skyInvVp_, 1, GL_FALSE, inv.m);
    glUniform3f(skyEye_, v.position.x, v.position.y, v.position.z);
    glUniform3f(skyTop_, sky.top.r, sky.top.g, sky.top.b);
    glUniform3f(skyHorizon_, sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(skyBottom_, sky.bottom.r, sky.bottom.g, sky.bottom.b);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Draws a list in its given order. The scene program, its per-frame uniforms and texture unit 0
// must be set already, and depth state is the caller's. blended is false for opaque items, whose
// blending is off, so no blend function is touched for them.
void GLRenderer::DrawItems(const std::vector<DrawItem>& items, bool blended) {
    // These mirror the GL state set just below, so the loop changes state only when a material
    // differs from the one before it.
    bool additive = false, culling = true;
    glEnable(GL_CULL_FACE);
    // Alpha has its own factors so that the target's coverage stays right: 0.5 drawn over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    if (blended) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const DrawItem& d : items) {
        GpuMesh* g = MeshFor(d);
        if (!g || !d.indexCount) continue;
        const Material& m = *d.material;
        if (blended && m.additive != additive) {
            additive = m.additive;
            // Glows add their colour scaled by alpha and leave the target's alpha as it was.
            if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // Equal values mean the current state is wrong for this material: double-sided while
        // culling, or single-sided while not.
        if (m.doubleSided == culling) {
            culling = !m.doubleSided;
            if (culling) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
        }
        float normal[9];
        NormalMatrix(d.model, normal);
        glUniformMatrix4fv(su_.model, 1, GL_FALSE, d.model.m);
        glUniformMatrix3fv(su_.normalMat, 1, GL_FALSE, normal);
        glUniform4f(su_.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform4f(su_.uvST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
        glUniform1f(su_.unlit, m.unlit ? 1.0f : 0.0f);
        glUniform1f(su_.additive, m.additive ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture));
        // Bound after MeshFor, because an upload there unbinds the vertex array.
        glBindVertexArray(g->vao);
        // An expanded mesh has one vertex per original index, so the same range counts vertices
        // here and indices in the other branch, where the start is a byte offset: index 6 is byte
        // 24.
        if (g->expanded) glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.firstIndex), static_cast<GLsizei>(d.indexCount));
        else glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * 4));
    }
    glEnable(GL_CULL_FACE);
}

// Draws the UI commands in list order over the finished scene, with depth test and culling off so
// that order alone decides what covers what.
void GLRenderer::DrawUi(const UiDrawList& ui, int width, int height) {
    if (ui.commands.empty() || ui.vertices.empty() || ui.indices.empty()) return;
    glUseProgram(ui_);
    glUniform2f(uiScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uiTex_, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The index buffer binding belongs to the bound vertex array, so this must come before the
    // index upload below.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)), ui.vertices.data(), GL_STREAM_DRAW);
    // Indices past the vertices would read outside the buffer; such a list is drawn clamped.
    const std::vector<uint32_t>* indices = &ui.indices;
    uint32_t n = static_cast<uint32_t>(ui.vertices.size());
    bool bad = false;
    for (uint32_t i : ui.indices) bad |= i >= n;
    if (bad) {
        stagingIndices_.assign(ui.indices.begin(), ui.indices.end());
        // A bad index becomes vertex 0: with 100 vertices, 120 turns into 0. The list keeps its
        // length, so the commands' ranges still fit.
        for (uint32_t& i : stagingIndices_) i = i < n ? i : 0;
        indices = &stagingIndices_;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size() * 4), indices->data(), GL_STREAM_DRAW);
    for (const UiDrawCmd& c : ui.commands) {
        // A command that is empty or reaches past the end of the index list is skipped, and the
        // others are still drawn.
        if (!c.indexCount || c.firstIndex + c.indexCount > indices->size()) continue;
        glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * 4));
    }
    glBindVertexArray(0);
}

void GLRenderer::Collect() {
    // Buffers of meshes and pictures nobody drew for a while go back to the driver.
    constexpr long kIdleFrames = 600;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // Render calls this every 120 frames, so while frames are being drawn an entry goes after
        // 601 to 720 idle ones. If it is needed again later, it is simply uploaded anew.
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws one frame into the framebuffer bound on entry: clear, sky, opaque items, shadows,
// transparent items, then the UI. The order matters, since blended items need the finished colours
// behind them and the opaque depth to be tested against.
void GLRenderer::Render(World& world, const UiDrawList* ui, int width, int height) {
    ++frame_;
    stats_.meshUploads = stats_.textureUploads = 0;
    if (width <= 0 || height <= 0) return;
    queue_.Build(world, width, height);
    const RenderView& v = queue_.View();

    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target_);
    GLint targetSamples = 0;
    // Reports the samples of the bound target. One that is multisampled already is drawn to
    // directly, without a second buffer and a resolve.
    glGetIntegerv(GL_SAMPLES, &targetSamples);
    bool resolve = false;
    if (settings_.msaaSamples > 1 && targetSamples < 2) {
        EnsureMsaa(width, height);
        resolve = msaaSamples_ >= 2;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, resolve ? msaaFbo_ : static_cast<GLuint>(target_));
    glViewport(0, 0, width, height);
    lastWidth_ = width;
    lastHeight_ = height;

    static const SkyGradient kDefaultSky;
    const SkyGradient& sky = RenderSettings::skybox ? *RenderSettings::skybox : kDefaultSky;
    Color clear = v.camera ? v.backgroundColor : Color{0.2f, 0.25f, 0.3f, 1};
    // glClear respects the depth mask, so with writes off the old depth values would stay.
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (v.camera && v.clearWithSky) DrawSky(v, sky);

    if (v.camera) {
        glUseProgram(scene_);
        glUniformMatrix4fv(su_.viewProj, 1, GL_FALSE, v.viewProjection.m);
        glUniform1i(su_.tex, 0);
        auto rgb = [](GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); };
        rgb(su_.ambSky, RenderSettings::ambientSkyColor);
        rgb(su_.ambEquator, RenderSettings::ambientEquatorColor);
        rgb(su_.ambGround, RenderSettings::ambientGroundColor);
        rgb(su_.sunColor, RenderSettings::sunColor);
        // The setting says where the light travels, while the shader wants the way to the sun:
        // (-0.4, -1, 0.5) becomes about (0.34, 0.84, -0.42).
        Vec3 toSun = -RenderSettings::sunDirection.Normalized();
        glUniform3f(su_.toSun, toSun.x, toSun.y, toSun.z);
        glUniform3f(su_.eye, v.position.x, v.position.y, v.position.z);
        // The haze takes the colour seen behind distant objects, so they fade into the sky or the
        // plain background alike.
        Color fogColor = v.clearWithSky ? sky.horizon : v.backgroundColor;
        rgb(su_.fogColor, fogColor);
        glUniform3f(su_.fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fog ? 0.85f : 0.0f);
        glActiveTexture(GL_TEXTURE0);

        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // DrawSky turned depth writes off, and the opaque pass needs them for its own hiding and
        // for the passes after it.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        DrawItems(queue_.Opaque(), false);

        // Blended items are still tested against the opaque depth but do not write their own, so
        // overlapping ones do not cut each other out.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the shadows slightly towards the viewer, so they do not flicker
        // against the floor they almost touch.
        glPolygonOffset(-1, -2);
        DrawItems(queue_.Shadows(), true);
        glDisable(GL_POLYGON_OFFSET_FILL);
        DrawItems(queue_.Transparent(), true);
    }
    if (ui) DrawUi(*ui, width, height);

    if (resolve) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
        // Averages the samples into the single-sampled target. Only colour is copied, so the
        // target's depth does not hold the scene.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Leave the context as a fresh one would be, for whoever draws next (and our next frame).
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    // Runs after drawing, so the uploads counted along the way are kept. It counts the queue's
    // items, which include a mesh that DrawItems skipped as broken.
    CountFrame(ui);
    if (frame_ % 120 == 0) Collect();
}

// Reads the last drawn frame back from the target of that Render call, which must still exist.
// Before the first drawn frame there is no size, so it returns false with an empty buffer.
bool GLRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = lastWidth_;
    height = lastHeight_;
    if (width <= 0 || height <= 0) {
        rgba.clear();
        return false;
    }
    size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    // Drops errors left by earlier calls, so that the check at the end speaks only for this read.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(target_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows start at the bottom; pictures here start at the top.
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // GL refuses to read pixels from a multisampled framebuffer, so such a target ends in false
    // here.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

std::unique_ptr<Renderer> CreateGLRenderer(const GLRendererSettings& settings) {
    auto r = std::make_unique<GLRenderer>(settings);
    // The half-built renderer is destroyed on this return, which frees the programs that did link,
    // so the context must still be current.
    if (!r->Init()) return nullptr;
    return r;
}

}  // namespace eng
