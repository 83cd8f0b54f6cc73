"""A screen reader's view of the desktop for the accessibility tests.

pyatspi (the client library screen readers use) reads the tree and acts
through the accessibility bus; Gio talks to the buses directly where a test
must send what no client library sends (wrong calls, calls to gone objects);
the keyboard is the X server's (XTest), as a user's. Every wait has a deadline.
"""
import atexit
import ctypes
import ctypes.util
import json
import os
import signal
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402,F401
import pyatspi  # noqa: E402


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def pump(seconds=0.0):
    """Lets the client library handle what came from the bus, for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.005)


def wait(predicate, what, timeout=15.0):
    end = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except GLib.Error:
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        pump(0.02)


# ---- the session's buses ----------------------------------------------------

def session_bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def set_status(enabled):
    """Turns accessibility on or off as a screen reader's settings do."""
    session_bus().call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", enabled))),
        None, Gio.DBusCallFlags.NONE, 10000, None)


def a11y_address():
    reply = session_bus().call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
        GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 10000, None)
    return reply.unpack()[0]


class A11yBus:
    """A plain connection to the accessibility bus."""

    def __init__(self):
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                 Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.bus = Gio.DBusConnection.new_for_address_sync(a11y_address(), flags, None, None)

    def call(self, name, path, interface, method, args=None, timeout=5000):
        """The reply's values, or the D-Bus error's name as a string."""
        try:
            reply = self.bus.call_sync(name, path, interface, method, args, None,
                                       Gio.DBusCallFlags.NONE, timeout, None)
            return reply.unpack()
        except GLib.Error as e:
            return Gio.DBusError.get_remote_error(e) or e.message

    def application_names(self):
        """The bus names of the applications in the registry's tree."""
        children = self.call("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                             "org.a11y.atspi.Accessible", "GetChildren")
        return [] if isinstance(children, str) else [bus for bus, _ in children[0]]

    def name_of(self, bus_name):
        value = self.call(bus_name, "/org/a11y/atspi/accessible/root",
                          "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")))
        return None if isinstance(value, str) else value[0]

    def process_of(self, bus_name):
        reply = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                          GLib.Variant("(s)", (bus_name,)))
        return None if isinstance(reply, str) else reply[0]


# ---- the keyboard -----------------------------------------------------------

def on_wayland():
    return bool(os.environ.get("WAYLAND_DISPLAY")) and not os.environ.get("DISPLAY")


class Keyboard:
    """Key presses as a user's keyboard makes them: through XTest on X, through
    the compositor's virtual keyboard (wtype) on Wayland."""

    def __init__(self):
        self.wayland = on_wayland()
        if self.wayland:
            # A keyboard that stays, as a desktop's does: each wtype run adds a
            # virtual keyboard of its own, and with none left between runs the
            # seat would lose and regain its keyboard around every key.
            self.held = subprocess.Popen(["wtype", "-k", "Shift_L", "-s", "3600000", "-k", "Shift_L"])
            atexit.register(self.held.kill)
            time.sleep(0.2)
            return
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        check(self.display, "the X display does not open")

    def press_many(self, name, count):
        """The same key pressed and released count times in a row."""
        if self.wayland:
            for start in range(0, count, 2000):  # one wtype run per two thousand keys
                keys = ["-k", name] * min(2000, count - start)
                check(subprocess.call(["wtype"] + keys) == 0, "wtype could not press " + name)
            return
        for _ in range(count):
            self.press(name)

    def code(self, name):
        return self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))

    def press(self, name, shift=False):
        """Presses and releases a key; returns when the server has it."""
        if self.wayland:
            keys = ["-M", "shift", "-k", name, "-m", "shift"] if shift else ["-k", name]
            check(subprocess.call(["wtype"] + keys) == 0, "wtype could not press " + name)
            return
        shift_code = self.code("Shift_L")
        if shift:
            self.xtst.XTestFakeKeyEvent(self.display, shift_code, 1, 0)
        code = self.code(name)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        if shift:
            self.xtst.XTestFakeKeyEvent(self.display, shift_code, 0, 0)
        self.x11.XFlush(self.display)


# ---- the program under test -------------------------------------------------

class Program:
    """A host program (the demo or an example host) run for one case."""

    def __init__(self, argv, env=None, log=None):
        self.log_path = log
        out = open(log, "w") if log else subprocess.DEVNULL
        self.process = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.name = os.path.basename(argv[0])[:15]  # as the kernel keeps it

    def wait_exit(self, timeout=20.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure(self.name + " did not end")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def alive(self):
        return self.process.poll() is None


# ---- the tree ---------------------------------------------------------------

def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def walk(acc):
    yield acc
    for c in children(acc):
        if c is not None:
            yield from walk(c)


def application(name, timeout=15.0):
    """Our application on the desktop, once it registered."""
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        return None
    return wait(find, "the application " + name + " on the accessibility bus", timeout)


def window(app, title, timeout=15.0):
    """A top-level window of the application, shown."""
    def find():
        for w in children(app):
            if w is not None and w.name == title and "showing" in states(w):
                return w
        return None
    return wait(find, "the window '" + title + "'", timeout)


def control(root, control_id, timeout=5.0):
    """The control with this id (its AccessibleId) anywhere under root."""
    def find():
        for acc in walk(root):
            if acc.accessibleId == str(control_id):
                return acc
        return None
    return wait(find, "control " + str(control_id), timeout)


def by_name(root, name, role=None):
    for acc in walk(root):
        if acc.name == name and (role is None or acc.getRoleName() == role):
            return acc
    raise Failure("nothing named '%s' (%s)" % (name, role))


def act(acc, action):
    """Does the named action, as a screen reader's command does."""
    a = acc.queryAction()
    names = [a.getName(i) for i in range(a.nActions)]
    # Named now: once done, the action may have closed the application.
    what = acc.name
    check(action in names, "%s offers %s, not %s" % (what, names, action))
    check(a.doAction(names.index(action)), "%s refused %s" % (what, action))


def press(app, window_title, control_id):
    act(control(window(app, window_title), control_id), "press")


class Events:
    """Events of the types given, as they arrive."""

    def __init__(self, *types):
        self.seen = []
        self.types = types
        pyatspi.Registry.registerEventListener(self._on, *types)

    def _on(self, event):
        self.seen.append((time.monotonic(), event))

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._on, *self.types)

    def wait_for(self, match, what, timeout=10.0):
        def found():
            for stamp, e in self.seen:
                if match(e):
                    return (stamp, e)
            return None
        return wait(found, what, timeout)


def window_on_screen(title, timeout=15.0):
    """A top-level window with this title on the display, whatever the bus says."""
    if on_wayland():
        def shown():
            try:
                tree = json.loads(subprocess.check_output(["swaymsg", "-t", "get_tree"]))
            except (subprocess.CalledProcessError, ValueError):
                return False
            nodes = [tree]
            while nodes:
                n = nodes.pop()
                if n.get("name") == title:
                    return True
                nodes += n.get("nodes", []) + n.get("floating_nodes", [])
            return False
        wait(shown, "'%s' on the screen" % title, timeout)
        return
    client = os.environ.get("CAMSETUI_E2E_CLIENT")
    check(client and subprocess.call([client, "wait", title, str(int(timeout))]) == 0,
          "'%s' is not on the screen" % title)


def kill_by_id(pid):
    if pid:
        os.kill(pid, signal.SIGKILL)


def read_state(path):
    with open(path) as f:
        return json.load(f)
