#include "ui/text_mesh.h"

#include "render/components.h"
#include "ui/atlas.h"

namespace eng {

namespace {
// Glyphs for 3D text are drawn from this ladder size: big enough for a number filling a
// good part of the screen, and all 3D text shares it.
constexpr float kPixelsPerEm = 98;
}  // namespace

int BuildTextMesh(Font& font, const std::string& text, Color color, float characterSize, TextAnchor anchor,
                  float lineSpacing, Mesh& mesh) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    // A number that counts down rebuilds every second: the scratch keeps its room between builds.
    static thread_local std::vector<TextRun> runs;
    static thread_local TextLayout layout;
    ParseRichText(text, 1, true, runs);
    TextLayoutSettings s;
    s.alignment = anchor;
    s.wordWrap = false;
    s.lineSpacing = lineSpacing;
    LayoutText(font, text, runs, s, layout);
    int count = 0;
    GlyphQuad q;
    for (const PlacedGlyph& g : layout.glyphs) {
        if (!font.Glyph(g.codepoint, kPixelsPerEm * g.size, q)) continue;
        Color c = g.hasColor ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a} : color;
        float k = characterSize;
        float ox = g.pen.x, oy = -g.pen.y;
        float l = (ox + q.left * g.size) * k, r = (ox + q.right * g.size) * k;
        float b = (oy + q.bottom * g.size) * k, t = (oy + q.top * g.size) * k;
        uint32_t base = static_cast<uint32_t>(mesh.positions.size());
        mesh.positions.insert(mesh.positions.end(), {{l, b, 0}, {l, t, 0}, {r, t, 0}, {r, b, 0}});
        // Scene meshes count v from the bottom of a picture; the atlas counts from the top.
        float top = 1 - q.uvTopLeft.y, bottom = 1 - q.uvBottomRight.y;
        mesh.uvs.insert(mesh.uvs.end(), {{q.uvTopLeft.x, bottom},
                                         {q.uvTopLeft.x, top},
                                         {q.uvBottomRight.x, top},
                                         {q.uvBottomRight.x, bottom}});
        for (int i = 0; i < 4; ++i) {
            mesh.normals.push_back({0, 0, -1});
            mesh.colors.push_back(c);
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        ++count;
    }
    mesh.Touch();
    return count;
}

TextMesh::TextMesh(const TextMesh& o)
    : Behaviour<TextMesh>(o), text(o.text), color(o.color), characterSize(o.characterSize), anchor(o.anchor),
      lineSpacing(o.lineSpacing), font(o.font) {}

void TextMesh::Serialize(Archive& a) {
    a("text", text);
    a("color", color);
    a("characterSize", characterSize);
    a("anchor", anchor);
    a("lineSpacing", lineSpacing);
}

void TextMesh::Refresh() {
    Font& f = font ? *font : Font::Default();
    uint32_t atlasGen = UiAtlas::Get().Generation();
    if (mesh_ && builtText_ == text && builtColor_ == color && builtSize_ == characterSize &&
        builtAnchor_ == anchor && builtSpacing_ == lineSpacing && builtAtlas_ == atlasGen && builtFont_ == &f)
        return;
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "TextMesh";
    }
    BuildTextMesh(f, text, color, characterSize, anchor, lineSpacing, *mesh_);
    builtText_ = text;
    builtColor_ = color;
    builtSize_ = characterSize;
    builtAnchor_ = anchor;
    builtSpacing_ = lineSpacing;
    builtFont_ = &f;
    // Building may have grown the atlas, which moves every uv: read the generation after.
    if (UiAtlas::Get().Generation() != atlasGen) BuildTextMesh(f, text, color, characterSize, anchor, lineSpacing, *mesh_);
    builtAtlas_ = UiAtlas::Get().Generation();

    MeshRenderer* mr = GetObject()->GetComponent<MeshRenderer>();
    if (!mr) mr = GetObject()->AddComponent<MeshRenderer>();
    if (!material_) {
        material_ = std::make_shared<Material>();
        material_->name = "TextMesh";
        material_->unlit = true;
        material_->doubleSided = true;
        material_->mainTexture = &UiAtlas::Get().GetTexture();
        // Below 1 so the material counts as transparent and blends the glyph edges; the text's
        // own colour rides on the vertices.
        material_->color = {1, 1, 1, 0.995f};
    }
    if (mr->sharedMaterial != material_) mr->SetSharedMaterial(material_);
    if (mr->mesh != mesh_) mr->mesh = mesh_;
}

}  // namespace eng
