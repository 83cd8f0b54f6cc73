// camsetui-qt-host: a Qt 6 Widgets program that opens the camera-settings
// dialogs on the virtual camera. Its window keeps running while the dialogs
// are open: the clock ticks, the status line shows the camera's notifications,
// and the window repaints, because the library lets Qt's event dispatcher
// wait for as long as the dialogs have nothing to do.
//
//   camsetui-qt-host [--camera PROFILE-or-FILE] [--log] [--busy-at MS --busy-for MS]
//
// --log prints what the program does, one line per event. --busy-at makes the
// program's own loop busy for --busy-for milliseconds, that long after the
// dialogs opened (to see the dialogs catch up afterwards).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "ExampleCamera.h"
#include "camsetui/camsetui.h"

namespace {

struct Options {
  std::string camera = "alpha";
  bool log = false;
  int busyAt = 0;
  int busyFor = 0;
};

// ---- The host loop: what the library calls while the dialogs wait --------

// Qt's dispatcher does not hand out its descriptors, so the library hands
// over at once ("ready now") and Qt waits itself, watching the library's
// descriptor through a socket notifier.
int PumpPrepare(void*, CsuPollFd**, int* timeoutMs) {
  *timeoutMs = 0;
  return 0;
}

void PumpDispatch(void*, CsuPollFd*, int) {
  QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
}

// ---- The window -------------------------------------------------------------

class HostWindow : public QWidget {
 public:
  HostWindow(const Options& options, ExampleCamera* camera) : options_(options), camera_(camera) {
    setWindowTitle("camsetui example host");
    resize(800, 700);
    QFont large = clock_.font();
    large.setPointSizeF(large.pointSizeF() * 2);
    clock_.setFont(large);
    clock_.setAlignment(Qt::AlignHCenter);
    status_.setText("No notification from the camera yet");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&clock_);
    layout->addWidget(&button_, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(&status_);
    connect(&button_, &QPushButton::clicked, this, [this] { OpenCameraSettings(); });
    connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
    Tick();
    tick_.start(1000);
  }

  void Log(const char* format, ...) const __attribute__((format(printf, 2, 3))) {
    if (!options_.log) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    std::fflush(stdout);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] {
      const QPoint centre = button_.mapTo(this, button_.rect().center());
      Log("window 0x%lx", static_cast<unsigned long>(winId()));
      Log("button %d %d", centre.x(), centre.y());
    });
  }

  // The dialogs are modal to the window: it stays while they are open.
  void closeEvent(QCloseEvent* event) override {
    if (dialogOpen_) {
      event->ignore();
    } else {
      event->accept();
    }
  }

 private:
  void Tick() {
    const QByteArray text = QTime::currentTime().toString("HH:mm:ss").toUtf8();
    clock_.setText(QString::fromUtf8(text));
    Log("clock %s", text.constData());
  }

  // On the camera's thread: the label is changed on the window's own.
  static void OnCameraNotification(void* user, uintptr_t wParam, intptr_t lParam) {
    auto* self = static_cast<HostWindow*>(user);
    char text[96];
    ExampleDescribeNotification(wParam, lParam, text, sizeof text);
    const QString line = QString::fromUtf8(text);
    QMetaObject::invokeMethod(
        self,
        [self, line] {
          self->status_.setText(line);
          self->Log("status %s", line.toUtf8().constData());
        },
        Qt::QueuedConnection);
  }

  void OpenCameraSettings() {
    ExampleCameraStartNotifications(camera_, &HostWindow::OnCameraNotification, this);
    if (options_.busyAt > 0) {
      QTimer::singleShot(options_.busyAt, this, [this] {
        Log("busy for %d ms", options_.busyFor);
        QThread::msleep(static_cast<unsigned long>(options_.busyFor));
        Log("busy no more");
      });
    }
    // The dialogs belong to this window: transient for it, centred on it.
    CsuSetHostWindow(static_cast<unsigned long>(winId()));
    // Ends Qt's wait in PumpDispatch whenever the dialogs have work.
    QSocketNotifier dialogs(CsuLoopDescriptor(), QSocketNotifier::Read);
    dialogOpen_ = true;
    const uint32_t result = ShowCamSetUI(ExampleCameraHandle(camera_), ExampleCameraTable(camera_),
                                         ExampleCameraNotifyCallback(camera_));
    dialogOpen_ = false;
    Log("result %u", result);
    if (result != CSU_RESULT_DONE)
      status_.setText(QString("The dialogs could not be shown (%1)").arg(result));
  }

  const Options& options_;
  ExampleCamera* camera_;
  QLabel clock_;
  QPushButton button_{"Camera Settings..."};
  QLabel status_;
  QTimer tick_;
  bool dialogOpen_ = false;
};

int Usage() {
  std::fprintf(stderr,
               "usage: camsetui-qt-host [--camera PROFILE-or-FILE] [--log] "
               "[--busy-at MS --busy-for MS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The dialogs live on the X server.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  Options options;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--camera" && hasValue) {
      options.camera = args[++i].toStdString();
    } else if (a == "--log") {
      options.log = true;
    } else if (a == "--busy-at" && hasValue) {
      options.busyAt = args[++i].toInt();
    } else if (a == "--busy-for" && hasValue) {
      options.busyFor = args[++i].toInt();
    } else {
      return Usage();
    }
  }
  char error[256] = "";
  ExampleCamera* camera = ExampleCameraOpen(options.camera.c_str(), error, sizeof error);
  if (camera == nullptr) {
    std::fprintf(stderr, "camsetui-qt-host: %s\n", error);
    return 2;
  }

  // Hand Qt's loop to the library, once.
  CsuHostLoop loop{};
  loop.size = sizeof loop;
  loop.Prepare = PumpPrepare;
  loop.Dispatch = PumpDispatch;
  CsuSetHostLoop(&loop);

  int status;
  {
    HostWindow window(options, camera);
    window.show();
    status = app.exec();
  }
  CsuSetHostLoop(nullptr);
  ExampleCameraClose(camera);
  return status;
}
