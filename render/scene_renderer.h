// Draws the scene by walking it, and answers what a point of the window hits. It reads only
// the engine's plain data (objects, looks, labels, images, sprites, the camera and the
// overlays); it knows no rule of the game.
//
// How a Look is read:
// - the shape sits on the object's origin, its centre moved by (0.5 - pivotY) x height;
// - Rect, RoundRect (corner `radius`), Circle (the ellipse inside width x height), Hexagon
//   (pointy-top, inside width x height, corners rounded by `radius`), Polygon (`points` in local
//   units, corners rounded by `radius`), Needle (a bar growing rightwards from the origin,
//   `width` per unit of x scale, round ends);
// - a sprite flipped in y mirrors the object's own shape, never its children;
// - a button that is not interactable draws its object and children at reduced opacity;
// - children are drawn in `order`; those with a negative order go behind their parent's shape;
// - text is drawn on the shape's centre; a text object with a width or height of its own (and
//   no shape) shrinks its font until the text fits that box.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "render/canvas.h"

namespace render {

inline constexpr float kFrameWidth = 540;
inline constexpr float kFrameHeight = 960;

// Where the design frame lands in a window: the camera's viewport (normalised, origin
// bottom-left) in pixels, and the pixels per scene unit.
struct Frame {
  Box box;
  float scale = 1;
};
Frame FitFrame(const platform::Rect& viewport, int windowWidth, int windowHeight);

// x' = a x + c y + tx, y' = b x + d y + ty
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine Then(const Affine& inner) const;  // this after inner
};

// The object's transform into the frame's units (x right, y up, origin at the centre).
Affine WorldTransform(const platform::GameObject& object);

// The bounds, in frame units, of everything the object and its children draw. `withHidden`
// also counts children that are hidden now but may be shown later. Text sizes are estimated
// from the font size, so the answer does not depend on a font being present.
Box UnitBounds(const platform::GameObject& object, bool withHidden);

// A mark on an answer slot, so right, wrong and hinted differ by shape as well as colour.
enum class SlotMark { None, Tick, Cross, Dot };

// What the picture adds for players who use the keyboard, need more contrast or less motion.
// None of it changes the scene: the palette is a mapping of colours as they are drawn, and
// reduced motion draws the moving objects where they come to rest while they still move.
struct Assist {
  const platform::GameObject* focus = nullptr;  // the focus ring goes around its shape
  bool focusOnOverlayClose = false;             // ... or around the top overlay's close button
  int32_t overlayStop = -1;  // ... or its tab or field of that index (SceneRenderer::OverlayStop)
  std::vector<std::pair<const platform::GameObject*, std::u16string>> keyHints;
  bool askingToLeave = false;  // "Oyundan çık? Esc: evet" over the board
  std::vector<std::pair<const platform::GameObject*, SlotMark>> slotMarks;
  // Buttons that cannot be pressed yet but are read (the board's cells while the clock runs):
  // drawn as an outline in their colour, with their text in it, rather than faded.
  std::vector<const platform::GameObject*> waiting;
  bool highContrast = false;
  bool reducedMotion = false;
  float textScale = 1;  // the player's text size: the overlays' texts grow by it
  bool operator==(const Assist&) const = default;
};

// The high-contrast palette: every colour of the game and of the overlays mapped to one that
// keeps text at 4.5:1 and shapes at 3:1 against what they stand on, right and wrong in blue and
// orange. Alpha is kept; a colour the palette does not know is drawn as it is.
Color HighContrast(Color c);

class SceneRenderer {
 public:
  // What the next pictures add (see Assist); kept until set again.
  void SetAssist(Assist assist) { assist_ = std::move(assist); }
  const Assist& assist() const { return assist_; }

  // Draws the scene and the top overlay into a window of the given size.
  void Draw(platform::Engine& engine, Canvas& canvas, int windowWidth, int windowHeight);

  // True when a picture drawn now, with `next` as its assist, would be the last one drawn
  // again, so that it need not be drawn, nor the scene walked to draw it. It compares what
  // every picture is drawn from with what the last one was: each shown object's place, scale,
  // turn, look, text, colour, press state and visibility, the objects themselves (one added,
  // removed or put in another's place), the assist and the window's size. Never true while an
  // overlay is up (its drawing follows the clock), nor after a picture drawn without asking
  // first. It keeps what it saw for the next question: after a false, draw.
  bool Unchanged(platform::Engine& engine, const Assist& next, int windowWidth, int windowHeight);
  // How many pictures were drawn (the scene walked for them).
  uint64_t Pictures() const { return walks_; }

  // The button a tap at `p` reaches in the last drawn picture: the topmost shape under the
  // point decides, and the tap goes to the nearest button on its object or above it. Null
  // when the topmost shape has no button (a panel's background stops the tap there).
  platform::GameObject* ButtonAt(Point p) const;
  // The overlay whose close button is under `p`, or 0.
  uint64_t OverlayCloseAt(Point p) const;
  // The top overlay's tab under `p`, or -1.
  int32_t OverlayTabAt(Point p) const;
  // The top overlay's action under `p`, or -1.
  int32_t OverlayActionAt(Point p) const;
  // The top overlay's stops for the keyboard, in order: its tabs, its text field when it has
  // one, its actions, its close button (any other index). Empty when no overlay was drawn.
  Box OverlayStop(int32_t stop) const;
  Box OverlayField() const { return overlays_.empty() ? Box{} : overlays_.back().field; }
  // The overlay area under `p` (the whole window for one that blocks the game), or 0.
  uint64_t OverlayAt(Point p) const;

  // Pixel centre of the object's shape in the last picture; empty when it was not drawn.
  std::optional<Point> CentreOf(const platform::GameObject& object) const;
  const Frame& frame() const { return frame_; }

  // Every text of the last picture with its size in pixels, and every shown button's tap area
  // in pixels: what a check of readable sizes and reachable targets reads.
  // Where each was drawn and how, so that its box can be measured (Canvas::DrawText).
  struct DrawnText {
    std::u16string text;
    float size;
    Point at;
    TextStyle style;
    int32_t layer;  // how many panels and overlays lie under it: 0 is the screen itself
  };
  static constexpr int32_t kAidsLayer = 1 << 20;  // the key badges and the Esc question
  std::span<const DrawnText> Texts() const { return {texts_.data(), textCount_}; }
  struct TapArea {
    const platform::GameObject* button;
    Box box;
  };
  std::vector<TapArea> TapAreas() const;
  // The pixel box of the object's own shape in the last picture (empty when not drawn), and
  // the badge of each key hint drawn: what a check that nothing hides a hint or a count reads.
  Box ShapeBox(const platform::GameObject& o) const;
  // Where the overlays on screen were drawn in the last picture.
  std::vector<Box> OverlayAreas() const {
    std::vector<Box> out;
    for (const OverlayArea& a : overlays_) out.push_back(a.area);
    return out;
  }
  const std::vector<std::pair<const platform::GameObject*, Box>>& HintBadges() const {
    return hintBadges_;
  }

 private:
  struct Shape {
    platform::GameObject* object;
    std::vector<Point> outline;  // the hit area, in pixels
  };
  struct OverlayArea {
    uint64_t id;
    Box area;
    Box close;
    bool closable;
    std::vector<Box> tabs = {};
    Box field = {};
    std::vector<Box> actions = {};
  };
  void DrawObject(platform::GameObject& o, const Affine& parent, float opacity);
  void DrawBody(platform::GameObject& o, const Affine& m, float opacity);
  // Parts that turn or breathe in place on their own, picture after picture, go on layers of
  // their own where the canvas keeps them (Canvas::MovingLayers): the pose the part is drawn
  // in at rest, or null when it is drawn as the rest is.
  const Affine* MovingRest(const platform::GameObject& o, const Affine& local);
  void DrawMoving(platform::GameObject& o, const Affine& now, const Affine& rest, float opacity);
  struct Mover {
    Affine last, rest;
    uint64_t seen = 0, changed = 0;
    int changes = 0;
    float maxX = 0, maxY = 0;
  };
  std::unordered_map<const platform::GameObject*, Mover> movers_;
  // Pictures shown, drawn or repeated (Unchanged), which the moving parts are followed by.
  uint64_t picture_ = 0, drawnPicture_ = 0, walks_ = 0, nextSweep_ = 256;
  // What the last picture was drawn from, in the order of a walk through the scene
  // (render/scene_record.cpp).
  struct Seen {
    const platform::GameObject* object = nullptr;
    bool active = false, hasLook = false, hasText = false, hasImage = false, hasButton = false;
    bool interactable = false, flipped = false, hasCamera = false;
    platform::Vec3 position, scale;
    float rotation = 0;
    platform::Look look;
    std::u16string text;
    platform::Color image;
    platform::Rect viewport;
  };
  std::vector<Seen> seen_;
  bool Record(const platform::GameObject& parent, size_t& at);
  int seenWidth_ = -1, seenHeight_ = -1;
  int drawsSinceRecord_ = 0;
  bool overlayDrawn_ = false;
  bool movingLayers_ = false, moving_ = false, atRest_ = false;
  std::vector<Point> restShape_;
  void DrawOwnShape(platform::GameObject& o, const Affine& m, float opacity);
  void DimPastFrame(Color c);
  // A shared card's marks as the result row draws them (gunluk::Gorunum), centred on a line.
  void DrawMarkRow(const std::string& marks, Point centre, float height);
  void DrawPattern(const platform::GameObject& o, const Affine& m, Color fill);
  void DrawOwnText(platform::GameObject& o, const Affine& m, float opacity);
  void DrawOverlay(const platform::Overlay& overlay, double now);
  void DrawSlotMark(SlotMark mark, const Affine& m);
  void DrawKeyboardAids();
  void DrawRing(Box ring);
  // The waiting button being drawn (Assist::waiting) and its colour, for its shape and texts.
  const platform::GameObject* outlined_ = nullptr;
  Color outlineInk_{};
  Color Ink(Color c) const { return assist_.highContrast ? HighContrast(c) : c; }
  // The object's transform from its parent's, with reduced motion at rest; `opacity` fades.
  Affine LocalDrawn(const platform::GameObject& o, float& opacity) const;
  // The object's outline in its own units; kept, as most looks never change.
  const std::vector<Point>& OutlineOf(const platform::GameObject& o);

  Assist assist_;
  Canvas* canvas_ = nullptr;
  Frame frame_;
  Affine toPixels_;
  Box window_;
  bool pastFrame_ = false;     // drawing the parts of the background that fill the window
  std::vector<Shape> shapes_;  // in drawing order; the first `shapeCount_` are this picture's
  size_t shapeCount_ = 0;
  std::vector<Point>& NextShape(platform::GameObject* o);
  std::vector<OverlayArea> overlays_;
  std::vector<DrawnText> texts_;  // the first `textCount_` are this picture's
  size_t textCount_ = 0;
  int32_t layer_ = 0;
  std::vector<std::pair<const platform::GameObject*, Box>> hintBadges_;
  void Text(const std::u16string& text, Point at, const TextStyle& style);
  struct Outline {
    const platform::GameObject* object = nullptr;
    platform::Look look;  // what the outline was made from
    bool flipped = false;
    std::vector<Point> points;
  };
  std::unordered_map<const platform::GameObject*, Outline> outlines_;
  std::vector<Outline*> recentOutlines_;  // in the order the last picture asked for them
  size_t outlineCall_ = 0;
  // The children of the objects being drawn, one list for each depth of the walk, kept from
  // picture to picture (a deque, so that a deeper list never moves a shallower one).
  std::deque<std::vector<platform::GameObject*>> childLists_;
  size_t depth_ = 0;
  const std::vector<platform::GameObject*>& InDrawingOrder(const platform::GameObject& o);
  std::vector<Point> drawn_;  // a button's drawn outline where its tap area differs
};

// Outlines used by the renderer, in local units (y up).
std::vector<Point> RoundedPolygon(const std::vector<Point>& corners, float radius);
std::vector<Point> HexagonCorners(float width, float height);
std::vector<Point> EllipsePoints(Point centre, float rx, float ry, int segments);

}  // namespace render
