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
    std::erase_if(items_, [now](const Overlay& o) { return o.expiresAt > 0 && now >= o.expiresAt; });
  }
  const Overlay* Top() const { return items_.empty() ? nullptr : &items_.back(); }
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
