#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/Clipboard.h"
#include "ui/display/KeySymbols.h"
#include "ui/display/Presenter.h"
#include "ui/display/wayland/WaylandApi.h"
#include "ui/display/wayland/WaylandKeyboard.h"

struct libdecor;

namespace csu::ui {
class Window;
}

namespace csu::ui::wayland {

struct Libdecor;
struct CursorLibrary;
class Surface;

// What a test asks of the presenter that the compositor does not show.
struct WaylandFacts {
  bool serverDecorations = false;  // xdg-decoration: the compositor draws the title bars
  bool clientDecorations = false;  // libdecor draws them
  bool hostImported = false;       // the host's handle was imported for a window
};

// The presenter for a Wayland compositor: one xdg_toplevel per top-level
// window of the UI layer (an xdg_popup for an open popup), wl_shm buffers
// painted from the frame kept for each window, input from the seat, the
// clipboard through the data device, the host's window through xdg-foreign.
class WaylandPresenter final : public Presenter {
 public:
  // Null when no compositor answers or it lacks what the dialogs need
  // (wl_compositor, wl_shm, xdg_wm_base); why is written on stderr.
  static std::unique_ptr<WaylandPresenter> Open();
  ~WaylandPresenter() override;

  std::string_view Name() const override { return "wayland"; }
  bool IsHeadless() const override { return false; }
  void Wait(std::optional<Milliseconds> timeout, std::span<pollfd> loopFds) override;
  int InputDescriptor() const override;
  void PumpInput() override;
  void Paint(WindowHandle topLevel, const DamageRegion& damage) override;
  void OnWindowEvent(WindowHandle topLevel, WindowEvent event) override;
  void OnPopupChanged(WindowHandle topLevel) override;
  Clipboard* SystemClipboard() override { return &clipboard_; }
  // A compositor keeps window positions to itself: always nullopt.
  std::optional<Point> ScreenPosition(WindowHandle) override { return std::nullopt; }

  const WaylandFacts& Facts() const { return facts_; }
  // Called after each commit of a top-level window's new frame (for
  // measurements): the frame is then on its way to the compositor.
  void SetFrameObserver(std::function<void(WindowHandle)> observer) {
    frameObserver_ = std::move(observer);
  }
  bool IsLost() const { return lost_; }

 private:
  friend class Surface;
  struct Seat;
  struct Popup;
  struct Offer;
  struct PendingPaste;
  struct Handlers;  // the listeners of the compositor's events
  class DataClipboard final : public Clipboard {
   public:
    explicit DataClipboard(WaylandPresenter& p) : p_(p) {}
    void Offer(std::string utf8) override;
    void Request(Done done) override;

   private:
    WaylandPresenter& p_;
  };

  WaylandPresenter() = default;
  bool Connect();

  // Connection.
  // Reads what the socket holds (without waiting) and dispatches it.
  bool ReadAndDispatch();
  void CheckConnection();
  void OnLost();
  void Flush();

  // Windows.
  Surface* SurfaceOf(WindowHandle handle);
  Surface* SurfaceOf(wl_surface* surface, Point* offset = nullptr);
  void Create(WindowHandle handle);
  void ShowWindow(WindowHandle handle);
  void HideWindow(WindowHandle handle);
  bool AcceptsInput(WindowHandle handle);
  // A press on a disabled window (the owner of a running modal dialog) asks
  // the compositor to activate the modal dialog, as a click on its owner
  // brings it forward on X.
  void ActivateModalDialog(WindowHandle pressed, uint32_t serial);
  // A pointer position of a surface in the window's client pixels.
  Point ToPixels(wl_fixed_t x, wl_fixed_t y, Point offset) const;
  void QueueMove();
  // Shows a surface of this many pixels at the output's scale.
  void ApplyScale(wl_surface* surface, wp_viewport*& viewport, Size pixels);
  int CursorScale() const;
  void RefuseCreation(Window& window);

  // Input.
  void DeliverKey(uint32_t key, bool press, bool repeated);
  void ArmRepeat(uint32_t key);
  void StopRepeat();
  void ArmIdleBufferTimer();
  void OnRepeatTimer();
  void UpdateTextInput();
  void SetCursor(uint32_t serial);
  // The pointer's arrow; false (said on stderr) when there is none to show.
  bool LoadCursor();

  // Popups.
  void UpdatePopup(Window& topLevel);
  void PresentPopup();
  void ClosePopup();

  // Clipboard.
  void OnPasteReadable(int fd);
  void FinishPaste(std::optional<std::string> text);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  zxdg_importer_v2* importer_ = nullptr;
  zwp_text_input_manager_v3* textInputManager_ = nullptr;
  wl_data_device_manager* dataDeviceManager_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  xdg_activation_v1* activation_ = nullptr;
  // The activation asked for: the token the compositor is making, and the
  // window it is for.
  xdg_activation_token_v1* activationToken_ = nullptr;
  WindowHandle activationTarget_ = 0;
  wl_seat* seatProxy_ = nullptr;
  std::vector<wl_output*> outputs_;
  struct OutputScale {
    int scale = 1;  // wl_output.scale
    int modeWidth = 0, modeHeight = 0;
    int logicalWidth = 0, logicalHeight = 0;  // from xdg-output
    zxdg_output_v1* xdgOutput = nullptr;
  };
  std::map<wl_output*, OutputScale> outputScales_;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  std::unique_ptr<Seat> seat_;
  const Libdecor* libdecor_ = nullptr;
  ::libdecor* libdecorContext_ = nullptr;

  int epoll_ = -1;            // the display's socket, the timers, pastes in progress
  int repeatTimer_ = -1;      // timerfd
  int idleBufferTimer_ = -1;  // timerfd: frees the buffers windows no longer need
  double scale_ = 1;          // window pixels to a logical unit: the outputs' largest scale
  bool lost_ = false;
  bool lostReported_ = false;
  bool lostExplained_ = false;
  WaylandFacts facts_;
  std::function<void(WindowHandle)> frameObserver_;
  std::map<WindowHandle, std::unique_ptr<Surface>> surfaces_;
  std::unique_ptr<Popup> popup_;
  DataClipboard clipboard_{*this};
  std::unique_ptr<PendingPaste> paste_;
  std::string offered_;  // our own clipboard text while our source is the selection
  wl_data_source* source_ = nullptr;
  // The offers the compositor announced and not yet withdrew: the
  // clipboard's (selection_) and any whose use it has not told yet.
  std::vector<std::unique_ptr<Offer>> offers_;
  Offer* selection_ = nullptr;  // the clipboard's offer from another client
  void DropOffer(const Offer* offer);

  WaylandKeyboard keyboard_;
  ClickCounter clicks_;
  uint32_t lastSerial_ = 0;  // of the last press, for the clipboard and popup grabs
  int32_t repeatRate_ = 25;  // per second; 0: no repeat
  int32_t repeatDelay_ = 600;
  uint32_t repeatKey_ = 0;
  bool repeating_ = false;
  bool reportedKeymap_ = false;
  bool reportedCursor_ = false;
  bool reportedBuffers_ = false;
  bool reportedDecorations_ = false;
};

}  // namespace csu::ui::wayland
