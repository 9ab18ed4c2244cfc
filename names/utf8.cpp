/*
 * Converts whole strings between code points and UTF-8, the decoding done by one Utf8Decoder that
 * sees all the bytes at once.
 */
#include "names/utf8.hpp"

#include <cstdint>

namespace sorvane {

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+20AC gives 0xE2 0x82 0xAC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::u32string out;
  // No character takes less than a byte, so `out` never has to grow.
  out.reserve(bytes.size());
  Utf8Decoder decoder;
  // Decode alone accepts input cut inside a character: a lone 0xD0 returns true, and only
  // Complete() notices the missing byte.
  if (!decoder.Decode(bytes, [&out](char32_t c) { out += c; }) || !decoder.Complete())
    return std::nullopt;
  return out;
}

}  // namespace sorvane
