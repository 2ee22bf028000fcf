/*
 * Gives each renderer a private material or mesh only when it asks to change one, reads renderers
 * and cameras from content, and converts between screen pixels and world space. Two flags record
 * whether the pointers a renderer holds are its own copies; the getters, the copy constructor and
 * the content reader keep those flags in step with the pointers. The camera conversions share one
 * pose lookup and one field-of-view rule, so a point on a pixel's ray projects back to that pixel.
 */
#include "render/components.h"

#include <cmath>

#include "core/world.h"
#include "render/mat4.h"
#include "render/render_assets.h"

namespace eng {

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Behaviour<MeshRenderer>(o),
      mesh(o.mesh),
      sharedMaterial(o.sharedMaterial),
      blobShadow(o.blobShadow),
      sortingOrder(o.sortingOrder),
      ownMaterial_(o.ownMaterial_),
      ownMesh_(o.ownMesh_) {
    // The flags came across with the pointers, so without these clones both renderers would count
    // one object as their own, and tinting one would tint the other. Pointers not marked as own
    // stay shared.
    if (ownMaterial_ && sharedMaterial) sharedMaterial = std::make_shared<Material>(*sharedMaterial);
    if (ownMesh_ && mesh) mesh = std::make_shared<Mesh>(*mesh);
}

// The flag decides, not the reference count: the first call clones even when nobody else holds the
// material, and later calls return the same object. With no material it starts from a default one.
// SetSharedMaterial clears the flag, so fetch the pointer again afterwards.
Material* MeshRenderer::GetMaterial() {
    if (!ownMaterial_ || !sharedMaterial) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return sharedMaterial.get();
}

Mesh* MeshRenderer::GetMutableMesh() {
    if (!ownMesh_ || !mesh) {
        mesh = mesh ? std::make_shared<Mesh>(*mesh) : std::make_shared<Mesh>();
        ownMesh_ = true;
    }
    // Only this renderer's own copy is ever handed out, so dropping const here is safe.
    return const_cast<Mesh*>(mesh.get());
}

void MeshRenderer::Serialize(Archive& a) {
    if (!a.Reading()) return;  // no references to remap
    a("blobShadow", blobShadow);
    a("sortingOrder", sortingOrder);
    ReadContext* ctx = a.Context();
    // An unknown name is reported and leaves the present mesh in place; an explicit null removes
    // it.
    if (const Json* it = a.Find("mesh")) {
        std::shared_ptr<const Mesh> m = it->is_string() ? FindMesh(it->get<std::string>()) : nullptr;
        if (m) {
            mesh = std::move(m);
            // The found mesh may be in use elsewhere, so GetMutableMesh must clone it before any
            // change.
            ownMesh_ = false;
        } else if (it->is_null()) {
            mesh.reset();
        } else if (ctx) {
            ctx->Error("mesh", it->is_string() ? "no mesh named \"" + it->get<std::string>() + "\"" : "expected a mesh name");
        }
    }
    const Json* it = a.Find("material");
    if (!it) return;
    if (it->is_string()) {
        if (auto m = FindMaterial(it->get<std::string>())) SetSharedMaterial(std::move(m));
        else if (ctx) ctx->Error("material", "no material named \"" + it->get<std::string>() + "\"");
        return;
    }
    // The nested archive below is built on the context, so without one an inline material is
    // skipped.
    if (!it->is_object() || !ctx) {
        if (ctx) ctx->Error("material", "expected a material name or {\"color\": ...}");
        return;
    }
    auto m = std::make_shared<Material>();
    std::string saved = ctx->where;
    ctx->where += ".material";
    {
        Archive inner(*it, *ctx);
        inner("name", m->name);
        inner("color", m->color);
        inner("offset", m->mainTextureOffset);
        inner("scale", m->mainTextureScale);
        inner("unlit", m->unlit);
        inner("additive", m->additive);
        inner("doubleSided", m->doubleSided);
        if (const Json* t = inner.Find("texture"); t && !t->is_null()) {
            const Texture* tex = t->is_string() ? AssetTable<Texture>::Find(t->get<std::string>()) : nullptr;
            if (tex) m->mainTexture = tex;
            else ctx->Error("texture", "no texture named " + t->dump());
        }
    }  // its unknown keys are reported under ".material"
    ctx->where = saved;
    sharedMaterial = std::move(m);
    // Nothing else holds this new material, so GetMaterial can hand it out without another clone.
    ownMaterial_ = true;
}

void Camera::Serialize(Archive& a) {
    a("fieldOfView", fieldOfView);
    a("keepWidthBelowAspect", keepWidthBelowAspect);
    a("nearClip", nearClip);
    a("farClip", farClip);
    a("backgroundColor", backgroundColor);
    a("clearWithSky", clearWithSky);
    a("depth", depth);
}

namespace {
void CameraPose(const Camera& c, Vec3& pos, Quat& rot) {
    if (c.GetObject()) {
        pos = c.GetTransform().Position();
        rot = c.GetTransform().Rotation();
    } else {
        pos = {};
        rot = {};
    }
}
}  // namespace

// Half the view's width at distance 1 is tan(fov / 2) * aspect; below the threshold this solves
// for the angle that keeps that width constant. With fieldOfView 60, keepWidthBelowAspect 1 and
// aspect 0.5, t = 0.577 * 1 / 0.5 = 1.155, giving about 98.2 degrees.
float Camera::VerticalFov(float aspect) const {
    if (keepWidthBelowAspect <= 0 || aspect <= 0 || aspect >= keepWidthBelowAspect) return fieldOfView;
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f) * keepWidthBelowAspect / aspect;
    return 2 * std::atan(t) / kDeg2Rad;
}

Ray Camera::ScreenPointToRay(Vec2 pixel, Vec2 screen) const {
    Vec3 pos;
    Quat rot;
    CameraPose(*this, pos, rot);
    float w = screen.x > 0 ? screen.x : 1, h = screen.y > 0 ? screen.y : 1;
    // Pixels map to -1..1 with y turned upwards: on an 800 x 600 screen, (800, 0) becomes (1, 1)
    // and (400, 300) becomes (0, 0).
    float ndcX = pixel.x / w * 2 - 1, ndcY = 1 - pixel.y / h * 2;
    float t = std::tan(VerticalFov(w / h) * kDeg2Rad * 0.5f);
    Vec3 local{ndcX * t * (w / h), ndcY * t, 1};
    // The ray starts on the near plane, where the pixel's first visible point lies.
    Ray r;
    // local has z = 1, so scaling it by nearClip lands exactly on the near plane; normalizing it
    // first would put off-centre origins short of the plane.
    r.origin = pos + rot * (local * nearClip);
    r.direction = (rot * local).Normalized();
    return r;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
    Vec3 pos;
    Quat rot;
    CameraPose(*this, pos, rot);
    Vec3 v = rot.Inverse() * (world - pos);
    float w = screen.x > 0 ? screen.x : 1, h = screen.y > 0 ? screen.y : 1;
    float t = std::tan(VerticalFov(w / h) * kDeg2Rad * 0.5f);
    // Behind the eye the division flips; dividing by |z| keeps x, y on the side the point lies.
    float z = std::fabs(v.z) > 1e-6f ? std::fabs(v.z) : 1e-6f;
    float ndcX = v.x / (z * t * (w / h)), ndcY = v.y / (z * t);
    // x and y look plausible for points behind the camera too, so callers must check the sign of
    // z. It is the depth along the view axis, not the straight-line distance.
    return {(ndcX + 1) * 0.5f * w, (1 - ndcY) * 0.5f * h, v.z};
}

Camera* Camera::Main(const World& world) {
    Camera* best = nullptr;
    world.ForEachObject([&](Object* o) {
        for (auto& c : o->Components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()))
                if (cam->IsActiveAndEnabled() && (!best || cam->depth < best->depth)) best = cam;
    });
    return best;
}

}  // namespace eng
