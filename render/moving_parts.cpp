// The parts that turn or breathe in place on their own, drawn for their layers.
#include <algorithm>
#include <cmath>

#include "render/scene_renderer.h"
#include "render/scene_renderer_parts.h"

namespace render {

using namespace parts;

const Affine* SceneRenderer::MovingRest(const GameObject& o, const Affine& local) {
  if (!movingLayers_ || moving_) return nullptr;
  auto it = movers_.find(&o);
  if (it == movers_.end()) {
    // Objects are followed from their second picture on, when there is a pose to compare.
    movers_.emplace(&o, Mover{local, local, picture_, 0, 0});
    return nullptr;
  }
  Mover& mv = it->second;
  const Affine& was = mv.last;
  const bool turned = was.a != local.a || was.b != local.b || was.c != local.c || was.d != local.d;
  const bool moved = was.tx != local.tx || was.ty != local.ty;
  mv.seen = picture_;
  mv.last = local;
  if (moved) mv.changes = 0;  // a part that slides is not one that turns or breathes in place
  if (turned && !moved) {
    ++mv.changes;
    mv.changed = picture_;
  }
  // Two changes in a row, and then for a second after the last: a pulse or a wheel, not a
  // button pressed once.
  if (mv.changes < 2 || picture_ - mv.changed > 30) {
    if (picture_ - mv.changed > 30) mv.changes = 0;
    return nullptr;
  }
  const float sx = std::hypot(local.a, local.b), sy = std::hypot(local.c, local.d);
  mv.rest = local;
  if (o.look && o.look->shape == Look::Shape::Needle) return &mv.rest;  // its look is its length
  // At rest: upright at the largest scale seen, so that its text is never drawn smaller than
  // it shows.
  mv.maxX = std::max(mv.maxX, sx);
  mv.maxY = std::max(mv.maxY, sy);
  const bool mirrored = local.a * local.d - local.b * local.c < 0;
  mv.rest.a = mv.maxX, mv.rest.b = 0, mv.rest.c = 0, mv.rest.d = mirrored ? -mv.maxY : mv.maxY;
  return &mv.rest;
}

void SceneRenderer::DrawMoving(GameObject& o, const Affine& now, const Affine& rest,
                               float opacity) {
  // The drawing at rest mapped onto the drawing now: now after the inverse of rest.
  const float det = rest.a * rest.d - rest.b * rest.c;
  const Affine inv{rest.d / det,
                   -rest.b / det,
                   -rest.c / det,
                   rest.a / det,
                   (rest.c * rest.ty - rest.d * rest.tx) / det,
                   (rest.b * rest.tx - rest.a * rest.ty) / det};
  const Affine w = now.Then(inv);
  const float toNow[6] = {w.a, w.b, w.c, w.d, w.tx, w.ty};
  moving_ = true;
  canvas_->BeginMoving(reinterpret_cast<uintptr_t>(&o), toNow);
  DrawBody(o, now, opacity);
  canvas_->MovingContent();
  atRest_ = true;
  DrawBody(o, rest, opacity);
  atRest_ = false;
  canvas_->EndMoving();
  moving_ = false;
}

}  // namespace render
