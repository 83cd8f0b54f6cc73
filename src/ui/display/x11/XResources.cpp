#include "ui/display/x11/XResources.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/core/DisplayScale.h"

namespace csu::ui::x11 {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// How closely a resource name ("Xft.dpi", "*dpi", "Xft*Dpi", "?.dpi") names
// the resource Xft.dpi, of class Xft.Dpi: '.' binds tightly, '*' skips any
// number of components and '?' stands for any one. 0: not at all; the exact
// name beats a class or wildcard, which beats a name after '*' alone.
int MatchXftDpi(std::string_view key) {
  struct Part {
    std::string_view name;
    bool loose = false;
  };
  std::vector<Part> parts;
  bool loose = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= key.size(); ++i) {
    if (i < key.size() && key[i] != '.' && key[i] != '*') continue;
    if (i > start) {
      parts.push_back({key.substr(start, i - start), loose});
      loose = false;
    }
    if (i < key.size() && key[i] == '*') loose = true;
    start = i + 1;
  }
  const auto matches = [](std::string_view part, std::string_view name, std::string_view cls) {
    return part == "?" || part == name || part == cls;
  };
  if (parts.size() == 2) {
    if (!matches(parts[0].name, "Xft", "Xft") || !matches(parts[1].name, "dpi", "Dpi")) return 0;
    return parts[0].name == "Xft" && parts[1].name == "dpi" && !parts[1].loose ? 3 : 2;
  }
  // One component after a '*' matches the last component alone.
  return parts.size() == 1 && parts[0].loose && matches(parts[0].name, "dpi", "Dpi") ? 1 : 0;
}

}  // namespace

double FontDpiFromResources(std::string_view resources) {
  double dpi = 0;
  int best = 0;
  std::size_t begin = 0;
  while (begin < resources.size()) {
    std::size_t end = resources.find('\n', begin);
    if (end == std::string_view::npos) end = resources.size();
    const std::string_view line = Trim(resources.substr(begin, end - begin));
    begin = end + 1;
    const std::size_t colon = line.find(':');
    if (line.empty() || line.front() == '!' || colon == std::string_view::npos) continue;
    const int match = MatchXftDpi(Trim(line.substr(0, colon)));
    // A later line as close replaces an earlier one.
    if (match == 0 || match < best) continue;
    best = match;
    // The same rule as for the variables: a plain positive number, or none.
    dpi = PlainPositiveNumber(Trim(line.substr(colon + 1))).value_or(0);
  }
  return dpi;
}

double FontDpi(XConnection& connection) {
  if (connection.IsLost()) return 0;
  xcb_connection_t* c = connection.Conn();
  // The database is a STRING on the first screen's root window; 1 MiB is far
  // more than any desktop writes.
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c,
                             xcb_get_property(c, 0, connection.Root(), XCB_ATOM_RESOURCE_MANAGER,
                                              XCB_ATOM_STRING, 0, 1 << 18),
                             nullptr);
  double dpi = 0;
  if (reply != nullptr && reply->format == 8) {
    dpi = FontDpiFromResources({static_cast<const char*>(xcb_get_property_value(reply)),
                                static_cast<std::size_t>(xcb_get_property_value_length(reply))});
  }
  std::free(reply);
  return dpi;
}

}  // namespace csu::ui::x11
