// Common base of the UI components, so the layout pass can sort an object's components with one
// cast each instead of one search per widget type.
#pragma once
#include <cstdint>

#include "core/object.h"

namespace eng {

enum class UiKind : uint8_t {
    Other, RectTransform, Canvas, CanvasScaler, CanvasGroup, Image, Text, Button, Mask, GridLayout, ScrollRect,
};

class UiComponent : public Component {
public:
    virtual UiKind Kind() const { return UiKind::Other; }
    // True when the element's rect takes touches by itself (buttons, scroll views, joysticks);
    // images and text answer from their raycastTarget flag.
    virtual bool TakesTouches() const { return false; }
};

}  // namespace eng
