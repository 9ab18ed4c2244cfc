#pragma once

// Every fault the program reports, each with one status of the C API and one message. The
// core throws FaultError, the C API turns its fault into a status, and the window, the
// command line and sorvane_strerror all show the same message for it; nothing is ever told
// apart by its text.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorvane {

enum class Fault {
  kBadArgument,
  kBufferTooSmall,
  kNoName,
  kNotWeights,
  kNotText,
  kBadFactor,
  kNotFound,
  kAccessDenied,
  kIo,
  kMemory,
  kFiltered,
  kWeightRange,
  kDiskFull,
  kBadFilename,
  kNotAWeightFile,
  kUnpassable,
  kLengthRange,
  kLengthOrder,
  kUnknownPreset,
  kUnknownLanguage,
  kInUse,
  kMisuse,
  kBadAffix,
  kOtherAlphabet,
  kBadFilterValue,
  kUnknownFilter,
  kNoStyleNames,
  kNotAStyleFile,
  kStyleVersion,
  kDamagedStyle,
  kUnknownStyle,
};

struct FaultEntry {
  Fault fault;
  int status;  // the C API's SORVANE_ERR_ constant; a few faults share one with a wider fault
  const char* message;
  const char* russian;  // the same message in Russian, for the window's and the page's boxes
};

// One entry per fault, in the order of the enumeration.
std::span<const FaultEntry> FaultTable();

int StatusOf(Fault fault);
const char* MessageOf(Fault fault);
const char* RussianMessageOf(Fault fault);
// The fault of a C API status, the first row that has it; none for SORVANE_OK or a number
// no fault has.
std::optional<Fault> FaultOfStatus(int status);

// The fault of a failed system call on a file, by its error number (errno).
Fault FaultOfSystemError(int error);

// A fault as the user is told it: "<context>: <message> (<detail>)", each part only where
// given. The context is what failed (a file, a step), the detail what the message alone
// leaves open (the system's own words where several errors share one message).
// Every fault is told in English (what()) and in Russian (russian()); a detail or a context
// is the same in both (a file name, the system's own words).
class FaultError : public std::runtime_error {
 public:
  explicit FaultError(Fault fault, const std::string& context = {}, const std::string& detail = {},
                      int systemError = 0);
  // A fault whose message reads best worded in full (a value with the rule it breaks), in
  // both languages.
  struct WholeReason {
    std::string text, russian;
  };
  FaultError(Fault fault, WholeReason reason);
  Fault fault() const { return fault_; }
  // The errno of the failed system call, 0 for the program's own findings.
  int systemError() const { return systemError_; }
  // The message without its context, as a caller that names the context itself shows it.
  const std::string& reason() const { return reason_; }
  const std::string& russian() const { return russian_; }

 private:
  Fault fault_;
  int systemError_;
  std::string reason_, russian_;
};

// The fault of a failed system call: "File access denied (Read-only file system)", with the
// system's words wherever the program's message is shared by several errors, and never a
// bare number.
[[noreturn]] void ThrowSystemError(int error, const std::string& context = {});
// The same text, for a caller that reports it without throwing (a failed write of names).
std::string SystemErrorText(int error);

// A factor as the factor field reports it: "'<text>' is not a valid floating point value".
[[noreturn]] void ThrowBadFactor(const std::string& text);

// A file name or other outside text as a message may show it: control characters (a line
// break in a file name) escaped as \n, \t or \xHH, so that the message stays one line.
std::string Printable(const std::string& text);

// A value a caller gave, as a message quotes it: escaped as Printable, cut after `most`
// bytes (never inside a UTF-8 character) with "..." to say so, and in single quotes, so
// that a pasted page of text gives a line of message and not a page.
std::string ShownValue(std::string_view text, std::size_t most = 40);

}  // namespace sorvane
