// Records one picture's drawing, compares it with the last one and redraws only the parts of
// the screen that changed. A menu that stands still then costs almost nothing per frame,
// which matters for a software renderer running at 30 frames per second. What every picture
// begins with and never changes (the background) is kept as a layer by canvases that can,
// and put back under each changed part instead of being drawn again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace render {

class DisplayList : public Canvas {
 public:
  // Text is measured by the canvas the picture is finally drawn on.
  explicit DisplayList(Canvas& measure) : measure_(measure) {}

  // Starts recording a new picture of the given size.
  void Begin(int width, int height);
  // Draws what changed since the last picture onto `target` (everything after Invalidate or
  // a change of size). Returns the boxes redrawn, in whole pixels.
  std::vector<Box> Flush(Canvas& target);
  // The next Flush redraws the whole picture.
  void Invalidate() { full_ = true; }
  bool Invalidated() const { return full_; }

  void FillPolygon(std::span<const Point> points, Color color) override;
  void StrokePolygon(std::span<const Point> points, float width, Color color) override;
  void FillRoundRect(const Box& box, float radius, Color color) override;
  void StrokeRoundRect(const Box& box, float radius, float width, Color color) override;
  void FillCircle(Point centre, float radius, Color color) override;
  void StrokeCircle(Point centre, float radius, float width, Color color) override;
  void DrawText(std::u16string_view text, Point at, const TextStyle& style) override;
  Point MeasureText(std::u16string_view text, const TextStyle& style) override;
  void PushClip(const Box& box) override;
  void PopClip() override;

  // Moving parts go on layers when the canvas the pictures are drawn on can keep them.
  bool MovingLayers() override { return measure_.MovingLayers(); }
  void BeginMoving(uint64_t key, const float (&toNow)[6]) override;
  void MovingContent() override;
  void EndMoving() override;

  size_t OpCount() const { return previous_.size(); }
  // The layers shown after the last Flush, and how often a layer's content was drawn.
  size_t LayersShown() const { return shown_.size(); }
  uint64_t LayerContentDraws() const { return layerContentDraws_; }

 private:
  enum class Kind : uint8_t {
    FillPolygon,
    StrokePolygon,
    FillRoundRect,
    StrokeRoundRect,
    FillCircle,
    StrokeCircle,
    Text,
    PushClip,
    PopClip
  };
  struct Op {
    Op(Kind k, Color c) : kind(k), color(c) {}
    Kind kind;
    Color color;
    float f[5] = {0, 0, 0, 0, 0};  // box x, y, w, h and radius, or centre and radius
    float width = 0;
    TextStyle style;
    std::vector<Point> points;
    std::u16string text;
    Box bounds;  // what the op can touch, already cut by the clip in force
    Box core;    // its geometry without the antialiased edge or a glyph's overhang
    uint64_t hash = 0;
  };
  // The ops of one picture. Their storage is kept from picture to picture: a frame records
  // hundreds of ops, and their point lists and texts would otherwise be allocated anew.
  struct OpList {
    std::vector<Op> items;
    size_t n = 0;
    size_t size() const { return n; }
    bool empty() const { return n == 0; }
    const Op& operator[](size_t i) const { return items[i]; }
    const Op* begin() const { return items.data(); }
    const Op* end() const { return items.data() + n; }
    void clear() { n = 0; }
    Op& Next(Kind k, Color c);
  };
  Op& Start(Kind k, Color c) { return recording_->Next(k, c); }
  void Seal(Op& op, Box touched, const Box* core = nullptr);
  void Replay(const Op& op, Canvas& target) const;
  static std::vector<Box> Merge(std::vector<Box> boxes, const Box& limit);

  // Draws the whole picture, keeping the first `cut` ops as the layer when the canvas can.
  void DrawAll(Canvas& target, size_t cut);

  // A moving part of this picture: its ops where it stands now are ops_[flatBegin, flatEnd),
  // its ops at rest are `content`.
  struct Group {
    uint64_t key = 0;
    float toNow[6] = {1, 0, 0, 1, 0, 0};
    size_t flatBegin = 0, flatEnd = 0;
    Box clip;  // in force where it began
    OpList content;
    bool lifted = false;
  };
  // A layer on the canvas: what its content was drawn from and where it was placed.
  struct Shown {
    uint64_t key = 0;
    std::vector<uint64_t> hashes;
    float m[6] = {};
    bool seen = false;
  };
  // Takes the moving parts that nothing covers out of the picture and onto their layers,
  // drawing a layer's content only when it changed and placing it only when it moved.
  void Lift(Canvas& target);
  std::vector<Group> groups_;
  size_t groupCount_ = 0;
  OpList* recording_ = &ops_;
  size_t clipDepthAtContent_ = 0;
  std::vector<Shown> shown_;
  uint64_t layerContentDraws_ = 0;

  Canvas& measure_;
  OpList ops_, previous_;
  // The layer: how many leading ops it holds, their hashes, and the clips open after them.
  size_t layerOps_ = 0;
  bool layerKept_ = false;
  bool canKeepLayer_ = true;  // until the canvas says it cannot
  std::vector<uint64_t> layerHashes_;
  std::vector<Box> layerClips_;
  std::vector<Box> clips_;
  std::vector<uint64_t> hashes_;   // the other picture's, sorted, while comparing two
  std::vector<uint32_t> claimed_;  // how many of each run of equal hashes are matched
  int width_ = 0, height_ = 0, previousWidth_ = -1, previousHeight_ = -1;
  bool full_ = true;
};

}  // namespace render
