#pragma once

namespace csu {

// A call of the host's into the library's C interface. The library's end (a
// host unloading it, or the process ending) waits for the calls under way
// and refuses those that come later, so that what it releases is never used
// again.
class LibraryCall {
 public:
  LibraryCall();
  ~LibraryCall();
  LibraryCall(const LibraryCall&) = delete;
  LibraryCall& operator=(const LibraryCall&) = delete;

  // False once the library has ended: the call does nothing.
  explicit operator bool() const { return entered_; }

 private:
  bool entered_;
};

// Ends the library: refuses calls from now on and, once the calls under way,
// the format workers and the font's thread have finished (it waits a second
// at most), releases
// what the library kept for the process: the event loop's descriptors, the
// window table, the services, the libraries it opened. With a session or a
// worker still running nothing is released.
void EndLibrary();

}  // namespace csu
