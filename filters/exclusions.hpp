#pragma once

// The lines of exclusion lists, kept as the lists are read. A list may be far larger than
// what it can refuse: a line longer than any name, or one holding a character that no name
// of either language has, can never be part of a name, so it is dropped as it passes and
// costs nothing. The lines kept cost a byte a letter.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "names/alphabet.hpp"

namespace sorvane {

class ExclusionLines {
 public:
  ExclusionLines();
  ~ExclusionLines();
  ExclusionLines(ExclusionLines&&) noexcept;
  ExclusionLines& operator=(ExclusionLines&&) noexcept;

  // The bytes of one list, in pieces cut anywhere, a character included. The list is read
  // as TextReader reads text (UTF-16 with its byte order mark, else UTF-8 or else
  // Windows-1251), and split at LF; spaces, tabs and CR around a line are no part of it, and
  // blank lines are ignored. Whether a list of bytes is UTF-8 is known only at its end, so
  // both readings are kept until then; in either, a line is a Russian or an English one.
  // Throws FaultError(Fault::kNotText) for a list that is no text, and std::bad_alloc when
  // the lines kept do not fit; the list's lines are then dropped, those before it kept.
  void Read(std::string_view piece);
  // Ends the list being read, throwing as Read does; the next Read starts another.
  void EndList();
  // A whole list at once.
  void AddList(std::string_view bytes) {
    Read(bytes);
    EndList();
  }

  // Whether any list had a line that a name could hold.
  bool Empty() const;

  // The lines kept of one language, each as the numbers of its letters (from 1, in alphabet
  // order, vowels first, the same in either case), each ended by 0. In the order read, with
  // repeats.
  std::string_view Lines(Language language) const;

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
};

}  // namespace sorvane
