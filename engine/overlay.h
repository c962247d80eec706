// Things a desktop or browser shows above the game that the game's scene does not own: a
// full-screen ad, the leaderboard list, a short notice. Services push them; the app draws the
// top one and sends its close button here; the headless driver closes them by step.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Overlay {
  enum class Kind { Interstitial, Rewarded, Leaderboard, Notice };
  uint64_t id = 0;
  Kind kind = Kind::Notice;
  std::u16string title;
  std::vector<std::u16string> lines;
  std::u16string closeLabel = u"Kapat";
  double closableAt = 0;   // real time from which the close button works (rewarded countdown)
  double expiresAt = 0;    // notices vanish by themselves; 0 = until closed
  bool blocksGame = true;  // while shown, ticks and frames stand still and input goes here only
  std::function<void()> onClose;
  // Tabs above the lines (the leaderboard's): choosing one sets `tab` and calls onTab, which
  // fills the overlay again in place; OverlayStack::Refresh calls it again when what the tab
  // shows has changed (an answer from the network came).
  std::vector<std::u16string> tabs;
  int32_t tab = 0;
  std::function<void(Overlay&)> onTab;
  // A one-line text field above the lines (the player's name on the online tab); no field
  // while `fieldLabel` is empty. `fieldText` is what is typed so far, `fieldNote` is said
  // under it (why a name was refused, or that it was kept).
  std::u16string fieldLabel, fieldText, fieldNote;
  bool fieldEditing = false;
  std::function<bool(const std::u16string&)> onFieldCommit;
  // What the note says when the field's text was kept or refused.
  std::u16string fieldKept = u"Adın kaydedildi.",
                 fieldRefused = u"Ad 3-16 harf, rakam ya da tek boşluk olmalı.";
  // Buttons of the overlay's own above its close button (a league's "Ligden ayrıl"); pressing
  // one calls onAction with its index, which may fill the overlay again.
  std::vector<std::u16string> actions;
  std::function<void(Overlay&, int32_t)> onAction;

  // The focus ring's stops: the tabs 0 .. T-1, the field T, then the actions; -1 is close.
  int32_t FieldStop() const { return static_cast<int32_t>(tabs.size()); }
  int32_t ActionStop(size_t i) const {
    return FieldStop() + (fieldLabel.empty() ? 0 : 1) + static_cast<int32_t>(i);
  }
  // The action at a stop of the ring, or -1.
  int32_t ActionAt(int32_t stop) const {
    for (size_t i = 0; i < actions.size(); ++i)
      if (ActionStop(i) == stop) return static_cast<int32_t>(i);
    return -1;
  }
};

class OverlayStack {
 public:
  uint64_t Push(Overlay o) {
    o.id = ++next_;
    items_.push_back(std::move(o));
    return items_.back().id;
  }
  // Closes the overlay (runs its close handler once). False when it is not open.
  bool Close(uint64_t id) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].id == id) {
        auto fn = std::move(items_[i].onClose);
        items_.erase(items_.begin() + static_cast<long>(i));
        if (fn) fn();
        return true;
      }
    return false;
  }
  // Drops notices whose time is up.
  void Expire(double now) {
    std::erase_if(items_,
                  [now](const Overlay& o) { return o.expiresAt > 0 && now >= o.expiresAt; });
  }
  const Overlay* Top() const { return items_.empty() ? nullptr : &items_.back(); }
  Overlay* Find(uint64_t id) {
    for (auto& o : items_)
      if (o.id == id) return &o;
    return nullptr;
  }
  // Shows the overlay's tab `tab`. False when there is no such overlay or tab.
  bool ChooseTab(uint64_t id, int32_t tab) {
    Overlay* o = Find(id);
    if (!o || tab < 0 || tab >= static_cast<int32_t>(o->tabs.size())) return false;
    o->tab = tab;
    o->fieldNote.clear();
    if (o->onTab) o->onTab(*o);
    return true;
  }
  // Fills every tabbed overlay again from its owner.
  void Refresh() {
    for (auto& o : items_)
      if (o.onTab) o.onTab(o);
  }
  // Commits the top overlay's field: its handler keeps the text or refuses it.
  bool CommitField() {
    if (items_.empty() || items_.back().fieldLabel.empty()) return false;
    Overlay& o = items_.back();
    // The notes of the field as it was: a commit may turn it into another one.
    const std::u16string keptNote = o.fieldKept, refusedNote = o.fieldRefused;
    const bool kept = o.onFieldCommit && o.onFieldCommit(o.fieldText);
    o.fieldEditing = false;
    if (o.onTab) o.onTab(o);
    o.fieldNote = kept ? keptNote : refusedNote;
    return kept;
  }
  // Presses the overlay's action `index`. False when there is no such overlay or action.
  bool Act(uint64_t id, int32_t index) {
    Overlay* o = Find(id);
    if (!o || index < 0 || index >= static_cast<int32_t>(o->actions.size()) || !o->onAction)
      return false;
    o->fieldNote.clear();
    // The handler fills the overlay again and pushes no other (that would move this one); what
    // it starts answers later, through Refresh.
    auto act = o->onAction;
    act(*o, index);
    return true;
  }
  bool Blocking() const {
    for (auto& o : items_)
      if (o.blocksGame) return true;
    return false;
  }
  const std::vector<Overlay>& Items() const { return items_; }

 private:
  std::vector<Overlay> items_;
  uint64_t next_ = 0;
};

}  // namespace platform
