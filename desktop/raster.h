// Antialiased filling on 32-bit pixels (0xAARRGGBB): each pixel is covered by the exact share
// of its area that lies inside the outline, as font rasterisers compute it.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "render/canvas.h"

namespace desktop {

struct Pixels {
  uint32_t* data = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // in pixels
};

// Whole-pixel box [x0, x1) x [y0, y1).
struct IntBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  IntBox Intersect(const IntBox& o) const;
};

class Rasterizer {
 public:
  // Fills the closed contours, `sizes[i]` points each, taken one after the other from
  // `points`. Where contours overlap the area is filled once; a contour running the other
  // way round cuts a hole.
  void Fill(Pixels& px, std::span<const render::Point> points, std::span<const int> sizes,
            render::Color color, IntBox clip);

  // Blends an 8-bit coverage mask, scaled into the destination box, in the colour.
  void BlendMask(Pixels& px, const uint8_t* mask, int maskWidth, int maskHeight,
                 const render::Box& dest, render::Color color, IntBox clip);

 private:
  void FillRect(Pixels& px, const render::Box& r, render::Color color, IntBox clip);
  void Line(render::Point p0, render::Point p1, int w, int h);
  std::vector<float> acc_;
  int accStride_ = 0;
  std::vector<uint64_t> spans_;  // row << 40 | first cell << 20 | last cell, written by Line
  std::vector<uint64_t> sorted_;
  std::vector<uint32_t> rowStart_;
};

}  // namespace desktop
