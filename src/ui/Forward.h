#pragma once

// Forward declarations of the UI layer, so that headers can name each other's
// types without pulling in their definitions.

#include <cstdint>

namespace csu::ui {

using WindowHandle = uint32_t;

struct Message;
struct NotifyEvent;
struct InputEvent;
struct Point;
struct Size;
struct Rect;
class Window;
class EventLoop;
class Clock;
class VirtualClock;
class Backend;
class Timer;

class Static;
class Button;
class Edit;
class ComboBox;
class ListBox;
class ListView;
class UpDown;
class Trackbar;
class TabControl;
class ImageList;

struct DialogTemplate;
struct ControlTemplate;
class DialogUnits;
class Dialog;
class DialogWindow;

class LocalTime;
class Locale;
class FileSystem;
class File;
class HelpService;
class StockIcons;
struct ServiceSet;

class Presenter;
class HeadlessPresenter;

class Bitmap;
class TextMetrics;

namespace testing {
class Driver;
}

}  // namespace csu::ui
