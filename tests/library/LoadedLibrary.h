#pragma once

#include <cstdint>
#include <string>

#include "camsetui/camsetui.h"

// What the probes that load the shared library at run time share: the
// library opened and its interface looked up, the C functions the virtual
// camera calls passed on to it, and what /proc tells of the process.
namespace csu::probe {

class LoadedLibrary {
 public:
  // Opens the library (RTLD_LOCAL) and looks up its interface; while it is
  // open, the virtual camera's CsuRegisterWindowMessage and CsuPostMessage
  // reach it. Says on stderr why when it cannot. It stays loaded until Close,
  // also when this object goes (a probe may exit with it loaded).
  explicit LoadedLibrary(const std::string& path);
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool IsOpen() const { return show_ != nullptr; }
  uint32_t Show(uint32_t camera, const CsuCameraFunction* table, CsuNotifyWindowCallback notify);
  // Unloads it (dlclose); false when dlclose fails.
  bool Close();

 private:
  void* handle_ = nullptr;
  uint32_t (*show_)(uint32_t, const CsuCameraFunction*, CsuNotifyWindowCallback) = nullptr;
};

// Whether a file of that name is mapped into the process.
bool IsMapped(const std::string& library);
// The process's threads.
int ThreadCount();

}  // namespace csu::probe
