/*
 * Places the UI tree on the screen, turns it into draw commands and routes touches to it. Layout
 * walks every outermost canvas and writes a flat list of nodes, parents before children, with the
 * clip rects of masks beside it. Build and HitNode both read that list, forward to paint and
 * backward to find what lies on top, so Layout has to run before them and again after anything
 * moves. Nodes and fingers keep raw pointers together with ids, and the ids are checked before the
 * pointers are used, because objects can die between two layouts.
 */
#include "ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "ui/atlas.h"
#include "ui/button.h"
#include "ui/grid_layout.h"
#include "ui/widgets.h"

namespace eng {

namespace {

// Looks strictly above the object. A canvas nested in an enabled one is reached by the outer
// canvas's Visit, so taking it as a root too would lay it out and draw it twice.
bool HasCanvasAbove(const Object* o) {
    for (const Object* p = o->Parent(); p; p = p->Parent())
        if (const auto* c = p->GetComponent<Canvas>(); c && c->Enabled()) return true;
    return false;
}

// Rects that do not meet give a size of zero, never a negative one: x ranges 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width max(0, -10) = 0. BuildOnce skips nodes with such a clip.
UiClipRect Intersect(const UiClipRect& a, const UiClipRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Inside(const UiClipRect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

UiVertex Mix(const UiVertex& a, const UiVertex& b, float t) {
    return {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t, Lerp(a.color, b.color, t)};
}

// Sutherland-Hodgman against one edge of the clip rect: keeps the side where f(v) >= 0.
template <class F>
int ClipEdge(const UiVertex* in, int n, UiVertex* out, F&& f) {
    // Walks the polygon's edges, the last one joining back to the first vertex. A convex polygon
    // gains at most one vertex per call.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const UiVertex& a = in[i];
        const UiVertex& b = in[(i + 1) % n];
        float da = f(a), db = f(b);
        if (da >= 0) out[m++] = a;
        // The signs differ here, so da - db cannot be zero. With da = 3 and db = -1 the new vertex
        // lies 3 / 4 of the way from a to b, and its uv and colour are blended by the same share.
        if ((da >= 0) != (db >= 0)) out[m++] = Mix(a, b, da / (da - db));
    }
    return m;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(&world) { fingers_.reserve(10); }

UiSystem& Ui() {
    static UiSystem ui(GameWorld());
    return ui;
}

// ---- layout ----

void UiSystem::Layout(int screenWidth, int screenHeight) {
    screen_ = {static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    // Node and clip indices are good only until the next layout, so fingers store components and
    // ids instead of node indices.
    nodes_.clear();
    clips_.clear();
    canvases_.clear();
    for (Canvas* c : Canvas::AllEnabled()) {
        Object* o = c->GetObject();
        if (!o || &o->GetWorld() != world_ || o->IsDestroyed() || !c->IsActiveAndEnabled() || HasCanvasAbove(o)) continue;
        canvases_.push_back(c);
    }
    // Few canvases: an insertion sort keeps equal orders as enabled, without a buffer.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    mainScale_ = 1;
    for (Canvas* c : canvases_) {
        Object* o = c->GetObject();
        const CanvasScaler* scaler = o->GetComponent<CanvasScaler>();
        // An enabled CanvasScaler takes the place of the canvas's own scaleFactor.
        float s = scaler && scaler->Enabled() ? scaler->ScaleFor(screen_) : c->scaleFactor;
        // Written as a negation so that NaN falls back to 1 as well as zero and negative scales;
        // the size below divides by s.
        if (!(s > 0)) s = 1;
        c->usedScale_ = s;
        c->screen_ = screen_;
        // The canvas with the lowest sortingOrder sets the scale used by ScreenToReference and
        // ReferenceToScreen.
        if (c == canvases_.front()) mainScale_ = s;
        // A 1080 x 1920 screen at scale 2 is 540 x 960 units, with x from -270 to 270 and y from
        // -480 to 480. The top edge, y = 480, then maps to pixel row 960 - 2 * 480 = 0.
        Vec2 size = screen_ / s;
        Rect rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        // Canvas units are y up about the screen's centre; pixels are y down from the top left.
        Affine2 toScreen{s, 0, 0, -s, screen_.x * 0.5f, screen_.y * 0.5f};
        Visit(o, rect, toScreen, State{}, true, s);
    }
}

// Lays out one object and then its children. The state comes by value, so what a group or mask
// changes reaches the object's descendants but not its siblings.
void UiSystem::Visit(Object* o, const Rect& parentRect, const Affine2& parentToScreen, State st, bool root,
                     float canvasScale) {
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Mask* mask = nullptr;
    GridLayout* grid = nullptr;
    bool touches = false;
    // One pass sorts the components by kind, and the first enabled one of each kind wins. The
    // RectTransform counts even when disabled, since the object needs a place either way.
    for (const auto& c : o->Components()) {
        auto* u = dynamic_cast<UiComponent*>(c.get());
        if (!u) continue;
        bool on = u->Enabled();
        switch (u->Kind()) {
            case UiKind::RectTransform: if (!rt) rt = static_cast<RectTransform*>(u); break;
            case UiKind::CanvasGroup: if (on && !group) group = static_cast<CanvasGroup*>(u); break;
            case UiKind::Image: if (on && !image) image = static_cast<Image*>(u); break;
            case UiKind::Text: if (on && !text) text = static_cast<Text*>(u); break;
            case UiKind::Button: if (on && !button) button = static_cast<Button*>(u); break;
            case UiKind::Mask: if (on && !mask) mask = static_cast<Mask*>(u); break;
            case UiKind::GridLayout: if (on && !grid) grid = static_cast<GridLayout*>(u); break;
            default: break;
        }
        // Asked of every enabled UI component whatever its kind, so widgets that report Other can
        // take touches too.
        if (on && u->TakesTouches()) touches = true;
    }
    // Added only after the loop above, since adding a component changes the list that loop walks.
    if (!rt) {
        rt = o->AddComponent<RectTransform>();
        rt->SetStretch();
    }

    Rect rect;
    Affine2 m;
    auto place = [&] {
        // A root fills the whole canvas area; its own RectTransform and local transform do not
        // move it.
        if (root) {
            rect = parentRect;
            m = parentToScreen;
            return;
        }
        Vec2 pivotPos;
        rt->Place(parentRect, pivotPos, rect);
        const Transform& t = o->GetTransform();
        Quat q = t.LocalRotation();
        // Only the turn about z counts in the flat UI. An unrotated element, the usual case, skips
        // the conversion to Euler angles.
        float z = q.x == 0 && q.y == 0 && q.z == 0 ? 0.0f : t.LocalEuler().z;
        Vec3 sc = t.LocalScale();
        // The button's scale goes into the matrix handed to the children, so its label and icons
        // shrink or grow with it.
        float press = button ? button->VisualScale() : 1.0f;
        m = parentToScreen * Affine2::Trs(pivotPos, z, {sc.x * press, sc.y * press});
    };
    place();
    // When Arrange returns true the element is placed again and the cells are arranged in the new
    // rect. The second result is ignored, which limits this to two rounds.
    if (grid && grid->Arrange(*rt, rect)) {
        place();
        grid->Arrange(*rt, rect);
    }
    rt->rect_ = rect;
    rt->toScreen_ = m;
    rt->parentRect_ = parentRect;
    rt->parentToScreen_ = parentToScreen;
    rt->laidOut_ = true;

    if (group) {
        // Groups combine downward: alpha 0.5 inside alpha 0.5 shows at 0.25, and a flag switched
        // off by an outer group cannot be switched on again by an inner one.
        st.alpha *= group->alpha;
        st.interactable = st.interactable && group->interactable;
        st.blocks = st.blocks && group->blocksRaycasts;
    }
    Node n;
    n.object = o;
    n.id = o->GetId();
    n.local = rect;
    n.image = image;
    n.text = text;
    n.button = button;
    if (image) n.imageId = image->GetId();
    if (text) n.textId = text->GetId();
    if (button) n.buttonId = button->GetId();
    // An element scaled to zero has no inverse; HitNode passes over it instead of using toLocal.
    n.invertible = m.Invert(n.toLocal);
    n.toScreen = m;
    n.alpha = st.alpha;
    n.pixelsPerUnit = m.UniformScale();
    n.canvasScale = canvasScale;
    n.interactable = st.interactable;
    n.blocks = st.blocks;
    n.target = touches || (image && image->raycastTarget) || (text && text->raycastTarget);
    n.hideGraphic = mask && !mask->showMaskGraphic;
    // Taken before the mask below adds its own rect, so a mask clips its children but not its own
    // image or text.
    n.clip = st.clip;
    nodes_.push_back(n);

    if (mask) {
        UiClipRect b = rt->ScreenBounds();
        // Cut down to the enclosing clip here, so a node needs just one clip index however deeply
        // masks are nested.
        if (st.clip >= 0) b = Intersect(clips_[static_cast<size_t>(st.clip)], b);
        clips_.push_back(b);
        st.clip = static_cast<int>(clips_.size() - 1);
    }
    const auto& children = o->GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) {
        Object* c = children[i]->GetObject();
        // An inactive or destroyed child leaves out its whole subtree, which then neither draws
        // nor takes touches.
        if (c->ActiveSelf() && !c->IsDestroyed()) Visit(c, rect, m, st, false, canvasScale);
    }
}

// ---- drawing ----

void UiSystem::Build(UiDrawList& out) {
    // Text seen for the first time renders glyphs, which may grow the atlas and move the uvs
    // already written this frame; then the frame is built again (rare, and never twice over).
    UiAtlas& atlas = UiAtlas::Get();
    // BuildOnce starts by clearing the list, so a repeated pass replaces the earlier one. The
    // third pass is kept even if the atlas changed again.
    for (int pass = 0; pass < 3; ++pass) {
        uint32_t generation = atlas.Generation();
        BuildOnce(out);
        if (atlas.Generation() == generation) break;
    }
}

void UiSystem::BuildOnce(UiDrawList& out) {
    out.Clear();
    // Room for a crowded screen (outlined labels over a full HUD and a result panel) from the
    // first frame, so a panel that fades in mid-level does not grow the list.
    constexpr size_t kVertices = 8192;
    if (out.vertices.capacity() < kVertices) {
        out.vertices.reserve(kVertices);
        out.indices.reserve(kVertices * 3 / 2);
        out.commands.reserve(64);
    }
    // One graphic's geometry at a time: room for the longest text a screen shows.
    if (mesh_.vertices.capacity() < 2048) {
        mesh_.vertices.reserve(2048);
        mesh_.indices.reserve(3072);
    }
    out_ = &out;
    const Texture* atlas = &UiAtlas::Get().GetTexture();
    for (const Node& n : nodes_) {
        // Components and objects may have been destroyed since Layout, so each pointer is used
        // only after its id is found alive.
        if (n.alpha <= 0.001f || !IsAlive(n.id)) continue;
        if (n.clip >= 0) {
            const UiClipRect& c = clips_[static_cast<size_t>(n.clip)];
            if (c.width <= 0 || c.height <= 0) continue;
        }
        // The image goes first so that text on the same object lies over it. A mask that hides its
        // graphic drops the image only; its text is still drawn.
        if (n.image && !n.hideGraphic && IsAlive(n.imageId)) {
            mesh_.Clear();
            n.image->BuildGeometry(n.local, mesh_);
            // The button tints only the image on its own object; text and children keep their
            // colours.
            bool tinted = n.button && IsAlive(n.buttonId);
            Emit(n, &n.image->GetSprite().GetTexture(), tinted ? n.button->Tint() : Color{1, 1, 1, 1});
        }
        if (n.text && IsAlive(n.textId)) {
            mesh_.Clear();
            n.text->BuildGeometry(n.local, n.pixelsPerUnit, mesh_);
            Emit(n, atlas, Color{1, 1, 1, 1});
        }
    }
    // Append writes through out_, so it and Emit work only while BuildOnce is running.
    out_ = nullptr;
}

// Moves mesh_ to screen pixels in place, so the geometry has to be built afresh before each call.
// The bounds gathered on the way decide whether the graphic is dropped, added whole or cut
// triangle by triangle.
void UiSystem::Emit(const Node& n, const Texture* texture, Color tint) {
    if (mesh_.indices.empty()) return;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (UiVertex& v : mesh_.vertices) {
        v.pos = n.toScreen.Apply(v.pos);
        v.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a * n.alpha};
        x0 = std::min(x0, v.pos.x);
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
    }
    if (n.clip < 0) {
        Append(mesh_.vertices.data(), mesh_.vertices.size(), mesh_.indices.data(), mesh_.indices.size(), texture, -1);
        return;
    }
    const UiClipRect& c = clips_[static_cast<size_t>(n.clip)];
    if (x1 < c.x || x0 > c.x + c.width || y1 < c.y || y0 > c.y + c.height) return;
    // Wholly inside needs no cutting, but the clip still goes along, so the graphic can share a
    // command with cut ones under the same mask.
    if (x0 >= c.x && x1 <= c.x + c.width && y0 >= c.y && y1 <= c.y + c.height) {
        Append(mesh_.vertices.data(), mesh_.vertices.size(), mesh_.indices.data(), mesh_.indices.size(), texture, n.clip);
        return;
    }
    for (size_t i = 0; i + 2 < mesh_.indices.size(); i += 3) {
        UiVertex tri[3] = {mesh_.vertices[mesh_.indices[i]], mesh_.vertices[mesh_.indices[i + 1]],
                           mesh_.vertices[mesh_.indices[i + 2]]};
        AppendClipped(tri, texture, n.clip);
    }
}

// Extends the last command when texture and clip match, otherwise starts a new one. Only the last
// is considered, because joining an earlier command would change what paints over what. Clips are
// compared by value, so two masks with equal rects can share a command.
void UiSystem::Append(const UiVertex* v, size_t count, const uint32_t* idx, size_t indexCount, const Texture* texture,
                      int clip) {
    auto& cmds = out_->commands;
    bool hasClip = clip >= 0;
    UiClipRect cr = hasClip ? clips_[static_cast<size_t>(clip)] : UiClipRect{};
    if (cmds.empty() || cmds.back().texture != texture || cmds.back().hasClip != hasClip || !(cmds.back().clip == cr)) {
        UiDrawCmd cmd;
        cmd.texture = texture;
        cmd.firstIndex = static_cast<uint32_t>(out_->indices.size());
        cmd.hasClip = hasClip;
        cmd.clip = cr;
        cmds.push_back(cmd);
    }
    uint32_t base = static_cast<uint32_t>(out_->vertices.size());
    out_->vertices.insert(out_->vertices.end(), v, v + count);
    // The indices count from the graphic's first vertex and are shifted to the shared list: with
    // 100 vertices already there, index 2 becomes 102.
    for (size_t i = 0; i < indexCount; ++i) out_->indices.push_back(base + idx[i]);
    cmds.back().indexCount += static_cast<uint32_t>(indexCount);
}

// Cuts the triangle by left, right, top and bottom in turn, passing the result back and forth
// between two buffers. Each cut adds at most one vertex, so three grow to seven at most, which
// makes five triangles or 15 indices.
void UiSystem::AppendClipped(const UiVertex* tri, const Texture* texture, int clip) {
    const UiClipRect& c = clips_[static_cast<size_t>(clip)];
    UiVertex a[9], b[9];
    int n = ClipEdge(tri, 3, a, [&](const UiVertex& v) { return v.pos.x - c.x; });
    n = ClipEdge(a, n, b, [&](const UiVertex& v) { return c.x + c.width - v.pos.x; });
    n = ClipEdge(b, n, a, [&](const UiVertex& v) { return v.pos.y - c.y; });
    n = ClipEdge(a, n, b, [&](const UiVertex& v) { return c.y + c.height - v.pos.y; });
    if (n < 3) return;
    uint32_t idx[21];
    int k = 0;
    // The piece is convex, so a fan from its first vertex covers it: five vertices give (0,1,2),
    // (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < n; ++i) {
        idx[k++] = 0;
        idx[k++] = static_cast<uint32_t>(i);
        idx[k++] = static_cast<uint32_t>(i + 1);
    }
    Append(b, static_cast<size_t>(n), idx, static_cast<size_t>(k), texture, clip);
}

// ---- touches ----

int UiSystem::HitNode(Vec2 pixel) const {
    // Backward through the paint order, so the topmost element wins. Interactable is not tested
    // here: a disabled button still stops the touch from reaching what lies behind it.
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& n = nodes_[i];
        if (!n.target || !n.blocks || !n.invertible || !IsAlive(n.id)) continue;
        if (n.clip >= 0 && !Inside(clips_[static_cast<size_t>(n.clip)], pixel)) continue;
        // The pixel is brought into the element's own units, so rotated and scaled elements are
        // tested by their true shape.
        if (n.local.Contains(n.toLocal.Apply(pixel))) return static_cast<int>(i);
    }
    return -1;
}

std::vector<UiSystem::ShownElement> UiSystem::Shown() const {
    std::vector<ShownElement> shown;
    for (const Node& n : nodes_) {
        if (!IsAlive(n.id)) continue;
        const Text* text = n.text && IsAlive(n.textId) ? n.text : nullptr;
        const Image* image = n.image && IsAlive(n.imageId) ? n.image : nullptr;
        if (!text && !image && !n.target) continue;
        float alpha = n.alpha * (text ? text->color.a : image ? image->color.a : 1.0f);
        // A transparent element stays in the list if it is a touch target, such as an invisible
        // tap area.
        if (alpha <= 0.01f && !n.target) continue;
        ShownElement e;
        e.name = n.object->name;
        if (text) e.text = text->text;
        Vec2 a = n.toScreen.Apply({n.local.x, n.local.y});
        Vec2 b = n.toScreen.Apply({n.local.x + n.local.width, n.local.y + n.local.height});
        e.centre = n.toScreen.Apply(n.local.Center());
        // Screen y runs against local y, so the difference between the corners can be negative.
        e.size = {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        if (n.target) {
            // Tappable means that a touch at the centre lands on this element or on a descendant
            // of it. A button hit through its label counts; one covered by a panel elsewhere in
            // the tree does not.
            int hit = HitNode(e.centre);
            for (Object* o = hit < 0 ? nullptr : nodes_[static_cast<size_t>(hit)].object; o && !e.tappable; o = o->Parent())
                e.tappable = o == n.object;
        }
        e.button = n.button && IsAlive(n.buttonId) && n.interactable && n.button->interactable && e.tappable;
        e.alpha = alpha;
        if (image && image->fillMethod != FillMethod::None) e.fill = image->fillAmount;
        shown.push_back(std::move(e));
    }
    return shown;
}

Object* UiSystem::Raycast(Vec2 pixel) const {
    int i = HitNode(pixel);
    return i < 0 ? nullptr : nodes_[static_cast<size_t>(i)].object;
}

// Climbs from the touched object to its ancestors, so a touch on a label finds the button around
// it. Each kind is searched separately, so a press may go to a button while the drag goes to a
// scroll view above it.
Component* UiSystem::FindHandler(Object* o, uint8_t kind) {
    for (Object* p = o; p; p = p->Parent())
        for (const auto& c : p->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && (h->HandledPointerKinds() & kind)) return c.get();
        }
    return nullptr;
}

PointerHandler* UiSystem::Live(Component* c, Id id) {
    // The id comes before any use of c, which may point to a component that is already gone.
    if (!c || !IsAlive(id) || !c->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<PointerHandler*>(c);
}

UiSystem::Finger* UiSystem::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool UiSystem::IsFingerOnUi(int finger) const {
    for (const Finger& f : fingers_)
        if (f.id == finger) return f.onUi;
    return false;
}

// Sends the up first, then either the end of the drag or a click. A click needs a finger that was
// not cancelled, never passed the drag threshold and comes up over the same click handler it went
// down on.
void UiSystem::Release(Finger& f, Vec2 pixel, bool cancelled) {
    PointerEvent ev{pixel, pixel - f.last, f.press, f.id};
    if (PointerHandler* h = Live(f.down, f.downId)) h->OnPointerUp(ev);
    if (f.dragging) {
        if (PointerHandler* d = Live(f.drag, f.dragId)) d->OnEndDrag(ev);
    } else if (!cancelled && !f.moved && f.click) {
        // Searched after OnPointerUp has run, so an object destroyed by that handler is no longer
        // hit.
        int hit = HitNode(pixel);
        const Node* n = hit >= 0 ? &nodes_[static_cast<size_t>(hit)] : nullptr;
        Component* now = n && n->interactable ? FindHandler(n->object, PointerHandler::kClick) : nullptr;
        if (now == f.click)
            if (PointerHandler* c = Live(f.click, f.clickId)) c->OnPointerClick(ev);
    }
}

// The down decides whether a finger belongs to the UI or to the world handler, and that holds
// until its up even if it slides across the border. Returns true for events the UI has taken.
bool UiSystem::Pointer(PointerPhase phase, Vec2 pixel, int finger) {
    Finger* f = FindFinger(finger);
    auto erase = [&](int id) {
        for (size_t i = 0; i < fingers_.size(); ++i)
            if (fingers_[i].id == id) {
                fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    };
    switch (phase) {
        case PointerPhase::Down: {
            if (f) {
                // A down without the up before it (a lost touch): finish the old one first.
                Finger old = *f;
                // Taken out of the list before any handler runs, so a handler that calls
                // CancelAllPointers cannot release the same finger again.
                erase(finger);
                if (old.onUi) Release(old, old.last, true);
                else if (worldHandler_) worldHandler_(PointerPhase::Up, old.last, finger);
            }
            Finger nf;
            nf.id = finger;
            nf.press = nf.last = pixel;
            int hit = HitNode(pixel);
            if (hit < 0) {
                fingers_.push_back(nf);
                if (worldHandler_) worldHandler_(PointerPhase::Down, pixel, finger);
                return false;
            }
            const Node& n = nodes_[static_cast<size_t>(hit)];
            nf.onUi = true;
            // The threshold is set in canvas units and compared in pixels: 10 units at scale 2
            // allow 20 pixels.
            nf.threshold = dragThreshold * n.canvasScale;
            // Without this the finger still belongs to the UI but has no handlers, so a disabled
            // element swallows the touch.
            if (n.interactable) {
                nf.down = FindHandler(n.object, PointerHandler::kPress);
                nf.click = FindHandler(n.object, PointerHandler::kClick);
                nf.drag = FindHandler(n.object, PointerHandler::kDrag);
                if (nf.down) nf.downId = nf.down->GetId();
                if (nf.click) nf.clickId = nf.click->GetId();
                if (nf.drag) nf.dragId = nf.drag->GetId();
            }
            fingers_.push_back(nf);
            PointerEvent ev{pixel, {}, pixel, finger};
            // Works on the local copy, because the handler may change the finger list.
            if (PointerHandler* h = Live(nf.down, nf.downId)) h->OnPointerDown(ev);
            return true;
        }
        case PointerPhase::Move: {
            if (!f) return false;
            if (!f->onUi) {
                f->last = pixel;
                if (worldHandler_) worldHandler_(PointerPhase::Move, pixel, finger);
                return false;
            }
            PointerEvent ev{pixel, pixel - f->last, f->press, finger};
            f->last = pixel;
            // Once set it stays set: sliding back to the starting point does not bring the click
            // back.
            if (!f->moved && (pixel - f->press).Length() > f->threshold) f->moved = true;
            PointerHandler* drag = Live(f->drag, f->dragId);
            // A handler that wants an immediate drag starts on the first move, even below the
            // threshold. The move that begins a drag is also delivered as its first OnDrag.
            if (!f->dragging && drag && (f->moved || drag->WantsImmediateDrag())) {
                f->dragging = true;
                drag->OnBeginDrag(ev);
                f = FindFinger(finger);  // the handler may have cancelled touches
                if (!f) return true;
            }
            if (f->dragging)
                if (PointerHandler* d = Live(f->drag, f->dragId)) d->OnDrag(ev);
            return true;
        }
        case PointerPhase::Up: {
            if (!f) return false;
            Finger old = *f;
            erase(finger);
            if (!old.onUi) {
                if (worldHandler_) worldHandler_(PointerPhase::Up, pixel, finger);
                return false;
            }
            Release(old, pixel, false);
            return true;
        }
    }
    return false;
}

void UiSystem::CancelAllPointers() {
    // Each finger is popped before its handlers run and the list is checked anew every round, so
    // handlers may change it meanwhile. UI fingers end without a click; world fingers get an
    // ordinary up at their last position.
    while (!fingers_.empty()) {
        Finger f = fingers_.back();
        fingers_.pop_back();
        if (f.onUi) Release(f, f.last, true);
        else if (worldHandler_) worldHandler_(PointerPhase::Up, f.last, f.id);
    }
}

// ---- units ----

float UiSystem::ScaleFactor() const { return mainScale_; }

Vec2 UiSystem::ScreenToReference(Vec2 pixel) const { return ScreenToReference(pixel, screen_, ScaleFactor()); }

// Reference units start at the bottom left with y up, unlike canvas units, which start at the
// centre. At scale 2 on a screen 1920 pixels high, (100, 50) becomes pixel (200, 1820).
Vec2 UiSystem::ReferenceToScreen(Vec2 r) const {
    float s = ScaleFactor();
    return {r.x * s, screen_.y - r.y * s};
}

}  // namespace eng
