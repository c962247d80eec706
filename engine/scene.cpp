/*
 * Keeps the object tree's lookups, activity checks and sound timing. Names are resolved by walking
 * children in order, so the first match wins where siblings share a name. AddChild raises one
 * process-wide counter, and FindCache compares it with the value it saved to decide whether to
 * walk again. A sound stores just its start time, and whether it still plays is worked out when
 * asked.
 */
#include "engine/scene.h"

#include <atomic>

#include "engine/engine.h"

namespace platform {

void Sound::Play() {
  playing_ = true;
  startedAt_ = clock_ ? clock_->RealTime() : 0;
  ++playCount_;
}

void Sound::Stop() {
  playing_ = false;
}

bool Sound::IsPlaying() const {
  if (!playing_) return false;
  // Without a clock the elapsed time is unknown, so such a sound, like a looping one, counts as
  // playing until Stop.
  if (loop_ || !clock_) return true;
  return clock_->RealTime() - startedAt_ < clipLength_;
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

namespace {
// Tests and the desktop's start-up make scenes on more than one thread.
std::atomic<uint64_t> treeVersion{1};
}  // namespace

uint64_t GameObject::TreeVersion() {
  return treeVersion.load(std::memory_order_relaxed);
}

void GameObject::TreeChanged() {
  // Relaxed order is enough: the number is only compared for change and publishes no other data.
  treeVersion.fetch_add(1, std::memory_order_relaxed);
}

GameObject* FindCache::Deep(const GameObject& root, std::string_view name) {
  const uint64_t now = GameObject::TreeVersion();
  // A failed search is cached too: null is returned again until the tree, root or name changes.
  if (root_ != &root || version_ != now || name_ != name) {
    root_ = &root;
    version_ = now;
    name_.assign(name);
    found_ = root.FindDeep(name);
  }
  return found_;
}

GameObject& GameObject::AddChild(std::string childName) {
  children_.push_back(std::make_unique<GameObject>(std::move(childName), this));
  TreeChanged();
  return *children_.back();
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path gives null, not this object.
  return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::FindDeep(std::string_view wanted) const {
  for (auto& c : children_) {
    if (c->name == wanted) return c.get();
    if (GameObject* g = c->FindDeep(wanted)) return g;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  // The root's name is left out, so the result can be passed to the root's Find.
  if (!parent_ || !parent_->parent_) return name;
  return parent_->Path() + "/" + name;
}

Label* GameObject::FindLabel() {
  if (label) return label.get();
  for (auto& c : children_)
    if (Label* l = c->FindLabel()) return l;
  return nullptr;
}

}  // namespace platform
