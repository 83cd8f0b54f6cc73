// CsuSetHostParent: the portal-style names of the host's window.
#include <gtest/gtest.h>

#include <string>

#include "camsetui/camsetui.h"
#include "ui/core/Backend.h"

namespace {

TEST(CsuSetHostParent, TakesX11AndWaylandNamesAndRefusesTheRestWithoutAChange) {
  struct Case {
    const char* given;
    int result;
    std::string kept;  // HostParent() afterwards
  };
  // One handle that is too long, made of otherwise acceptable characters, so that only its length
  // can be the reason for refusal.
  const std::string longHandle(257, 'a');
  const std::string wayland = "wayland:" + longHandle;
  // The rows run in order and build on each other: after a refusal, the name kept is the one from
  // the last accepted row. Hex digits of X11 names are stored in lower case. An empty or null name
  // is accepted and clears the parent.
  const Case cases[] = {
      {"x11:1a00007", 1, "x11:1a00007"},
      {"x11:1A00007", 1, "x11:1a00007"},
      {"wayland:4f8c2a10-7d3e", 1, "wayland:4f8c2a10-7d3e"},
      {"x11:", 0, "wayland:4f8c2a10-7d3e"},
      {"x11:12g", 0, "wayland:4f8c2a10-7d3e"},
      {"x11:123456789", 0, "wayland:4f8c2a10-7d3e"},  // more than 32 bits
      {"x11:-1", 0, "wayland:4f8c2a10-7d3e"},
      {"wayland:", 0, "wayland:4f8c2a10-7d3e"},
      {"wayland:two words", 0, "wayland:4f8c2a10-7d3e"},
      {"wayland:\x01", 0, "wayland:4f8c2a10-7d3e"},
      {wayland.c_str(), 0, "wayland:4f8c2a10-7d3e"},
      {"windows:1234", 0, "wayland:4f8c2a10-7d3e"},
      {"1a00007", 0, "wayland:4f8c2a10-7d3e"},
      {"X11:1", 0, "wayland:4f8c2a10-7d3e"},
      {"", 1, ""},
      {"x11:ff", 1, "x11:ff"},
      {nullptr, 1, ""},
  };
  for (const Case& c : cases) {
    // A null pointer cannot become a std::string, so the label gets a text of its own.
    const std::string label = c.given != nullptr ? c.given : "(null)";
    EXPECT_EQ(CsuSetHostParent(c.given), c.result) << label;
    EXPECT_EQ(csu::ui::HostParent(), c.kept) << label;
  }
  CsuSetHostWindow(0x42);
  EXPECT_EQ(csu::ui::HostParent(), "x11:42") << "CsuSetHostWindow is the same as x11:";
  // The parent outlives the test, so 0x42 is not left set for those that follow.
  CsuSetHostWindow(0);
}

}  // namespace
