#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ui/display/Presenter.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {

// No screen: records which top-level windows are shown and how often each was
// painted, and waits on the loop's wake-up alone.
class HeadlessPresenter final : public Presenter {
 public:
  std::string_view Name() const override { return "headless"; }
  bool IsHeadless() const override { return true; }
  void Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) override;
  void PumpInput() override {}
  void Paint(WindowHandle topLevel) override;
  void OnWindowEvent(WindowHandle topLevel, WindowEvent event) override;

  bool IsShown(WindowHandle topLevel) const { return shown_.count(topLevel) != 0; }
  const std::set<WindowHandle>& Shown() const { return shown_; }
  int PaintCount(WindowHandle topLevel) const;
  // Every window ever shown, in the order it was first shown.
  const std::vector<WindowHandle>& ShowHistory() const { return history_; }

  // With frames on, every painting pass renders the window into a bitmap
  // (when the renderer is built in); Frame gives the last one, or null.
  void SetRenderFrames(bool on) { renderFrames_ = on; }
  const Bitmap* Frame(WindowHandle topLevel) const;

 private:
  std::set<WindowHandle> shown_;
  std::map<WindowHandle, int> paints_;
  std::vector<WindowHandle> history_;
  bool renderFrames_ = false;
  std::map<WindowHandle, std::unique_ptr<Bitmap>> frames_;
};

}  // namespace csu::ui
