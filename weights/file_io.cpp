#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

#include "platform/files.hpp"
#include "weights/weights.hpp"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

// Runs `f`, turning the platform's failures into the program's.
template <class F>
decltype(auto) FileCall(const fs::path& path, F&& f) {
  // Found without asking the system, so no system error goes with it.
  if (path.empty()) throw FaultError(Fault::kBadFilename);
  try {
    return f();
  } catch (const NoTemporaryFile& e) {
    // A folder that is there but takes no new file (/proc) reports the file as not found.
    const int error = e.code().value();
    ThrowSystemError(error == ENOENT ? EACCES : error,
                     "No temporary file can be made in " + Printable(Utf8FromPath(e.folder())));
  } catch (const std::system_error& e) {
    ThrowSystemError(e.code().value());
  }
}

// A file read in pieces of a fixed size into one buffer, so reading costs the same memory
// whatever the file's size; a pipe or a device reads like a file.
class PieceReader {
 public:
  static constexpr std::size_t kPieceBytes = 1 << 16;

  explicit PieceReader(const fs::path& path) : file_(path) {}

  // The next piece; empty at the end of the file.
  std::string_view Next() { return {buffer_.get(), file_.Read(buffer_.get(), kPieceBytes)}; }

 private:
  FileReader file_;
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kPieceBytes);
};

}  // namespace

void SaveTextFile(const fs::path& path, std::string_view bytes, TemporaryWatch* watch) {
  FileCall(path, [&] { SaveFileAtomically(path, bytes, watch); });
}

void SaveWeightFile(const fs::path& path, const WeightTables& tables, TemporaryWatch* watch) {
  SaveTextFile(path, FormatWeightFile(tables), watch);
}

WeightTables LoadWeightFile(const fs::path& path) {
  return FileCall(path, [&] {
    PieceReader file(path);
    return ReadWeightFile([&] { return file.Next(); });
  });
}

void WeightsFromSampleFile(const fs::path& path, Language language, WeightTables& tables) {
  FileCall(path, [&] {
    PieceReader file(path);
    WeightsFromSamplePieces([&] { return file.Next(); }, language, tables);
  });
}

void ReadTextFilePieces(const fs::path& path, const std::function<void(std::string_view)>& take) {
  FileCall(path, [&] {
    PieceReader file(path);
    for (std::string_view piece = file.Next(); !piece.empty(); piece = file.Next()) take(piece);
  });
}

}  // namespace sorvane
