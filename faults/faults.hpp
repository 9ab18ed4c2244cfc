#pragma once

// Every fault the program reports, each with one status of the C API and one message. The
// core throws FaultError, the C API turns its fault into a status, and the window, the
// command line and sorvane_strerror all show the same message for it; nothing is ever told
// apart by its text.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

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
};

// One entry per fault, in the order of the enumeration.
std::span<const FaultEntry> FaultTable();

int StatusOf(Fault fault);
const char* MessageOf(Fault fault);
// The fault of a C API status, the first row that has it; none for SORVANE_OK or a number
// no fault has.
std::optional<Fault> FaultOfStatus(int status);

// The fault of a failed system call on a file, by its error number (errno).
Fault FaultOfSystemError(int error);

// A fault as the user is told it: "<context>: <message> (<detail>)", each part only where
// given. The context is what failed (a file, a step), the detail what the message alone
// leaves open (the system's own words where several errors share one message).
class FaultError : public std::runtime_error {
 public:
  explicit FaultError(Fault fault, const std::string& context = {}, const std::string& detail = {},
                      int systemError = 0);
  // A fault whose message reads with its subject in front (the factor's), in full.
  struct WholeReason {
    std::string text;
  };
  FaultError(Fault fault, WholeReason reason);
  Fault fault() const { return fault_; }
  // The errno of the failed system call, 0 for the program's own findings.
  int systemError() const { return systemError_; }
  // The message without its context, as a caller that names the context itself shows it.
  const std::string& reason() const { return reason_; }

 private:
  Fault fault_;
  int systemError_;
  std::string reason_;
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

}  // namespace sorvane
