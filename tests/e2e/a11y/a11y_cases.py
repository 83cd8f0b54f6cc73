"""The dialogs as a screen reader meets them, one case per run.

    a11y_cases.py CASE WORKDIR host=DEMO profile=PROFILE.json [files=TOOL] [gtk=HOST]

Each case turns accessibility on in the session (as a screen reader does),
starts the host program on the virtual camera and uses only the
accessibility bus to read and drive the dialogs. The expectations come from
the dialogs' templates: every control there, with its role, name and state.
"""
import json
import os
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenreader as sr  # noqa: E402
from screenreader import check  # noqa: E402

CASE, WORK = sys.argv[1], sys.argv[2]
ARGS = dict(a.split("=", 1) for a in sys.argv[3:])
if "client" in ARGS:
    os.environ["CAMSETUI_E2E_CLIENT"] = ARGS["client"]
STATE = os.path.join(WORK, "state.json")
MAIN = "Camera Settings"

# Control ids of the templates.
TABS, OK, CANCEL, APPLY, HELP = 1049, 1305, 1048, 1060, 1222
OWNER, DATE1, DATE2, DATE3 = 1050, 1164, 1165, 1166
PERSONAL, PARAMETERS, WHITE_BALANCE, IPTC, CUSTOM = 1071, 1073, 1074, 1075, 1072
FN01, FN06 = 1125, 1141


def start_demo(state=None, env_extra=None):
    if state is None:
        shutil.copy(ARGS["profile"], STATE)
    env = dict(os.environ, **(env_extra or {}))
    return sr.Program([ARGS["host"], "--camera", ARGS["profile"], "--state", STATE], env=env,
                      log=os.path.join(WORK, "host.log"))


def main_window(app):
    return sr.window(app, MAIN)


def show_tab(win, title):
    tab = sr.by_name(win, title, "page tab")
    sr.act(tab, "switch")
    sr.wait(lambda: "selected" in sr.states(tab), "the tab '%s' selected" % title)


def expect(acc, role, name, present=(), absent=()):
    """The object has the role, the name and the states listed."""
    where = "control %s ('%s')" % (acc.accessibleId, acc.name)
    check(acc.getRoleName() == role, "%s is a %s, not a %s" % (where, acc.getRoleName(), role))
    if name is not None:
        check(acc.name == name, "%s is named '%s', not '%s'" % (where, acc.name, name))
    s = sr.states(acc)
    for state in present:
        check(state in s, "%s is not %s (%s)" % (where, state, sorted(s)))
    for state in absent:
        check(state not in s, "%s is %s" % (where, state))


def expect_controls(root, table):
    for control_id, role, name, present, absent in table:
        expect(sr.control(root, control_id), role, name, present, absent)


def answer(alert, names):
    """Presses the first of the buttons named that the message box shows."""
    shown = {a.name: a for a in sr.walk(alert)
             if a.getRoleName() == "push button" and "showing" in sr.states(a)}
    name = next((n for n in names if n in shown), None)
    check(name, "the message box shows %s, none of %s" % (sorted(shown), names))
    sr.act(shown[name], "press")


def alert_window(app, state, what):
    """Waits for the application's message box (role alert) in that state."""
    return sr.wait(lambda: next((w for w in sr.children(app) if w is not None and
                                 w.getRoleName() == "alert" and state in sr.states(w)),
                                None), what)


def close_and_wait(app, program):
    """Cancel on the main dialog, as a user leaving it."""
    sr.press(app, MAIN, CANCEL)
    check(program.wait_exit() == 0, "the host did not end cleanly")


SHOWN = ("showing", "visible")
USABLE = ("enabled", "sensitive", "showing", "visible", "focusable")


# ---- the trees of the dialogs ------------------------------------------------

def case_tree_main():
    program = start_demo()
    app = sr.application("camsetui-demo")
    win = main_window(app)
    expect(win, "dialog", MAIN, ("active", "modal") + SHOWN)
    # The tabbed dialog and its buttons; Apply is off until something changes.
    expect_controls(win, [
        (TABS, "page tab list", "", USABLE, ()),
        (OK, "push button", "OK", USABLE, ()),
        (CANCEL, "push button", "Cancel", USABLE, ()),
        (APPLY, "push button", "Apply", SHOWN, ("sensitive",)),
        (HELP, "push button", "Help", USABLE, ()),
    ])
    tabs = sr.control(win, TABS)
    names = [t.name for t in sr.children(tabs) if t.getRoleName() == "page tab"]
    check(names == ["Basic Settings", "Detailed Settings"], "the tabs are %s" % names)
    basic, detailed = [t for t in sr.children(tabs) if t.getRoleName() == "page tab"]
    check("selected" in sr.states(basic), "the basic tab is not selected")
    # The basic page: labels with the camera's data, the owner's name, the
    # date and time fields named by the label before them, the battery.
    expect_controls(win, [
        (1240, "label", "Camera Model:", SHOWN, ()),
        (1241, "label", "Body ID:", SHOWN, ()),
        (1242, "label", "Firmware Version:", SHOWN, ()),
        (1051, "label", "Tervo Alpha", SHOWN, ()),
        (1053, "label", "318422", SHOWN, ()),
        (1054, "label", "1.0.6", SHOWN, ()),
        (OWNER, "text", "Owner's Name:", USABLE + ("editable", "single line"), ()),
        (1055, "text", "Date and Time:", SHOWN, ("editable", "sensitive")),
        (DATE1, "text", "Date and Time:", USABLE + ("editable",), ()),
        (1309, "text", "Date and Time:", SHOWN, ("editable",)),
        (DATE2, "text", "Date and Time:", USABLE + ("editable",), ()),
        (DATE3, "text", "Date and Time:", USABLE + ("editable",), ()),
        (1057, "spin button", "Date and Time:", SHOWN, ()),
        (1167, "text", "Date and Time:", USABLE + ("editable",), ()),
        (1168, "text", "Date and Time:", USABLE + ("editable",), ()),
        (1311, "text", "Date and Time:", SHOWN, ("editable",)),
        (1170, "text", "Date and Time:", (), ("showing",)),  # AM/PM: 24-hour clock
        (1058, "spin button", "Date and Time:", SHOWN, ()),
        (1059, "push button", "From PC", USABLE, ()),
        (1063, "image", "Battery full", SHOWN, ()),
        (1062, "push button", "Format...", USABLE, ()),
        (1251, "label", "Slot1", SHOWN, ()),
        (1252, "label", "Slot2", SHOWN, ()),
        (1294, "separator", "", (), ("showing",)),
        (1253, "push button", "Parameters...", (), ("showing",)),
    ])
    # Each date and time field says which part it holds (the C locale: month, day, year).
    for control_id, part in ((DATE1, "Month"), (DATE2, "Day"), (DATE3, "Year"), (1167, "Hour"),
                             (1168, "Minute")):
        got = sr.control(win, control_id).description
        check(got == part, "field %d is described as '%s', not '%s'" % (control_id, got, part))
    owner = sr.control(win, OWNER)
    check(owner.queryText().getText(0, -1) == "Jane Photographer", "the owner's name is not shown")
    label = owner.getRelationSet()[0]
    check(label.getRelationType() == sr.pyatspi.RELATION_LABELLED_BY, "no labelled-by relation")
    check(label.getTarget(0).name == "Owner's Name:", "the owner's field is labelled otherwise")
    page = sr.children(basic)[0]
    for text in ("Owner's Name:", "Date and Time:", "Battery Status:", "Memory card:", "Status:",
                 "Free:", "Total:"):
        sr.by_name(page, text, "label")
    # The detailed page, hidden: its controls are there but not showing.
    expect_controls(win, [
        (PERSONAL, "push button", "Personal Functions", ("visible",), ("showing",)),
        (PARAMETERS, "push button", "Parameters", ("visible",), ("showing",)),
        (WHITE_BALANCE, "push button", "Personal White Balance", ("visible",), ("showing",)),
        (IPTC, "push button", "IPTC", (), ("visible",)),
        (CUSTOM, "push button", "Custom Functions", (), ("visible",)),
    ])
    show_tab(win, "Detailed Settings")
    expect_controls(win, [
        (PERSONAL, "push button", "Personal Functions", USABLE, ()),
        (PARAMETERS, "push button", "Parameters", USABLE, ()),
        (WHITE_BALANCE, "push button", "Personal White Balance", USABLE, ()),
        (IPTC, "push button", "IPTC", (), ("showing",)),
        (OWNER, "text", "Owner's Name:", ("visible",), ("showing",)),
    ])
    close_and_wait(app, program)


def open_from_detailed(app, button, title):
    win = main_window(app)
    show_tab(win, "Detailed Settings")
    sr.press(app, MAIN, button)
    return sr.window(app, title)


def case_tree_functions():
    program = start_demo()
    app = sr.application("camsetui-demo")
    # Personal functions: nine pages, each function's box on its group's edge.
    pf = open_from_detailed(app, PERSONAL, "Personal Function Settings")
    expect(pf, "dialog", "Personal Function Settings", ("active", "modal") + SHOWN)
    check("active" not in sr.states(main_window(app)), "the main dialog stays active")
    expect_controls(pf, [
        (1076, "push button", "Load Settings", USABLE, ()),
        (1012, "push button", "Reset", USABLE, ()),
        (1, "push button", "OK", USABLE, ()),
        (2, "push button", "Cancel", USABLE, ()),
        (1060, "push button", "Apply", SHOWN, ("sensitive",)),
        (1222, "push button", "Help", USABLE, ()),
        (FN01, "check box", "(P.Fn-01) Disables the shooting modes", USABLE, ()),
        (1126, "check box", "Disable program AE", SHOWN, ()),
    ])
    tabs = [t.name for t in sr.children(sr.control(pf, 1049)) if t.getRoleName() == "page tab"]
    check(tabs == ["Exposure Functions 1", "Exposure Functions 2", "Exposure Functions 3",
                   "AF Functions", "Drive Functions", "Other Functions 1", "Other Functions 2",
                   "Other Functions 3", "Combination"], "the tabs are %s" % tabs)
    group = sr.control(pf, FN01).parent
    expect(group, "panel", "(P.Fn-01) Disables the shooting modes", SHOWN)
    show_tab(pf, "Exposure Functions 3")
    expect(sr.control(pf, FN06), "check box",
           "(P.Fn-06) Registers and switches the shooting mode and metering mode", USABLE)
    sr.press(app, "Personal Function Settings", 2)
    sr.wait(lambda: "active" in sr.states(main_window(app)), "the main dialog active again")

    params = open_from_detailed(app, PARAMETERS, "Parameters Settings")
    expect_controls(params, [
        (1049, "page tab list", "", SHOWN, ()),
        (1117, "push button", "User-Defined Tone Curve...", SHOWN, ()),
        (1048, "push button", "Close", USABLE + ("is default",), ()),
        (1222, "push button", "Help", USABLE, ()),
    ])
    sr.act(sr.control(params, 1048), "press")
    sr.wait(lambda: "active" in sr.states(main_window(app)), "the main dialog active again")

    wb = open_from_detailed(app, WHITE_BALANCE, "Personal White Balance Settings")
    expect_controls(wb, [
        (1010, "list", "Select Personal White Balance (PC1 to PC3):", USABLE, ()),
        (1109, "text", "WBD File Name:", SHOWN, ("editable",)),
        (1110, "push button", "Browse...", SHOWN, ()),
        (1111, "text", "Caption:", SHOWN, ()),
        (1112, "push button", "Apply to Camera", SHOWN, ()),
        (1113, "push button", "Delete from Camera", SHOWN, ()),
        (1222, "push button", "Help", USABLE, ()),
        (1048, "push button", "Close", USABLE, ()),
    ])
    slots = sr.control(wb, 1010)
    items = [i.name for i in sr.children(slots)]
    check(len(items) == 3 and all(i.startswith("PC") for i in items), "the slots are %s" % items)
    check(sr.by_name(wb, "Settings", "panel") is not None, "no Settings group")
    sr.act(sr.control(wb, 1048), "press")
    sr.wait(lambda: "active" in sr.states(main_window(app)), "the main dialog active again")
    close_and_wait(app, program)


def case_developing():
    """The developing parameters (a camera of the second kind): sliders with
    their values, and the hover help as descriptions."""
    shutil.copy(os.path.join(os.path.dirname(ARGS["profile"]), "beta.json"), STATE)
    program = start_demo(state=STATE)
    app = sr.application("camsetui-demo")
    sr.press(app, MAIN, 1253)
    dev = sr.window(app, "Developing Parameter Settings")
    for slider_id, name in ((1255, "Contrast:"), (1257, "Sharpness:"), (1259, "Color Saturation:")):
        slider = sr.control(dev, slider_id)
        expect(slider, "slider", name, SHOWN)
        value = slider.queryValue()
        check((value.minimumValue, value.maximumValue) == (0, 2),
              "%s runs from %s to %s" % (name, value.minimumValue, value.maximumValue))
        check(slider.description, "%s has no description" % name)
    check(sr.control(dev, 1263).description, "Apply to Camera has no description")
    # The slider moves as by its keys, and the value beside it follows.
    contrast = sr.control(dev, 1255)
    check("sensitive" in sr.states(contrast), "the contrast slider is off")
    shown = sr.control(dev, 1270)
    before = shown.name
    target = 0 if contrast.queryValue().currentValue != 0 else 2
    contrast.queryValue().currentValue = target
    sr.wait(lambda: contrast.queryValue().currentValue == target, "the slider moved")
    sr.wait(lambda: shown.name != before, "the value shown beside it changed")
    # Closing with a set not written to the camera asks first; the answer is Yes.
    sr.act(sr.control(dev, 1), "press")
    question = alert_window(app, "active", "the question before closing")
    answer(question, ("Yes", "OK"))
    sr.wait(lambda: "active" in sr.states(main_window(app)), "the main dialog active again")
    close_and_wait(app, program)


# ---- journeys through the bus alone -----------------------------------------

def case_personal():
    program = start_demo()
    before = sr.read_state(STATE)["personalFunctions"]
    app = sr.application("camsetui-demo")
    pf = open_from_detailed(app, PERSONAL, "Personal Function Settings")
    show_tab(pf, "Exposure Functions 3")
    box = sr.control(pf, FN06)
    was = sr.states(box)
    sr.act(box, "toggle")
    sr.wait(lambda: sr.states(box) != was, "P.Fn-06 toggled")
    toggled = {"checked", "indeterminate"} & sr.states(box)
    apply_ = sr.control(pf, 1060)
    sr.wait(lambda: "sensitive" in sr.states(apply_), "Apply enabled by the change")
    sr.act(apply_, "press")
    sr.wait(lambda: "sensitive" not in sr.states(apply_), "Apply done")
    sr.press(app, "Personal Function Settings", 1)
    sr.wait(lambda: "active" in sr.states(main_window(app)), "the main dialog active again")
    close_and_wait(app, program)
    after = sr.read_state(STATE)["personalFunctions"]
    check(after != before, "the camera's personal functions were not written")

    # The camera holds the new state: a new session shows it.
    program = start_demo(state=STATE)
    app = sr.application("camsetui-demo")
    pf = open_from_detailed(app, PERSONAL, "Personal Function Settings")
    show_tab(pf, "Exposure Functions 3")
    now = {"checked", "indeterminate"} & sr.states(sr.control(pf, FN06))
    check(now == toggled, "the camera shows %s, not %s" % (now, toggled))
    sr.press(app, "Personal Function Settings", 2)
    sr.wait(lambda: "active" in sr.states(main_window(app)), "the main dialog active again")
    close_and_wait(app, program)


def case_owner():
    program = start_demo()
    app = sr.application("camsetui-demo")
    win = main_window(app)
    owner = sr.control(win, OWNER)
    edit = owner.queryEditableText()
    # Over the field's limit of 31 characters: refused whole.
    check(not edit.setTextContents("x" * 32), "an over-long name was taken")
    check(owner.queryText().getText(0, -1) == "Jane Photographer", "the refused name changed it")
    name = "Ana Lucia"
    check(edit.setTextContents(name), "the name was refused")
    sr.wait(lambda: owner.queryText().getText(0, -1) == name, "the name in the field")
    apply_ = sr.control(win, APPLY)
    sr.wait(lambda: "sensitive" in sr.states(apply_), "Apply enabled by the change")
    sr.act(apply_, "press")
    sr.wait(lambda: "sensitive" not in sr.states(apply_), "Apply done")
    close_and_wait(app, program)
    check(sr.read_state(STATE)["ownerName"] == name, "the camera got another owner's name")


def case_date_alert():
    """An impossible date keeps the tab and shows a message box, read as an alert."""
    program = start_demo()
    app = sr.application("camsetui-demo")
    win = main_window(app)
    # The fields' order follows the locale (C: month, day, year).
    day = sr.control(win, DATE2)
    month = sr.control(win, DATE1)
    check(month.queryEditableText().setTextContents("04"), "the month was refused")
    check(not day.queryEditableText().setTextContents("3a"), "a letter went into the day")
    check(day.queryEditableText().setTextContents("31"), "the day was refused")
    sr.wait(lambda: day.queryText().getText(0, -1) == "31", "31 in the day field")
    events = sr.Events("window:activate")
    show_tab(win, "Basic Settings")  # still selected: nothing to do
    sr.act(sr.by_name(win, "Detailed Settings", "page tab"), "switch")
    alert = alert_window(app, "showing", "the message box")
    check("The entered date is invalid." in alert.description,
          "the message box says '%s'" % alert.description)
    events.wait_for(lambda e: e.source.getRoleName() == "alert", "window:activate of the alert")
    events.close()
    answer(alert, ("OK",))
    sr.wait(lambda: "active" in sr.states(win), "the main dialog active again")
    basic = sr.by_name(win, "Basic Settings", "page tab")
    check("selected" in sr.states(basic), "the tab changed with an invalid date")
    # Put right, the date lets the tab change.
    check(day.queryEditableText().setTextContents("30"), "the day was refused")
    sr.wait(lambda: day.queryText().getText(0, -1) == "30", "30 in the day field")
    show_tab(win, "Detailed Settings")
    sr.act(sr.control(win, CANCEL), "press")
    check(program.wait_exit() == 0, "the host did not end cleanly")


def case_file_dialog():
    """A file chosen in the file dialog's table; a broken one answered in a message box."""
    words = [8193, 16386, 24579, 32772, 40965, 49158, 57351, 8, 8201, 16394, 24587, 32780,
             40973, 49166, 57359, 16, 8209, 16402, 24595, 32788, 40981, 49174, 57367, 24]
    with open(os.path.join(WORK, "light.json"), "w") as f:
        json.dump({"kind": "wbd", "words": words}, f)
    sr.check(os.system("%s -q convert %s -o %s" % (ARGS["files"], os.path.join(WORK, "light.json"),
                                                   os.path.join(WORK, "light.wbd"))) == 0,
             "the sample white-balance file could not be written")
    with open(os.path.join(WORK, "broken.wbd"), "wb") as f:
        f.write(b"not white balance")
    program = start_demo()
    app = sr.application("camsetui-demo")
    wb = open_from_detailed(app, WHITE_BALANCE, "Personal White Balance Settings")
    slots = sr.control(wb, 1010)
    check(slots.querySelection().selectChild(0), "the first slot could not be chosen")

    def choose(name):
        sr.act(sr.control(wb, 1110), "press")
        dialog = sr.window(app, "Open")
        table = dialog and sr.wait(lambda: next((a for a in sr.walk(dialog)
                                                 if a.getRoleName() == "table"), None), "the list")
        t = table.queryTable()
        headers = [t.getColumnHeader(c).name for c in range(t.nColumns)]
        check(headers[0] == "Name", "the columns are %s" % headers)
        row = sr.wait(lambda: next((r for r in range(t.nRows)
                                    if t.getAccessibleAt(r, 0).name == name), None),
                      "%s in the list" % name)
        sr.act(t.getAccessibleAt(row, 0), "click")
        sr.wait(lambda: t.isRowSelected(row), "the row selected")
        sr.act(sr.by_name(dialog, "Open", "push button"), "press")

    choose("broken.wbd")
    alert = alert_window(app, "showing", "the message box about the broken file")
    check(alert.description, "the message box says nothing")
    answer(alert, ("OK", "Yes"))
    sr.wait(lambda: "active" in sr.states(wb), "the white balance dialog active again")
    choose("light.wbd")
    field = sr.control(wb, 1109)
    sr.wait(lambda: "light.wbd" in field.queryText().getText(0, -1), "the file's name shown")
    # Closing with a file chosen and not applied asks first; the answer is No.
    sr.act(sr.control(wb, 1048), "press")
    question = alert_window(app, "active", "the question before closing")
    check("Save settings?" in question.description, "the question is '%s'" % question.description)
    answer(question, ("No",))
    sr.wait(lambda: "active" in sr.states(main_window(app)), "the main dialog active again")
    close_and_wait(app, program)


# ---- events -------------------------------------------------------------------

def case_focus():
    """Tab from the keyboard raises the focus event of the control it reaches."""
    program = start_demo()
    app = sr.application("camsetui-demo")
    win = main_window(app)
    keys = sr.Keyboard()
    owner = sr.control(win, OWNER)
    # Its own focus event first, so that the key's event is the next one.
    grabbed = sr.Events("object:state-changed:focused")
    check(owner.queryComponent().grabFocus(), "the owner's field did not take the focus")
    grabbed.wait_for(lambda e: e.detail1 == 1 and e.source.accessibleId == str(OWNER),
                     "the owner's field focused")
    grabbed.close()
    for key, shift, expected in (("Tab", False, DATE1), ("Tab", True, OWNER)):
        events = sr.Events("object:state-changed:focused", "focus:")
        keys.press(key, shift)
        _, e = events.wait_for(lambda e: e.type == "object:state-changed:focused" and
                               e.detail1 == 1, "the focus event after %s" % key)
        check(e.source.accessibleId == str(expected),
              "the focus went to %s, not %s" % (e.source.accessibleId, expected))
        check("focused" in sr.states(e.source), "the object told of is not focused")
        events.close()
    close_and_wait(app, program)


def case_cached():
    """A client that keeps what it read (as a screen reader does while it runs
    its main loop) stays right through the events alone."""
    program = start_demo()
    app = sr.application("camsetui-demo")
    sr.Atspi.Accessible.set_cache_mask(sr.pyatspi.Registry.getDesktop(0), sr.Atspi.Cache.ALL)
    events = sr.Events("object:state-changed", "object:property-change", "object:children-changed")
    win = main_window(app)
    for acc in sr.walk(win):  # everything read once, and kept
        sr.states(acc), acc.name
    owner, personal, apply_ = (sr.control(win, i) for i in (OWNER, PERSONAL, APPLY))
    check("showing" in sr.states(owner) and "showing" not in sr.states(personal),
          "the basic page is not the one shown")
    sr.act(sr.by_name(win, "Detailed Settings", "page tab"), "switch")
    sr.wait(lambda: "showing" in sr.states(personal) and "showing" not in sr.states(owner),
            "the kept states to follow the tab change")
    sr.act(sr.by_name(win, "Basic Settings", "page tab"), "switch")
    sr.wait(lambda: "showing" in sr.states(owner), "the basic page showing again")
    check(owner.queryEditableText().setTextContents("Kim"), "the name was refused")
    sr.wait(lambda: "sensitive" in sr.states(apply_), "Apply enabled, as kept")
    events.close()
    close_and_wait(app, program)


# ---- bad input --------------------------------------------------------------------

def case_bad_input():
    program = start_demo()
    app = sr.application("camsetui-demo")
    win = main_window(app)
    bus = sr.A11yBus()
    ours = next(b for b in bus.application_names() if bus.name_of(b) == "camsetui-demo")
    # Find the owner's field's path through its id, as a client would walk.
    owner_path = sr.control(win, OWNER).path
    text = "org.a11y.atspi.Text"
    calls = [
        # malformed or unknown
        (owner_path, "org.a11y.atspi.Accessible", "NoSuchMethod", None,
         "org.freedesktop.DBus.Error.UnknownMethod"),
        (owner_path, text, "GetText", sr.GLib.Variant("(s)", ("x",)),
         "org.freedesktop.DBus.Error.UnknownMethod"),
        (owner_path, "org.a11y.atspi.Table", "GetNRows", None,
         "org.freedesktop.DBus.Error.UnknownInterface"),
        ("/org/a11y/atspi/accessible/4242424242", "org.a11y.atspi.Accessible", "GetRole", None,
         "org.freedesktop.DBus.Error.UnknownObject"),
        ("/not/ours", "org.a11y.atspi.Accessible", "GetRole", None,
         "org.freedesktop.DBus.Error.UnknownObject"),
    ]
    for path, interface, method, args, error in calls:
        got = bus.call(ours, path, interface, method, args)
        check(got == error, "%s.%s on %s answered %s, not %s" % (interface, method, path, got,
                                                                 error))
    # A huge range is cut to the text.
    got = bus.call(ours, owner_path, text, "GetText", sr.GLib.Variant("(ii)", (-2**31, 2**31 - 1)))
    check(got == ("Jane Photographer",), "GetText of everything answered %s" % (got,))
    # Over the limit, and control characters: refused, nothing changed.
    for bad in ("y" * 200, "tab\there"):
        got = bus.call(ours, owner_path, "org.a11y.atspi.EditableText", "SetTextContents",
                       sr.GLib.Variant("(s)", (bad,)))
        check(got == (False,), "SetTextContents of %r answered %s" % (bad[:12], got))
    # An object of a window that has closed.
    wb = open_from_detailed(app, WHITE_BALANCE, "Personal White Balance Settings")
    gone = sr.control(wb, 1110).path
    sr.act(sr.control(wb, 1048), "press")
    sr.wait(lambda: "active" in sr.states(win), "the main dialog active again")
    got = bus.call(ours, gone, "org.a11y.atspi.Accessible", "GetRole")
    check(got == "org.freedesktop.DBus.Error.UnknownObject", "a gone object answered %s" % (got,))

    # The registry killed: the dialogs go on, and the next registry learns of us.
    registry = bus.process_of("org.a11y.atspi.Registry")
    check(registry, "no registry process")
    sr.kill_by_id(registry)
    sr.wait(lambda: bus.process_of("org.a11y.atspi.Registry") != registry and
            "camsetui-demo" in [bus.name_of(b) for b in bus.application_names()],
            "the application in the new registry's tree", timeout=20)
    check(program.alive(), "the host died with the registry")
    owner = sr.control(main_window(sr.application("camsetui-demo")), OWNER)
    check(owner.queryText().getText(0, -1) == "Jane Photographer", "the tree is not read again")

    # A bus that takes nothing (stopped): what the dialogs tell it does not pile
    # up without end, and once it goes on the dialogs are read as before.
    daemon = bus.process_of("org.freedesktop.DBus")
    check(daemon, "no accessibility bus process")
    # What is counted is the program's private memory, where queued events
    # would be: fonts and libraries paged in, and the frames shared with the
    # display server, are not theirs. It is read once the program has handled
    # every key.
    # The same keys first go to a bus that takes them, so that what the
    # dialogs keep of their own for the focus moves is there before counting.
    keys = sr.Keyboard()
    pid = program.process.pid
    keys.press_many("Tab", 5000)
    settle(pid)
    before = memory_mib(pid)
    os.kill(daemon, signal.SIGSTOP)
    try:
        keys.press_many("Tab", 5000)  # three events for each move of the focus
        settle(pid)
        after = memory_mib(pid)
    finally:
        os.kill(daemon, signal.SIGCONT)
    grown = after["RssAnon"] - before["RssAnon"]
    if os.environ.get("CAMSETUI_SANITIZED"):
        print("memory not checked in a sanitized build (grew %.1f MiB)" % grown)
    else:
        shown = lambda m: ", ".join("%s %.1f" % kv for kv in sorted(m.items()))
        check(grown < 3, "the events for a stopped bus took %.1f MiB (before: %s; after: %s)" %
              (grown, shown(before), shown(after)))
    check(program.alive(), "the host died with the bus stopped")
    owner = sr.control(main_window(sr.application("camsetui-demo")), OWNER)
    check(owner.queryText().getText(0, -1) == "Jane Photographer",
          "the tree is not read once the bus goes on")

    # The whole accessibility bus gone: the dialogs go on without it.
    sr.kill_by_id(daemon)
    time.sleep(0.5)
    check(program.alive(), "the host died with the accessibility bus")
    keys.press("Escape")  # the main dialog closes as without a bus
    check(program.wait_exit() == 0, "the host did not end cleanly")


def case_status():
    """Accessibility off: not on the bus; turned on while the dialogs run: there."""
    sr.set_status(False)
    program = start_demo()
    time.sleep(1.5)
    bus = sr.A11yBus()
    check("camsetui-demo" not in [bus.name_of(b) for b in bus.application_names()],
          "on the bus though accessibility is off")
    sr.set_status(True)
    app = sr.application("camsetui-demo")
    main_window(app)
    close_and_wait(app, program)


# ---- a host with a bridge of its own ----------------------------------------------

def host_case(path, name):
    """A host with a bridge of its own opens the dialogs from its button's
    accessible action: the action returns first, the host's tree keeps
    answering while the dialogs run, and the host's window is usable after;
    a second session is on the bus as the first was."""
    host = sr.Program([path, "--camera", ARGS["profile"]], log=os.path.join(WORK, "host.log"))
    own = sr.application(name)
    button = sr.wait(lambda: next((a for a in sr.walk(own) if a.getRoleName() == "push button"
                                   and a.name == "Camera Settings..."), None), "the host's button")

    def dialogs():
        desktop = sr.pyatspi.Registry.getDesktop(0)
        return next((a for a in sr.children(desktop) if a is not None and a is not own and
                     any(w is not None and w.name == MAIN for w in sr.children(a))), None)
    for session in (1, 2):
        started = time.monotonic()
        button.queryAction().doAction(0)
        check(time.monotonic() - started < 2, "the host's action waited for the dialogs")
        win = main_window(sr.wait(dialogs, "the dialogs on the bus (session %d)" % session))
        for _ in range(3):
            frame = next((w for w in sr.children(own) if w is not None), None)
            check(frame is not None and frame.name == "camsetui example host",
                  "the host's tree does not answer while the dialogs run")
            sr.pump(0.2)
        sr.act(sr.control(win, CANCEL), "press")
        sr.wait(lambda: dialogs() is None, "the dialogs closed and gone from the bus")
        sr.wait(lambda: next((w for w in sr.children(own) if w is not None and
                              "sensitive" in sr.states(w)), None),
                "the host's window usable again")
    check(host.alive(), "the host ended with the dialogs")
    host.kill()


def case_gtk_host():
    host_case(ARGS["gtk"], "camsetui-gtk-host")


def case_qt_host():
    host_case(ARGS["qt"], "camsetui-qt-host")


# ---- without a bus ------------------------------------------------------------

def process_facts(pid):
    """What a process holds: its threads, its descriptors, whether libdbus is mapped."""
    threads = len(os.listdir("/proc/%d/task" % pid))
    fds = len(os.listdir("/proc/%d/fd" % pid))
    with open("/proc/%d/maps" % pid) as f:
        dbus = "libdbus" in f.read()
    return threads, fds, dbus


def case_no_bus():
    """With no bus in the session, the bridge costs nothing: no library, no
    thread, no descriptor more than with accessibility turned off."""
    facts = {}
    for setting in ("", "none"):
        program = run_without_bus(setting)
        facts[setting] = process_facts(program.process.pid)
        program.kill()
    threads, fds, dbus = facts[""]
    check(not dbus, "libdbus was loaded without a bus")
    check((threads, fds) == facts["none"][:2],
          "threads and descriptors %s, with accessibility off %s" % ((threads, fds),
                                                                     facts["none"][:2]))


# ---- figures ------------------------------------------------------------------

def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2


def wake_ups(pid, seconds):
    """Voluntary context switches of all the process's threads per second."""
    def count():
        total = 0
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        return total
    before = count()
    time.sleep(seconds)
    return (count() - before) / seconds


def memory_mib(pid):
    """The process's resident memory by kind (VmRSS, RssAnon, RssFile, RssShmem)
    and its peak (VmHWM), in MiB."""
    out = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "RssAnon", "RssFile", "RssShmem", "VmHWM"):
                out[name] = int(value.split()[0]) / 1024.0
    return out


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def settle(pid, quiet=0.5, timeout=30):
    """Waits until the process has used no processor time for a while: it has
    handled what it was sent."""
    deadline = time.monotonic() + timeout
    last, since = cpu_ticks(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = cpu_ticks(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return


def peak_mib(pid):
    """The process's peak memory so far (VmHWM: what it mapped after it started,
    not what the program that started it had)."""
    return memory_mib(pid).get("VmHWM", 0.0)


def run_without_bus(setting):
    """The demo with no session bus and no display property naming one."""
    empty = os.path.join(WORK, "no-runtime")
    os.makedirs(empty, 0o700, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    env.update(XDG_RUNTIME_DIR=empty, CAMSETUI_A11Y=setting)
    shutil.copy(ARGS["profile"], STATE)
    program = sr.Program([ARGS["host"], "--camera", ARGS["profile"], "--state", STATE], env=env)
    sr.window_on_screen(MAIN)
    return program


def case_measure():
    runs = int(ARGS.get("runs", "20"))
    keys = sr.Keyboard()
    # First without a bus (before the launcher names one on the display), and
    # with accessibility turned off; a first run fills the font caches.
    for setting, what in (("none", None), ("", "no bus"), ("none", "turned off")):
        program = run_without_bus(setting)
        time.sleep(0.5)
        threads, fds, dbus = process_facts(program.process.pid)
        idle = wake_ups(program.process.pid, 3)
        peak = peak_mib(program.process.pid)
        keys.press("Escape")
        check(program.wait_exit() == 0, "the host did not end cleanly")
        if what:
            print("%s: %.1f wake-ups/s idle; %d threads, %d descriptors, libdbus %s; peak "
                  "memory (VmHWM) %.2f MiB" % (what, idle, threads, fds,
                                                  "loaded" if dbus else "not loaded", peak))

    # A session bus whose accessibility is off: the bridge waits for it to come on.
    sr.set_status(False)
    program = start_demo()
    sr.window_on_screen(MAIN)
    time.sleep(0.5)
    threads, fds, dbus = process_facts(program.process.pid)
    idle = wake_ups(program.process.pid, 3)
    peak = peak_mib(program.process.pid)
    keys.press("Escape")
    check(program.wait_exit() == 0, "the host did not end cleanly")
    print("bus there, accessibility off: %.1f wake-ups/s idle; %d threads, %d descriptors, "
          "libdbus %s; peak memory (VmHWM) %.2f MiB" % (idle, threads, fds,
                                                        "loaded" if dbus else "not loaded", peak))

    sr.set_status(True)
    program = start_demo()
    app = sr.application("camsetui-demo")
    win = main_window(app)
    sr.pump(0.5)

    # The whole main dialog as a screen reader reads it: role, name and states of every object.
    def read(acc):
        count = 1
        acc.getRole(), acc.name, acc.getState()
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                count += read(child)
        return count
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        objects = read(win)
        times.append((time.perf_counter() - started) * 1000)
    print("whole tree read (%d objects): median %.1f ms (min %.1f, max %.1f)" %
          (objects, median(times), min(times), max(times)))

    # Tab to the next control: from the key to the focus event at the screen reader.
    events = sr.Events("object:state-changed:focused")
    context = sr.GLib.MainContext.default()
    latencies = []
    for _ in range(runs):
        events.seen.clear()
        started = time.monotonic()
        keys.press("Tab")
        end = started + 5
        while time.monotonic() < end and not any(e.detail1 == 1 for _, e in events.seen):
            context.iteration(False)
        arrived = next((t for t, e in events.seen if e.detail1 == 1), None)
        check(arrived is not None, "no focus event after Tab")
        latencies.append((arrived - started) * 1000)
        sr.pump(0.05)
    events.close()
    print("key press to focus event: median %.2f ms (min %.2f, max %.2f)" %
          (median(latencies), min(latencies), max(latencies)))
    idle = wake_ups(program.process.pid, 3)
    threads, fds, _ = process_facts(program.process.pid)
    peak = peak_mib(program.process.pid)
    close_and_wait(app, program)
    print("with the bus: %.1f wake-ups/s idle; %d threads, %d descriptors; peak memory (VmHWM) "
          "%.2f MiB" % (idle, threads, fds, peak))


def dump_windows():
    """What the screen reader sees at a failure, for the log."""
    try:
        desktop = sr.pyatspi.Registry.getDesktop(0)
        for app in sr.children(desktop):
            for w in sr.children(app) if app is not None else []:
                if w is None:
                    continue
                print("  window '%s' (%s) %s" % (w.name, w.getRoleName(), sorted(sr.states(w))),
                      file=sys.stderr)
                if w.getRoleName() == "alert":
                    print("    says: " + w.description, file=sys.stderr)
    except Exception as e:  # the tree may be what failed
        print("  (the tree cannot be read: %s)" % e, file=sys.stderr)


def main():
    if CASE not in ("no_bus", "measure"):
        sr.set_status(True)
        if os.environ.get("CAMSETUI_A11Y_MONITOR"):
            import subprocess
            subprocess.Popen(["dbus-monitor", "--address", sr.a11y_address()],
                             stdout=open(os.path.join(WORK, "monitor.log"), "w"),
                             stderr=subprocess.STDOUT)
            time.sleep(0.3)
    case = globals().get("case_" + CASE)
    if case is None:
        print("unknown case " + CASE, file=sys.stderr)
        return 2
    try:
        case()
    except (sr.Failure, sr.GLib.Error) as e:
        print("FAILED: %s" % e, file=sys.stderr)
        dump_windows()
        try:
            bus = sr.A11yBus()
            print("  on the bus: %s" % [(b, bus.name_of(b)) for b in bus.application_names()],
                  file=sys.stderr)
        except Exception as e2:  # the bus may be what failed
            print("  (the bus cannot be asked: %s)" % e2, file=sys.stderr)
        log = os.path.join(WORK, "host.log")
        if os.path.exists(log):
            print(open(log).read(), file=sys.stderr)
        return 1
    print("ok: " + CASE)
    return 0


if __name__ == "__main__":
    sys.exit(main())

