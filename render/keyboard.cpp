/*
 * Drives the scene and its overlays from the keyboard and supplies the focus ring, key hints and
 * spoken names that go with it. A key goes first to a field being edited, then to the ring or to
 * the button it stands for. Whether a scene button can be used is judged from the last picture, so
 * a key reaches what a tap would reach. The ring is kept as focus_ in the scene and as
 * overlayStop_ in a blocking overlay, where overlayId_ tells whether that stop still belongs to
 * the top one. AfterTick must run each tick for the question before leaving a game to lapse.
 */
#include "render/keyboard.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/text.h"
#include "render/input.h"

namespace render {

namespace {

using platform::GameObject;

bool Tappable(const GameObject& o) {
  return o.button && o.button->interactable && o.ActiveInHierarchy();
}

// A tap at the button's centre in the last picture would press it: shown, interactable and
// not covered by a panel.
bool Reachable(const SceneRenderer& picture, GameObject& o) {
  if (!Tappable(o)) return false;
  std::optional<Point> c = picture.CentreOf(o);
  // ButtonAt climbs from the topmost shape to its nearest button, so a label drawn over its own
  // button still counts. A button with no shape of its own in the picture has no centre and is not
  // reachable.
  return c && picture.ButtonAt(*c) == &o;
}

// Typed letters reach the cells, and a cell tap the slots; the ring would only slow a player.
bool ReachedByTyping(const GameObject& o) {
  // The object must have a button; Collect tests that first.
  return o.button->operation == "PetekButon" || o.button->operation == "CevapButon";
}

void Collect(GameObject& at, const SceneRenderer& picture, std::vector<GameObject*>& out) {
  for (auto& c : at.Children()) {
    // An inactive object takes its whole subtree out of the search. A button that is merely
    // unreachable does not: its children are still visited.
    if (!c->ActiveSelf()) continue;
    if (c->button && !ReachedByTyping(*c) && Reachable(picture, *c)) out.push_back(c.get());
    Collect(*c, picture, out);
  }
}

// The buttons keys stand for, first the ones a key tries first; the hint a button shows is that
// of its first line.
struct KeyButton {
  KeyCode key;      // unused when `letter` is set
  char16_t letter;  // a typed letter instead of a key
  const char* path;
  const char16_t* hint;
};
// The order is the priority among rows with the same key: F1 tries goHarfAl before the two panel
// buttons. Rows for Enter and Backspace serve only the hints, as Press sends those keys through
// PressKey. The Tab in the letter rows is a filler that PressFirst never matches.
constexpr KeyButton kKeyButtons[] = {
    {KeyCode::Escape, 0, "goIstatistik/Kapat", u"Esc"},
    {KeyCode::Escape, 0, "goBilgiPanel/Kapat", u"Esc"},
    {KeyCode::Escape, 0, "goDestek/SonraHatirlat", u"Esc"},
    {KeyCode::Escape, 0, "goOyunBitti/MenuButon", u"Esc"},
    {KeyCode::Escape, 0, "goOyun_Ust/MenuButon", u"Esc"},
    {KeyCode::One, 0, "goMenu/NormalOyun", u"1"},
    {KeyCode::Two, 0, "goMenu/HizliOyun", u"2"},
    {KeyCode::Three, 0, "goMenu/GunlukOyun", u"3"},
    {KeyCode::Tab, u's', "goMenu/rekorlar", u"S"},
    {KeyCode::Tab, u'l', "goMenu/RekorGoster", u"L"},
    {KeyCode::Tab, u'p', "goMenu/PaylasButon", u"P"},
    {KeyCode::F1, 0, "goHarfAl", u"F1"},
    {KeyCode::F1, 0, "goMenu/BilgiButon", u"F1"},
    {KeyCode::F1, 0, "goBilgiPanel/Kapat", u"F1"},
    {KeyCode::F2, 0, "goYardim", u"F2"},
    {KeyCode::F3, 0, "goDegistir", u"F3"},
    {KeyCode::F3, 0, "goBedavaDegistir", u"F3"},
    {KeyCode::F4, 0, "goPas", u"F4"},
    {KeyCode::F5, 0, "goOyun_Ust/SesButon", u"F5"},
    {KeyCode::F5, 0, "goMenu/SesButon", u"F5"},
    {KeyCode::F6, 0, "goOyun_Ust/MuzikButon", u"F6"},
    {KeyCode::F6, 0, "goMenu/MuzikButon", u"F6"},
    {KeyCode::Enter, 0, "goDur", u"Enter"},
    {KeyCode::Backspace, 0, "goSil", u"⌫"},
};

// The buttons of kKeyButtons in the scene, found again only after its tree changed: the hints
// are looked for in every picture.
const std::vector<GameObject*>& KeyButtonsOf(GameObject& root) {
  // The cache holds for one root and one tree version; a change of either rebuilds the list.
  thread_local const GameObject* from = nullptr;
  thread_local uint64_t version = 0;
  thread_local std::vector<GameObject*> found;
  if (from != &root || version != GameObject::TreeVersion()) {
    from = &root;
    version = GameObject::TreeVersion();
    found.clear();
    // A path that is not found leaves a null in its place, because Describe pairs entry i with row
    // i of kKeyButtons.
    for (const KeyButton& k : kKeyButtons) found.push_back(platform::FindByPath(root, k.path));
  }
  return found;
}

// Presses the first button of the key (or letter) a tap would reach now.
bool PressFirst(platform::Engine& engine, const SceneRenderer& picture, KeyCode key,
                char16_t letter) {
  for (const KeyButton& k : kKeyButtons) {
    // A nonzero letter selects by letter alone and ignores the key; with letter 0 the letter rows
    // are passed over.
    if (letter ? k.letter != letter : (k.letter != 0 || k.key != key)) continue;
    GameObject* o = platform::FindByPath(engine.Root(), k.path);
    // The first reachable button ends the search even if its press is refused.
    if (o && Reachable(picture, *o)) return platform::Press(*o) == platform::PressResult::Pressed;
  }
  return false;
}

// Pairs a button's path below the root with the name spoken for it.
struct Named {
  const char* path;
  const char16_t* name;
};
// Names a screen reader says for buttons whose face is a sign; the others say their caption.
constexpr Named kNames[] = {
    {"goMenu/NormalOyun", u"Normal oyun"},
    {"goMenu/HizliOyun", u"Hızlı oyun"},
    {"goMenu/GunlukOyun", u"Günün bulmacası"},
    {"goMenu/rekorlar", u"İstatistikler"},
    {"goOyunBitti/SonucPaylas", u"Sonucu paylaş"},
    {"goMenu/SesButon", u"Ses"},
    {"goMenu/MuzikButon", u"Müzik"},
    {"goOyun_Ust/SesButon", u"Ses"},
    {"goOyun_Ust/MuzikButon", u"Müzik"},
    {"goMenu/BilgiButon", u"Bilgi: nasıl oynanır"},
    {"goMenu/RekorGoster", u"Sıralama"},
    {"goMenu/PaylasButon", u"Paylaş"},
    {"goMenu/Kapat", u"Çıkış"},
    {"goMenu/goDegistirKazanBtn", u"5 saniyelik kartı izle, değiştir jokeri kazan"},
    {"goOyun_Ust/MenuButon", u"Ana menü"},
    {"goHarfAl", u"Harf al"},
    {"goSil", u"Sil"},
    {"goYardim", u"Yardım jokeri"},
    {"goDur", u"Dur, bildim"},
    {"goDegistir", u"Değiştir jokeri"},
    {"goBedavaDegistir", u"5 saniyelik kartı izle, soruyu değiştir"},
    {"goPas", u"Pas"},
    {"goBilgiPanel/Kapat", u"Tamam"},
    {"goBilgiPanel/paylas", u"Dorvanti'yi paylaş"},
};

// Collects the visible text of an object and its children, joined by spaces. Text of a textMesh
// replaces that of a label on the same object, and child buttons are left out because they are
// named on their own.
std::u16string Caption(const GameObject& o) {
  std::u16string out;
  if (o.label) out = o.label->text;
  if (o.textMesh) out = o.textMesh->text;
  for (auto& c : o.Children()) {
    if (!c->ActiveSelf() || c->button) continue;
    std::u16string more = Caption(*c);
    if (!more.empty()) out += (out.empty() ? u"" : u" ") + more;
  }
  return out;
}

}  // namespace

// Lists the reachable buttons in reading order. A blocking overlay gives an empty list, which
// Press takes as the sign to walk the overlay's stops instead.
std::vector<GameObject*> FocusOrder(platform::Engine& engine, const SceneRenderer& picture) {
  std::vector<GameObject*> found;
  if (engine.overlays().Blocking()) return found;
  Collect(engine.Root(), picture, found);
  struct Stop {
    GameObject* o;
    Point c;
    int row;
  };
  std::vector<Stop> stops;
  for (GameObject* o : found) stops.push_back({o, picture.CentreOf(*o).value_or(Point{}), 0});
  std::stable_sort(stops.begin(), stops.end(),
                   [](const Stop& a, const Stop& b) { return a.c.y < b.c.y; });
  // Buttons whose centres lie within a few units of height read as one row, left to right.
  const float tolerance = 16 * picture.frame().scale;
  // Far above any centre, so that the first stop opens row 0.
  float rowTop = -1e30f;
  int row = -1;
  for (Stop& s : stops) {
    // The distance is measured from the first stop of the row, not from the previous one, so a
    // slanting line of buttons can't chain into one row. At scale 1, centres at 100, 110 and 120
    // give rows 0, 0 and 1, since 20 exceeds 16.
    if (s.c.y - rowTop > tolerance) rowTop = s.c.y, ++row;
    s.row = row;
  }
  // Rows are fixed before this sort because comparing heights with a tolerance inside the
  // comparison would not be a consistent order, which the sort requires.
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return a.row != b.row ? a.row < b.row : a.c.x < b.c.x;
  });
  std::vector<GameObject*> out;
  for (const Stop& s : stops) out.push_back(s.o);
  return out;
}

namespace {

// The two tables run in parallel: TurkishLower takes the position found in the upper one as an
// index into this one, so a letter must be added to both at the same place.
constexpr char16_t kLowerTr[] = u"iıçğöşü";
constexpr char16_t kUpperTr[] = u"İIÇĞÖŞÜ";

bool IsUpper(char16_t c) {
  return (c >= u'A' && c <= u'Z') || std::u16string_view(kUpperTr).find(c) != std::u16string_view::npos;
}
bool IsLower(char16_t c) {
  return (c >= u'a' && c <= u'z') || std::u16string_view(kLowerTr).find(c) != std::u16string_view::npos;
}
char16_t TurkishLower(char16_t c) {
  const size_t at = std::u16string_view(kUpperTr).find(c);
  if (at != std::u16string_view::npos) return kLowerTr[at];
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Maps unit by unit, so the length stays the same; AccessibleName relies on that when it cuts a
// caption at the length of a name.
std::u16string Upper(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s) out += platform::TurkishUpper(c);
  return out;
}

}  // namespace

// Acts only when the first word has at least two letters and all are capitals; other text comes
// back unchanged. Then every such word is lowered, the first keeping its initial: "HARF AL"
// becomes "Harf al". Single capitals stay, as they may be letters in their own right.
std::u16string SentenceCase(std::u16string_view text) {
  std::u16string out(text);
  // The words: runs of letters, as [begin, end).
  std::vector<std::pair<size_t, size_t>> words;
  for (size_t i = 0; i < out.size();) {
    if (!IsUpper(out[i]) && !IsLower(out[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < out.size() && (IsUpper(out[j]) || IsLower(out[j]))) ++j;
    words.push_back({i, j});
    i = j;
  }
  auto capitals = [&](std::pair<size_t, size_t> w) {
    if (w.second - w.first < 2) return false;
    for (size_t k = w.first; k < w.second; ++k)
      if (!IsUpper(out[k])) return false;
    return true;
  };
  if (words.empty() || !capitals(words.front())) return out;
  for (auto w : words)
    if (capitals(w))
      for (size_t k = w.first + (w == words.front() ? 1 : 0); k < w.second; ++k)
        out[k] = TurkishLower(out[k]);
  return out;
}

namespace {

// A caption as words: signs drawn for the eye ("♪", "★", "▶") say nothing, and a separating
// dot or arrow is a pause.
std::u16string Spoken(std::u16string_view caption) {
  // Splits at spaces and line breaks and keeps the words that hold a letter or a digit. "★ Skor ·
  // 120" becomes "Skor, 120": the star vanishes, while the dot sets pause and so puts a comma
  // before the next word.
  std::u16string out;
  bool pause = false;
  size_t i = 0;
  while (i < caption.size()) {
    while (i < caption.size() && (caption[i] == u' ' || caption[i] == u'\n')) ++i;
    size_t j = i;
    while (j < caption.size() && caption[j] != u' ' && caption[j] != u'\n') ++j;
    const std::u16string_view word = caption.substr(i, j - i);
    i = j;
    // Happens only when the caption ends in spaces or line breaks.
    if (word.empty()) continue;
    bool said = false;
    for (char16_t c : word) said = said || IsUpper(c) || IsLower(c) || (c >= u'0' && c <= u'9');
    if (!said) {
      pause = pause || word == u"·" || word == u"›" || word == u"-";
      continue;
    }
    if (!out.empty()) out += pause && out.back() != u',' ? u", " : u" ";
    out += word;
    pause = false;
  }
  return out;
}

}  // namespace

// A button listed in kNames gets that name plus whatever else it shows; one that is not listed is
// named by its caption alone.
std::u16string AccessibleName(GameObject& root, GameObject& button) {
  for (const Named& n : kNames) {
    if (platform::FindByPath(root, n.path) != &button) continue;
    // The rest of what the button shows follows its name, unless the name already says it.
    const std::u16string caption = Spoken(SentenceCase(Caption(button)));
    const std::u16string name(n.name), upperCaption = Upper(caption), upperName = Upper(name);
    if (caption.empty() || upperName.find(upperCaption) != std::u16string::npos) return name;
    // The caption begins with the name, so only the remainder is added: the name "Harf al" with
    // the caption "HARF AL 3" gives "Harf al, 3". The comparison is made in capitals so that case
    // does not matter.
    if (upperCaption.starts_with(upperName)) {
      std::u16string rest = caption.substr(name.size());
      while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'\n')) rest.erase(0, 1);
      return rest.empty() ? name : name + u", " + rest;
    }
    return name + u", " + caption;
  }
  std::u16string name = SentenceCase(Caption(button));
  // A name with a box in front must skip Spoken, which would drop the box as a word without
  // letters and lose the state read below. The box and its space are the two units that substr(2)
  // removes.
  if (!name.starts_with(u"☑ ") && !name.starts_with(u"☐ ")) name = Spoken(name);
  // A switch says its state in words: "☑ Yüksek kontrast" is "Yüksek kontrast: açık".
  for (auto [box, state] : {std::pair{u"☑ ", u": açık"}, {u"☐ ", u": kapalı"}})
    if (name.starts_with(box)) return name.substr(2) + state;
  return name;
}

namespace {

// The stops of a blocking overlay: its tabs, its field, its actions, then its close button (-1).
std::vector<int32_t> OverlayStops(const platform::Overlay& o) {
  // The order of this list is the order Tab walks; the numbers are the ones kept in overlayStop_.
  std::vector<int32_t> out;
  for (size_t i = 0; i < o.tabs.size(); ++i) out.push_back(static_cast<int32_t>(i));
  if (!o.fieldLabel.empty()) out.push_back(o.FieldStop());
  for (size_t i = 0; i < o.actions.size(); ++i) out.push_back(o.ActionStop(i));
  out.push_back(-1);
  return out;
}

}  // namespace

// True means that the edited field used up the key; false lets Press go on with it.
bool Keyboard::FieldKey(platform::Engine& engine, KeyCode key) {
  platform::OverlayStack& overlays = engine.overlays();
  const platform::Overlay* top = overlays.Top();
  if (!top || !top->fieldEditing) return false;
  switch (key) {
    case KeyCode::Enter:
    case KeyCode::Tab:
    case KeyCode::BackTab:
      overlays.CommitField();
      // Enter ends here, so that it does not also press something. Tab and BackTab store the text
      // and return false, so Press then moves the ring on.
      return key == KeyCode::Enter;
    case KeyCode::Escape:
      // Leaves the field as it was; a second Esc closes the screen.
      overlays.Find(top->id)->fieldEditing = false;
      overlays.Refresh();
      return true;
    case KeyCode::Backspace:
      EditField(engine, u"", true);
      return true;
    // Other keys are swallowed too, so a function key can't press a scene button during editing.
    default:  // a space comes as typed text, like every letter
      return true;
  }
}

// Returns false in one case only: Tab or BackTab stepping past the end of the order with
// leaveAtEnds set. Otherwise the key counts as used, even if it did nothing.
bool Keyboard::Press(platform::Engine& engine, const SceneRenderer& picture, KeyCode key) {
  used_ = true;
  // A key other than Escape withdraws the question about leaving, so the next Escape asks again.
  if (key != KeyCode::Escape) askTicks_ = 0;
  if (FieldKey(engine, key)) return true;
  const platform::Overlay* top = engine.overlays().Top();
  // Without an overlay this is also true, which keeps overlayStop_ at -1 until one opens.
  const bool arrived = !top || top->id != overlayId_;  // the first key since it opened
  if (arrived) overlayStop_ = -1;
  overlayId_ = top ? top->id : 0;
  switch (key) {
    case KeyCode::Tab:
    case KeyCode::BackTab: {
      const bool back = key == KeyCode::BackTab;
      std::vector<GameObject*> order = FocusOrder(engine, picture);
      // focus_ is only compared as a pointer here, so it does no harm if that object no longer
      // exists.
      auto it = std::find(order.begin(), order.end(), focus_);
      if (order.empty()) {
        // A full-screen overlay's stops: its tabs, field and actions, if any, and its close
        // button.
        if (top && engine.overlays().Blocking()) {
          // With two tabs and no field or actions the stops are 0, 1, -1. From the close button at
          // index 2, Tab goes to (2 + 1) % 3 = 0, the first tab, and BackTab to (2 + 2) % 3 = 1,
          // the second.
          const std::vector<int32_t> stops = OverlayStops(*top);
          const long n = static_cast<long>(stops.size());
          auto at = std::find(stops.begin(), stops.end(), overlayStop_);
          // The ring comes up on the close button, as on every overlay, and goes on from there.
          const long i = at - stops.begin();
          overlayStop_ =
              ring_ && !arrived ? stops[static_cast<size_t>((i + (back ? n - 1 : 1)) % n)] : -1;
        }
      } else if (leaveAtEnds && ring_ && it != order.end() &&
                 *it == (back ? order.front() : order.back())) {
        // Past the last stop (or before the first) the page's own elements come next.
        ring_ = false;
        return false;
      } else if (!ring_ || it == order.end()) {
        // Also the way back in when the focused button has vanished or been covered: the ring
        // restarts at the end that suits the direction.
        focus_ = back ? order.back() : order.front();
      } else {
        const long n = static_cast<long>(order.size());
        // Adding n - 1 steps back by one without going negative, so both directions wrap around.
        const long i = (it - order.begin() + (back ? n - 1 : 1)) % n;
        focus_ = order[static_cast<size_t>(i)];
      }
      ring_ = true;
      return true;
    }
    case KeyCode::Enter:
    case KeyCode::Space:
      // The ring has precedence. Without a focused button Enter falls back to the stop button, and
      // Space does nothing.
      if (ring_ && PressFocused(engine, picture)) return true;
      if (key == KeyCode::Enter) PressKey(engine, Key::Stop);
      return true;
    case KeyCode::Escape:
      return Escape(engine, picture);
    case KeyCode::Backspace:
      PressKey(engine, Key::Delete);
      return true;
    default:
      // An overlay that does not block leaves these keys working on the scene.
      if (!engine.overlays().Blocking()) PressFirst(engine, picture, key, 0);
      return true;
  }
}

// Presses the button of the letters L, P or S in either case. False means that the letter was not
// used, either because a blocking overlay is up or because no such button is reachable.
bool Keyboard::Shortcut(platform::Engine& engine, const SceneRenderer& picture, char16_t letter) {
  used_ = true;
  askTicks_ = 0;
  if (engine.overlays().Blocking()) return false;
  const char16_t lower = letter == u'L'   ? u'l'
                         : letter == u'P' ? u'p'
                         : letter == u'S' ? u's'
                                          : letter;
  if (lower != u'l' && lower != u'p' && lower != u's') return false;
  for (const KeyButton& k : kKeyButtons)
    if (k.letter == lower) {
      GameObject* o = platform::FindByPath(engine.Root(), k.path);
      if (!o || !Reachable(picture, *o)) continue;
      platform::Press(*o);
      return true;
    }
  return false;
}

std::u16string Keyboard::OverlayStopName(platform::Engine& engine) const {
  const platform::Overlay* top = engine.overlays().Top();
  // An overlay that opened after the last key has another id and gets no name until a key reaches
  // it.
  if (!ring_ || !top || top->id != overlayId_ || !engine.overlays().Blocking()) return u"";
  if (overlayStop_ >= 0 && overlayStop_ < top->FieldStop())
    return top->tabs[static_cast<size_t>(overlayStop_)];
  if (overlayStop_ == top->FieldStop() && !top->fieldLabel.empty()) return top->fieldLabel;
  if (const int32_t action = top->ActionAt(overlayStop_); action >= 0)
    return top->actions[static_cast<size_t>(action)];
  // Reached with -1, the close button, and with a stop that matches no tab, field or action.
  return top->closeLabel;
}

// When the count reaches 0 the question has lapsed, and the next Escape asks anew instead of
// leaving.
void Keyboard::AfterTick() {
  if (askTicks_ > 0) --askTicks_;
}

GameObject* Keyboard::Focused(platform::Engine& engine, const SceneRenderer& picture) const {
  if (!ring_ || !focus_) return nullptr;
  // The order is built afresh, and focus_ is handed out only if it is in it. Until then the
  // pointer is just compared, since its object may be gone or covered.
  std::vector<GameObject*> order = FocusOrder(engine, picture);
  return std::find(order.begin(), order.end(), focus_) != order.end() ? focus_ : nullptr;
}

bool Keyboard::PressFocused(platform::Engine& engine, const SceneRenderer& picture) {
  platform::OverlayStack& overlays = engine.overlays();
  if (overlays.Blocking()) {
    const platform::Overlay* top = overlays.Top();
    if (!top) return true;
    const int32_t tabs = static_cast<int32_t>(top->tabs.size());
    if (overlayStop_ >= 0 && overlayStop_ < tabs) return overlays.ChooseTab(top->id, overlayStop_);
    // The field's stop number follows directly after the last tab, so it equals the tab count.
    if (overlayStop_ == tabs && !top->fieldLabel.empty()) return BeginFieldEdit(engine);
    if (const int32_t action = top->ActionAt(overlayStop_); action >= 0)
      return overlays.Act(top->id, action);
    // Before closableAt the overlay stays open, but the key still counts as used.
    if (engine.GetClock().RealTime() >= top->closableAt) overlays.Close(top->id);
    return true;
  }
  // With no blocking overlay the press goes to the scene, and false tells Press that nothing is
  // focused.
  GameObject* o = Focused(engine, picture);
  if (!o) return false;
  platform::Press(*o);
  return true;
}

bool Keyboard::Escape(platform::Engine& engine, const SceneRenderer& picture) {
  // Any overlay, blocking or not, takes Escape before the scene does, and the key is used up even
  // if the overlay can't close yet.
  if (engine.overlays().Top()) {
    askTicks_ = 0;
    PressKey(engine, Key::Menu);
    return true;
  }
  for (const KeyButton& k : kKeyButtons) {
    if (k.key != KeyCode::Escape) continue;
    GameObject* o = platform::FindByPath(engine.Root(), k.path);
    if (!o || !Reachable(picture, *o)) continue;
    // Leaving a running game throws it away, so the key asks first; a tap still leaves at once.
    const bool running = std::string_view(k.path) == "goOyun_Ust/MenuButon";
    // The first Escape only starts the count; a second one while it is above 0 presses the button.
    // The other Escape buttons act at once.
    if (running && askTicks_ == 0) {
      askTicks_ = kAskTicks;
      return true;
    }
    askTicks_ = 0;
    platform::Press(*o);
    return true;
  }
  askTicks_ = 0;
  return true;
}

// Fills what the picture needs to draw the ring, the hints and the question. overlayStop is
// written only when the ring is up over a blocking overlay, so it has meaning only while
// focusOnOverlayClose is set.
void Keyboard::Describe(platform::Engine& engine, const SceneRenderer& picture, Assist& out) const {
  out.focus = nullptr;
  out.focusOnOverlayClose = false;
  out.keyHints.clear();
  out.askingToLeave = askTicks_ > 0;
  const bool blocking = engine.overlays().Blocking();
  if (ring_) {
    if (blocking) {
      // Set for any stop of the overlay, not just the close button; overlayStop says which one.
      out.focusOnOverlayClose = true;
      const platform::Overlay* top = engine.overlays().Top();
      // An overlay the keyboard has not met yet shows the ring on its close button, where the
      // first Tab puts it too.
      out.overlayStop = top && top->id == overlayId_ ? overlayStop_ : -1;
    } else
      out.focus = Focused(engine, picture);
  }
  // Hints appear only once a key has been used, so a player who just taps never sees them.
  if (!used_ || blocking) return;
  const std::vector<GameObject*>& buttons = KeyButtonsOf(engine.Root());
  for (size_t i = 0; i < buttons.size(); ++i) {
    GameObject* o = buttons[i];
    if (!o || !Reachable(picture, *o)) continue;
    bool shown = false;
    // A button with two keys keeps the hint of its earlier row: goBilgiPanel/Kapat shows Esc, not
    // F1.
    for (auto& [object, hint] : out.keyHints) shown = shown || object == o;
    if (!shown) out.keyHints.push_back({o, kKeyButtons[i].hint});
  }
}

}  // namespace render
