#pragma once

// The operations that produce weights: from sample names, from presets, by scaling, and
// from and to a weight file. None of them touches a slider; the window and the command-line
// tool pass their tables in and store the results themselves.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "faults/faults.hpp"
#include "names/alphabet.hpp"
#include "platform/files.hpp"

namespace sorvane {

// Every failure the user must be told about is a FaultError, whose what() is the message
// shown as it is (the window's error box adds the full stop). A file that no encoding the
// text reader knows (names/text_reader.hpp) can read, a program or an image, would only give
// nonsense letters (Fault::kNotText).

// Hands out the bytes of an input piece by piece and an empty piece at its end; a piece
// stays valid until the next call. The readers below take only what they need and hold no
// more than a piece at a time, so an endless input (/dev/zero, a pipe) costs no memory.
using PieceSource = std::function<std::string_view()>;

// Counts the letters of `text` of one language case-blind and normalises each of its two
// tables of `tables` by its own maximum (the most frequent letter gets 100), rounding half
// to even, as the language's "Get" button does. A table with no letter in the text becomes
// all zeros.
void WeightsFromSamples(std::u32string_view text, Language language, WeightTables& tables);

// One language's weights from the bytes of a sample file, read as TextReader reads text (the
// text DecodeText gives; a byte order mark is never counted). For UTF-8 and Windows-1251 both
// counts are kept side by side while the pieces pass, and the choice is made at the end.
// Throws FaultError(Fault::kNotText) for a text that cannot be read, at the first NUL byte
// of one that is not UTF-16; `tables` is then unchanged.
void WeightsFromSamplePieces(const PieceSource& next, Language language, WeightTables& tables);

// The same over bytes in memory, cut into pieces of `pieceBytes` (tests put the cuts inside
// characters).
inline constexpr std::size_t kSamplePieceBytes = 1 << 16;
void WeightsFromSampleBytes(std::string_view bytes, Language language, WeightTables& tables,
                            std::size_t pieceBytes = kSamplePieceBytes);

// The five toolbar presets, in toolbar order: the name the command line and the library
// know each by, and the two sample texts each one puts into the sample lists (lines
// separated by CR LF).
enum class PresetId { Equal, Names, Hiss, Lala, Zero };
struct Preset {
  std::string_view name;
  std::u32string_view russian;
  std::u32string_view english;
};
const Preset& GetPreset(PresetId id);
// All five, indexed by PresetId.
std::span<const Preset> Presets();
// The preset of a name ("names"), none for any other text.
std::optional<PresetId> PresetNamed(std::string_view name);

// Reads a scaling factor written with "." as decimal point, whatever the locale; throws
// FaultError "'<text>' is not a valid floating point value" for anything else.
double ReadFactor(std::string_view text);

// round_half_even(exact weight * factor), clamped to 0..100; the product is not rounded
// to a double first.
std::int32_t ScaleWeight(std::int32_t weight, double factor);
void ScaleWeights(std::span<std::int32_t> table, double factor);
// Both tables of one language.
void ScaleWeights(Language language, double factor, WeightTables& tables);

// The weight file: 59 signed decimal lines (CR LF) in table order.
std::string FormatWeightFile(const WeightTables& tables);

// Reads the 59 values and stops; values are returned as read, not clamped. Throws
// FaultError("Invalid numeric input") for a word that is no number, and refuses an input
// that runs past kMaxWeightFileBytes before its last value (a real file has under 400 bytes).
inline constexpr std::size_t kMaxWeightFileBytes = 1 << 20;
WeightTables ReadWeightFile(const PieceSource& next);
WeightTables ParseWeightFile(std::string_view bytes);

// Writes atomically: a temporary file in the target's folder renamed over the target, so a
// failure leaves the old file as it was and no temporary behind (a device or a pipe, which
// cannot be replaced, is written in place). `watch`, if given, is told of the temporary file
// while it exists. Throws FaultError.
void SaveWeightFile(const std::filesystem::path& path, const WeightTables& tables,
                    TemporaryWatch* watch = nullptr);

// Any other file of the program's, written atomically as SaveWeightFile writes a weight file.
void SaveTextFile(const std::filesystem::path& path, std::string_view bytes,
                  TemporaryWatch* watch = nullptr);

// Reads and parses the file before returning; throws FaultError ("File not found",
// "File access denied", "Invalid numeric input", ...), so a caller applies all or nothing.
WeightTables LoadWeightFile(const std::filesystem::path& path);

// One language's weights from a file of sample names, read in pieces as
// WeightsFromSamplePieces reads them. Throws FaultError with the file messages above, or
// "Not a text file"; on an error `tables` is unchanged.
void WeightsFromSampleFile(const std::filesystem::path& path, Language language,
                           WeightTables& tables);

// Hands the bytes of a text file to `take` in pieces as they are read, so that a caller
// keeping only part of a large file never holds all of it. Throws FaultError with the file
// messages above; whether the bytes are text is for `take`'s TextReader to say.
void ReadTextFilePieces(const std::filesystem::path& path,
                        const std::function<void(std::string_view)>& take);

// Every value moved into 0..100, as the sliders store them.
WeightTables ClampedWeights(WeightTables tables);

// The save dialog's rule: unless the file name's extension is ".svs" in any case, ".svs"
// is appended ("mix.txt" -> "mix.txt.svs", "MIX.SVS" stays, "weights" -> "weights.svs").
std::string WithSvsExtension(std::string path);

}  // namespace sorvane
