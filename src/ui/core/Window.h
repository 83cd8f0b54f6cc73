#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "ui/core/Input.h"
#include "ui/core/Message.h"
#include "ui/core/Style.h"
#include "ui/core/Types.h"

namespace csu::ui {

// A window: a node in the window tree with a handle, a rectangle, text, style
// bits and a window procedure (HandleMessage). Windows are created with
// CreateWindow (WindowTable.h), which gives them their handle; a window owns its
// children. A top-level window's parent is its owner.
class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Windows come and go by the dozen with every dialog: the memory of those
  // freed is kept for the next ones of the same size (per thread, a few
  // dialogs' worth) instead of going back to the heap each time.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;

  WindowHandle Handle() const { return handle_; }
  Window* Parent() const { return parent_; }
  WindowHandle ParentHandle() const;
  // Child windows in creation order (the first one is on top). Top-level windows
  // owned by this one are in Owned(), not here.
  const std::vector<Window*>& Children() const { return childOrder_; }
  std::vector<Window*> Owned() const;
  // The top-level window this window sits in (itself for a top-level window).
  Window* TopLevel();
  const Window* TopLevel() const;
  bool IsTopLevel() const { return HasStyle(style::TopLevel); }
  bool IsDescendantOf(const Window* ancestor) const;
  // The direct child (not descending further) with this control id, or null.
  Window* ChildById(int id) const;
  // Makes room for this many more children, for a parent that is about to
  // get them all at once (a dialog made from its template).
  void ReserveChildren(std::size_t count);

  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }

  const std::string& Text() const { return text_; }
  // Controls that report text changes (Edit) override this and notify.
  virtual void SetText(std::string_view text);

  // A longer explanation of the window for screen readers (its hover help).
  const std::string& Description() const { return description_; }
  void SetDescription(std::string_view description);

  // Rectangle in the parent's client coordinates (screen coordinates for a top-level window).
  const Rect& Bounds() const { return bounds_; }
  Rect ClientRect() const { return {0, 0, bounds_.width, bounds_.height}; }
  void SetBounds(const Rect& r);
  void MoveTo(Point p) { SetBounds({p.x, p.y, bounds_.width, bounds_.height}); }
  void Resize(Size s) { SetBounds({bounds_.x, bounds_.y, s.width, s.height}); }
  // A top-level window with style::Sizable is never made smaller than this
  // by the user (the window system is told so).
  Size MinimumSize() const { return minimumSize_; }
  void SetMinimumSize(Size s) { minimumSize_ = s; }
  // This window's client origin in its top-level window's client coordinates.
  Point OriginInTopLevel() const;
  Rect BoundsInTopLevel() const;

  uint32_t Style() const { return style_; }
  bool HasStyle(uint32_t bits) const { return (style_ & bits) == bits; }
  // Changes the style bits; Visible and Disabled go through Show and Enable.
  void SetStyle(uint32_t style);
  void ModifyStyle(uint32_t remove, uint32_t add);

  bool IsEnabled() const { return !HasStyle(style::Disabled); }
  void Enable(bool enabled);
  // Enabled, and every ancestor up to the top-level window enabled too.
  bool IsEnabledInTree() const;
  bool IsVisible() const { return HasStyle(style::Visible); }
  void Show(bool visible);
  // Visible, and every ancestor up to the top-level window visible too.
  bool IsVisibleInTree() const;

  // Marks the window's area for the painting pass of the event loop: what
  // changes the look of a window invalidates it, and only the invalidated
  // parts of a top-level window are painted again and shown. Invalidate() on
  // a top-level window repaints all of it. Hidden windows, and windows inside
  // hidden ones, invalidate nothing.
  void Invalidate();
  // A part of the window, in its client coordinates.
  void Invalidate(const Rect& area);

  // Runs the window procedure: the message hook first (if one is set and it
  // answers), else HandleMessage.
  LResult Dispatch(const Message& m);

  // A hook in front of the window procedure (the replaced procedure of a text
  // box, say). Answer nullopt to let the message go on to HandleMessage.
  using MessageHook = std::function<std::optional<LResult>(Window& self, const Message& m)>;
  void SetMessageHook(MessageHook hook) { hook_ = std::move(hook); }
  bool HasMessageHook() const { return static_cast<bool>(hook_); }

  // Focus, keyboard and mouse properties of the window class.
  virtual bool AcceptsFocus() const { return false; }
  // True when the window handles this key itself instead of the dialog's keyboard rules.
  virtual bool WantsKey(Key, Modifiers) const { return false; }
  // A window transparent to the mouse lets clicks through to what lies beneath it.
  virtual bool IsTransparentToMouse() const { return false; }
  // True when the mouse at this point (in the window's coordinates, over no
  // child) goes on to the windows beneath it: the page area of a tab control,
  // over which other controls of the dialog lie.
  virtual bool IsTransparentToMouseAt(Point) const { return false; }
  // The area of the popup the window opens (OpenPopup, ui/core/Popup.h), in
  // its client coordinates; empty when it has none.
  virtual Rect PopupArea() const { return {}; }
  // True when typed text may reach the window composed by an input method
  // (an edit that takes free text), so that the presenter hands its keys to one.
  virtual bool TakesComposedText() const { return false; }
  // The keyboard rules of a top-level window (dialogs); true when the key was used.
  virtual bool TranslateKey(Window& focus, Key key, Modifiers mods);
  // The focus sits on a window of this top-level window that can no longer
  // take it (disabled or hidden, itself or a window around it): moves it on.
  // The base gives it to this window; dialogs give it to the next tab stop.
  virtual void MoveFocusFromUnusable(Window& focus);
  // Short class name for diagnostics and the renderer ("Button", "Edit", ...).
  virtual std::string_view ClassName() const { return "Window"; }

  // Sends a notification to the parent (msg::Notify) and returns its answer.
  LResult NotifyParent(Notification code, NotifyEvent details = {});
  // Asks the parent for the colours to paint with (msg::ColorRequest).
  ControlColors QueryColors();

 protected:
  // The window procedure. The base gives default processing: Help goes to the
  // parent; a focusable window notifies FocusGained and FocusLost (related: the
  // window gaining the focus); everything else answers 0.
  virtual LResult HandleMessage(const Message& m);
  // Called after the rectangle changed (controls that lay out their content).
  virtual void OnBoundsChanged() {}

 private:
  friend class WindowTable;

  WindowHandle handle_ = 0;
  Window* parent_ = nullptr;
  std::vector<std::unique_ptr<Window>> owned_;  // children and owned top-levels
  std::vector<Window*> childOrder_;
  int id_ = 0;
  std::string text_;
  std::string description_;
  Rect bounds_;
  Size minimumSize_;
  uint32_t style_ = 0;
  MessageHook hook_;
  int dispatchDepth_ = 0;
  bool destroyed_ = false;
  WindowHandle lastFocus_ = 0;  // top-level windows: focus to restore on activation
};

// The window as a T, or null: a dynamic_cast, but a window of exactly that
// class (nearly every one asked for) is answered without walking the class
// tree, which dialogs and pages ask for at every control they touch.
template <class T>
T* WindowAs(Window* w) {
  if (!w) return nullptr;
  if (typeid(*w) == typeid(T)) return static_cast<T*>(w);
  return dynamic_cast<T*>(w);
}

}  // namespace csu::ui
