/*
 * camsetui-gtk-host: a GTK 3 program that opens the camera-settings dialogs
 * on the virtual camera. Its window keeps running while the dialogs are open:
 * the clock ticks, the status line shows the camera's notifications, and the
 * window repaints, because the library runs GLib's main context while it waits.
 *
 *   camsetui-gtk-host [--camera PROFILE-or-FILE] [--log]
 *                     [--busy-at MS --busy-for MS]
 *
 * --log prints what the program does, one line per event. --busy-at makes the
 * program's own loop busy for --busy-for milliseconds, that long after the
 * dialogs opened (to see the dialogs catch up afterwards).
 */
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ExampleCamera.h"
#include "camsetui/camsetui.h"

typedef struct Host {
  GtkWidget* window;
  GtkWidget* clock;
  GtkWidget* button;
  GtkWidget* status;
  ExampleCamera* camera;
  gboolean log;
  guint busyAt;
  guint busyFor;
  gboolean dialogOpen;
  gint buttonX; /* the button's centre as last logged */
  gint buttonY;
  guint layoutIdle;

  /* GLib's main context as the library's host loop. */
  GMainContext* context;
  gint priority;
  GPollFD* fds;
  gint capacity;
} Host;

static void Log(const Host* host, const char* format, ...) G_GNUC_PRINTF(2, 3);

static void Log(const Host* host, const char* format, ...) {
  va_list args;
  if (!host->log) return;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  putchar('\n');
  fflush(stdout);
}

/* ---- The host loop: what the library calls while the dialogs wait -------- */

static int PumpPrepare(void* user, CsuPollFd** fds, int* timeoutMs) {
  Host* host = user;
  gint count;
  g_main_context_prepare(host->context, &host->priority);
  while ((count = g_main_context_query(host->context, host->priority, timeoutMs, host->fds,
                                       host->capacity)) > host->capacity) {
    host->capacity = count;
    host->fds = g_renew(GPollFD, host->fds, count);
  }
  *fds = (CsuPollFd*)host->fds; /* GPollFD is laid out as CsuPollFd */
  return count;
}

static void PumpDispatch(void* user, CsuPollFd* fds, int count) {
  Host* host = user;
  if (g_main_context_check(host->context, host->priority, (GPollFD*)fds, count))
    g_main_context_dispatch(host->context);
}

/* ---- The window --------------------------------------------------------- */

static gboolean Tick(gpointer user) {
  Host* host = user;
  GDateTime* now = g_date_time_new_now_local();
  gchar* text = g_date_time_format(now, "%H:%M:%S");
  gtk_label_set_text(GTK_LABEL(host->clock), text);
  Log(host, "clock %s", text);
  g_free(text);
  g_date_time_unref(now);
  return G_SOURCE_CONTINUE;
}

typedef struct Notification {
  Host* host;
  char text[96];
} Notification;

static gboolean ShowNotification(gpointer user) {
  Notification* n = user;
  gtk_label_set_text(GTK_LABEL(n->host->status), n->text);
  Log(n->host, "status %s", n->text);
  g_free(n);
  return G_SOURCE_REMOVE;
}

/* On the camera's thread: the label is changed on the window's own. */
static void OnCameraNotification(void* user, uintptr_t wParam, intptr_t lParam) {
  Notification* n = g_new0(Notification, 1);
  n->host = user;
  ExampleDescribeNotification(wParam, lParam, n->text, sizeof n->text);
  g_main_context_invoke(NULL, ShowNotification, n);
}

static gboolean BeBusy(gpointer user) {
  Host* host = user;
  Log(host, "busy for %u ms", host->busyFor);
  g_usleep((gulong)host->busyFor * 1000);
  Log(host, "busy no more");
  return G_SOURCE_REMOVE;
}

static void RunDialogs(Host* host) {
  uint32_t result;
  /* The library runs the context from this thread; inside gtk_main it is
     this thread's already, and acquiring it again costs nothing. */
  g_main_context_acquire(host->context);
  host->dialogOpen = TRUE;
  result = ShowCamSetUI(ExampleCameraHandle(host->camera), ExampleCameraTable(host->camera),
                        ExampleCameraNotifyCallback(host->camera));
  host->dialogOpen = FALSE;
  g_main_context_release(host->context);
  Log(host, "result %u", result);
  if (result != CSU_RESULT_DONE) {
    gchar* text = g_strdup_printf("The dialogs could not be shown (%u)", result);
    gtk_label_set_text(GTK_LABEL(host->status), text);
    g_free(text);
  }
}

#ifdef GDK_WINDOWING_WAYLAND
/* On Wayland the dialogs become children of this window through its
   exported handle. A compositor lets no program block input to another's
   window, so the window refuses input itself while they run. */
static gboolean RunDialogsOnWayland(gpointer user) {
  Host* host = user;
  GdkWindow* window = gtk_widget_get_window(host->window);
  gtk_widget_set_sensitive(host->window, FALSE);
  RunDialogs(host);
  gtk_widget_set_sensitive(host->window, TRUE);
  CsuSetHostParent(NULL);
  gdk_wayland_window_unexport_handle(window);
  return G_SOURCE_REMOVE;
}

static void OnHandleExported(GdkWindow* window, const char* handle, gpointer user) {
  gchar* parent = g_strdup_printf("wayland:%s", handle);
  (void)window;
  CsuSetHostParent(parent);
  g_free(parent);
  /* Not from inside the display's own event dispatch. */
  g_idle_add(RunDialogsOnWayland, user);
}
#endif

/* The dialogs run from an idle source, not inside the click: a press made
   through the accessibility bus is answered when the click's handler returns,
   and the dialogs return only when they close. */
static gboolean RunDialogsWhenIdle(gpointer user) {
  RunDialogs(user);
  return G_SOURCE_REMOVE;
}

static void OpenCameraSettings(GtkButton* button, gpointer user) {
  Host* host = user;
  GdkWindow* window = gtk_widget_get_window(host->window);
  (void)button;
  ExampleCameraStartNotifications(host->camera, OnCameraNotification, host);
  if (host->busyAt > 0) g_timeout_add(host->busyAt, BeBusy, host);
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_WINDOW(window)) {
    if (!gdk_wayland_window_export_handle(window, OnHandleExported, host, NULL)) {
      Log(host, "the window's handle cannot be exported");
      CsuSetHostParent(NULL);
      RunDialogs(host);
    }
    return;
  }
#endif
#ifdef GDK_WINDOWING_X11
  /* The dialogs belong to this window: transient for it, centred on it. */
  if (GDK_IS_X11_WINDOW(window)) CsuSetHostWindow(GDK_WINDOW_XID(window));
#endif
  g_idle_add(RunDialogsWhenIdle, host);
}

/* The dialogs are modal to the window: it stays while they are open. */
static gboolean RefuseCloseWhileOpen(GtkWidget* window, GdkEvent* event, gpointer user) {
  (void)window;
  (void)event;
  return ((Host*)user)->dialogOpen;
}

/* Logs where the button is whenever that changes: a tiling window manager
   or compositor gives the window a size of its own after it is shown. */
static gboolean ReportLayout(gpointer user) {
  Host* host = user;
  GtkAllocation a;
  gint x = 0;
  gint y = 0;
  host->layoutIdle = 0;
  if (!gtk_widget_get_mapped(host->window)) return G_SOURCE_REMOVE; /* map-event comes */
  gtk_widget_get_allocation(host->button, &a);
  gtk_widget_translate_coordinates(host->button, host->window, a.width / 2, a.height / 2, &x, &y);
  if (x == host->buttonX && y == host->buttonY) return G_SOURCE_REMOVE;
  host->buttonX = x;
  host->buttonY = y;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_WINDOW(gtk_widget_get_window(host->window)))
    Log(host, "window 0x%lx", (unsigned long)GDK_WINDOW_XID(gtk_widget_get_window(host->window)));
#endif
  Log(host, "button %d %d", x, y);
  return G_SOURCE_REMOVE;
}

static void OnAllocated(GtkWidget* widget, GdkRectangle* allocation, gpointer user) {
  Host* host = user;
  (void)widget;
  (void)allocation;
  if (host->layoutIdle == 0) host->layoutIdle = g_idle_add(ReportLayout, host);
}

static gboolean OnMapped(GtkWidget* window, GdkEvent* event, gpointer user) {
  (void)event;
  OnAllocated(window, NULL, user);
  return FALSE;
}

static void BuildWindow(Host* host) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  PangoAttrList* large = pango_attr_list_new();
  host->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(host->window), "camsetui example host");
  gtk_window_set_default_size(GTK_WINDOW(host->window), 800, 700);
  gtk_container_set_border_width(GTK_CONTAINER(box), 12);

  host->clock = gtk_label_new("--:--:--");
  pango_attr_list_insert(large, pango_attr_scale_new(2.0));
  gtk_label_set_attributes(GTK_LABEL(host->clock), large);
  pango_attr_list_unref(large);
  host->button = gtk_button_new_with_label("Camera Settings...");
  gtk_widget_set_halign(host->button, GTK_ALIGN_CENTER);
  host->status = gtk_label_new("No notification from the camera yet");
  gtk_widget_set_halign(host->status, GTK_ALIGN_START);

  gtk_box_pack_start(GTK_BOX(box), host->clock, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), host->button, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(box), host->status, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(host->window), box);

  g_signal_connect(host->button, "clicked", G_CALLBACK(OpenCameraSettings), host);
  g_signal_connect(host->window, "delete-event", G_CALLBACK(RefuseCloseWhileOpen), host);
  g_signal_connect(host->button, "size-allocate", G_CALLBACK(OnAllocated), host);
  g_signal_connect(host->window, "map-event", G_CALLBACK(OnMapped), host);
  g_signal_connect(host->window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
}

static int Usage(void) {
  fprintf(stderr,
          "usage: camsetui-gtk-host [--camera PROFILE-or-FILE] [--log] "
          "[--busy-at MS --busy-for MS]\n");
  return 2;
}

int main(int argc, char** argv) {
  Host host;
  CsuHostLoop loop;
  const char* camera = "alpha";
  char error[256] = "";
  int i;

  memset(&host, 0, sizeof host);
  host.buttonX = host.buttonY = -1;
  /* The dialogs open on the display the window is on: Wayland or X11. */
  gtk_init(&argc, &argv);
  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--camera") == 0 && i + 1 < argc) {
      camera = argv[++i];
    } else if (strcmp(argv[i], "--log") == 0) {
      host.log = TRUE;
    } else if (strcmp(argv[i], "--busy-at") == 0 && i + 1 < argc) {
      host.busyAt = (guint)strtoul(argv[++i], NULL, 10);
    } else if (strcmp(argv[i], "--busy-for") == 0 && i + 1 < argc) {
      host.busyFor = (guint)strtoul(argv[++i], NULL, 10);
    } else {
      return Usage();
    }
  }
  host.camera = ExampleCameraOpen(camera, error, sizeof error);
  if (host.camera == NULL) {
    fprintf(stderr, "camsetui-gtk-host: %s\n", error);
    return 2;
  }

  /* Hand GLib's loop to the library, once. */
  host.context = g_main_context_default();
  memset(&loop, 0, sizeof loop);
  loop.size = sizeof loop;
  loop.user = &host;
  loop.Prepare = PumpPrepare;
  loop.Dispatch = PumpDispatch;
  CsuSetHostLoop(&loop);

  BuildWindow(&host);
  Tick(&host);
  g_timeout_add(1000, Tick, &host);
  gtk_widget_show_all(host.window);
  gtk_main();

  CsuSetHostLoop(NULL);
  ExampleCameraClose(host.camera);
  g_free(host.fds);
  return 0;
}
