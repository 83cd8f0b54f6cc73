/*
 * camsetui — camera-settings dialogs for a connected digital camera.
 *
 * A host program that holds an open camera connection calls ShowCamSetUI on
 * its user-interface thread. The library reads and writes the camera only
 * through the host's function table, shows its modal dialogs and returns when
 * the user has closed them. This header is the whole interface; it compiles
 * as C99 and as C++.
 */
#ifndef CAMSETUI_CAMSETUI_H
#define CAMSETUI_CAMSETUI_H

#include <stddef.h>
#include <stdint.h>

#if defined(CAMSETUI_BUILDING_LIBRARY)
#define CSU_API __attribute__((visibility("default")))
#else
#define CSU_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Windows and callbacks ------------------------------------------------ */

typedef uint32_t CsuWindow; /* 0 = no window */

/* Called with the window that should receive the host's notifications: the
 * innermost open dialog of the library. */
typedef void (*CsuNotifyWindowCallback)(CsuWindow window);

/* One table slot; cast it to its slot's function type below. */
typedef void (*CsuCameraFunction)(void);

/* ---- Results of ShowCamSetUI ---------------------------------------------- */

enum {
  CSU_RESULT_DONE = 0,                /* the settings dialog ran to its end */
  CSU_RESULT_DEVICE_INFO_FAILED = 1,  /* GetDeviceInfo failed; no dialog shown */
  CSU_RESULT_REGISTRATION_FAILED = 2, /* a window message could not be registered;
                                         nothing was asked of the camera */
  CSU_RESULT_NO_DISPLAY = 3,          /* the user interface could not be shown: no
                                         display could be opened */
  CSU_RESULT_ALREADY_RUNNING = 4      /* ShowCamSetUI was called while it runs (from the
                                         host's loop during a dialog, say): refused at
                                         once; nothing shown, nothing asked of the camera */
};

/* ---- The function table ----------------------------------------------------
 * An array of at least CSU_FUNCTION_TABLE_SIZE entries, indexed by slot.
 * Every slot returns 0 for success or an error code, and takes the host's
 * camera handle first. */

enum { CSU_FUNCTION_TABLE_SIZE = 65 };

enum {
  CSU_SLOT_GET_DEVICE_INFO = 1,
  CSU_SLOT_CLOSE_CONNECTION = 4, /* never called: the connection is the host's */
  CSU_SLOT_GET_VOLUME_LIST = 6,
  CSU_SLOT_GET_PROPERTY = 12,
  CSU_SLOT_SET_PROPERTY = 13,
  CSU_SLOT_FORMAT_VOLUME = 15,
  CSU_SLOT_SET_DEVELOP_PARAMS = 29,
  CSU_SLOT_GET_DEVELOP_PARAMS = 30,
  CSU_SLOT_SET_PARAMETER_SET = 45,
  CSU_SLOT_GET_PARAMETER_SET = 46,
  CSU_SLOT_SET_TONE_CURVE = 47,
  CSU_SLOT_GET_TONE_CURVE = 48,
  CSU_SLOT_SET_WHITE_BALANCE_DATA = 51,
  CSU_SLOT_GET_WHITE_BALANCE_DATA = 52,
  CSU_SLOT_SET_PERSONAL_FUNCTIONS = 55,
  CSU_SLOT_GET_PERSONAL_FUNCTIONS = 56,
  CSU_SLOT_GET_EXTENDED_INFO_COUNT = 61,
  CSU_SLOT_GET_PERSONAL_FUNCTION_DATA_SIZE = 62,
  CSU_SLOT_GET_PERSONAL_FUNCTION_DATA = 63,
  CSU_SLOT_SET_PERSONAL_FUNCTION_DATA = 64
};

/* Record sizes in bytes; the records are little-endian. The size argument of
 * slots 45 to 56 is always the record's size. */
enum {
  CSU_DEVICE_INFO_SIZE = 68, /* bytes 4-67: model name, NUL-terminated */
  CSU_MODEL_NAME_SIZE = 64,
  CSU_OWNER_NAME_SIZE = 512,         /* property 2 read buffer */
  CSU_FIRMWARE_VERSION_SIZE = 32,    /* property 5 read buffer */
  CSU_EXTENDED_INFO_BASE_SIZE = 656, /* property 9 buffer: 4 * count + this */
  CSU_DEVELOP_PARAMS_SIZE = 44,
  CSU_PARAMETER_SET_SIZE = 28,
  CSU_TONE_CURVE_SIZE = 56,
  CSU_WHITE_BALANCE_SIZE = 88,
  CSU_PERSONAL_FUNCTIONS_SIZE = 114
};

/* Property ids of slots 12 and 13. */
enum {
  CSU_PROPERTY_OWNER_NAME = 2,       /* text, 512-byte read buffer */
  CSU_PROPERTY_CAMERA_TIME = 3,      /* int32_t seconds since 1970-01-01 00:00 UTC */
  CSU_PROPERTY_FIRMWARE_VERSION = 5, /* text, 32-byte read buffer */
  CSU_PROPERTY_BATTERY_STATE = 6,    /* uint32_t */
  CSU_PROPERTY_CAMERA_FLAGS = 7,     /* uint32_t */
  CSU_PROPERTY_BODY_ID = 8,          /* uint32_t */
  CSU_PROPERTY_EXTENDED_INFO = 9     /* 4 * count + 656 bytes */
};

/* Camera flags (property 7). */
#define CSU_FLAG_CAN_FORMAT 0x00040000u
#define CSU_FLAG_HAS_BODY_ID 0x00400000u
#define CSU_FLAG_HAS_PERSONAL_FUNCTIONS 0x00800000u
#define CSU_FLAG_HAS_EXTENDED_INFO 0x80000000u

/* Battery state (property 6): bits 28-31 == 1 means mains power; otherwise
 * bits 0-3 hold the level. */
#define CSU_BATTERY_MAINS 0x10000000u
#define CSU_BATTERY_LEVEL_FULL 6u
#define CSU_BATTERY_LEVEL_HALF 4u

/* ---- The memory stream -----------------------------------------------------
 * The library creates it, the host fills it through its functions (slot 6
 * writes the volume list), and the library then reads the buffer directly.
 * Every function first sets *errorOut to 0. Seek origins: 1 start,
 * 2 current position, 3 end (new = data length - offset). */

typedef struct CsuMemoryStreamState {
  uint8_t* buffer;
  uint32_t capacity;
  uint32_t position;
  uint16_t external;   /* 0: the buffer belongs to the stream */
  uint32_t dataLength; /* the highest position ever written */
  char name[32];
} CsuMemoryStreamState;

typedef struct CsuMemoryStream {
  void* state;       /* CsuMemoryStreamState* */
  uint8_t reserved0; /* 0 */
  uint8_t reserved1; /* 2 */
  uint16_t mode;     /* 1 */
  uint32_t (*Open)(void* state, uint32_t mode, uint32_t* errorOut);
  uint32_t (*Close)(void* state, uint32_t* errorOut);
  int32_t (*Read)(void* state, void* destination, int32_t* lengthInOut, uint32_t* errorOut);
  int32_t (*Write)(void* state, const void* source, int32_t* lengthInOut, uint32_t* errorOut);
  uint32_t (*Seek)(void* state, uint16_t origin, int32_t offset, uint32_t* errorOut);
  int32_t (*Tell)(void* state, uint32_t* errorOut);
  uintptr_t user; /* 0 */
} CsuMemoryStream;

enum { CSU_STREAM_SEEK_START = 1, CSU_STREAM_SEEK_CURRENT = 2, CSU_STREAM_SEEK_END = 3 };

/* The volume list that slot 6 writes into the stream: a uint32_t count, then
 * per volume: uint16_t a, uint16_t b, uint32_t total size, uint32_t free
 * size, the NUL-terminated volume name. Total and free 0 is an empty slot. */

/* ---- Slot function types -------------------------------------------------- */

typedef uint32_t (*CsuGetDeviceInfoFunction)(uint32_t cameraHandle, void* deviceInfo);
typedef uint32_t (*CsuCloseConnectionFunction)(uint32_t cameraHandle);
typedef uint32_t (*CsuGetVolumeListFunction)(uint32_t cameraHandle, CsuMemoryStream* stream);
typedef uint32_t (*CsuGetPropertyFunction)(uint32_t cameraHandle, uint32_t propertyId,
                                           void* buffer);
typedef uint32_t (*CsuSetPropertyFunction)(uint32_t cameraHandle, uint32_t propertyId,
                                           const void* value);
typedef uint32_t (*CsuFormatVolumeFunction)(uint32_t cameraHandle, const char* volumeName,
                                            uint32_t zero1, uint32_t zero2);
typedef uint32_t (*CsuSetDevelopParamsFunction)(uint32_t cameraHandle, void* record);
typedef uint32_t (*CsuGetDevelopParamsFunction)(uint32_t cameraHandle, void* record);
/* Slots 45 to 56: the size argument, then the record. */
typedef uint32_t (*CsuRecordFunction)(uint32_t cameraHandle, uint32_t size, void* record);
typedef CsuRecordFunction CsuSetParameterSetFunction;
typedef CsuRecordFunction CsuGetParameterSetFunction;
typedef CsuRecordFunction CsuSetToneCurveFunction;
typedef CsuRecordFunction CsuGetToneCurveFunction;
typedef CsuRecordFunction CsuSetWhiteBalanceDataFunction;
typedef CsuRecordFunction CsuGetWhiteBalanceDataFunction;
typedef CsuRecordFunction CsuSetPersonalFunctionsFunction;
typedef CsuRecordFunction CsuGetPersonalFunctionsFunction;
typedef uint32_t (*CsuGetExtendedInfoCountFunction)(uint32_t cameraHandle, uint32_t* count);
typedef uint32_t (*CsuGetPersonalFunctionDataSizeFunction)(uint32_t cameraHandle, uint32_t* size);
typedef uint32_t (*CsuGetPersonalFunctionDataFunction)(uint32_t cameraHandle, uint32_t size,
                                                       void* buffer);
typedef uint32_t (*CsuSetPersonalFunctionDataFunction)(uint32_t cameraHandle, uint32_t size,
                                                       const void* data);

/* ---- Notifications ----------------------------------------------------------
 * The host posts CSU_CAMERA_NOTIFICATION_MESSAGE (registered with
 * CsuRegisterWindowMessage) to the window passed to its notify callback last.
 * lParam bit CSU_NOTIFY_DISCONNECT: the connection ends, every dialog closes.
 * lParam bit CSU_NOTIFY_BATTERY with low word 1: battery event; wParam is the
 * battery level (4 and 6 keep the dialogs open). */

#define CSU_CAMERA_NOTIFICATION_MESSAGE "CameraNotificationMessage"
#define CSU_NOTIFY_DISCONNECT 0x40000
#define CSU_NOTIFY_BATTERY 0x20000

/* ---- Functions ---------------------------------------------------------- */

/* Shows the camera-settings dialog of the camera behind functionTable and
 * returns when it has closed: one of the CSU_RESULT_ values. notifyCallback
 * may be null. Returns CSU_RESULT_NO_DISPLAY at once when no display can be
 * opened. */
CSU_API uint32_t ShowCamSetUI(uint32_t cameraHandle, const CsuCameraFunction* functionTable,
                              CsuNotifyWindowCallback notifyCallback);

/* The process-wide id of a named window message: the same id for the same
 * name; 0 on failure. */
CSU_API uint32_t CsuRegisterWindowMessage(const char* name);

/* Queues a message for a window of the library; callable from any thread.
 * 1 queued, 0 no such window. */
CSU_API int CsuPostMessage(CsuWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

/* ---- Living in the host's event loop ----------------------------------------
 * ShowCamSetUI runs a loop of its own until the dialogs close. A host that has
 * an event loop (GLib, Qt, ...) hands it to the library first, so that its
 * windows keep painting and its timers and I/O go on while the dialogs are
 * open. Input to the host's windows stays refused: the dialogs are modal to
 * the host (see CsuSetHostWindow).
 *
 * Whenever the dialogs have nothing to do, the library calls Prepare, waits
 * until one of its own descriptors or the host's is ready, the host's timeout
 * passes or intervalMs have gone by since the last Dispatch, and then calls
 * Dispatch. Nothing is polled in between: an idle dialog wakes the process no
 * more often than the host's own timers and its own clock need. While the
 * dialogs are busy the host still gets a turn at least every 50 ms.
 *
 * A GLib main context plugs in with g_main_context_prepare and
 * g_main_context_query in Prepare, g_main_context_check and
 * g_main_context_dispatch in Dispatch. A host whose loop cannot hand out its
 * descriptors (Qt) lets Dispatch wait in its own loop instead
 * (QAbstractEventDispatcher::processEvents with WaitForMoreEvents), watching
 * CsuLoopDescriptor() there, with a Prepare that sets *timeoutMs to 0. */

/* Laid out as struct pollfd (and as GLib's GPollFD), so that an array of
 * either may be handed over with a cast. */
typedef struct CsuPollFd {
  int fd;
  short events;  /* POLLIN, POLLOUT, ... */
  short revents; /* set by the library before Dispatch */
} CsuPollFd;

typedef struct CsuHostLoop {
  uint32_t size; /* sizeof(CsuHostLoop) */
  void* user;    /* passed to both callbacks */
  /* Before the library waits: sets *fds to the host's array of descriptors to
   * watch and *timeoutMs to the time until the host's next timer (-1: none,
   * 0: work is ready now) and returns the number of descriptors. The array
   * stays the host's and must stay valid until Dispatch returns. May be null:
   * no descriptors and no timeout. */
  int (*Prepare)(void* user, CsuPollFd** fds, int* timeoutMs);
  /* After the wait, with revents set in the array that Prepare gave (count is
   * its length); follows every Prepare. Runs what is ready in the host's loop.
   * A descriptor that was closed while watched comes back with POLLNVAL and is
   * not waited for again while it stays closed. If Dispatch waits (in the
   * host's own loop, say), the dialogs wait with it and catch up when it
   * returns; a host that watches CsuLoopDescriptor() while it waits comes back
   * as soon as the dialogs have work. Required. */
  void (*Dispatch)(void* user, CsuPollFd* fds, int count);
  /* While a dialog is modal, Dispatch is called at least this often
   * (0: only when the host's descriptors or timeout ask for it). */
  uint32_t intervalMs;
} CsuHostLoop;

/* Hands the host's loop to the library, which copies *loop; null takes it back.
 * Takes effect at the library's next wait, also when called from Dispatch.
 * Returns 1, or 0 when loop is refused (size smaller than the structure, no
 * Dispatch); the loop in use then stays. */
CSU_API int CsuSetHostLoop(const CsuHostLoop* loop);

/* A descriptor that is readable during Dispatch whenever the dialogs have work
 * waiting (input, a message, a timer that is due) and quiet while no dialog
 * runs; -1 when it cannot be made. The same descriptor for as long as the
 * library stays loaded. */
CSU_API int CsuLoopDescriptor(void);

/* The host's top-level X window (0: none). Dialogs that open afterwards are
 * transient for it and centred on it, and while they run, the pointer's
 * presses and movements never reach it and a keyboard focus that goes to it
 * is brought back to the dialog. A window that does not exist is ignored. */
CSU_API void CsuSetHostWindow(unsigned long xWindow);

/* The host's top-level window, named as desktop portals name a parent window:
 * "x11:HEX" (an X window id in hexadecimal, as CsuSetHostWindow) or
 * "wayland:HANDLE" (the handle the host's toolkit exported for its toplevel
 * through xdg-foreign: gdk_wayland_window_export_handle in GTK 3,
 * gdk_toplevel_export_handle in GTK 4). On Wayland, dialogs that open
 * afterwards import the handle and are made children of the host's window;
 * a handle that does not import (stale, or another compositor's) is reported
 * on stderr and the dialogs open on their own. A compositor lets no client
 * block input to another client's window: the host makes its own windows
 * insensitive while ShowCamSetUI runs. Null or "" sets no window. Returns 1,
 * or 0 when the string is refused (an unknown prefix, a bad number, an empty
 * or overlong handle, characters outside printable ASCII); the window in use
 * then stays. */
CSU_API int CsuSetHostParent(const char* parent);

#ifdef __cplusplus
}
#endif

#endif /* CAMSETUI_CAMSETUI_H */
