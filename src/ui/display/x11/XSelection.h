#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/display/x11/XConnection.h"

#include <X11/Xlib.h>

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

  ::Window Owner() const { return window_; }

  // Offers the text under the selection (XA_PRIMARY or the CLIPBOARD atom).
  void Offer(Atom selection, std::string utf8, Time time);
  // The text we offer, if we still own the selection.
  std::optional<std::string> Offered(Atom selection) const;

  // Asks the selection's owner for its text; done is called with it once it
  // arrives (nullopt when there is none). A request that is still open is
  // replaced. Our own text is answered at once.
  using Done = std::function<void(std::optional<std::string>)>;
  void Request(Atom selection, Time time, Done done);
  bool HasOpenRequest() const { return static_cast<bool>(done_); }

  // Selection events for our window; true when the event was one of them.
  bool HandleEvent(const XEvent& event);

 private:
  void Answer(const XSelectionRequestEvent& request);
  void Receive(const XSelectionEvent& notify);
  std::string* Slot(Atom selection);
  const std::string* Slot(Atom selection) const;

  XConnection& connection_;
  ::Window window_ = 0;
  std::string primary_;
  std::string clipboard_;
  bool ownsPrimary_ = false;
  bool ownsClipboard_ = false;
  Done done_;
  Atom pendingTarget_ = None;
  Atom pendingSelection_ = None;
  Time pendingTime_ = CurrentTime;
};

}  // namespace csu::ui::x11
