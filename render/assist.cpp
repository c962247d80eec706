/*
 * Gathers from the scene what the next picture adds: marks on green and red answer slots, the
 * cells waiting to be pressed and the display switches. DescribeAssist runs the keyboard's part
 * first, then fills in the rest of `out`. Both lists are built from scene pointers and are cleared
 * before any early return, so a hidden row leaves its list empty, not stale.
 */
#include "render/assist.h"

#include <string>

#include "board/ayarlar.h"
#include "game/oyun.h"

namespace render {

namespace {
// Looked up for every picture; the scene's tree seldom changes.
thread_local platform::FindCache slotsRow, settings, cellsRow;
}  // namespace

void MarkSlots(platform::Engine& engine, Assist& out) {
  out.slotMarks.clear();
  platform::GameObject* row = slotsRow.Deep(engine.Root(), "slots");
  if (!row || !row->ActiveInHierarchy()) return;
  for (int i = 0; i < 10; ++i) {
    platform::GameObject* slot = row->Find(std::to_string(i));
    if (!slot || !slot->ActiveSelf() || !slot->image) continue;
    const platform::Color& c = slot->image->color;
    // With slot 3 green, iCevapVerenPetek[3] at 5 gives a tick and at -1 a dot; a slot neither
    // green nor red gets no mark.
    if (renk::Eslesir(c, renk::kYesil))
      out.slotMarks.push_back({slot, Oyun::iCevapVerenPetek[static_cast<size_t>(i)] < 0
                                         ? SlotMark::Dot
                                         : SlotMark::Tick});
    else if (renk::Eslesir(c, renk::kKirmizi))
      out.slotMarks.push_back({slot, SlotMark::Cross});
  }
}

void DescribeAssist(platform::Engine& engine, const SceneRenderer& picture,
                    const Keyboard& keyboard, bool systemReducedMotion, Assist& out) {
  keyboard.Describe(engine, picture, out);
  MarkSlots(engine, out);
  platform::GameObject* o = settings.Deep(engine.Root(), "goAyarlar");
  const Ayarlar* ayar = o ? o->GetComponent<Ayarlar>() : nullptr;
  // Without a settings object the switches read as off and the scale as 1, but the system's wish
  // still reduces motion.
  out.highContrast = ayar && ayar->yuksekKontrast;
  out.reducedMotion = systemReducedMotion || (ayar && ayar->hareketiAzalt);
  out.textScale = ayar ? ayar->Boy() : 1;
  WaitingCells(engine, out);
}

void WaitingCells(platform::Engine& engine, Assist& out) {
  out.waiting.clear();
  if (Oyun::oyunDurumu != 10) return;
  platform::GameObject* cells = cellsRow.Deep(engine.Root(), "cells");
  if (!cells || !cells->ActiveInHierarchy()) return;
  for (int i = 0; i < 18; ++i) {
    platform::GameObject* cell = cells->Find(std::to_string(i));
    // A cell that can be pressed is not waiting, so it is left out.
    if (!cell || !cell->ActiveSelf() || !cell->button || cell->button->interactable) continue;
    if (cell->image && renk::Eslesir(cell->image->color, renk::kElenmis)) continue;
    out.waiting.push_back(cell);
  }
}

}  // namespace render
