// What a point of the window hits in the last picture, and where the picture's shapes were.
#include <algorithm>
#include <cmath>

#include "engine/text.h"
#include "render/scene_renderer.h"
#include "render/scene_renderer_parts.h"

namespace render {

using namespace parts;

// Gives one area per shape, so a button drawn with several shapes appears several times. Entries
// of shapes_ from shapeCount_ on are not part of the picture and are left out here and in the
// searches below.
std::vector<SceneRenderer::TapArea> SceneRenderer::TapAreas() const {
  std::vector<TapArea> out;
  for (size_t i = 0; i < shapeCount_; ++i)
    if (shapes_[i].object && shapes_[i].object->button)
      out.push_back({shapes_[i].object, BoundsOf(shapes_[i].outline)});
  return out;
}

// Joins the object's own shapes, not those of its children; an object with no shape gives an empty
// default box.
Box SceneRenderer::ShapeBox(const GameObject& o) const {
  Box out;
  for (size_t i = 0; i < shapeCount_; ++i)
    if (shapes_[i].object == &o) out = out.Union(BoundsOf(shapes_[i].outline));
  return out;
}

// Searches from the last shape to the first. The first outline that holds the point decides: its
// nearest ancestor with a button is the answer, and a shape with none hides what lies beneath it.
platform::GameObject* SceneRenderer::ButtonAt(Point p) const {
  if (!frame_.box.Contains(p)) return nullptr;
  // Skips the unused tail: with 10 entries and shapeCount_ 7 the search starts 3 further on, at
  // index 6.
  for (auto it = shapes_.rbegin() + static_cast<long>(shapes_.size() - shapeCount_);
       it != shapes_.rend(); ++it) {
    if (!Inside(it->outline, p)) continue;
    for (GameObject* o = it->object; o; o = o->Parent())
      if (o->button) return o;
    return nullptr;
  }
  return nullptr;
}

uint64_t SceneRenderer::OverlayCloseAt(Point p) const {
  if (overlays_.empty()) return 0;
  const OverlayArea& top = overlays_.back();
  return top.closable && top.close.Contains(p) ? top.id : 0;
}

int32_t SceneRenderer::OverlayTabAt(Point p) const {
  if (overlays_.empty()) return -1;
  const auto& tabs = overlays_.back().tabs;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].Contains(p)) return static_cast<int32_t>(i);
  return -1;
}

int32_t SceneRenderer::OverlayActionAt(Point p) const {
  if (overlays_.empty()) return -1;
  const auto& actions = overlays_.back().actions;
  for (size_t i = 0; i < actions.size(); ++i)
    if (actions[i].Contains(p)) return static_cast<int32_t>(i);
  return -1;
}

// Stops are numbered tabs first, then the field if there is one, then the actions. With 2 tabs, a
// field and 3 actions, 0 and 1 are tabs, 2 the field, 3 to 5 actions; other values, -1 included,
// mean the close button.
Box SceneRenderer::OverlayStop(int32_t stop) const {
  if (overlays_.empty()) return {};
  const OverlayArea& top = overlays_.back();
  const int32_t tabs = static_cast<int32_t>(top.tabs.size());
  if (stop >= 0 && stop < tabs) return top.tabs[static_cast<size_t>(stop)];
  if (stop == tabs && !top.field.Empty()) return top.field;
  const int32_t firstAction = tabs + (top.field.Empty() ? 0 : 1);
  if (stop >= firstAction && stop - firstAction < static_cast<int32_t>(top.actions.size()))
    return top.actions[static_cast<size_t>(stop - firstAction)];
  return top.close;
}

uint64_t SceneRenderer::OverlayAt(Point p) const {
  if (overlays_.empty()) return 0;
  return overlays_.back().area.Contains(p) ? overlays_.back().id : 0;
}

// Takes the object's last shape in the picture, not the union of its shapes.
std::optional<Point> SceneRenderer::CentreOf(const GameObject& object) const {
  for (auto it = shapes_.rbegin() + static_cast<long>(shapes_.size() - shapeCount_);
       it != shapes_.rend(); ++it)
    if (it->object == &object) {
      Box b = BoundsOf(it->outline);
      return Point{b.x + b.w / 2, b.y + b.h / 2};
    }
  return std::nullopt;
}

}  // namespace render
