/*
 * Points the stderr descriptor at a temporary file; Stop puts the old descriptor back and returns
 * what was written meanwhile.
 */
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace csu::testing {

// What the code under test writes on stderr while it lives (or until Stop).
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    file_ = std::tmpfile();
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() { Stop(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  std::string Stop() {
    // A second call, such as the destructor's, returns the same text again.
    if (saved_ < 0) return text_;
    // Text still buffered must reach the file before the descriptor changes back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::rewind(file_);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
      text_.append(chunk, n);
    std::fclose(file_);
    return text_;
  }

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
  std::string text_;
};

}  // namespace csu::testing
