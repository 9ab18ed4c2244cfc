// Text decoding: well-formed UTF-8 survives decode and encode unchanged (less a leading
// byte order mark); Windows-1251 decodes every byte to one character, distinct bytes to
// distinct characters; a sample file's text is one of the two, without a byte order mark.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "names/utf8.hpp"

namespace {

// Which byte each character of the Windows-1251 decoding came from, built once.
const std::array<char32_t, 256>& Windows1251Chars() {
  static const std::array<char32_t, 256> chars = [] {
    std::string all(256, '\0');
    for (std::size_t b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
    const std::u32string decoded = sorvane::DecodeWindows1251(all);
    if (decoded.size() != 256) std::abort();
    std::array<char32_t, 256> out{};
    for (std::size_t b = 0; b < 256; ++b) {
      out[b] = decoded[b];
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
  const std::u32string legacy = sorvane::DecodeWindows1251(bytes);
  if (legacy.size() != bytes.size()) std::abort();
  const auto& chars = Windows1251Chars();
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (legacy[i] != chars[static_cast<std::uint8_t>(bytes[i])]) std::abort();
  // Text of any code points survives encode and decode.
  if (sorvane::DecodeUtf8(sorvane::ToUtf8(legacy)) != legacy) std::abort();
  // The byte order mark is dropped from either.
  const std::string_view unmarked = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
  if (sorvane::DecodeSampleText(bytes) != (utf8 ? *utf8 : sorvane::DecodeWindows1251(unmarked)))
    std::abort();
  return 0;
}
