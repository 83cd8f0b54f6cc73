#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace csu::ui {
class FileSystem;
}

// What the tool reads and writes besides the files it names: standard input,
// output and error, and the file system that names lead into. The program
// runs on the process's own; the fuzz targets run it in memory.
namespace csu::files {

struct InputRead {
  std::vector<uint8_t> bytes;
  bool more = false;  // input went on past the limit
  int error = 0;      // errno value of a failed read
};

class Console {
 public:
  virtual ~Console() = default;

  virtual ui::FileSystem& Files() = 0;

  // Reads standard input to its end, or to `limit` bytes.
  virtual InputRead ReadInput(size_t limit) = 0;
  virtual bool InputIsTerminal() const = 0;
  virtual bool OutputIsTerminal() const = 0;

  // Writes every byte to standard output: 0, or the errno value of the
  // failure (EPIPE when the reader has gone).
  virtual int WriteOutput(std::string_view bytes) = 0;
  virtual void WriteError(std::string_view bytes) = 0;

  // True when both names lead to the same existing file (links included).
  virtual bool SameFile(const std::string& a, const std::string& b) const = 0;
};

// The process's standard streams and the real file system.
std::unique_ptr<Console> MakeProcessConsole();

// Everything in memory: files in the file system given, standard input from
// `input`, and what is written kept in `output` and `error`.
class MemoryConsole final : public Console {
 public:
  MemoryConsole(ui::FileSystem& files, std::vector<uint8_t> input)
      : files_(files), input_(std::move(input)) {}

  ui::FileSystem& Files() override { return files_; }
  InputRead ReadInput(size_t limit) override;
  bool InputIsTerminal() const override { return false; }
  bool OutputIsTerminal() const override { return false; }
  int WriteOutput(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override { error.append(bytes); }
  bool SameFile(const std::string& a, const std::string& b) const override;

  std::string output;
  std::string error;

 private:
  ui::FileSystem& files_;
  std::vector<uint8_t> input_;
  bool inputRead_ = false;
};

}  // namespace csu::files
