/*
 * Turns a font family into a font file, with a text memo in the cache folder standing in for
 * fontconfig. FindFontFile drives it: ReadFontMemo checks the memo against the present files and
 * environment, and when that gives nothing, AskFontconfig matches the family and lists its inputs,
 * which WriteFontMemo stores with their states. Reader and writer share the header, the
 * environment table and the tab-separated record layout, so a change to one side needs the other
 * changed too. WriteCacheFile and ReadSmallFile do the file work and know nothing of the format.
 */
#include "ui/graphics/FontLookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "ui/graphics/RuntimeLibrary.h"

namespace csu::ui {

namespace {

// Must equal a memo's first line exactly; a new text here makes the memos already kept unreadable,
// so change it with the record layout.
constexpr const char* kHeader = "camsetui font lookup 1";

// The environment fontconfig reads: where its configuration and caches are,
// and the language it prefers.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",    "XDG_CONFIG_HOME",
    "XDG_CACHE_HOME",  "XDG_DATA_HOME",   "XDG_DATA_DIRS",      "FC_LANG", "LANG",
    "LC_ALL",          "LC_CTYPE"};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// An unset variable and an empty one both give "", so the memo counts them as the same value.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Fields are separated by tabs, records by line breaks.
bool Writable(std::string_view s) {
  // A tab inside a value would shift the fields after it, and a line break would start a new
  // record.
  return s.find('\t') == std::string_view::npos && s.find('\n') == std::string_view::npos;
}

// The number a field starts with; 0 when it starts with none.
template <class T>
T Number(std::string_view field) {
  T value = 0;
  // from_chars leaves value untouched when no digits lead or the number does not fit T, so an
  // oversized field reads as 0 too.
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

// Where a user's own configuration would be, present or not: creating one
// must count as a change.
std::vector<std::string> UserConfigurationPlaces() {
  std::vector<std::string> places;
  const std::string home = Env("HOME");
  std::string config = Env("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME wins when set. With only HOME=/home/u the base is /home/u/.config, and six
  // places come out in all; with neither variable the list is empty.
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty()) {
    for (const char* p : {"", "/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
      places.push_back(config + p);
  }
  if (!home.empty()) {
    for (const char* p : {"/.fonts.conf", "/.fonts.conf.d"}) places.push_back(home + p);
  }
  return places;
}

// fontconfig, opened only when it must be asked.
struct Fontconfig {
  // decltype takes just the type from the header's declaration, so the signatures match
  // fontconfig's without a call that would need linking.
  decltype(&::FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
  decltype(&::FcConfigDestroy) ConfigDestroy = nullptr;
  decltype(&::FcNameParse) NameParse = nullptr;
  decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&::FcFontMatch) FontMatch = nullptr;
  decltype(&::FcPatternGetString) PatternGetString = nullptr;
  decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&::FcConfigGetConfigFiles) ConfigGetConfigFiles = nullptr;
  decltype(&::FcConfigGetConfigDirs) ConfigGetConfigDirs = nullptr;
  decltype(&::FcConfigGetFontDirs) ConfigGetFontDirs = nullptr;
  decltype(&::FcConfigGetCacheDirs) ConfigGetCacheDirs = nullptr;
  decltype(&::FcStrListNext) StrListNext = nullptr;
  decltype(&::FcStrListDone) StrListDone = nullptr;
};

const Fontconfig* LoadFontconfig() {
  // A static local: the load runs once per process, and its result, null included, is what later
  // calls get.
  static const Fontconfig* const loaded =
      LoadRuntimeLibrary<Fontconfig>(CAMSETUI_FONTCONFIG_SONAME, [](void* library, Fontconfig& fc) {
        bool found = true;
        auto find = [&](auto& function, const char* name) {
          // The lookup stands before "&& found" so that it still runs after an earlier one failed.
          found = FindRuntimeFunction(library, function, name) && found;
        };
        find(fc.InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
        find(fc.ConfigDestroy, "FcConfigDestroy");
        find(fc.NameParse, "FcNameParse");
        find(fc.ConfigSubstitute, "FcConfigSubstitute");
        find(fc.DefaultSubstitute, "FcDefaultSubstitute");
        find(fc.FontMatch, "FcFontMatch");
        find(fc.PatternGetString, "FcPatternGetString");
        find(fc.PatternDestroy, "FcPatternDestroy");
        find(fc.ConfigGetConfigFiles, "FcConfigGetConfigFiles");
        find(fc.ConfigGetConfigDirs, "FcConfigGetConfigDirs");
        find(fc.ConfigGetFontDirs, "FcConfigGetFontDirs");
        find(fc.ConfigGetCacheDirs, "FcConfigGetCacheDirs");
        find(fc.StrListNext, "FcStrListNext");
        find(fc.StrListDone, "FcStrListDone");
        return found;
      });
  return loaded;
}

// Appends to out and ends the list, which the caller must not use again. The strings are copied,
// as they are not ours to keep.
void Collect(const Fontconfig& fc, FcStrList* list, std::vector<std::string>& out) {
  if (!list) return;
  while (FcChar8* s = fc.StrListNext(list)) out.emplace_back(reinterpret_cast<const char*>(s));
  fc.StrListDone(list);
}

}  // namespace

void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  // N tabs give N + 1 fields: "a", two tabs and "b" give "a", "" and "b". An empty line gives one
  // empty field, so callers may read fields[0] unchecked.
  fields.clear();
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
}

FontInput StateOf(const std::string& path) {
  FontInput in;
  in.path = path;
  struct stat st {};
  // stat follows links, so the state is that of the target. Any failure, not just a missing file,
  // counts as absent and leaves the other members at zero.
  if (stat(path.c_str(), &st) != 0) return in;
  in.exists = true;
  in.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  in.size = static_cast<int64_t>(st.st_size);
  in.inode = static_cast<uint64_t>(st.st_ino);
  return in;
}

namespace {

// Ends with a slash, so that a file name can be appended. A relative XDG_CACHE_HOME is passed over
// for HOME; an empty result means that nothing can be cached, and the path functions hand it on.
std::string CacheFolder() {
  std::string dir = Env("XDG_CACHE_HOME");
  if (dir.empty() || dir[0] != '/') {
    const std::string home = Env("HOME");
    if (home.empty() || home[0] != '/') return {};
    dir = home + "/.cache";
  }
  return dir + "/camsetui/";
}

// Replaces what is not alphanumeric, slashes included, so the name stays within the folder:
// "DejaVu Sans" gives "font-DejaVu_Sans". Two families can share a name ("A B" and "A_B"), which
// is why the memo also records its family.
std::string Named(std::string name, std::string_view of) {
  for (char c : of) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace

std::string FontMemoPath(std::string_view family) {
  const std::string dir = CacheFolder();
  return dir.empty() ? dir : dir + Named("font-", family);
}

std::string GlyphFilePath(std::string_view fontFile) {
  const std::string dir = CacheFolder();
  return dir.empty() ? dir : dir + Named("glyphs-", fontFile);
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
  // Anyone may have put anything there: a FIFO would block the open for
  // good, and a device or a huge file is no cache.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Checked on the open descriptor, so the file judged is the one read even if the path is
  // replaced meanwhile. The sign is tested before the cast to unsigned.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<uint64_t>(st.st_size) > limit) {
    close(fd);
    return std::nullopt;
  }
  // Read straight into a string of the file's size, one byte more to tell a
  // file that grew meanwhile: one allocation, however large the file.
  std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t size = 0;
  ssize_t n = 0;
  while (size <= limit) {
    // Reached when the file grew. A 100-byte file gets 101 bytes of room: normally one read fills
    // 100 and the next returns 0, but if all 101 fill, the room doubles to 202, capped at limit +
    // 1.
    if (size == text.size()) text.resize(std::min(2 * text.size(), limit + 1));
    n = read(fd, text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  // One byte past the limit is enough to refuse the file; n is negative only after a real read
  // error.
  if (n < 0 || size > limit) return std::nullopt;
  text.resize(size);
  return text;
}

namespace {

// Removes what a write of this file left when its session ended before the
// rename (a crash, a kill): files of the folder named "<name>.XXXXXX", the
// user's own and older than a minute, which no write still under way has.
void RemoveStaleCacheTemporaries(const std::string& dir, const std::string& name) {
  DIR* folder = opendir(dir.c_str());
  if (!folder) return;
  const time_t now = time(nullptr);
  while (const dirent* e = readdir(folder)) {
    const std::string_view entry = e->d_name;
    // Seven is the dot and the six characters mkstemp fills in: "font-Sans" (9) matches names of
    // 16. Testing the size first also keeps entry[name.size()] in range.
    if (entry.size() != name.size() + 7 || !entry.starts_with(name) || entry[name.size()] != '.')
      continue;
    bool pattern = true;
    for (char c : entry.substr(name.size() + 1))
      pattern = pattern && std::isalnum(static_cast<unsigned char>(c));
    struct stat st {};
    // A symbolic link is judged as itself, not its target, so it fails the regular file test and
    // stays.
    if (pattern && fstatat(dirfd(folder), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime > 60)
      unlinkat(dirfd(folder), e->d_name, 0);
  }
  closedir(folder);
}

}  // namespace

bool WriteCacheFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  const std::string dir = Parent(path);
  // Results are ignored, since the folders usually exist already; if one is still missing, mkstemp
  // fails below. Two levels are made, such as ~/.cache and ~/.cache/camsetui.
  mkdir(Parent(dir).c_str(), 0700);
  mkdir(dir.c_str(), 0700);
  RemoveStaleCacheTemporaries(dir, path.substr(dir.size() + 1));
  // Beside the target, because rename cannot cross file systems.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool written = true;
  for (std::size_t at = 0; written && at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    // A write may take fewer bytes than asked, so the loop goes on from there; a return of 0
    // counts as failure rather than looping forever.
    written = n > 0;
    if (written) at += static_cast<std::size_t>(n);
  }
  // close can report a write error that came late, so it is checked before the rename makes the
  // file visible.
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> ReadFontMemo(const std::string& memoPath, std::string_view family) {
  if (memoPath.empty()) return std::nullopt;
  const std::optional<std::string> text = ReadSmallFile(memoPath);
  if (!text) return std::nullopt;
  return ReadFontMemoText(*text, family);
}

std::optional<std::string> ReadFontMemoText(std::string_view text, std::string_view family) {
  // Read in place: lines and fields are views into the text.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (lines.empty() || lines[0] != kHeader) return std::nullopt;
  std::optional<std::string> file;
  bool familySeen = false;
  std::set<std::string, std::less<>> envSeen;
  // Stays false for a memo cut short, which is then refused even if all its lines held.
  bool ended = false;
  std::vector<std::string_view> f;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SplitFields(lines[i], f);
    if (f[0] == "end" && f.size() == 1) {
      ended = true;
      break;
    }
    if (f[0] == "family" && f.size() == 2) {
      if (f[1] != family) return std::nullopt;
      familySeen = true;
    } else if (f[0] == "file" && f.size() == 2) {
      file = std::string(f[1]);
    } else if (f[0] == "env" && f.size() == 3) {
      const std::string name(f[1]);
      // Compared with the environment of this process, so a start under another LANG, for example,
      // asks fontconfig again.
      if (Env(name.c_str()) != f[2]) return std::nullopt;
      // A set, so a repeated line does not count twice towards the size checked at the end; adding
      // a name to kEnvironment thus turns away memos written before.
      envSeen.insert(name);
    } else if (f[0] == "input" && f.size() == 5) {
      FontInput was;
      was.path = std::string(f[4]);
      was.exists = true;
      was.mtimeNs = Number<int64_t>(f[1]);
      was.size = Number<int64_t>(f[2]);
      was.inode = Number<uint64_t>(f[3]);
      // Compares all members; a file that has since gone has exists false and so differs too.
      if (StateOf(was.path) != was) return std::nullopt;
    } else if (f[0] == "absent" && f.size() == 2) {
      // Recorded as missing, so its mere appearance voids the memo, whatever it contains.
      if (StateOf(std::string(f[1])).exists) return std::nullopt;
    } else {
      return std::nullopt;  // not a memo of this kind
    }
  }
  // Every variable must have been compared, and the memo must be whole.
  if (!ended || !familySeen || !file || envSeen.size() != std::size(kEnvironment))
    return std::nullopt;
  // The font is opened as it is named: it must be a whole path to a regular
  // file (a FIFO would block its open), or none.
  if (!file->empty()) {
    struct stat st {};
    if ((*file)[0] != '/' || stat(file->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return std::nullopt;
  }
  // May hold an empty string, which is a valid answer (no such font), unlike nullopt, which sends
  // the caller to fontconfig.
  return file;
}

bool WriteFontMemo(const std::string& memoPath, std::string_view family, const FontAnswer& answer) {
  if (memoPath.empty() || !Writable(family) || !Writable(answer.file)) return false;
  std::string out =
      std::string(kHeader) + "\nfamily\t" + std::string(family) + "\nfile\t" + answer.file + "\n";
  for (const char* name : kEnvironment) {
    const std::string value = Env(name);
    // Without one of the variables the reader would refuse the memo, so none is written.
    if (!Writable(value)) return false;
    out += "env\t" + std::string(name) + "\t" + value + "\n";
  }
  std::set<std::string> written;
  for (const std::string& path : answer.inputs) {
    // Inputs repeat: configuration files in one folder each add that same folder, which needs a
    // single line.
    if (path.empty() || !Writable(path) || !written.insert(path).second) continue;
    const FontInput now = StateOf(path);
    if (now.exists) {
      out += "input\t" + std::to_string(now.mtimeNs) + "\t" + std::to_string(now.size) + "\t" +
             std::to_string(now.inode) + "\t" + path + "\n";
    } else {
      out += "absent\t" + path + "\n";
    }
  }
  out += "end\n";
  return WriteCacheFile(memoPath, out);
}

std::span<const char* const> FontMemoEnvironment() {
  return kEnvironment;
}

FontAnswer AskFontconfig(std::string_view family) {
  FontAnswer answer;
  const Fontconfig* loaded = LoadFontconfig();
  if (!loaded) return answer;
  const Fontconfig& fc = *loaded;
  FcConfig* config = fc.InitLoadConfigAndFonts();
  if (!config) return answer;
  FcPattern* pattern = fc.NameParse(reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
  if (pattern) {
    // Both substitutions must come before FcFontMatch, which expects a pattern already completed
    // by the configuration and the defaults.
    fc.ConfigSubstitute(config, pattern, FcMatchPattern);
    fc.DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // fontconfig gives the nearest font when the family is not installed, so a match alone proves
    // nothing and the names are compared below.
    FcPattern* match = fc.FontMatch(config, pattern, &result);
    if (match && result == FcResultMatch) {
      // A family such as "DejaVu Sans Condensed" may be listed as "DejaVu Sans"
      // with the style "Condensed"; accept it under either name.
      const std::string wanted = Lower(family);
      std::string fullName;
      bool familyMatches = false;
      FcChar8* value = nullptr;
      for (int i = 0; fc.PatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        const std::string name = Lower(reinterpret_cast<const char*>(value));
        if (name == wanted) familyMatches = true;
        // Remembers a listed name that begins the wanted one. For "dejavu sans condensed", the
        // name "dejavu sans" is kept here, and the style "condensed" then completes it in the loop
        // below.
        if (wanted.rfind(name, 0) == 0) fullName = name;
      }
      if (!familyMatches && !fullName.empty()) {
        for (int i = 0; fc.PatternGetString(match, FC_STYLE, i, &value) == FcResultMatch; ++i) {
          const std::string style = Lower(reinterpret_cast<const char*>(value));
          if (fullName + " " + style == wanted || wanted.find(style) != std::string::npos)
            familyMatches = true;
        }
      }
      // The string belongs to the match, so it is copied into the answer before the pattern is
      // destroyed.
      if (familyMatches && fc.PatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        answer.file = reinterpret_cast<const char*>(value);
    }
    if (match) fc.PatternDestroy(match);
    fc.PatternDestroy(pattern);
  }
  // What the answer rests on: every configuration file and the folder it is
  // in (a new file beside it may be included), the configuration, font and
  // cache folders, the user's own places, and the font file.
  std::vector<std::string> configFiles;
  // Gathered even when no font matched, so that an empty answer is also dropped once a font folder
  // or the configuration changes.
  Collect(fc, fc.ConfigGetConfigFiles(config), configFiles);
  for (const std::string& f : configFiles) {
    answer.inputs.push_back(f);
    answer.inputs.push_back(Parent(f));
  }
  Collect(fc, fc.ConfigGetConfigDirs(config), answer.inputs);
  Collect(fc, fc.ConfigGetFontDirs(config), answer.inputs);
  Collect(fc, fc.ConfigGetCacheDirs(config), answer.inputs);
  for (std::string& p : UserConfigurationPlaces()) answer.inputs.push_back(std::move(p));
  if (!answer.file.empty()) answer.inputs.push_back(answer.file);
  // Last, because the lists above are taken from this configuration.
  fc.ConfigDestroy(config);
  return answer;
}

std::string FindFontFile(std::string_view family, FontInput* memoState) {
  const std::string memo = FontMemoPath(family);
  // Cleared first, so the caller sees a state that does not exist unless a memo is read or written
  // below.
  if (memoState) *memoState = FontInput{};
  if (std::optional<std::string> file = ReadFontMemo(memo, family)) {
    if (memoState) *memoState = StateOf(memo);
    return *file;
  }
  const FontAnswer answer = AskFontconfig(family);
  // The state is taken after the write, since the rename gives the memo a new inode; when the
  // write fails, it stays cleared and the answer is still returned.
  if (WriteFontMemo(memo, family, answer) && memoState) *memoState = StateOf(memo);
  return answer.file;
}

}  // namespace csu::ui
