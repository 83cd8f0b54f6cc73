// The dialogs under random host answers: ShowCamSetUI on a host table whose
// every answer (result codes, records, texts, sizes, the volume list's
// stream contents, notifications) comes from the input, and a user whose
// clicks and keys come from it too. One session per input, headless and on
// one thread: the user acts whenever the dialogs are idle, for a bounded
// number of steps, and then closes everything with Escape. A session that
// does not end, or leaves a window behind, is a fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "FuzzCheck.h"
#include "SampleData.h"
#include "camsetui/camsetui.h"
#include "maindialogs/FormatJob.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/TabControl.h"
#include "ui/core/Clock.h"
#include "ui/core/EventLoop.h"
#include "ui/core/Input.h"
#include "ui/core/Window.h"
#include "ui/core/WindowTable.h"
#include "ui/system/FileSystem.h"
#include "ui/system/HelpService.h"
#include "ui/system/LocalTime.h"
#include "ui/system/Locale.h"
#include "ui/system/Services.h"
#include "ui/testing/FakeLocalTime.h"
#include "ui/testing/FakeLocale.h"
#include "ui/testing/MemoryFileSystem.h"
#include "ui/testing/MemoryStateStore.h"
#include "ui/testing/RecordingHelpService.h"

namespace {

using csu::ui::InputEvent;
using csu::ui::InputKind;
using csu::ui::Key;
using csu::ui::Window;

// The input of the session under way. Only the user-interface thread reads
// it: formatting, the one call made on a worker, answers without it.
FuzzedDataProvider* input = nullptr;
CsuWindow notifyWindow = 0;
uint32_t extendedInfoCount = 0;  // the last count answered: it sizes the next read
bool wildData = false;           // the last data size answered was the input's own
const std::vector<uint8_t> sampleData = csu::fuzzing::CameraData(true);

constexpr const char* kModelNames[] = {"Tervo Other", "Tervo Alpha", "Tervo Beta", "Tervo Gamma",
                                       "Tervo Delta"};
const char* modelName = kModelNames[0];

// Mostly success, so that the dialogs get far; otherwise a host error code.
uint32_t Answer() {
  const uint8_t b = input->ConsumeIntegral<uint8_t>();
  return b < 248 ? 0u : b;
}

// Now and then an answer no camera gives; otherwise one a camera could.
bool Wild() {
  return input->ConsumeIntegralInRange<int>(0, 7) == 0;
}

// Overwrites up to n bytes with the input's (what is left when it runs out).
void Fill(void* p, size_t n) {
  const std::vector<uint8_t> bytes = input->ConsumeBytes<uint8_t>(n);
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
}

template <typename T>
void Put(void* p, T value) {
  std::memcpy(p, &value, sizeof value);
}

// A text: a short one, NUL-terminated, or every byte from the input.
void PutText(void* p, size_t size) {
  if (Wild()) {
    Fill(p, size);
    return;
  }
  const std::string text = input->ConsumeRandomLengthString(size - 1);
  std::memcpy(p, text.c_str(), text.size() + 1);
}

// A record read: as the library prepared it (number and flag, so that it is
// present), or its words after the first two, or every byte from the input.
void FillRecord(void* record, size_t size) {
  switch (input->ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      return;
    case 1:
      if (size > 8) Fill(static_cast<uint8_t*>(record) + 8, size - 8);
      return;
    default:
      Fill(record, size);
  }
}

uint32_t GetDeviceInfo(uint32_t, void* info) {
  if (const uint32_t r = Answer()) return r;
  std::memset(info, 0, CSU_DEVICE_INFO_SIZE);
  Fill(info, 4);
  if (input->ConsumeIntegralInRange<int>(0, 31) == 0) {
    Fill(static_cast<uint8_t*>(info) + 4, CSU_MODEL_NAME_SIZE);
  } else {
    std::memcpy(static_cast<char*>(info) + 4, modelName, std::strlen(modelName));
  }
  return 0;
}

uint32_t CloseConnection(uint32_t) {
  return 0;
}

// A volume list: well formed from the input's fields, or raw bytes, written
// in pieces, with the host's own seeks in between.
uint32_t GetVolumeList(uint32_t, CsuMemoryStream* stream) {
  if (const uint32_t r = Answer()) return r;
  uint32_t error = 0;
  stream->Open(stream->state, 1, &error);
  std::vector<uint8_t> bytes;
  if (input->ConsumeBool()) {
    const uint32_t count = input->ConsumeIntegralInRange<uint32_t>(0, 4);
    auto put = [&bytes](const void* p, size_t n) {
      const auto* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    put(&count, 4);
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t fields[12];
      Fill(fields, sizeof fields);
      put(fields, sizeof fields);
      const std::string name = input->ConsumeRandomLengthString(40);
      put(name.c_str(), name.size() + 1);
    }
  } else {
    bytes = input->ConsumeBytes<uint8_t>(input->ConsumeIntegralInRange<size_t>(0, 300));
  }
  size_t at = 0;
  while (at < bytes.size()) {
    int32_t length = static_cast<int32_t>(
        std::min(bytes.size() - at, input->ConsumeIntegralInRange<size_t>(1, 64)));
    stream->Write(stream->state, bytes.data() + at, &length, &error);
    at += static_cast<size_t>(std::max(length, 1));
    if (input->ConsumeIntegralInRange<int>(0, 15) == 0) {
      stream->Seek(stream->state, input->ConsumeIntegralInRange<uint16_t>(0, 4),
                   input->ConsumeIntegral<int32_t>(), &error);
    }
  }
  return Answer();
}

uint32_t GetProperty(uint32_t, uint32_t id, void* buffer) {
  if (id < CSU_PROPERTY_OWNER_NAME || id > CSU_PROPERTY_EXTENDED_INFO || id == 4) {
    return 2;  // not a property this camera has
  }
  if (const uint32_t r = Answer()) return r;
  switch (id) {
    case CSU_PROPERTY_OWNER_NAME:
      PutText(buffer, CSU_OWNER_NAME_SIZE);
      break;
    case CSU_PROPERTY_FIRMWARE_VERSION:
      PutText(buffer, CSU_FIRMWARE_VERSION_SIZE);
      break;
    case CSU_PROPERTY_EXTENDED_INFO:
      Fill(buffer, 4 * size_t{extendedInfoCount} + CSU_EXTENDED_INFO_BASE_SIZE);
      break;
    case CSU_PROPERTY_CAMERA_TIME:
      Put<int32_t>(buffer, Wild() ? input->ConsumeIntegral<int32_t>()
                                  : 1778754045 + input->ConsumeIntegralInRange<int32_t>(-400000000,
                                                                                        200000000));
      break;
    case CSU_PROPERTY_BATTERY_STATE: {
      static constexpr uint32_t kStates[] = {6, 4, CSU_BATTERY_MAINS, CSU_BATTERY_MAINS | 6};
      Put<uint32_t>(buffer, Wild() ? input->ConsumeIntegral<uint32_t>()
                                   : kStates[input->ConsumeIntegralInRange<size_t>(0, 3)]);
      break;
    }
    case CSU_PROPERTY_CAMERA_FLAGS: {
      static constexpr uint32_t kFlags[] = {0x80C40000, 0x00C40000, 0x00440000,
                                            0x80440000, 0x00840000, 0x00000000};
      Put<uint32_t>(buffer, Wild() ? input->ConsumeIntegral<uint32_t>()
                                   : kFlags[input->ConsumeIntegralInRange<size_t>(0, 5)]);
      break;
    }
    default:
      Fill(buffer, 4);
  }
  return 0;
}

uint32_t SetProperty(uint32_t, uint32_t, const void*) {
  return Answer();
}

uint32_t FormatVolume(uint32_t, const char*, uint32_t, uint32_t) {
  return 0;
}

uint32_t SetDevelopParams(uint32_t, void*) {
  return Answer();
}

uint32_t GetDevelopParams(uint32_t, void* record) {
  if (const uint32_t r = Answer()) return r;
  FillRecord(record, CSU_DEVELOP_PARAMS_SIZE);
  return 0;
}

// Slots 45 to 56 check the size they are given, as a careful host does.
template <uint32_t kSize>
uint32_t SetRecord(uint32_t, uint32_t size, void*) {
  if (size != kSize) return 2;
  return Answer();
}

template <uint32_t kSize>
uint32_t GetRecord(uint32_t, uint32_t size, void* record) {
  if (size != kSize) return 2;
  if (const uint32_t r = Answer()) return r;
  FillRecord(record, kSize);
  return 0;
}

uint32_t GetExtendedInfoCount(uint32_t, uint32_t* count) {
  if (const uint32_t r = Answer()) return r;
  extendedInfoCount =
      Wild() ? input->ConsumeIntegral<uint32_t>() : input->ConsumeIntegralInRange<uint32_t>(0, 64);
  *count = extendedInfoCount;
  return 0;
}

// Kind-4 data: a well-formed sample with some of its bytes from the input,
// or a size and bytes that are the input's alone.
uint32_t GetPersonalFunctionDataSize(uint32_t, uint32_t* size) {
  if (const uint32_t r = Answer()) return r;
  wildData = Wild();
  *size = wildData ? input->ConsumeIntegralInRange<uint32_t>(0, 4096)
                   : static_cast<uint32_t>(sampleData.size());
  if (wildData && input->ConsumeIntegralInRange<int>(0, 15) == 0)
    *size = input->ConsumeIntegral<uint32_t>();
  return 0;
}

uint32_t GetPersonalFunctionData(uint32_t, uint32_t size, void* buffer) {
  if (const uint32_t r = Answer()) return r;
  if (!wildData && size == sampleData.size()) {
    std::memcpy(buffer, sampleData.data(), size);
    const size_t at = input->ConsumeIntegralInRange<size_t>(0, size);
    Fill(static_cast<uint8_t*>(buffer) + at,
         std::min<size_t>(size - at, input->ConsumeIntegralInRange<size_t>(0, 8)));
  } else {
    Fill(buffer, size);
  }
  return 0;
}

uint32_t SetPersonalFunctionData(uint32_t, uint32_t, const void*) {
  return Answer();
}

void Notified(CsuWindow window) {
  notifyWindow = window;
}

template <typename F>
CsuCameraFunction Slot(F f) {
  return reinterpret_cast<CsuCameraFunction>(f);
}

const CsuCameraFunction* Table() {
  static CsuCameraFunction t[CSU_FUNCTION_TABLE_SIZE] = {};
  t[CSU_SLOT_GET_DEVICE_INFO] = Slot(&GetDeviceInfo);
  t[CSU_SLOT_CLOSE_CONNECTION] = Slot(&CloseConnection);
  t[CSU_SLOT_GET_VOLUME_LIST] = Slot(&GetVolumeList);
  t[CSU_SLOT_GET_PROPERTY] = Slot(&GetProperty);
  t[CSU_SLOT_SET_PROPERTY] = Slot(&SetProperty);
  t[CSU_SLOT_FORMAT_VOLUME] = Slot(&FormatVolume);
  t[CSU_SLOT_SET_DEVELOP_PARAMS] = Slot(&SetDevelopParams);
  t[CSU_SLOT_GET_DEVELOP_PARAMS] = Slot(&GetDevelopParams);
  t[CSU_SLOT_SET_PARAMETER_SET] = Slot(&SetRecord<CSU_PARAMETER_SET_SIZE>);
  t[CSU_SLOT_GET_PARAMETER_SET] = Slot(&GetRecord<CSU_PARAMETER_SET_SIZE>);
  t[CSU_SLOT_SET_TONE_CURVE] = Slot(&SetRecord<CSU_TONE_CURVE_SIZE>);
  t[CSU_SLOT_GET_TONE_CURVE] = Slot(&GetRecord<CSU_TONE_CURVE_SIZE>);
  t[CSU_SLOT_SET_WHITE_BALANCE_DATA] = Slot(&SetRecord<CSU_WHITE_BALANCE_SIZE>);
  t[CSU_SLOT_GET_WHITE_BALANCE_DATA] = Slot(&GetRecord<CSU_WHITE_BALANCE_SIZE>);
  t[CSU_SLOT_SET_PERSONAL_FUNCTIONS] = Slot(&SetRecord<CSU_PERSONAL_FUNCTIONS_SIZE>);
  t[CSU_SLOT_GET_PERSONAL_FUNCTIONS] = Slot(&GetRecord<CSU_PERSONAL_FUNCTIONS_SIZE>);
  t[CSU_SLOT_GET_EXTENDED_INFO_COUNT] = Slot(&GetExtendedInfoCount);
  t[CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE] = Slot(&GetPersonalFunctionDataSize);
  t[CSU_SLOT_GET_PERSONAL_FUNCTION_DATA] = Slot(&GetPersonalFunctionData);
  t[CSU_SLOT_SET_PERSONAL_FUNCTION_DATA] = Slot(&SetPersonalFunctionData);
  return t;
}

// The user: one action each time the dialogs are idle.
class User {
 public:
  explicit User(csu::ui::VirtualClock& clock) : clock_(clock) {}

  // The idle hook's work; false never, so that the loop never waits for
  // input that will not come.
  bool Act() {
    if (++idle_ > kMaxIdle) {
      // Neither the steps nor Escape ended the session: a hang.
      std::fprintf(stderr, "the dialogs did not close after %d idle turns\n", kMaxIdle);
      for (Window* w : csu::ui::TopLevelWindows()) {
        std::fprintf(stderr, "  %s \"%s\"%s%s%s\n", std::string(w->ClassName()).c_str(),
                     w->Text().c_str(), w->IsVisible() ? "" : " (hidden)",
                     w->IsEnabled() ? "" : " (disabled)",
                     w == csu::ui::ActiveWindow() ? " (active)" : "");
      }
      if (Window* f = csu::ui::FocusedWindow()) {
        std::fprintf(stderr, "  focus: %s %d in \"%s\"\n", std::string(f->ClassName()).c_str(),
                     f->Id(), f->TopLevel()->Text().c_str());
      }
      std::abort();
    }
    Window* top = csu::ui::ActiveWindow();
    if (Tracing()) {
      std::string now = top ? top->Text() : std::string("(none)");
      for (Window* w : csu::ui::TopLevelWindows()) now += " | " + w->Text();
      if (now != traced_) std::fprintf(stderr, "step %d: %s\n", steps_, now.c_str());
      traced_ = now;
    }
    if (!top) return Tick(1000);
    if (steps_ < kMaxSteps && input->remaining_bytes() > 0) {
      ++steps_;
      Choose(*top);
    } else {
      // Closing: Escape, with the clock moving for a format under way.
      Press(*top, (closing_++ % 3 == 2) ? Key::Enter : Key::Escape);
      Tick(1000);
    }
    return true;
  }

 private:
  static constexpr int kMaxSteps = 48;
  static constexpr int kMaxIdle = 4000;

  void Choose(Window& top) {
    const int choice = input->ConsumeIntegralInRange<int>(0, 12);
    if (Tracing()) std::fprintf(stderr, "  action %d in \"%s\"\n", choice, top.Text().c_str());
    switch (choice) {
      case 0:
      case 1:
      case 2:
      case 3:
        Click(top, 1);
        break;
      case 4:
        ChooseItem(top);
        break;
      case 5: {
        static constexpr Key kKeys[] = {Key::Enter,  Key::Escape,    Key::Tab,  Key::Space,
                                        Key::Up,     Key::Down,      Key::Home, Key::End,
                                        Key::Delete, Key::Backspace, Key::F1,   Key::Left};
        Press(top, kKeys[input->ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)]);
        break;
      }
      case 6: {
        static constexpr const char* kTexts[] = {"a.pfd\n", "a.cps\n", "a.tcd\n", "a.wbd\n",
                                                 "b.pfd\n", "2",       "31",      "x"};
        TypeText(top, kTexts[input->ConsumeIntegralInRange<size_t>(0, std::size(kTexts) - 1)]);
        break;
      }
      case 7:
        TypeText(top, input->ConsumeRandomLengthString(8));
        break;
      case 8:
        Tick(input->ConsumeBool() ? 1000 : input->ConsumeIntegralInRange<int>(0, 70000));
        break;
      case 9:
        Notify(input->ConsumeIntegralInRange<uintptr_t>(0, 8), CSU_NOTIFY_BATTERY | 1);
        break;
      case 10:
        if (input->ConsumeIntegralInRange<int>(0, 3) == 0) {
          Notify(0, CSU_NOTIFY_DISCONNECT);
        } else {
          Notify(input->ConsumeIntegral<uint32_t>(), input->ConsumeIntegral<int32_t>());
        }
        break;
      case 11:
        Click(top, 2);
        break;
      default:
        Press(top, Key::Tab);
        break;
    }
  }

  // Picks an item of a tab control or list as a click on it would; a
  // drop-down list gets the focus and an arrow key.
  void ChooseItem(Window& top) {
    std::vector<Window*> controls;
    Collect(top, controls);
    std::vector<Window*> lists;
    for (Window* c : controls) {
      if (dynamic_cast<csu::ui::TabControl*>(c) || dynamic_cast<csu::ui::ListBox*>(c) ||
          dynamic_cast<csu::ui::ComboBox*>(c))
        lists.push_back(c);
    }
    if (lists.empty()) return;
    Window* c = lists[input->ConsumeIntegralInRange<size_t>(0, lists.size() - 1)];
    const csu::ui::Point origin = c->OriginInTopLevel();
    csu::ui::Rect item;
    if (auto* tabs = dynamic_cast<csu::ui::TabControl*>(c)) {
      if (tabs->Count() == 0) return;
      item = tabs->ItemRect(input->ConsumeIntegralInRange<int>(0, tabs->Count() - 1));
    } else if (auto* list = dynamic_cast<csu::ui::ListBox*>(c)) {
      if (list->Count() == 0) return;
      const int index = input->ConsumeIntegralInRange<int>(0, list->Count() - 1);
      list->EnsureVisible(index);
      item = list->ItemRect(index);
    } else {
      ClickAt(top, c->BoundsInTopLevel().Center(), 1);
      Press(top, input->ConsumeBool() ? Key::Down : Key::Up);
      return;
    }
    ClickAt(top, {origin.x + item.Center().x, origin.y + item.Center().y},
            input->ConsumeBool() ? 1 : 2);
  }

  // Clicks one of the visible, enabled controls of the active window.
  void Click(Window& top, int clicks) {
    std::vector<Window*> controls;
    Collect(top, controls);
    if (controls.empty()) return;
    Window* c = controls[input->ConsumeIntegralInRange<size_t>(0, controls.size() - 1)];
    if (Tracing())
      std::fprintf(stderr, "  click %s %d \"%s\"\n", std::string(c->ClassName()).c_str(), c->Id(),
                   c->Text().c_str());
    const csu::ui::Rect r = c->BoundsInTopLevel();
    ClickAt(top,
            input->ConsumeBool()
                ? r.Center()
                : csu::ui::Point{r.x + input->ConsumeIntegralInRange<int>(0, r.width),
                                 r.y + input->ConsumeIntegralInRange<int>(0, r.height)},
            clicks);
  }

  static void ClickAt(Window& top, csu::ui::Point at, int clicks) {
    InputEvent e;
    e.window = top.Handle();
    e.position = at;
    e.kind = InputKind::MouseMove;
    csu::ui::QueueInput(e);
    for (int i = 1; i <= clicks; ++i) {
      e.clickCount = i;
      e.kind = InputKind::MouseDown;
      csu::ui::QueueInput(e);
      e.kind = InputKind::MouseUp;
      csu::ui::QueueInput(e);
    }
  }

  static void Collect(Window& w, std::vector<Window*>& out) {
    for (Window* c : w.Children()) {
      if (!c->IsVisible() || !c->IsEnabled()) continue;
      if (c->Id() > 0) out.push_back(c);
      Collect(*c, out);
    }
  }

  static void Press(Window& top, Key key) {
    InputEvent e;
    e.window = top.Handle();
    e.key = key;
    e.kind = InputKind::KeyDown;
    csu::ui::QueueInput(e);
    e.kind = InputKind::KeyUp;
    csu::ui::QueueInput(e);
  }

  static void TypeText(Window& top, const std::string& text) {
    for (unsigned char ch : text) {
      if (ch == '\n') {
        Press(top, Key::Enter);
        continue;
      }
      InputEvent e;
      e.window = top.Handle();
      e.kind = InputKind::Char;
      e.codepoint = ch < 0x80 ? ch : U'\u00E9';
      csu::ui::QueueInput(e);
    }
  }

  bool Tick(int milliseconds) {
    clock_.Advance(csu::ui::Milliseconds(milliseconds));
    return true;
  }

  static void Notify(uintptr_t wParam, intptr_t lParam) {
    static const uint32_t message = CsuRegisterWindowMessage(CSU_CAMERA_NOTIFICATION_MESSAGE);
    if (notifyWindow) CsuPostMessage(notifyWindow, message, wParam, lParam);
  }

  // CAMSETUI_FUZZ_TRACE=1: each change of the active window and the open ones.
  static bool Tracing() {
    static const bool on = std::getenv("CAMSETUI_FUZZ_TRACE") != nullptr;
    return on;
  }

  csu::ui::VirtualClock& clock_;
  std::string traced_;
  int steps_ = 0;
  int closing_ = 0;
  int idle_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("CAMSETUI_DISPLAY", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace csu;
  FuzzedDataProvider provider(data, size);
  input = &provider;
  notifyWindow = 0;
  extendedInfoCount = 0;
  modelName = kModelNames[provider.ConsumeIntegralInRange<size_t>(0, std::size(kModelNames) - 1)];

  // The PC's side: a clock that only the user moves, a fixed local time and
  // locale, help that is only noted, and a folder with one settings file of
  // each kind whose bytes come from the input.
  ui::VirtualClock clock;
  ui::ScopedClock scopedClock(clock);
  ui::FakeLocalTime localTime(0);
  localTime.SetNow(ui::DateTime{2026, 5, 14, 10, 20, 45});
  ui::FakeLocale locale(ui::DateOrder::MonthDayYear, provider.ConsumeBool());
  ui::RecordingHelpService help;
  ui::MemoryFileSystem files;
  files.AddFolder("/f");
  files.SetCurrentDirectory("/f");
  for (const char* name : {"a.pfd", "a.cps", "a.tcd", "a.wbd"}) {
    files.AddFile(std::string("/f/") + name,
                  provider.ConsumeBytes<uint8_t>(provider.ConsumeIntegralInRange<size_t>(0, 420)));
  }
  // What the file dialog remembers stays in the session.
  ui::MemoryStateStore state;
  ui::ScopedServices services({.localTime = &localTime,
                               .locale = &locale,
                               .files = &files,
                               .help = &help,
                               .state = &state});

  User user(clock);
  auto previous = ui::EventLoop::SetIdleHook([&user] { return user.Act(); });
  const uint32_t result = ShowCamSetUI(1, Table(), &Notified);
  ui::EventLoop::SetIdleHook(std::move(previous));

  FUZZ_CHECK(result == CSU_RESULT_DONE || result == CSU_RESULT_DEVICE_INFO_FAILED);
  FUZZ_CHECK(ui::TopLevelWindows().empty());
  FUZZ_CHECK(ui::EventLoop::Depth() == 0);
  // A format worker may still be on its way out; it must be gone before the
  // next session.
  for (int i = 0; i < 5000 && FormatJob::WorkersInFlight() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  FUZZ_CHECK(FormatJob::WorkersInFlight() == 0);
  input = nullptr;
  return 0;
}
