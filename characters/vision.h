// What a hunter sees: a flat fan ahead of it (FOV) and a disc around it (CircleFOV), drawn on the
// floor and cut short where walls block the view. Each reports the first victim inside the visible
// part. The ray work runs every second physics step, on a parity drawn per instance.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math.h"
#include "core/object.h"
#include "physics/collider.h"

namespace eng { struct Mesh; }

namespace game {

class VisionShape : public eng::Component {
public:
    uint32_t layerMask = 0;        // what blocks the view (the "Wall" layer)
    uint32_t targetLayerMask = 0;  // what can be seen (the "Victim" layer)

    VisionShape() = default;
    // A copy (a cloned template) keeps the editor values and builds its own mesh when enabled.
    VisionShape(const VisionShape& o);

    void Serialize(eng::Archive& a) override;
    void OnEnable() override;
    void FixedUpdate() override;
    // The victim seen right now, or none.
    eng::Collider* GetSeenVictim();

    // The drawn shape in local space (vertex 0 the origin), or null before the first enable.
    const eng::Mesh* GetMesh() const { return mesh_.get(); }
    // Which half of the physics steps this instance works on, drawn at the first enable.
    bool IsEven() const { return isEven_; }
    // Steps on which the clipping rays were cast.
    int RayPasses() const { return rayPasses_; }

protected:
    // The outer vertices at full length, in order around the origin; `closed` joins the last to the first.
    virtual void Outline(std::vector<eng::Vec3>& outer, bool& closed) const = 0;
    // Texture coordinate of a local point of the shape.
    virtual eng::Vec2 Uv(eng::Vec3 local) const = 0;
    // Whether a solid collider of `mask` is inside the shape's volume.
    virtual bool Touches(uint32_t mask) const = 0;
    // Mesh vertices whose rays look for victims, both included.
    virtual void SightVertices(int& first, int& last) const = 0;

private:
    void Build();
    void Clip();

    std::shared_ptr<eng::Mesh> mesh_;
    std::vector<eng::Vec3> full_;     // per mesh vertex: unclipped local position
    std::vector<float> fullLength_;   // per mesh vertex: its length from the origin
    std::vector<float> distance_;     // per mesh vertex: blocking distance drawn now, 0 = none
    long steps_ = 0;
    int rayPasses_ = 0;
    bool isEven_ = false;
    bool clipped_ = false;  // some vertex is drawn short of its full length
};

class FOV : public eng::Behaviour<FOV, VisionShape> {
public:
    static constexpr const char* kTypeName = "FOV";
    eng::Vec2 _size{2.5f, 4.5f};  // half-width and depth, units, > 0

    void Serialize(eng::Archive& a) override;

protected:
    void Outline(std::vector<eng::Vec3>& outer, bool& closed) const override;
    eng::Vec2 Uv(eng::Vec3 local) const override;
    bool Touches(uint32_t mask) const override;
    void SightVertices(int& first, int& last) const override;
};

class CircleFOV : public eng::Behaviour<CircleFOV, VisionShape> {
public:
    static constexpr const char* kTypeName = "CircleFOV";
    float _radius = 3;   // units, > 0
    int _segments = 10;  // outer vertices, 3..256

    void Serialize(eng::Archive& a) override;

protected:
    void Outline(std::vector<eng::Vec3>& outer, bool& closed) const override;
    eng::Vec2 Uv(eng::Vec3 local) const override;
    bool Touches(uint32_t mask) const override;
    void SightVertices(int& first, int& last) const override;
};

}  // namespace game
