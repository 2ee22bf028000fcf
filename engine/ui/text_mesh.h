// Text in the 3D scene (a number printed on a runner's back): glyph quads in the object's local
// XY plane, centred on its origin by default, drawn by a MeshRenderer on the same object (added
// when missing) with an unlit, blended, double-sided material showing the UI atlas. The mesh is
// rebuilt only when the text or its look changes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/archive.h"
#include "render/material.h"
#include "render/mesh.h"
#include "ui/text_layout.h"

namespace eng {

class MeshRenderer;

// Fills `mesh` with the quads of `text` (rich tags allowed), `characterSize` world units per
// em, placed about the origin by `anchor`. Returns the number of glyphs.
int BuildTextMesh(Font& font, const std::string& text, Color color, float characterSize, TextAnchor anchor,
                  float lineSpacing, Mesh& mesh);

class TextMesh : public Behaviour<TextMesh> {
public:
    static constexpr const char* kTypeName = "TextMesh";
    std::string text;
    Color color;
    float characterSize = 0.5f;  // world units per em
    TextAnchor anchor = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    Font* font = nullptr;  // nullptr: Font::Default(); set in code only

    TextMesh() = default;
    // A copy builds its own mesh and material.
    TextMesh(const TextMesh& o);

    void Serialize(Archive& a) override;
    void Awake() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    // Rebuilds the mesh if anything it shows changed; cheap otherwise.
    void Refresh();
    const Mesh* GetMesh() const { return mesh_.get(); }

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    std::string builtText_;
    Color builtColor_;
    float builtSize_ = -1, builtSpacing_ = -1;
    TextAnchor builtAnchor_{};
    uint32_t builtAtlas_ = 0;
    const Font* builtFont_ = nullptr;
};

}  // namespace eng
