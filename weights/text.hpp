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

// Every byte is one character of the Windows-1251 code page, the usual legacy encoding of
// Russian text. Total: the one byte the code page leaves unassigned (0x98) becomes U+0098,
// as Windows itself decodes it, so distinct bytes always give distinct characters.
std::u32string DecodeWindows1251(std::string_view bytes);

// A sample file's text: UTF-8 when the bytes are well-formed UTF-8, Windows-1251 otherwise;
// a UTF-8 byte order mark at the start is dropped in both cases.
std::u32string DecodeSampleText(std::string_view bytes);

}  // namespace sorvane
