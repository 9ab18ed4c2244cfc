#include "faults/faults.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "sorvane/sorvane.h"

namespace sorvane {
namespace {

// The program's messages. The file messages and "Invalid numeric input" are the ones the
// window has always shown; the rest were written for the library and the command line.
constexpr std::array<FaultEntry, 31> kFaults = {{
    {Fault::kBadArgument, SORVANE_ERR_ARGUMENT, "Invalid argument", "Недопустимый аргумент"},
    {Fault::kBufferTooSmall, SORVANE_ERR_BUFFER, "Buffer too small", "Буфер слишком мал"},
    {Fault::kNoName, SORVANE_ERR_NO_NAME, "No name can be made from the current weights",
     "Из текущих весов нельзя составить ни одного имени"},
    {Fault::kNotWeights, SORVANE_ERR_NOT_WEIGHTS, "Invalid numeric input",
     "Неверный числовой ввод"},
    {Fault::kNotText, SORVANE_ERR_NOT_TEXT, "Not a text file", "Не текстовый файл"},
    {Fault::kBadFactor, SORVANE_ERR_FACTOR, "Not a valid floating point value",
     "Недопустимое число с плавающей точкой"},
    {Fault::kNotFound, SORVANE_ERR_NOT_FOUND, "File not found", "Файл не найден"},
    {Fault::kAccessDenied, SORVANE_ERR_ACCESS, "File access denied", "Доступ к файлу запрещён"},
    {Fault::kIo, SORVANE_ERR_IO, "I/O error", "Ошибка ввода-вывода"},
    {Fault::kMemory, SORVANE_ERR_MEMORY, "Out of memory", "Недостаточно памяти"},
    {Fault::kFiltered, SORVANE_ERR_FILTERED, "1000000 names in a row failed the filters",
     "1000000 имён подряд не прошли фильтры"},
    {Fault::kWeightRange, SORVANE_ERR_WEIGHT_RANGE, "A weight lies outside 0..100",
     "Вес вне диапазона 0..100"},
    {Fault::kDiskFull, SORVANE_ERR_DISK_FULL, "Disk full", "Диск заполнен"},
    {Fault::kBadFilename, SORVANE_ERR_FILENAME, "Invalid filename", "Недопустимое имя файла"},
    {Fault::kNotAWeightFile, SORVANE_ERR_WEIGHTS_SIZE,
     "Not a weight file: no 59 values in its first 1 MiB",
     "Не файл весов: в первом 1 МиБ нет 59 значений"},
    {Fault::kUnpassable, SORVANE_ERR_UNPASSABLE, "No name can pass the filter with these weights",
     "С этими весами ни одно имя не пройдёт фильтр"},
    {Fault::kLengthRange, SORVANE_ERR_LENGTH_RANGE,
     "A length limit lies outside 0..24 letters (2..24 for the longest)",
     "Ограничение длины вне 0..24 букв (2..24 для наибольшей)"},
    {Fault::kLengthOrder, SORVANE_ERR_LENGTH_ORDER,
     "The shortest length is larger than the longest", "Наименьшая длина больше наибольшей"},
    {Fault::kUnknownPreset, SORVANE_ERR_PRESET, "No such preset: equal, names, hiss, lala or zero",
     "Нет такой заготовки: equal, names, hiss, lala или zero"},
    {Fault::kUnknownLanguage, SORVANE_ERR_LANGUAGE, "No such language: ru or en",
     "Нет такого языка: ru или en"},
    // Windows' sharing violation: the file is there and allowed, but another program holds it
    // open. A caller of the library acts on it as on any refused access.
    {Fault::kInUse, SORVANE_ERR_ACCESS, "File in use by another program",
     "Файл занят другой программой"},
    // The caller broke the API (a NULL pointer, a wrong size, a filter changed after it has
    // judged names), which no user's value can cause.
    {Fault::kMisuse, SORVANE_ERR_MISUSE, "Misuse of the library", "Неверный вызов библиотеки"},
    // Values refused for what they are, each narrower than a bad argument.
    {Fault::kBadAffix, SORVANE_ERR_ARGUMENT,
     "A beginning or ending must be 1..24 letters of the Russian or the English alphabet alone",
     "Начало или окончание должно быть 1..24 буквами только русского или только английского "
     "алфавита"},
    {Fault::kOtherAlphabet, SORVANE_ERR_ARGUMENT,
     "A beginning or ending is in the other alphabet than the names asked for",
     "Начало или окончание написано другим алфавитом, чем запрошенные имена"},
    {Fault::kBadFilterValue, SORVANE_ERR_ARGUMENT, "Not a value this filter takes",
     "Недопустимое значение фильтра"},
    {Fault::kUnknownFilter, SORVANE_ERR_ARGUMENT, "No such filter", "Нет такого фильтра"},
    {Fault::kNoStyleNames, SORVANE_ERR_NO_SAMPLES,
     "No names of the language to learn a style from",
     "Нет имён этого языка, чтобы выучить по ним стиль"},
    {Fault::kNotAStyleFile, SORVANE_ERR_STYLE_FILE, "Not a style file", "Не файл стиля"},
    {Fault::kStyleVersion, SORVANE_ERR_STYLE_FILE,
     "A style file of a later version of Sorvane; this one reads version 1",
     "Файл стиля более поздней версии Sorvane; эта читает версию 1"},
    {Fault::kDamagedStyle, SORVANE_ERR_STYLE_FILE, "Damaged style file", "Повреждённый файл стиля"},
    {Fault::kUnknownStyle, SORVANE_ERR_STYLE, "No such style: given, or a style file's path",
     "Нет такого стиля: given или путь к файлу стиля"},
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

std::string Reason(Fault fault, const std::string& detail, int systemError, bool russian = false) {
  std::string reason = russian ? RussianMessageOf(fault) : MessageOf(fault);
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

const char* RussianMessageOf(Fault fault) {
  return EntryOf(fault).russian;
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
      reason_(Reason(fault, detail, systemError)),
      russian_(Compose(context, Reason(fault, detail, systemError, true))) {}

FaultError::FaultError(Fault fault, WholeReason reason)
    : std::runtime_error(reason.text),
      fault_(fault),
      systemError_(0),
      reason_(std::move(reason.text)),
      russian_(std::move(reason.russian)) {}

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
  const std::string shown = ShownValue(text);
  throw FaultError(Fault::kBadFactor,
                   FaultError::WholeReason{shown + " is " + reason,
                                           shown + ": " + RussianMessageOf(Fault::kBadFactor)});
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

namespace sorvane {

std::string ShownValue(std::string_view text, std::size_t most) {
  std::size_t cut = text.size();
  if (cut > most) {
    cut = most;
    // Back to the first byte of a character, so that the text stays UTF-8 where it was.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string shown = "'" + Printable(std::string(text.substr(0, cut)));
  if (cut < text.size()) shown += "...";
  return shown + "'";
}

}  // namespace sorvane
