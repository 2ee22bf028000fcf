// Low-poly shapes built at run time, with normals and uvs, and a merge that assembles a model
// (a character, a prop) from transformed, tinted parts into one mesh drawn in one call.
// Sizes follow the stock primitives content expects: a unit cube, a sphere 1 across, a capsule and
// a cylinder 2 tall along y, a 10 x 10 ground plane. Faces wind clockwise seen from the front.
#pragma once
#include <vector>

#include "render/mat4.h"
#include "render/mesh.h"

namespace eng {

struct BoxSettings {
    Vec3 size{1, 1, 1};  // metres, centred on the origin
};

struct SphereSettings {
    float radius = 0.5f;  // metres
    int segments = 16;    // around the y axis, 3..128
    int rings = 10;       // pole to pole, 2..64
    bool smooth = false;  // false: flat facets, the game's look
};

struct CapsuleSettings {
    float radius = 0.5f;  // metres
    float height = 2;     // metres, end to end along y (at least 2 * radius)
    int segments = 16;    // around y, 3..128
    int capRings = 4;     // per rounded end, 1..32
    bool smooth = false;
};

struct CylinderSettings {
    float radius = 0.5f;  // metres
    float height = 2;     // metres along y, centred
    int segments = 16;    // 3..128
    bool smooth = false;  // smooth sides; the caps are always flat
    bool caps = true;
};

struct ConeSettings {
    float radius = 0.5f;  // base radius, metres
    float height = 1;     // base at y 0, tip at y = height
    int segments = 16;    // 3..128
    bool smooth = false;
    bool cap = true;
};

struct PlaneSettings {
    Vec2 size{10, 10};     // metres along x and z; faces up
    int subdivisions = 1;  // cells per side, 1..256 (more for vertex effects)
};

struct QuadSettings {
    Vec2 size{1, 1};  // metres along x and y; faces -z, towards a camera looking along +z
};

struct DiscSettings {
    float radius = 0.5f;  // metres; lies in x-z, faces up
    int segments = 24;    // 3..256
};

Mesh BuildBox(const BoxSettings& s = {});
Mesh BuildSphere(const SphereSettings& s = {});
Mesh BuildCapsule(const CapsuleSettings& s = {});
Mesh BuildCylinder(const CylinderSettings& s = {});
Mesh BuildCone(const ConeSettings& s = {});
Mesh BuildPlane(const PlaneSettings& s = {});
Mesh BuildQuad(const QuadSettings& s = {});
Mesh BuildDisc(const DiscSettings& s = {});

struct MeshPart {
    const Mesh* mesh = nullptr;
    Mat4 transform;            // part space to model space
    Color color{1, 1, 1, 1};   // multiplies the part's vertex colours
};

// One mesh holding every part, moved by its transform (normals too, winding kept under mirrors)
// and coloured per vertex. Parts without normals get flat ones first.
Mesh MergeMeshes(const std::vector<MeshPart>& parts);

// Gives every triangle its own three vertices with the face's normal (for meshes without normals).
void MakeFlatShaded(Mesh& mesh);

}  // namespace eng
