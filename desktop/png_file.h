// Screenshots as PNG files, through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
};

// Writes opaque RGB. False, with the reason, when the file cannot be written.
bool SavePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
             std::string& error);
bool LoadPng(const std::string& path, Image& out, std::string& error);

}  // namespace desktop
