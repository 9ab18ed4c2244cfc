// sorvane-cli.exe: the arguments arrive as UTF-16 and go on as UTF-8, as every path in the
// program is; the output is bytes, exactly as on Linux (LF line ends), and a console shows
// it as UTF-8.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.hpp"

namespace {

std::string Utf8Of(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the NUL
  return utf8;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(Utf8Of(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& arg : args) pointers.push_back(arg.c_str());
  pointers.push_back(nullptr);

  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  // MinGW's fprintf hands an unbuffered stream one byte at a time, and a console shows each
  // byte of a Cyrillic letter as a character of its own. Buffered, each message reaches
  // the console in one write; it is flushed where it must be seen at once, and before the
  // process ends.
  static char errBuffer[4096];
  std::setvbuf(stderr, errBuffer, _IOFBF, sizeof errBuffer);
  return sorvane::RunCli(argc, pointers.data(), stdout, stderr);
}
