/*
 * Presses buttons and translates between scene objects and paths. Press runs a button's operation
 * after its checks; FindByPath and UniquePath share one matcher that compares names from the last
 * one upward, so a tail that UniquePath finds to be unique leads FindByPath back to the same
 * object.
 */
#include "engine/input.h"

#include <vector>

namespace platform {

PressResult Press(GameObject& o, const std::u16string* argument) {
  if (!o.button) return PressResult::NoButton;
  if (!o.ActiveInHierarchy()) return PressResult::Hidden;
  if (!o.button->interactable) return PressResult::NotInteractable;
  if (o.button->onClick) {
    // Copy first: the operation may change the button's own fields.
    std::u16string arg = argument ? *argument : o.button->argument;
    // The copied handler stays alive even if the operation replaces onClick or destroys the
    // object, so o must not be touched after the call.
    auto fn = o.button->onClick;
    fn(arg);
  }
  return PressResult::Pressed;
}

namespace {

// The parts are views into the caller's text, which must outlive them. "cells/3" gives "cells" and
// "3"; a trailing slash gives an empty last part.
std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

bool TailMatches(const GameObject& o, const std::vector<std::string_view>& parts) {
  const GameObject* at = &o;
  for (size_t i = parts.size(); i-- > 0;) {
    // The parentless root never matches, so a path with more names than the object has levels
    // below it fails.
    if (!at || !at->Parent() || at->name != parts[i]) return false;
    at = at->Parent();
  }
  return true;
}

GameObject* Search(GameObject& at, const std::vector<std::string_view>& parts) {
  // Each object is tested before its children, and its whole subtree before its next sibling.
  for (auto& c : at.Children()) {
    if (TailMatches(*c, parts)) return c.get();
    if (GameObject* g = Search(*c, parts)) return g;
  }
  return nullptr;
}

int Count(GameObject& at, const std::vector<std::string_view>& parts) {
  int n = 0;
  for (auto& c : at.Children()) n += TailMatches(*c, parts) + Count(*c, parts);
  return n;
}

}  // namespace

GameObject* FindByPath(GameObject& root, std::string_view path) {
  if (path.empty()) return nullptr;
  return Search(root, Split(path));
}

std::string UniquePath(GameObject& root, GameObject& object) {
  std::string full = object.Path();
  std::vector<std::string_view> parts = Split(full);
  // With "cells/3" and "rows/3" in the scene, "3" counts 2, so the tail grows to "cells/3", which
  // counts 1.
  for (size_t n = 1; n <= parts.size(); ++n) {
    std::vector<std::string_view> tail(parts.end() - static_cast<long>(n), parts.end());
    if (Count(root, tail) == 1) {
      std::string out;
      for (auto p : tail) {
        if (!out.empty()) out += '/';
        out += p;
      }
      return out;
    }
  }
  // Reached when same-named siblings share even the full path; FindByPath then returns the first
  // of them.
  return full;
}

}  // namespace platform
