#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ui/display/Presenter.h"

namespace csu::ui {

// No screen: records which top-level windows are shown and how often each was
// painted, and waits on the loop's wake-up alone.
class HeadlessPresenter final : public Presenter {
 public:
  std::string_view Name() const override { return "headless"; }
  bool IsHeadless() const override { return true; }
  void Wait(std::optional<Milliseconds> timeout, int wakeFd) override;
  void PumpInput() override {}
  void Paint(WindowHandle topLevel) override { ++paints_[topLevel]; }
  void OnWindowEvent(WindowHandle topLevel, WindowEvent event) override;

  bool IsShown(WindowHandle topLevel) const { return shown_.count(topLevel) != 0; }
  const std::set<WindowHandle>& Shown() const { return shown_; }
  int PaintCount(WindowHandle topLevel) const;
  // Every window ever shown, in the order it was first shown.
  const std::vector<WindowHandle>& ShowHistory() const { return history_; }

 private:
  std::set<WindowHandle> shown_;
  std::map<WindowHandle, int> paints_;
  std::vector<WindowHandle> history_;
};

}  // namespace csu::ui
