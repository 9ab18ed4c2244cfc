#pragma once

// UTF-8 into and out of the core. Names leave as lines of UTF-8, written from code points
// here (PutLine) or by the generator itself, letter by letter (Utf8Of). Strings handed to
// the library come in as UTF-8 and are decoded here; files, whose encoding is not known,
// are read by TextReader (names/text_reader.hpp), which decodes their UTF-8 here too.

#if defined(__SSE2__) && !defined(SORVANE_PLAIN)
#include <emmintrin.h>
#define SORVANE_UTF8_SSE2 1
#endif

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "names/alphabet.hpp"
#include "names/generators.hpp"

namespace sorvane {

std::string ToUtf8(std::u32string_view text);

// A letter of either alphabet (below U+0800) as its UTF-8 bytes, the first in the low byte.
constexpr std::uint16_t Utf8Of(char32_t c) {
  if (c < 0x80) return static_cast<std::uint16_t>(c);
  return static_cast<std::uint16_t>((0xC0 | c >> 6) | (0x80 | (c & 0x3F)) << 8);
}

// Decodes UTF-8 that may arrive in pieces, a character cut between two of them included.
// Only well-formed UTF-8: overlong forms, surrogates and values above U+10FFFF are errors.
class Utf8Decoder {
 public:
  // Hands each whole character of `bytes` to `put`; false at the first error, from which
  // on the decoder takes nothing more.
  template <class Put>
  bool Decode(std::string_view bytes, Put&& put) {
    if (failed_) return false;
    for (const char byte : bytes) {
      const auto b = static_cast<std::uint8_t>(byte);
      if (missing_ == 0) {
        if (b < 0x80) {
          put(char32_t{b});
        } else if ((b & 0xE0) == 0xC0) {
          code_ = b & 0x1Fu, missing_ = 1, least_ = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
          code_ = b & 0x0Fu, missing_ = 2, least_ = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
          code_ = b & 0x07u, missing_ = 3, least_ = 0x10000;
        } else {
          return Fail();
        }
        continue;
      }
      if ((b & 0xC0) != 0x80) return Fail();
      code_ = code_ << 6 | (b & 0x3Fu);
      if (--missing_ != 0) continue;
      if (code_ < least_ || code_ > 0x10FFFF || (code_ >= 0xD800 && code_ <= 0xDFFF)) return Fail();
      put(code_);
    }
    return true;
  }

  // Whether all that was decoded is well-formed and ends with a whole character.
  bool Complete() const { return !failed_ && missing_ == 0; }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }

  char32_t code_ = 0, least_ = 0;  // the character being decoded, and its least value
  int missing_ = 0;                // its continuation bytes still to come
  bool failed_ = false;
};

// nullopt when `bytes` is not well-formed UTF-8. A leading byte order mark is dropped.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

#if defined(SORVANE_UTF8_SSE2)
// Letters 8k..8k+7 as 16-bit values. Every letter of both alphabets lies below 0x8000, so
// the signed pack keeps them whole.
inline __m128i Narrow(std::span<const char32_t, kMaxNameLength> name, std::size_t k) {
  const auto* at = reinterpret_cast<const __m128i*>(name.data() + 8 * k);
  return _mm_packs_epi32(_mm_loadu_si128(at), _mm_loadu_si128(at + 1));
}
#endif

// Names longer than 16 letters are a few in a million, so only they pay for converting
// the last eight places of the buffer.
static_assert(kMaxNameLength == 24);

// Writes the first 16 letters of a Latin name as 16 bytes, or all 24 as 24 when it is
// longer than 16.
inline void PutLatin(std::span<const char32_t, kMaxNameLength> name, std::size_t length, char* p) {
#if defined(SORVANE_UTF8_SSE2)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                   _mm_packus_epi16(Narrow(name, 0), Narrow(name, 1)));
  if (length > 16) [[unlikely]] {
    const __m128i last = Narrow(name, 2);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm_packus_epi16(last, last));
  }
#else
  for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<char>(name[i]);
#endif
}

// Writes the first 16 letters of a Cyrillic name (U+0400..U+07FF) as 32 bytes of UTF-8,
// or all 24 as 48 when it is longer than 16.
inline void PutCyrillic(std::span<const char32_t, kMaxNameLength> name, std::size_t length,
                        char* p) {
#if defined(SORVANE_UTF8_SSE2)
  // Each 16-bit lane becomes its two bytes, lead byte first in memory (little-endian):
  // 0xC0 | c >> 6 in the low half, 0x80 | (c & 0x3F) in the high half.
  const auto put = [name, p](std::size_t k) {
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const __m128i marks = _mm_set1_epi16(static_cast<short>(0x80C0));
    const __m128i w = Narrow(name, k);
    const __m128i lead = _mm_srli_epi16(w, 6);
    const __m128i trail = _mm_slli_epi16(_mm_and_si128(w, low6), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k),
                     _mm_or_si128(_mm_or_si128(lead, trail), marks));
  };
  put(0);
  put(1);
  if (length > 16) [[unlikely]]
    put(2);
#else
  for (std::size_t i = 0; i < length; ++i) {
    p[2 * i] = static_cast<char>(0xC0 | ((name[i] >> 6) & 0x1F));
    p[2 * i + 1] = static_cast<char>(0x80 | (name[i] & 0x3F));
  }
#endif
}

// Writes the name's line, letters and line end, at `p`, which has room for kMaxLineBytes
// bytes; bytes past the line's end may be overwritten. Returns the line's length.
inline std::size_t PutLine(Language language, std::span<const char32_t, kMaxNameLength> name,
                           std::size_t length, char* p) {
  if (language == Language::English)
    PutLatin(name, length, p);
  else
    PutCyrillic(name, length, p);
  const std::size_t bytes = Utf8BytesPerLetter(language) * length;
  p[bytes] = '\n';
  return bytes + 1;
}

}  // namespace sorvane
