#pragma once

// Text files as people hand them over: sample lists and exclusion lists, from a file, a
// pipe, the C API or the page, in whatever pieces they arrive. A text that starts with
// UTF-16's byte order mark, in either byte order, is UTF-16. Any other is UTF-8 when all of
// it is well-formed UTF-8 and Windows-1251 when not, with a UTF-8 byte order mark at its
// start dropped in both; a NUL byte in it means it is no text at all. Which of those two it
// is shows only at its end, so its bytes go on undecoded, for the caller to keep both
// readings in whatever form is cheapest for it (counts, kept lines); UTF-16 is decoded here.
// Memory stays that of one piece, however long the text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "faults/faults.hpp"

namespace sorvane {

// What a message says is read, for a text that is none of it.
inline constexpr std::string_view kEncodingsRead =
    "read are UTF-8, UTF-16 with a byte order mark and Windows-1251";

namespace windows1251 {
// Bytes 0x80..0xBF; 0xC0..0xFF are А..я in order (U+0410..U+044F).
inline constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
}  // namespace windows1251

// A byte as the character Windows-1251 makes it, the usual legacy encoding of Russian text.
// Total: the one byte the code page leaves unassigned (0x98) becomes U+0098, as Windows
// itself decodes it, so distinct bytes always give distinct characters.
constexpr char32_t Windows1251(std::uint8_t b) {
  return b < 0x80   ? char32_t{b}
         : b < 0xC0 ? char32_t{windows1251::kHigh[b - 0x80u]}
                    : char32_t{0x0410u + (b - 0xC0u)};
}

// Reads one text. The sink takes
//   Bytes(std::string_view): bytes of a text in UTF-8 or else Windows-1251, never a NUL, the
//     byte order mark already gone;
//   Characters(std::u32string_view): characters of a UTF-16 text, never U+0000;
// each view only until the call returns. A text that cannot be read throws
// FaultError(Fault::kNotText), the detail naming the encodings read where the fault is more
// than a NUL.
class TextReader {
 public:
  template <class Sink>
  void Read(std::string_view piece, Sink& sink) {
    if (form_ == Form::kUnknown) {
      piece = TakeStart(piece, sink);
      if (form_ == Form::kUnknown) return;
    }
    if (form_ == Form::kBytes)
      PassBytes(piece, sink);
    else if (!piece.empty())
      sink.Characters(DecodeUtf16(piece));
  }

  // The text's end: a start too short to be a mark is text after all, and UTF-16 must not
  // stop inside a character.
  template <class Sink>
  void End(Sink& sink) {
    if (form_ == Form::kUnknown) {
      form_ = Form::kBytes;
      PassBytes(head_, sink);
    } else if (form_ != Form::kBytes) {
      EndUtf16();
    }
  }

  // Whether the text so far is UTF-16, and so has only the one reading.
  bool Utf16() const { return form_ == Form::kUtf16Little || form_ == Form::kUtf16Big; }

 private:
  enum class Form { kUnknown, kBytes, kUtf16Little, kUtf16Big };

  template <class Sink>
  std::string_view TakeStart(std::string_view piece, Sink& sink) {
    while (!piece.empty() && form_ == Form::kUnknown) {
      head_ += piece.front();
      piece.remove_prefix(1);
      form_ = FormOfStart(head_);
    }
    if (form_ == Form::kBytes && !IsUtf8Mark(head_)) PassBytes(head_, sink);
    return piece;
  }

  template <class Sink>
  static void PassBytes(std::string_view bytes, Sink& sink) {
    if (bytes.empty()) return;
    if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) throw FaultError(Fault::kNotText);
    sink.Bytes(bytes);
  }

  // The form the text's first bytes show, or kUnknown while they may still be a mark.
  static Form FormOfStart(std::string_view head);
  static bool IsUtf8Mark(std::string_view head);

  std::u32string_view DecodeUtf16(std::string_view piece);
  void EndUtf16() const;

  Form form_ = Form::kUnknown;
  std::string head_;            // the first bytes, while they may be a byte order mark
  int heldByte_ = -1;           // the first byte of a code unit cut between two pieces
  char16_t highSurrogate_ = 0;  // the first half of a pair, waiting for its second
  std::u32string characters_;   // the last piece decoded, as long as a piece at most
};

// A whole text as characters: what the callers that read in pieces read of it, for a text
// box to show or for the tests to check. Throws as TextReader does.
std::u32string DecodeText(std::string_view bytes);

}  // namespace sorvane
