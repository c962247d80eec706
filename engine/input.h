// The one path a tap takes to a button, shared by the headless driver and the apps.
#pragma once
#include <string>
#include <string_view>

#include "engine/scene.h"

namespace platform {

enum class PressResult { Pressed, Hidden, NotInteractable, NoButton };

// Presses the object's button as a tap would: only when it is shown and interactable.
// `argument` replaces the bound text when given.
PressResult Press(GameObject& object, const std::u16string* argument = nullptr);

// Finds an object by name or by a path such as "cells/3" (the last names of its path), the
// first in scene order. Null when none.
GameObject* FindByPath(GameObject& root, std::string_view path);

// The shortest tail of the object's path that names it alone in the scene.
std::string UniquePath(GameObject& root, GameObject& object);

}  // namespace platform
