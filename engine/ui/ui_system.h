// Runs the screen UI of one world each frame: Layout() places every element under the enabled
// canvases (inactive objects skipped), Build() turns them into a UiDrawList in drawing order,
// and Pointer() routes touches to the topmost element under the finger, or to the world hook
// when no element takes the touch.
//
//   Ui().Layout(w, h);  Ui().Build(drawList);  // each frame, after the world's frame
//   Ui().Pointer(PointerPhase::Down, {x, y}, finger);  // from the input pump
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/world.h"
#include "ui/draw_list.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/ui_mesh.h"

namespace eng {

class Image;
class Text;
class Button;

class UiSystem {
public:
    explicit UiSystem(World& world);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Screen size in pixels. An object under a canvas without a RectTransform is given one that
    // fills its parent.
    void Layout(int screenWidth, int screenHeight);
    // Replaces the list's contents with the last layout's geometry: canvases in sortingOrder,
    // each in hierarchy order (parents under children), faded by canvas groups, cut to masks.
    void Build(UiDrawList& out);

    // A touch in pixels (origin top left). True when the UI took it (for a move or an up: when
    // the finger went down on the UI).
    bool Pointer(PointerPhase phase, Vec2 pixel, int finger);
    // Receives every touch that no element takes: taps and drags on the 3D scene.
    void SetWorldPointerHandler(std::function<void(PointerPhase, Vec2, int)> fn) { worldHandler_ = std::move(fn); }
    // Ends every held touch (losing focus): handlers get their up and end-drag events.
    void CancelAllPointers();

    // The topmost element under the pixel that takes touches, or nullptr.
    Object* Raycast(Vec2 pixel) const;
    bool IsPointerOverUi(Vec2 pixel) const { return Raycast(pixel) != nullptr; }
    bool IsFingerOnUi(int finger) const;

    // Reference units of the first canvas (lowest sortingOrder): origin bottom left, y up.
    Vec2 ScreenToReference(Vec2 pixel) const;
    Vec2 ReferenceToScreen(Vec2 reference) const;
    float ScaleFactor() const;
    Vec2 ScreenSize() const { return screen_; }
    static Vec2 ScreenToReference(Vec2 pixel, Vec2 screen, float scale) {
        return {pixel.x / scale, (screen.y - pixel.y) / scale};
    }

    // Reference units a finger must move before a press becomes a drag (no click then).
    float dragThreshold = 10;

    // Elements placed by the last layout.
    size_t ElementCount() const { return nodes_.size(); }

    // What the last layout put on the screen, as a player sees it: each element that draws and is
    // not faded out, and each that takes touches, in drawing order, in screen pixels. For tools
    // and tests that read the screen and tap on it.
    struct ShownElement {
        std::string name;     // the object's name
        std::string text;     // what it reads, for a text
        bool tappable = false;  // a tap at its centre reaches it (or something under it)
        bool button = false;    // it is a button that can be pressed now
        Vec2 centre, size;
        float alpha = 1;        // faded by its groups and its own colour
        float fill = 1;         // how much of a filling image (a bar, a dial) shows
    };
    std::vector<ShownElement> Shown() const;

private:
    struct Node {
        Object* object = nullptr;
        Id id;
        Rect local;
        Image* image = nullptr;
        Text* text = nullptr;
        Button* button = nullptr;
        Id imageId, textId, buttonId;  // checked before use: code may destroy between passes
        Affine2 toScreen, toLocal;
        bool invertible = false;
        float alpha = 1;
        float pixelsPerUnit = 1;
        float canvasScale = 1;
        bool interactable = true;
        bool blocks = true;
        bool target = false;  // takes touches
        bool hideGraphic = false;
        int clip = -1;        // index in clips_
    };
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocks = true;
        int clip = -1;
    };
    struct Finger {
        int id = 0;
        bool onUi = false;
        bool moved = false;
        bool dragging = false;
        float threshold = 10;  // pixels
        Vec2 press, last;
        Component* down = nullptr;
        Id downId;
        Component* click = nullptr;
        Id clickId;
        Component* drag = nullptr;
        Id dragId;
    };

    void Visit(Object* o, const Rect& parentRect, const Affine2& parentToScreen, State state, bool root, float canvasScale);
    void BuildOnce(UiDrawList& out);
    void Emit(const Node& n, const Texture* texture, Color tint);
    void Append(const UiVertex* v, size_t count, const uint32_t* idx, size_t indexCount, const Texture* texture, int clip);
    void AppendClipped(const UiVertex* tri, const Texture* texture, int clip);
    int HitNode(Vec2 pixel) const;
    static Component* FindHandler(Object* o, uint8_t kind);
    static PointerHandler* Live(Component* c, Id id);
    Finger* FindFinger(int id);
    void Release(Finger& f, Vec2 pixel, bool cancelled);

    World* world_;
    Vec2 screen_;
    float mainScale_ = 1;
    std::vector<Canvas*> canvases_;
    std::vector<Node> nodes_;
    std::vector<UiClipRect> clips_;
    std::vector<Finger> fingers_;
    UiMesh mesh_;
    UiDrawList* out_ = nullptr;
    std::function<void(PointerPhase, Vec2, int)> worldHandler_;
};

// The UI of the game's world.
UiSystem& Ui();

}  // namespace eng
