/*
 * Recognises a text's encoding by its byte order mark and turns the text into code points. UTF-16
 * may arrive in pieces cut anywhere, since a lone byte or high surrogate is held over to the next
 * piece. DecodeText runs a whole text through the same reader and, for a text of bytes, chooses
 * between UTF-8 and Windows-1251 only at the end.
 */
#include "names/text_reader.hpp"

#include <utility>

#include "names/utf8.hpp"

namespace sorvane {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

[[noreturn]] void BrokenUtf16() {
  throw FaultError(Fault::kNotText, {}, "broken UTF-16; " + std::string(kEncodingsRead));
}

}  // namespace

// kUnknown asks for more bytes: an empty head or EF BB may still become a mark, while EF 41 cannot
// and is kBytes. A complete UTF-8 mark is kBytes too.
TextReader::Form TextReader::FormOfStart(std::string_view head) {
  if (head == kUtf16LittleMark) return Form::kUtf16Little;
  if (head == kUtf16BigMark) return Form::kUtf16Big;
  for (const std::string_view mark : {kUtf8Mark, kUtf16LittleMark, kUtf16BigMark})
    if (mark.starts_with(head) && head != mark) return Form::kUnknown;
  return Form::kBytes;
}

bool TextReader::IsUtf8Mark(std::string_view head) {
  return head == kUtf8Mark;
}

// The view returned points into characters_, which the next call clears.
std::u32string_view TextReader::DecodeUtf16(std::string_view piece) {
  characters_.clear();
  const bool big = form_ == Form::kUtf16Big;
  for (const char byte : piece) {
    const auto b = static_cast<std::uint8_t>(byte);
    if (heldByte_ < 0) {
      heldByte_ = b;
      continue;
    }
    const auto first = static_cast<std::uint8_t>(heldByte_);
    heldByte_ = -1;
    const auto unit = static_cast<char16_t>(big ? first << 8 | b : b << 8 | first);
    if (highSurrogate_ != 0) {
      if (unit < 0xDC00 || unit > 0xDFFF) BrokenUtf16();
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      characters_ +=
          static_cast<char32_t>(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
      highSurrogate_ = 0;
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
      highSurrogate_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      BrokenUtf16();
    } else if (unit == 0) {
      throw FaultError(Fault::kNotText);
    } else {
      characters_ += char32_t{unit};
    }
  }
  return characters_;
}

void TextReader::EndUtf16() const {
  // Only at the end is a held byte or an unpaired high surrogate an error; between pieces it is
  // normal.
  if (heldByte_ >= 0 || highSurrogate_ != 0) BrokenUtf16();
}

std::u32string DecodeText(std::string_view bytes) {
  // Both readings of a text of bytes are kept to the end, as the readers in pieces keep them.
  struct Sink {
    std::u32string utf8, legacy;
    Utf8Decoder decoder;
    bool wellFormed = true;
    void Bytes(std::string_view piece) {
      for (const char b : piece) legacy += Windows1251(static_cast<std::uint8_t>(b));
      if (wellFormed) wellFormed = decoder.Decode(piece, [this](char32_t c) { utf8 += c; });
    }
    void Characters(std::u32string_view piece) { utf8 += piece; }
  } sink;
  TextReader reader;
  reader.Read(bytes, sink);
  reader.End(sink);
  // Complete() matters because a text cut inside its last character has shown no malformed byte
  // yet.
  if (reader.Utf16() || (sink.wellFormed && sink.decoder.Complete())) return std::move(sink.utf8);
  return std::move(sink.legacy);
}

}  // namespace sorvane
