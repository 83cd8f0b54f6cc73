/*
 * The virtual camera for the example hosts, in C: a host-side implementation
 * of the camera function table, loaded from a built-in profile (alpha, beta,
 * gamma, delta, other) or a JSON profile file, that sends the notifications
 * the profile schedules.
 */
#ifndef CAMSETUI_EXAMPLE_CAMERA_H
#define CAMSETUI_EXAMPLE_CAMERA_H

#include <stddef.h>
#include <stdint.h>

#include "camsetui/camsetui.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ExampleCamera ExampleCamera;

/* Null when the profile cannot be loaded; the reason is then in error. */
ExampleCamera* ExampleCameraOpen(const char* profileOrFile, char* error, size_t errorSize);
void ExampleCameraClose(ExampleCamera* camera);

uint32_t ExampleCameraHandle(const ExampleCamera* camera);
const CsuCameraFunction* ExampleCameraTable(const ExampleCamera* camera);
CsuNotifyWindowCallback ExampleCameraNotifyCallback(const ExampleCamera* camera);

/* A notification as the camera sends it: wParam and lParam of
 * CSU_CAMERA_NOTIFICATION_MESSAGE. */
typedef void (*ExampleNotificationReport)(void* user, uintptr_t wParam, intptr_t lParam);

/* Starts the profile's scheduled notifications, timed from now, on a thread of
 * the camera's own: each is reported there first and then posted to the
 * dialogs. Only the first call starts them. */
void ExampleCameraStartNotifications(ExampleCamera* camera, ExampleNotificationReport report,
                                     void* user);

/* A line for a status bar: "Battery: full", "Camera disconnected", ... */
void ExampleDescribeNotification(uintptr_t wParam, intptr_t lParam, char* text, size_t size);

#ifdef __cplusplus
}
#endif

#endif /* CAMSETUI_EXAMPLE_CAMERA_H */
