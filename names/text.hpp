#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The core keeps text as code points; UTF-8 exists only at the edges (files, command line).

std::string ToUtf8(std::u32string_view text);

// nullopt when `bytes` is not well-formed UTF-8 (overlong forms, surrogates and values
// above U+10FFFF included). A leading byte order mark is dropped.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

}  // namespace sorvane
