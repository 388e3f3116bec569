#pragma once
// What the screen-layout tests measure: the rectangles of a screen's controls.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

struct Box {
    std::string path;
    Rect rect;  ///< px, origin bottom-left
};

inline bool Overlap(const Rect& a, const Rect& b) {
    // Touching edges is not covering.
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

inline std::string Show(const Rect& r) {
    return "[" + std::to_string(static_cast<int>(r.x)) + ", " +
           std::to_string(static_cast<int>(r.y)) + ", " +
           std::to_string(static_cast<int>(r.width)) + " x " +
           std::to_string(static_cast<int>(r.height)) + "]";
}

/// Every active pressable element under `go` (a control).
inline void CollectControls(GameObject& go, std::vector<Box>& out) {
    if (!go.activeInHierarchy()) return;
    if (go.GetComponent<Button>())
        if (auto* rect = go.GetComponent<RectTransform>())
            out.push_back({go.Path(), rect->worldRect()});
    for (const auto& child : go.children()) CollectControls(*child, out);
}
