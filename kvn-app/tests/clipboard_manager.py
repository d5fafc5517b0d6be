#!/usr/bin/python3
"""A desktop's clipboard manager, as the freedesktop clipboard manager convention has it: owns
CLIPBOARD_MANAGER; a program that ends while it owns CLIPBOARD asks it for SAVE_TARGETS, and
the manager then reads every target the program offers, takes CLIPBOARD itself and serves
what it read, so that other programs can still paste it. Prints "ready" once it owns
CLIPBOARD_MANAGER and "saved TARGET..." after each handover.

    clipboard_manager.py [--multiple]

With --multiple it reads all targets in one MULTIPLE request, as the managers of GNOME, Xfce
and MATE do; without, one request a target."""
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

d = display.Display()
atom = d.intern_atom
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
manager, clipboard, targets_atom = atom("CLIPBOARD_MANAGER"), atom("CLIPBOARD"), atom("TARGETS")
save_targets, incoming = atom("SAVE_TARGETS"), atom("KVN_TEST_SAVED")
multiple, atom_pair = atom("MULTIPLE"), atom("ATOM_PAIR")
not_saved = {targets_atom, save_targets, multiple, atom("TIMESTAMP")}
window.set_selection_owner(manager, X.CurrentTime)
d.flush()
print("ready" if d.get_selection_owner(manager) == window else "not owned", flush=True)
saved = {}


def convert(target, into=incoming):
    """The data CLIPBOARD's owner gives for one target, or None."""
    window.convert_selection(clipboard, target, into, X.CurrentTime)
    d.flush()
    deadline = time.monotonic() + 2
    while time.monotonic() < deadline:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        e = d.next_event()
        if e.type == X.SelectionNotify and e.target == target:
            if e.property == X.NONE:
                return None
            if into != incoming:
                return True
            reply = window.get_full_property(incoming, X.AnyPropertyType)
            window.delete_property(incoming)
            return reply
        if e.type == X.SelectionRequest:
            answer(e)
    return None


def convert_multiple(targets):
    """The owner's data of the targets, asked in one MULTIPLE request, each into a property
    named as its target; the owner marks a refused one with None."""
    window.change_property(multiple, atom_pair, 32, [a for t in targets for a in (t, t)])
    if convert(multiple, multiple) is None:
        return {}
    told = window.get_full_property(multiple, atom_pair)
    got = {}
    for target, prop in zip(told.value[0::2], told.value[1::2]) if told else []:
        if prop != X.NONE:
            got[target] = window.get_full_property(prop, X.AnyPropertyType)
            window.delete_property(prop)
    return got


def answer(e):
    prop = e.property if e.property != X.NONE else e.target
    given = X.NONE
    if e.selection == manager and e.target == targets_atom:
        e.requestor.change_property(prop, Xatom.ATOM, 32, [targets_atom, save_targets])
        given = prop
    elif e.selection == clipboard and saved and e.target == targets_atom:
        e.requestor.change_property(prop, Xatom.ATOM, 32, [targets_atom] + list(saved))
        given = prop
    elif e.selection == clipboard and e.target in saved:
        reply = saved[e.target]
        e.requestor.change_property(prop, reply.property_type, reply.format, reply.value)
        given = prop
    elif e.selection == manager and e.target == save_targets:
        # The program may name the targets to keep; without a list, all it offers.
        named = e.requestor.get_full_property(e.property, Xatom.ATOM) if e.property != X.NONE else None
        offered = named if named is not None else convert(targets_atom)
        wanted = [a for a in (offered.value if offered else []) if a not in not_saved]
        saved.clear()
        if "--multiple" in sys.argv:
            saved.update(convert_multiple(wanted))
        else:
            for target in wanted:
                reply = convert(target)
                if reply is not None:
                    saved[target] = reply
        if saved:
            window.set_selection_owner(clipboard, X.CurrentTime)
            print("saved " + " ".join(d.get_atom_name(a) for a in saved), flush=True)
            given = e.property
    e.requestor.send_event(event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                                 target=e.target, property=given))
    d.flush()


while True:
    e = d.next_event()
    if e.type == X.SelectionRequest:
        answer(e)
    elif e.type == X.SelectionClear and e.atom == clipboard:
        saved.clear()
