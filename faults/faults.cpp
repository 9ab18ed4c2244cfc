#include "faults/faults.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sorvane/sorvane.h"

namespace sorvane {
namespace {

// The program's messages. The file messages and "Invalid numeric input" are the ones the
// window has always shown; the rest were written for the library and the command line.
constexpr std::array<FaultEntry, 26> kFaults = {{
    {Fault::kBadArgument, SORVANE_ERR_ARGUMENT, "Invalid argument"},
    {Fault::kBufferTooSmall, SORVANE_ERR_BUFFER, "Buffer too small"},
    {Fault::kNoName, SORVANE_ERR_NO_NAME, "No name can be made from the current weights"},
    {Fault::kNotWeights, SORVANE_ERR_NOT_WEIGHTS, "Invalid numeric input"},
    {Fault::kNotText, SORVANE_ERR_NOT_TEXT, "Not a text file"},
    {Fault::kBadFactor, SORVANE_ERR_FACTOR, "Not a valid floating point value"},
    {Fault::kNotFound, SORVANE_ERR_NOT_FOUND, "File not found"},
    {Fault::kAccessDenied, SORVANE_ERR_ACCESS, "File access denied"},
    {Fault::kIo, SORVANE_ERR_IO, "I/O error"},
    {Fault::kMemory, SORVANE_ERR_MEMORY, "Out of memory"},
    {Fault::kFiltered, SORVANE_ERR_FILTERED, "1000000 names in a row failed the filters"},
    {Fault::kWeightRange, SORVANE_ERR_WEIGHT_RANGE, "A weight lies outside 0..100"},
    {Fault::kDiskFull, SORVANE_ERR_DISK_FULL, "Disk full"},
    {Fault::kBadFilename, SORVANE_ERR_FILENAME, "Invalid filename"},
    {Fault::kNotAWeightFile, SORVANE_ERR_WEIGHTS_SIZE,
     "Not a weight file: no 59 values in its first 1 MiB"},
    {Fault::kUnpassable, SORVANE_ERR_UNPASSABLE, "No name can pass the filter with these weights"},
    {Fault::kLengthRange, SORVANE_ERR_LENGTH_RANGE, "A length limit lies outside 1..24 letters"},
    {Fault::kLengthOrder, SORVANE_ERR_LENGTH_ORDER,
     "The shortest length is larger than the longest"},
    {Fault::kUnknownPreset, SORVANE_ERR_PRESET, "No such preset: equal, names, hiss, lala or zero"},
    {Fault::kUnknownLanguage, SORVANE_ERR_LANGUAGE, "No such language: ru or en"},
    // Windows' sharing violation: the file is there and allowed, but another program holds it
    // open. A caller of the library acts on it as on any refused access.
    {Fault::kInUse, SORVANE_ERR_ACCESS, "File in use by another program"},
    {Fault::kNoStyleNames, SORVANE_ERR_NO_SAMPLES,
     "No names of the language to learn a style from"},
    {Fault::kNotAStyleFile, SORVANE_ERR_STYLE_FILE, "Not a style file"},
    {Fault::kStyleVersion, SORVANE_ERR_STYLE_FILE,
     "A style file of a later version of Sorvane; this one reads version 1"},
    {Fault::kDamagedStyle, SORVANE_ERR_STYLE_FILE, "Damaged style file"},
    {Fault::kUnknownStyle, SORVANE_ERR_STYLE, "No such style: given, or a style file's path"},
}};

const FaultEntry& EntryOf(Fault fault) {
  return kFaults[static_cast<std::size_t>(fault)];
}

// Whether `error` is the one error the program's message for it was written for, so that
// the system's words would only repeat it.
bool SaidByMessage(int error) {
  return error == ENOENT || error == EACCES || error == ENOSPC || error == EBUSY;
}

std::string Compose(const std::string& context, const std::string& reason) {
  return context.empty() ? reason : context + ": " + reason;
}

std::string Reason(Fault fault, const std::string& detail, int systemError) {
  std::string reason = MessageOf(fault);
  // Kept as the window has always shown it, with the system's words after the number.
  if (fault == Fault::kIo && systemError != 0)
    reason.append(" ").append(std::to_string(systemError));
  if (!detail.empty()) reason.append(" (").append(detail).append(")");
  return reason;
}

}  // namespace

std::span<const FaultEntry> FaultTable() {
  return kFaults;
}

int StatusOf(Fault fault) {
  return EntryOf(fault).status;
}

const char* MessageOf(Fault fault) {
  return EntryOf(fault).message;
}

std::optional<Fault> FaultOfStatus(int status) {
  const auto found = std::find_if(kFaults.begin(), kFaults.end(),
                                  [&](const FaultEntry& e) { return e.status == status; });
  if (found == kFaults.end()) return std::nullopt;
  return found->fault;
}

Fault FaultOfSystemError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Fault::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:  // a folder where a file belongs, as Windows reports it
      return Fault::kAccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return Fault::kDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
      return Fault::kBadFilename;
    case EBUSY:  // on Windows, a file another program holds open
      return Fault::kInUse;
    case ENOMEM:
      return Fault::kMemory;
    default:
      return Fault::kIo;
  }
}

FaultError::FaultError(Fault fault, const std::string& context, const std::string& detail,
                       int systemError)
    : std::runtime_error(Compose(context, Reason(fault, detail, systemError))),
      fault_(fault),
      systemError_(systemError),
      reason_(Reason(fault, detail, systemError)) {}

FaultError::FaultError(Fault fault, WholeReason reason)
    : std::runtime_error(reason.text), fault_(fault), systemError_(0), reason_(reason.text) {}

std::string SystemErrorText(int error) {
  const Fault fault = FaultOfSystemError(error);
  return Reason(fault, SaidByMessage(error) ? std::string() : std::strerror(error), error);
}

void ThrowSystemError(int error, const std::string& context) {
  throw FaultError(FaultOfSystemError(error), context,
                   SaidByMessage(error) ? std::string() : std::strerror(error), error);
}

void ThrowBadFactor(const std::string& text) {
  // The message with its subject in front, as the factor field has always put it.
  std::string reason = MessageOf(Fault::kBadFactor);
  reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  throw FaultError(Fault::kBadFactor, FaultError::WholeReason{"'" + text + "' is " + reason});
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace sorvane
