#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/display/x11/XConnection.h"
#include "ui/display/x11/XcbApi.h"

namespace csu::ui::x11 {

// Copy and paste through the X selections (CLIPBOARD for Ctrl+C/Ctrl+V,
// PRIMARY for the selected text). The texts are kept on a hidden window of
// our own, so that they stay available after the dialog they came from closed.
class XSelection {
 public:
  explicit XSelection(XConnection& connection);
  ~XSelection();
  XSelection(const XSelection&) = delete;
  XSelection& operator=(const XSelection&) = delete;

  xcb_window_t Owner() const { return window_; }

  // Offers the text under the selection (PRIMARY or the CLIPBOARD atom).
  void Offer(xcb_atom_t selection, std::string utf8, xcb_timestamp_t time);
  // The text we offer, if we still own the selection.
  std::optional<std::string> Offered(xcb_atom_t selection) const;

  // Asks the selection's owner for its text; done is called with it once it
  // arrives (nullopt when there is none). A request that is still open is
  // replaced. Our own text is answered at once.
  using Done = std::function<void(std::optional<std::string>)>;
  void Request(xcb_atom_t selection, xcb_timestamp_t time, Done done);

  // Selection events for our window; true when the event was one of them.
  bool HandleEvent(const xcb_generic_event_t& event);

 private:
  void Answer(const xcb_selection_request_event_t& request);
  void Receive(const xcb_selection_notify_event_t& notify);
  std::string* Slot(xcb_atom_t selection);
  const std::string* Slot(xcb_atom_t selection) const;

  XConnection& connection_;
  xcb_window_t window_ = 0;
  std::string primary_;
  std::string clipboard_;
  bool ownsPrimary_ = false;
  bool ownsClipboard_ = false;
  Done done_;
  xcb_atom_t pendingTarget_ = XCB_ATOM_NONE;
  xcb_atom_t pendingSelection_ = XCB_ATOM_NONE;
  xcb_timestamp_t pendingTime_ = XCB_CURRENT_TIME;
};

}  // namespace csu::ui::x11
