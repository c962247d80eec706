/*
 * Saves 32-bit pixels as an opaque RGB PNG, row by row through libpng's classic interface, and
 * loads a PNG into 0xAARRGGBB pixels through its simplified one. Both functions return false and
 * put a readable reason in `error` when they fail. In SavePng the order of the set-up matters,
 * because libpng reports errors by jumping back to the setjmp point.
 */
#include "desktop/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace desktop {

namespace {

// Closes the file on each return path, including the one reached through setjmp.
struct File {
  FILE* f;
  ~File() {
    if (f) std::fclose(f);
  }
};

}  // namespace

bool SavePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
             std::string& error) {
  File file{std::fopen(path.c_str(), "wb")};
  if (!file.f) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // When png is null info stays null too, so the one check below covers both failures.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "cannot start a PNG";
    return false;
  }
  // Made before setjmp: a jump out of libpng skips destructors of objects created after it, while
  // this buffer is still released by the return.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write the PNG " + path;
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // The stride counts pixels, not bytes, and may be larger than the width.
    const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < width; ++x) {
      // The top byte, alpha, is dropped: 0xFF112233 is written as the bytes 0x11, 0x22, 0x33.
      row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(src[x] >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool LoadPng(const std::string& path, Image& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in memory on a little-endian machine
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // `out` is already resized here, so a decoding failure below doesn't leave its former contents
  // in place.
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  // A row stride of 0 means tightly packed rows, which matches the width times height allocation.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    error = "cannot decode " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace desktop
