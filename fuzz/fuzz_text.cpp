// Text decoding: well-formed UTF-8 survives decode and encode unchanged (less a leading
// byte order mark); Windows-1251 decodes every byte to one character, distinct bytes to
// distinct characters; a text file without UTF-16's mark is one of the two, without a byte
// order mark, and is refused only for a NUL.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "names/text_reader.hpp"
#include "names/utf8.hpp"

namespace {

// Which byte each character of the Windows-1251 decoding came from, built once.
const std::array<char32_t, 256>& Windows1251Chars() {
  static const std::array<char32_t, 256> chars = [] {
    std::array<char32_t, 256> out{};
    for (std::size_t b = 0; b < 256; ++b) {
      out[b] = sorvane::Windows1251(static_cast<std::uint8_t>(b));
      for (std::size_t a = 0; a < b; ++a)
        if (out[a] == out[b]) std::abort();
    }
    return out;
  }();
  return chars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto utf8 = sorvane::DecodeUtf8(bytes);
  if (utf8) {
    std::string_view body = bytes;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    if (sorvane::ToUtf8(*utf8) != body) std::abort();
    for (const char32_t c : *utf8)
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) std::abort();
  }
  const auto& chars = Windows1251Chars();
  const auto legacyOf = [&chars](std::string_view from) {
    std::u32string out;
    for (const char b : from) out += chars[static_cast<std::uint8_t>(b)];
    return out;
  };
  const std::u32string legacy = legacyOf(bytes);
  // Text of any code points survives encode and decode.
  if (sorvane::DecodeUtf8(sorvane::ToUtf8(legacy)) != legacy) std::abort();
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return 0;
  // The byte order mark is dropped from either.
  const std::string_view unmarked = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
  try {
    if (sorvane::DecodeText(bytes) != (utf8 ? *utf8 : legacyOf(unmarked))) std::abort();
  } catch (const sorvane::FaultError&) {
    if (unmarked.find('\0') == std::string_view::npos) std::abort();
  }
  return 0;
}
