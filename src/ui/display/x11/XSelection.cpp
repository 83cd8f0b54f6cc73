#include "ui/display/x11/XSelection.h"

#include <utility>
#include <vector>

#include "ui/graphics/Utf8.h"

#include <X11/Xatom.h>

namespace csu::ui::x11 {

XSelection::XSelection(XConnection& connection) : connection_(connection) {
  if (connection_.IsLost()) return;
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(connection_.Dpy(), connection_.Root(), -10, -10, 1, 1, 0, 0, InputOnly,
                          CopyFromParent, CWEventMask, &attributes);
}

XSelection::~XSelection() {
  if (window_ != 0 && !connection_.IsLost()) XDestroyWindow(connection_.Dpy(), window_);
}

std::string* XSelection::Slot(Atom selection) {
  if (selection == XA_PRIMARY) return &primary_;
  if (selection == connection_.Atoms().clipboard) return &clipboard_;
  return nullptr;
}

const std::string* XSelection::Slot(Atom selection) const {
  return const_cast<XSelection*>(this)->Slot(selection);
}

void XSelection::Offer(Atom selection, std::string utf8, Time time) {
  std::string* slot = Slot(selection);
  if (slot == nullptr || window_ == 0 || connection_.IsLost()) return;
  *slot = std::move(utf8);
  XSetSelectionOwner(connection_.Dpy(), selection, window_, time);
  const bool owns = XGetSelectionOwner(connection_.Dpy(), selection) == window_;
  (selection == XA_PRIMARY ? ownsPrimary_ : ownsClipboard_) = owns;
}

std::optional<std::string> XSelection::Offered(Atom selection) const {
  const bool owns = selection == XA_PRIMARY ? ownsPrimary_ : ownsClipboard_;
  const std::string* slot = Slot(selection);
  if (!owns || slot == nullptr) return std::nullopt;
  return *slot;
}

void XSelection::Request(Atom selection, Time time, Done done) {
  if (auto own = Offered(selection)) {
    done(std::move(own));
    return;
  }
  if (window_ == 0 || connection_.IsLost()) {
    done(std::nullopt);
    return;
  }
  done_ = std::move(done);
  pendingSelection_ = selection;
  pendingTarget_ = connection_.Atoms().utf8String;
  pendingTime_ = time;
  XConvertSelection(connection_.Dpy(), selection, pendingTarget_,
                    connection_.Atoms().transferProperty, window_, time);
  XFlush(connection_.Dpy());
}

bool XSelection::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.owner != window_) return false;
      Answer(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != window_) return false;
      if (event.xselectionclear.selection == XA_PRIMARY) ownsPrimary_ = false;
      if (event.xselectionclear.selection == connection_.Atoms().clipboard) ownsClipboard_ = false;
      return true;
    case SelectionNotify:
      if (event.xselection.requestor != window_) return false;
      Receive(event.xselection);
      return true;
    default:
      return false;
  }
}

void XSelection::Answer(const XSelectionRequestEvent& request) {
  Display* d = connection_.Dpy();
  const XAtoms& a = connection_.Atoms();
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // Old clients leave the property empty and mean the target's name.
  const Atom property = request.property != None ? request.property : request.target;
  reply.property = None;

  auto text = Offered(request.selection);
  if (text) {
    XErrorTrap trap(connection_);
    if (request.target == a.targets) {
      Atom targets[] = {a.targets, a.utf8String, XA_STRING, a.text};
      XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(targets), 4);
      reply.property = property;
    } else if (request.target == a.utf8String || request.target == a.text) {
      XChangeProperty(d, request.requestor, property, a.utf8String, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text->data()),
                      static_cast<int>(text->size()));
      reply.property = property;
    } else if (request.target == XA_STRING) {
      // STRING is Latin-1: keep the characters it can hold.
      std::string latin1;
      for (std::size_t i = 0; i < text->size(); ++i) {
        const auto b = static_cast<unsigned char>((*text)[i]);
        if (b < 0x80) {
          latin1.push_back(static_cast<char>(b));
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text->size()) {
          latin1.push_back(static_cast<char>(((b & 0x03) << 6) |
                                             (static_cast<unsigned char>((*text)[++i]) & 0x3F)));
        } else if (b >= 0xC0) {
          latin1.push_back('?');
        }
      }
      XChangeProperty(d, request.requestor, property, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(latin1.data()),
                      static_cast<int>(latin1.size()));
      reply.property = property;
    }
    if (trap.Result() != Success) reply.property = None;
  }
  XErrorTrap trap(connection_);
  XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  trap.Result();
}

void XSelection::Receive(const XSelectionEvent& notify) {
  if (!done_) return;
  Display* d = connection_.Dpy();
  const XAtoms& a = connection_.Atoms();
  if (notify.property == None) {
    // The owner cannot give UTF-8: ask once more for Latin-1.
    if (pendingTarget_ == a.utf8String) {
      pendingTarget_ = XA_STRING;
      XConvertSelection(d, pendingSelection_, XA_STRING, a.transferProperty, window_, pendingTime_);
      XFlush(d);
      return;
    }
    auto done = std::exchange(done_, nullptr);
    done(std::nullopt);
    return;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  // Edits hold short texts; 64 KiB is far more than any of them accepts.
  if (XGetWindowProperty(d, window_, notify.property, 0, 16384, True, AnyPropertyType, &type,
                         &format, &count, &remaining, &data) == Success &&
      format == 8 && data != nullptr) {
    if (type == XA_STRING) {
      std::string utf8;
      for (unsigned long i = 0; i < count; ++i) {
        // STRING is Latin-1: each byte is the code point of its character.
        AppendUtf8(utf8, static_cast<unsigned char>(data[i]));
      }
      text = std::move(utf8);
    } else if (type == a.utf8String || type == a.text) {
      text = std::string(reinterpret_cast<const char*>(data), count);
    }
  }
  if (data != nullptr) XFree(data);
  auto done = std::exchange(done_, nullptr);
  done(std::move(text));
}

}  // namespace csu::ui::x11
