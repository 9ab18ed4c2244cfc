"""Reads the running program's windows over AT-SPI, as a screen reader does, and drives them
with real key presses (xdotool) on the X server.

Usage: screen_reader.py VERSION [--tree]
  --tree  also print every accessible object: role, name, description, value, state.
Started by screen_reader.sh, inside its D-Bus session and X server, with the program running.
Exits 1 when a check fails, after printing every check.
"""

import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def until(find, seconds=10.0):
    """The first answer of find() that is neither None nor False within the time, or None."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = find()
        except Exception:  # objects vanish while windows open and close
            found = None
        if found is not None and found is not False:
            return found
        if time.monotonic() > end:
            return None
        time.sleep(0.1)


class Node:
    """One accessible object with what does not change while it lives: each question to the
    bus is a round trip, and the settings window holds some three hundred objects."""

    def __init__(self, accessible):
        self.accessible = accessible
        self.role = accessible.getRoleName()
        self.name = accessible.name
        self.description = accessible.description

    def focused(self):
        return self.accessible.getState().contains(pyatspi.STATE_FOCUSED)


def walk(accessible):
    """Every object under `accessible`, itself included, in the order a reader visits them."""
    nodes = [Node(accessible)]
    for child in accessible:
        if child is not None:
            nodes += walk(child)
    return nodes


def describe(node):
    role, name = node.getRoleName(), node.name
    text = f"{role} {name!r}"
    if node.description:
        text += " — " + node.description.replace("\n", " | ")
    try:
        value = node.queryValue()
        text += f" value {value.currentValue:g} of {value.minimumValue:g}..{value.maximumValue:g}"
    except NotImplementedError:
        pass
    if node.getState().contains(pyatspi.STATE_FOCUSED):
        text += " [focused]"
    return text


def print_tree(node, depth=0):
    print("  " * depth + describe(node))
    for child in node:
        if child is not None:
            print_tree(child, depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    # Nothing here runs the event loop that would keep a cache current: ask the program.
    desktop.set_cache_mask(Atspi.Cache.NONE)
    return next((app for app in desktop if app is not None and app.name == "sorvane"), None)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def window(app, role, name):
    """The window of that role and name while it is on the screen."""
    return next((w for w in app if w.getRoleName() == role and w.name == name and showing(w)),
                None)


def named(nodes, role, name):
    return next((n.accessible for n in nodes if n.role == role and n.name == name), None)


# Roles of the things a user operates or reads as a picture; each must carry a name.
NAMED_ROLES = {"push button", "text", "slider", "link", "image", "page tab"}


def focused(nodes):
    """The control with the focus, among those a user operates."""
    return next((n.accessible for n in nodes if n.role in NAMED_ROLES and n.focused()), None)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True).stdout.split()


def activate(title):
    """Makes the window titled `title` the active one, as a user picking it would. A window
    manager may refuse a request that comes too early, so this asks until it is done."""
    for _ in range(50):
        windows = xdotool("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$")
        if windows:
            xdotool("windowactivate", windows[0])
            time.sleep(0.2)
            if xdotool("getactivewindow") == windows[:1]:
                return True
        else:
            time.sleep(0.2)
    return False


def text_of(node):
    return node.queryText().getText(0, -1)


def check_all_named(nodes, where):
    unnamed = [describe(n.accessible) for n in nodes if n.role in NAMED_ROLES and not n.name.strip()]
    check(not unnamed, f"{where}: every button, field, slider, link, tab and picture has a name"
          + ("" if not unnamed else f" (unnamed: {unnamed})"))


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def open_by_keys(app, keys, shown_keys, what, title, tree):
    """The dialog `title` that `keys` open from the active window, or None."""
    key(keys)
    dialog = until(lambda: window(app, "dialog", title))
    check(dialog is not None, f"{shown_keys} opens {what} '{title}'")
    if dialog is not None and tree:
        print_tree(dialog)
    return dialog


def open_and_read(app, keys, shown_keys, what, title, tree):
    """The dialog that `keys` open and its objects, each checked for a name; None and no
    objects when it does not open."""
    dialog = open_by_keys(app, keys, shown_keys, what, title, tree)
    if dialog is None:
        return None, []
    nodes = walk(dialog)
    check_all_named(nodes, what)
    return dialog, nodes


def main():
    version = sys.argv[1]
    tree = "--tree" in sys.argv[2:]
    app = until(application)
    check(app is not None, "the program is on the accessibility bus as 'sorvane'")
    if app is None:
        return 1
    main_window = until(lambda: window(app, "frame", "Sorvane " + version))
    check(main_window is not None, f"a window (frame) 'Sorvane {version}'")
    if main_window is None:
        return 1
    if tree:
        print_tree(main_window)

    nodes = main_nodes = walk(main_window)
    check_all_named(nodes, "main window")
    batch = named(nodes, "push button", "Новые имена / New names")
    check(batch is not None, "the batch button: 'Новые имена / New names'")
    fields = [named(nodes, "text", f"{ru} {n} / {en} {n}")
              for ru, en in (("Русское имя", "Russian name"), ("Английское имя", "English name"))
              for n in range(1, 6)]
    check(all(fields), "ten fields 'Русское имя 1 / Russian name 1' .. 'Английское имя 5 / English name 5'")
    read = [n.name for n in nodes if n.role == "label" and showing(n.accessible)]
    check(read.count("Sorvane") == 1 and "" not in read,
          f"the title is read once, its shadow passed over: labels read {read}")
    settings = named(nodes, "push button", "Настройки / Settings")
    check(settings is not None and "Ctrl+," in settings.description,
          "the settings picture is a button 'Настройки / Settings', its shortcut in its tooltip")
    link = next((n.accessible for n in nodes if n.role == "link"), None)
    check(link is not None and link.description.startswith("http"),
          f"the maker's logo is a link with its address: {describe(link) if link else None}")

    # The keyboard, through the X server as a user types, once the window is the active one
    # (a window manager may leave a new window unfocused until the user picks it).
    check(activate("Sorvane " + version), "the window can be made the active one")
    check(until(lambda: focused(nodes) == batch) is not None,
          "the batch button has the focus at start")
    before = text_of(fields[0])
    key("Return")
    check(until(lambda: text_of(fields[0]) != before) is not None, "Enter on it makes a new batch")
    dialog = open_by_keys(app, "ctrl+comma", "Ctrl+,", "the settings window", "Настройки/Settings",
                          tree)
    if dialog is None:
        return 1
    nodes = walk(dialog)
    first = until(lambda: focused(nodes))
    check(first is not None and first.getRoleName() == "page tab",
          f"it opens with the focus on a page tab: {describe(first) if first else None}")
    key("Tab")
    slider = until(lambda: (lambda f: f if f is not None and f.getRoleName() == "slider" else None)(
        focused(nodes)))
    check(slider is not None and slider.name == "Вес буквы А / Weight of letter А",
          f"Tab goes on to the first slider: {describe(slider) if slider else None}")
    if slider is not None:
        key("Right")
        check(until(lambda: slider.queryValue().currentValue == 11) is not None,
              "the Right arrow moves it from 10 to 11, read back as its value")
    where = extents(dialog)
    key("Escape")
    check(until(lambda: not showing(dialog)) is not None, "Escape closes it")

    # The settings picture pressed as a screen reader presses it, three times over: the
    # window comes back in the same place each time.
    places = []
    for _ in range(3):
        action = settings.queryAction()
        action.doAction(next(i for i in range(action.nActions) if action.getName(i) == "Press"))
        dialog = until(lambda: window(app, "dialog", "Настройки/Settings"))
        if dialog is None:
            break
        time.sleep(0.3)
        places.append(extents(dialog))
        if len(places) < 3:
            key("Escape")
            until(lambda: not showing(dialog))
    check(len(places) == 3, "the settings button's Press action opens the window")
    check(len(set(places + [where])) == 1, f"it opens in the same place each time: {places}")
    x, y, width, height = where
    screen = [int(n) for n in xdotool("getdisplaygeometry")]
    # The client area's centre lies below the screen's by half the window manager's title bar.
    check(abs(x + width / 2 - screen[0] / 2) <= 2 and 0 <= y + height / 2 - screen[1] / 2 <= 30,
          f"centred on the {screen[0]}x{screen[1]} screen")
    if dialog is None:
        return 1
    nodes = walk(dialog)
    check_all_named(nodes, "settings window")
    sliders = [n for n in nodes if n.role == "slider"]
    check(len(sliders) == 59 and all(s.name.startswith("Вес буквы ") and " / Weight of letter " in s.name
                                     for s in sliders),
          f"59 sliders 'Вес буквы X / Weight of letter X' ({len(sliders)} found)")
    check(all(s.accessible.queryValue().minimumValue == 0
              and s.accessible.queryValue().maximumValue == 100 for s in sliders),
          "each reads its weight as a value from 0 to 100")
    tabs = [n.name for n in nodes if n.role == "page tab"]
    check(tabs == ["RUS: русские буквы / Russian letters", "ENG: английские буквы / English letters"],
          f"the page tabs: {tabs}")
    pictures = [n for n in nodes
                if n.role == "push button" and n.name and "Получить" not in n.name
                and not n.name.startswith("Scroll")]
    check(len(pictures) == 9 and all(len(p.description.split("\n")) == 2 for p in pictures),
          f"nine picture buttons, each with a two-line tooltip ({len(pictures)} found)")
    key("Escape")
    until(lambda: not showing(dialog))

    # The filters dialog, by its shortcut from the main window: every control named in both
    # languages, or, as the desktop's combo boxes are read, by its label.
    filters, nodes = open_and_read(app, "ctrl+shift+f", "Ctrl+Shift+F", "the filters dialog",
                                   "Фильтры / Filters", tree)
    if filters is None:
        return 1
    for role, name in (("check box", "Без повторов / No repeats"),
                       ("text", "Начало имени (одно из) / Starts with (any of)"),
                       ("text", "Конец имени (один из) / Ends with (any of)"),
                       ("label", "Род / Gender"),
                       ("check box", "Без грубых слов / No rude words"),
                       ("push button", "Открыть список исключений / Open a list of exclusions")):
        check(named(nodes, role, name) is not None, f"the filters dialog has a {role} '{name}'")
    genders = [n.name for n in nodes if n.role == "list item"]
    check(genders == ["любые / any", "женские / female", "мужские / male"],
          f"the gender box offers any, female and male: {genders}")
    key("Escape")
    check(until(lambda: not showing(filters)) is not None, "Escape closes it")

    # Kept names: Ctrl+K on the first field, then the list by Ctrl+Shift+K, read as a list.
    activate("Sorvane " + version)
    fields[0].queryComponent().grabFocus()
    check(until(lambda: focused(main_nodes) == fields[0]) is not None,
          "the first field takes the focus")
    name = text_of(fields[0])
    key("ctrl+k")
    kept, nodes = open_and_read(app, "ctrl+shift+k", "Ctrl+Shift+K", "the kept names dialog",
                                "Сохранённые имена / Kept names", tree)
    if kept is None:
        return 1
    items = [n.name for n in nodes if n.role == "list item"]
    check(items == [name], f"Ctrl+K kept the first field's name '{name}': the list reads {items}")
    for button in ("Копировать / Copy", "Сохранить… / Save…", "Убрать / Remove",
                   "Очистить / Clear"):
        check(named(nodes, "push button", button) is not None,
              f"the kept names dialog has a button '{button}'")
    key("Escape")
    check(until(lambda: not showing(kept)) is not None, "Escape closes it")
    return 1 if failures else 0


if __name__ == "__main__":
    status = main()
    print(f"{len(failures)} of the checks failed" if failures else "every check passed")
    sys.exit(status)
