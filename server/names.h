// The players' display names: checked here once, then only ever shown as text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The name as it is kept (spaces at its ends trimmed), or nothing when it is not 3 to 16
// letters (ASCII and Turkish), digits and single spaces inside, in valid UTF-8.
std::optional<std::string> CleanName(std::string_view utf8);

}  // namespace server
