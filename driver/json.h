// A small JSON writer for the driver's output lines.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace json {

std::string Quote(std::string_view utf8);
std::string Quote(std::u16string_view text);
// Shortest text that reads back as the same 32-bit float.
std::string Number(float value);
std::string Number(double value);

}  // namespace json
