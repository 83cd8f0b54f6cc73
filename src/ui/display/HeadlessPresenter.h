#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/core/Damage.h"
#include "ui/display/Presenter.h"
#include "ui/graphics/Bitmap.h"

namespace csu::ui {

// No screen: records which top-level windows are shown, how often each was
// painted and what the last pass painted, and waits on the loop's wake-up alone.
class HeadlessPresenter final : public Presenter {
 public:
  // CAMSETUI_CHECK_DAMAGE=1 turns frames and the damage check on (see
  // SetCheckDamage), and makes a failed check end the process with its report.
  HeadlessPresenter();
  ~HeadlessPresenter() override;

  std::string_view Name() const override { return "headless"; }
  bool IsHeadless() const override { return true; }
  void Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) override;
  void PumpInput() override {}
  void Paint(WindowHandle topLevel, const DamageRegion& damage) override;
  void OnWindowEvent(WindowHandle topLevel, WindowEvent event) override;

  bool IsShown(WindowHandle topLevel) const { return shown_.count(topLevel) != 0; }
  const std::set<WindowHandle>& Shown() const { return shown_; }
  int PaintCount(WindowHandle topLevel) const;
  // Every window ever shown, in the order it was first shown.
  const std::vector<WindowHandle>& ShowHistory() const { return history_; }
  // What the last painting pass of the window painted (with frames on, also
  // what the renderer added: the focus, the default look, an open list).
  DamageRegion LastDamage(WindowHandle topLevel) const;

  // With frames on, every painting pass paints the damage into the frame kept
  // for the window (when the renderer is built in), as a screen would; Frame
  // gives it, or null.
  void SetRenderFrames(bool on) { renderFrames_ = on; }
  const Bitmap* Frame(WindowHandle topLevel) const;
  // With the check on (and frames on), every pass also paints the window
  // whole and compares: a frame that differs means a change that did not
  // invalidate what it changed. DamageFaults() describes each.
  void SetCheckDamage(bool on) { checkDamage_ = on; }
  const std::vector<std::string>& DamageFaults() const { return damageFaults_; }

 private:
  struct Kept;
  void CheckFrame(WindowHandle topLevel, const Bitmap& frame);

  std::set<WindowHandle> shown_;
  std::map<WindowHandle, int> paints_;
  std::map<WindowHandle, DamageRegion> lastDamage_;
  std::vector<WindowHandle> history_;
  bool renderFrames_ = false;
  bool checkDamage_ = false;
  bool abortOnFault_ = false;
  std::vector<std::string> damageFaults_;
  std::map<WindowHandle, std::unique_ptr<Kept>> frames_;
};

}  // namespace csu::ui
