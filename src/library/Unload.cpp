// Only in the shared library: when a host unloads it, or the process ends,
// the library lets go of what it kept for the process (its descriptors and
// its memory), so that a host may load and unload it as often as it likes.
#include "library/LibraryCall.h"

namespace {

// Made before every other object of the library, so destroyed after all of
// them, at an unload and at the process's end alike: nothing the release
// takes away is used by another object's destructor afterwards.
struct EndOfLibrary {
  ~EndOfLibrary() { csu::EndLibrary(); }
};
__attribute__((init_priority(101))) EndOfLibrary endOfLibrary;

}  // namespace
