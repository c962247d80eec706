// What a picture is drawn from, kept from picture to picture: a frame in which nothing drawn
// changed (a question on the clock stands still but for its countdown, once a second) then
// costs one comparison walk instead of the drawing, the display list and its comparison.
#include "render/scene_renderer.h"
#include "render/scene_renderer_parts.h"

namespace render {

using namespace parts;

namespace {

// Keeps `now` in `kept`; false when they differed.
template <class T>
bool Keep(T& kept, const T& now) {
  if (kept == now) return true;
  kept = now;
  return false;
}

}  // namespace

// Every child of `parent` and, below the shown ones, theirs: a hidden object's children are
// not drawn, whatever they hold. Compares and records in one pass, so that a picture that
// differs costs no second walk.
bool SceneRenderer::Record(const GameObject& parent, size_t& at) {
  bool same = true;
  for (const auto& child : parent.Children()) {
    const GameObject& o = *child;
    if (at == seen_.size()) {
      seen_.emplace_back();
      same = false;
    }
    Seen& e = seen_[at++];
    same &= Keep(e.object, &o);
    same &= Keep(e.active, o.ActiveSelf());
    same &= Keep(e.position, o.localPosition);
    same &= Keep(e.scale, o.localScale);
    same &= Keep(e.rotation, o.rotationZ);
    same &= Keep(e.hasLook, o.look != nullptr);
    if (o.look) same &= Keep(e.look, *o.look);
    const std::u16string* text = TextOf(o);
    same &= Keep(e.hasText, text != nullptr);
    if (text) same &= Keep(e.text, *text);
    same &= Keep(e.hasImage, o.image != nullptr);
    if (o.image) same &= Keep(e.image, o.image->color);
    same &= Keep(e.hasButton, o.button != nullptr);
    if (o.button) same &= Keep(e.interactable, o.button->interactable);
    same &= Keep(e.flipped, o.sprite && o.sprite->flipY);
    same &= Keep(e.hasCamera, o.camera != nullptr);
    if (o.camera) same &= Keep(e.viewport, o.camera->viewport);
    if (o.ActiveSelf()) same &= Record(o, at);
  }
  return same;
}

bool SceneRenderer::Unchanged(platform::Engine& engine, const Assist& next, int windowWidth,
                              int windowHeight) {
  // Only a picture drawn from what was recorded last is one that a picture now could repeat.
  bool same = drawsSinceRecord_ == 1;
  same &= Keep(seenWidth_, windowWidth);
  same &= Keep(seenHeight_, windowHeight);
  same &= next == assist_;
  // An overlay is drawn again while it is up, and the picture after it is one without it.
  const bool overlay = engine.overlays().Top() != nullptr;
  same &= Keep(overlayDrawn_, overlay) && !overlay;
  size_t at = 0;
  same &= Record(engine.Root(), at);
  if (at != seen_.size()) {
    seen_.resize(at);
    same = false;
  }
  // A part on a layer of its own goes back among the rest a second after it last moved: the
  // picture that does so is drawn, as it would have been had every picture been drawn.
  for (const auto& [object, mover] : movers_)
    if (same && mover.seen == drawnPicture_ && mover.changes >= 2 &&
        picture_ + 1 - mover.changed > 30)
      same = false;
  if (!same) {
    drawsSinceRecord_ = 0;
    return false;
  }
  ++picture_;
  return true;
}

}  // namespace render
