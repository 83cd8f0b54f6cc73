#pragma once

#include <string>

#include "camera/CameraPort.h"
#include "camsetui/camsetui.h"
#include "sim/VirtualCamera.h"

namespace csu::testing {

// A camera port over the virtual camera for the record exchanges. The camera
// starts with an all-zero kind-1 record and empty kind-4 data, so that both
// forms can be read and written; the other records start absent.
struct SimCameraPort {
  sim::VirtualCamera camera;
  CameraPort port{camera.Table(), camera.Handle(), nullptr};

  SimCameraPort() {
    const std::string record(2 * CSU_PERSONAL_FUNCTIONS_SIZE, '0');
    camera.Load(R"({"modelName":"Record Test","personalFunctions":")" + record +
                R"(","personalFunctionData":"0000"})");
  }
};

}  // namespace csu::testing
