// What the next picture adds for the player (render::Assist): the keyboard's ring, hints and
// question, the marks on the answer slots, and the player's display switches. The apps call it
// once per picture; it reads the scene and the game, and changes neither.
#pragma once
#include "engine/engine.h"
#include "render/keyboard.h"
#include "render/scene_renderer.h"

namespace render {

// `systemReducedMotion`: the platform asks for less motion (the browser's
// prefers-reduced-motion); the saved "hareketi azalt" switch asks the same everywhere.
void DescribeAssist(platform::Engine& engine, const SceneRenderer& picture,
                    const Keyboard& keyboard, bool systemReducedMotion, Assist& out);

// A tick on a right slot, a cross on a wrong one, a dot on a hinted one (a letter hint is as
// green as a right letter, but no cell gave it).
void MarkSlots(platform::Engine& engine, Assist& out);

// The board's cells while the clock runs: not pressable until DUR, but read to plan the answer
// (the cells the help joker took stay faded).
void WaitingCells(platform::Engine& engine, Assist& out);

}  // namespace render
