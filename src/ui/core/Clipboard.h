#pragma once

#include <functional>
#include <optional>
#include <string>

namespace csu::ui {

// Copy and paste of text. The presenter gives the one the display shares with
// other programs (Backend::SystemClipboard); without one (headless) the UI
// layer keeps a clipboard of its own in the process. UI thread only.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Offers text (UTF-8) until something else is copied.
  virtual void Offer(std::string utf8) = 0;
  // Asks for the clipboard's text; done gets it on the UI thread, at once or
  // once the owner answered (nullopt: there is none, or no text). A request
  // still open is replaced, and its done never called.
  using Done = std::function<void(std::optional<std::string>)>;
  virtual void Request(Done done) = 0;
};

// The installed backend's clipboard, else the process's own.
Clipboard& ActiveClipboard();

}  // namespace csu::ui
