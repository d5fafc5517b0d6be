#!/usr/bin/python3
"""Takes the CLIPBOARD selection and never answers a request for it: a program that hangs
while it owns the clipboard. Prints "ready" once it owns it."""
import ctypes
import time

xcb = ctypes.CDLL("libxcb.so.1")
xcb.xcb_connect.restype = ctypes.c_void_p
xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
xcb.xcb_get_setup.restype = ctypes.c_void_p
xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
xcb.xcb_generate_id.restype = ctypes.c_uint32
xcb.xcb_generate_id.argtypes = [ctypes.c_void_p]
xcb.xcb_intern_atom.restype = ctypes.c_uint32
xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]
xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(ctypes.c_uint32)
xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_void_p]
xcb.xcb_create_window.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                  ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16, ctypes.c_uint16,
                                  ctypes.c_uint16, ctypes.c_uint16, ctypes.c_uint32, ctypes.c_uint32,
                                  ctypes.c_void_p]
xcb.xcb_set_selection_owner.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_uint32]
xcb.xcb_get_selection_owner.restype = ctypes.c_uint32
xcb.xcb_get_selection_owner.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
xcb.xcb_get_selection_owner_reply.restype = ctypes.POINTER(ctypes.c_uint32)
xcb.xcb_get_selection_owner_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_void_p]
xcb.xcb_flush.argtypes = [ctypes.c_void_p]

conn = xcb.xcb_connect(None, None)
# The setup's fixed part is 40 bytes, then the vendor string (padded to 4) and the pixmap
# formats (8 bytes each); the first screen's root window is the first word after them.
setup = xcb.xcb_get_setup(conn)
vendor_len = ctypes.c_uint16.from_address(setup + 24).value
formats = ctypes.c_uint8.from_address(setup + 29).value
root = ctypes.c_uint32.from_address(setup + 40 + ((vendor_len + 3) & ~3) + 8 * formats).value
window = xcb.xcb_generate_id(conn)
xcb.xcb_create_window(conn, 0, window, root, 0, 0, 1, 1, 0, 2, 0, 0, None)  # InputOnly
reply = xcb.xcb_intern_atom_reply(conn, xcb.xcb_intern_atom(conn, 0, 9, b"CLIPBOARD"), None)
clipboard = reply[2]  # response_type, pad, sequence (16 bit) | length, then the atom
xcb.xcb_set_selection_owner(conn, window, clipboard, 0)
owner = xcb.xcb_get_selection_owner_reply(conn, xcb.xcb_get_selection_owner(conn, clipboard), None)
print("ready" if owner and owner[2] == window else "not owned", flush=True)
# Never reads an event: every request for the clipboard goes unanswered.
while True:
    time.sleep(3600)
