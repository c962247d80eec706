// What the scene's screens are made of: the palette, the shapes, texts and buttons they are
// built from, and one builder per screen (each in its own file); scene/sahne.cpp puts them
// together.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene.h"

class Ayarlar;
class Oyun;
class Paylas;
struct Sahne;

namespace sahne {

using platform::Color;
using platform::GameObject;
using platform::Look;

inline constexpr const char16_t* kMagazaAdresi = u"https://play.google.com";
inline constexpr const char16_t* kPaketDorvanti = u"com.velmora.dorvanti";

// ---- palette ----
// On a 360-pixel-wide phone a unit is two thirds of a pixel: a finger's tap needs 44 pixels and
// a caption 11 to be read, so no button takes less and no text is smaller.
inline constexpr float kEnAzDokunma = 66;
inline constexpr float kEnAzYazi = 17;
inline constexpr Color kGece{0.078f, 0.094f, 0.19f, 1};        // background
inline constexpr Color kGeceDesen{0.098f, 0.118f, 0.232f, 1};  // the honeycomb drawn on it
inline constexpr Color kPanel{0.13f, 0.155f, 0.29f, 1};        // panels
inline constexpr Color kKart{0.19f, 0.225f, 0.40f, 1};         // cards and buttons on panels
inline constexpr Color kKartKenar{0.27f, 0.31f, 0.53f, 1};     // their edges
inline constexpr Color kBal{1.0f, 0.77f, 0.22f, 1};            // honey: the game's accent
inline constexpr Color kBalKoyu{0.78f, 0.50f, 0.06f, 1};       // honey's edges
inline constexpr Color kTuruncu{0.98f, 0.53f, 0.20f, 1};
inline constexpr Color kMavi{0.27f, 0.58f, 0.98f, 1};
inline constexpr Color kYesil{0.20f, 0.74f, 0.45f, 1};
inline constexpr Color kKirmizi{0.91f, 0.31f, 0.35f, 1};
inline constexpr Color kBeyaz{1, 1, 1, 1};
inline constexpr Color kKoyu{0.12f, 0.11f, 0.17f, 1};          // text on honey and on white
// Text on the orange and the blue buttons: white on them reads at 2.1:1 and 2.6:1, these at
// 6.6:1 and 5.9:1; the high-contrast palette turns them black on its orange, white on its blue.
inline constexpr Color kTuruncuYazi{0.25f, 0.07f, 0.0f, 1};
// The fast game's button: the orange to the eye (a step of blue apart), so that the
// high-contrast palette can give it a lighter orange of its own, under which black text reads at
// 4.5:1 also to deuteranopes and protanopes (white or black on the palette's darker orange,
// which carries white signs elsewhere, fails one of them).
inline constexpr Color kTuruncuDugme{0.98f, 0.53f, 0.196f, 1};
inline constexpr Color kMaviYazi{0.0f, 0.0f, 0.35f, 1};
// Text on the green and the red buttons, and signs on orange: white on them read at 2.4:1 and
// 3.7:1, these at 5.8:1 and 5.0:1 (7.5:1 on orange); the high-contrast palette turns them white
// on its darker green, red and orange.
inline constexpr Color kYesilYazi{0.0f, 0.20f, 0.08f, 1};
inline constexpr Color kKirmiziYazi{0.20f, 0.0f, 0.03f, 1};
// The trophy's star, a shape on honey: 5.2:1 where honey's edges stood at 2.0:1.
inline constexpr Color kBalYildiz{0.46f, 0.26f, 0.0f, 1};
inline constexpr Color kSoluk{0.70f, 0.75f, 0.90f, 1};         // quiet text
inline constexpr Color kKarartma{0.03f, 0.04f, 0.09f, 0.80f};  // dims what lies under a panel
inline constexpr Color kHucreKenar{0.80f, 0.82f, 0.90f, 1};    // edge of an answer slot

Color Koyu(Color c, float k);
// The colour of a text or a sign on a button of the given fill: dark on the green, red, orange
// and blue ones, white on any other.
Color YaziRengi(Color fill);
GameObject& Obj(GameObject& parent, const std::string& name, float x, float y);
// Sets the object's shape; a text look set before is kept.
Look& Shape(GameObject& o, Look::Shape s, float w, float h, Color fill, float radius = 0);
Look& Edge(Look& l, Color c, float width);
platform::Label* Text(GameObject& o, const std::u16string& text, float size, Color color = kBeyaz,
                      float wrap = 0);
platform::TextMesh* Mesh(GameObject& o, const std::u16string& text, float size,
                         Color color = kBeyaz);
// A text of its own, on a parent: titles, captions, labels of cards.
GameObject& Caption(GameObject& parent, const std::string& name, float x, float y,
                    const std::u16string& text, float size, Color color = kSoluk, bool bold = false,
                    float wrap = 0);

template <class F>
void Bind(GameObject& o, const std::string& operation, F fn, std::u16string argument = u"") {
  o.button = std::make_unique<platform::Button>();
  o.button->operation = operation;
  o.button->argument = std::move(argument);
  o.button->onClick = [fn](const std::u16string& arg) { fn(arg); };
}

// A darker copy of the object's shape just below it, so that buttons stand off the page.
void Shadow(GameObject& o, float drop);
// A labelled pill button.
GameObject& Pill(GameObject& parent, const std::string& name, float x, float y, float w, float h,
                 Color fill, const std::u16string& caption, float size = 22,
                 Color textColor = kBeyaz);
// A round icon button; `caption`, when given, is written under it.
GameObject& Round(GameObject& parent, const std::string& name, float x, float y, float r,
                  Color fill, const std::u16string& glyph, float size = 20,
                  const std::u16string& caption = u"");
// A joker's stock in a red dot on the button's shoulder.
platform::Label* Badge(GameObject& button, const std::string& name, float r);
// The diagonal "off" mark over a switch.
GameObject& OffMark(GameObject& parent, const std::string& name, float r);
// A cog wheel of `teeth` teeth.
std::vector<std::pair<float, float>> Cog(int teeth, float outer, float inner);
// A filled triangle pointing right: the play sign.
std::vector<std::pair<float, float>> Play(float size);

// ---- the screens, each hung on the root and bound to the game controller ----
// The menu; the scene's components it links to are in `s`.
// Without `cikis` (a page, which cannot close its tab) the bottom row has no quit button.
GameObject& MenuKur(GameObject& root, Oyun& oyun, Sahne& s, bool cikis);
// The game screen; returns the row of answer slots, which the scene keeps centred.
GameObject& OyunEkraniKur(GameObject& root, Oyun& oyun);
void OyunBittiKur(GameObject& root, Oyun& oyun, Paylas* paylas);
// The statistics panel, opened from the menu's records card.
void IstatistikKur(GameObject& root, Oyun& oyun);
void DestekKur(GameObject& root, Oyun& oyun, Paylas* paylas);
// The links to the game's web pages are shown only where the build knows its address.
// A panel over the whole scene: an honey-edged card of the given size above a dimmed frame,
// drawn `order` above its siblings.
GameObject& ModalPanel(GameObject& root, const std::string& name, float w, float h, int order);

void BilgiPaneliKur(GameObject& root, Oyun& oyun, Paylas* paylas, bool webAdresiVar);
// Lays the screens out again whenever the player's text size is read or changed.
void YaziBoyuKur(GameObject& root, Ayarlar& ayar);

}  // namespace sahne
