// What only the page needs of the engine beside the C API: a text file's bytes as the
// library's own reader reads them, so that a list opened in the page is the very list
// sorvane-cli reads from the same file.

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "faults/faults.hpp"
#include "names/text_reader.hpp"
#include "names/utf8.hpp"
#include "sorvane/sorvane.h"

namespace {

char* Copied(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

}  // namespace

// The text as UTF-8 in *text, NUL-terminated, for the caller to free; or a status, with the
// message (the reason the text is refused) in *text.
extern "C" int sorvane_web_decode_text(const char* bytes, size_t size, char** text) {
  if (text == nullptr || (bytes == nullptr && size != 0)) return SORVANE_ERR_ARGUMENT;
  *text = nullptr;
  int status = SORVANE_OK;
  std::string out;
  try {
    out =
        sorvane::ToUtf8(sorvane::DecodeText(std::string_view(bytes == nullptr ? "" : bytes, size)));
  } catch (const sorvane::FaultError& e) {
    status = sorvane::StatusOf(e.fault());
    out = e.reason();
  } catch (const std::bad_alloc&) {
    return SORVANE_ERR_MEMORY;
  }
  *text = Copied(out);
  return *text == nullptr ? SORVANE_ERR_MEMORY : status;
}
