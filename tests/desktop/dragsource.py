"""A drag source of the tests' own on the X display of the environment: it drags a text onto
a point of another program's window and drops it there as a text editor or a spreadsheet
does, through the drag-and-drop protocol of X (XDND), and tells what the target answered.
It speaks the protocol itself, so no pointer motion or timing enters the drop.

Needs Debian's python3-xlib.
"""

import select
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

from .xsession import STEP_TIMEOUT

XDND_VERSION = 5
# What the text is offered as, as text editors offer it.
TEXT_TYPES = ("text/plain;charset=utf-8", "UTF8_STRING", "text/plain")


class DropRefused(RuntimeError):
    """The target did not take the drop."""


class TextDrag:
    """One drag of a text from a window of this process that is never shown."""

    def __init__(self, text):
        self._display = display.Display()
        self._data = text.encode("utf-8")
        self._types = [self._atom(name) for name in TEXT_TYPES]
        root = self._display.screen().root
        self._window = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
        self._window.set_selection_owner(self._atom("XdndSelection"), X.CurrentTime)

    def close(self):
        self._display.close()

    def drop(self, target, point, actions):
        """Enters the top-level window target, moves to point (root coordinates) offering the
        actions and asking for the first of them, and drops there once the target says it
        takes it; returns the action that the target says it took the drop with. Raises
        DropRefused when it does not take it."""
        source = self._window.id
        offered = [self._atom(action) for action in actions]
        self._window.change_property(self._atom("XdndActionList"), Xatom.ATOM, 32, offered)
        self._send(target, "XdndEnter", [source, XDND_VERSION << 24, *self._types])
        x, y = point
        self._send(target, "XdndPosition", [source, 0, (x << 16) | y, X.CurrentTime, offered[0]])
        status = self._wait_for(target, "XdndStatus")
        if not status[1] & 1:
            self._send(target, "XdndLeave", [source, 0, 0, 0, 0])
            raise DropRefused(f"the window {target:#x} refused the drag")
        self._send(target, "XdndDrop", [source, 0, X.CurrentTime, 0, 0])
        finished = self._wait_for(target, "XdndFinished")
        if not finished[1] & 1:
            raise DropRefused(f"the window {target:#x} refused the drop")
        return self._display.get_atom_name(finished[2])

    def _atom(self, name):
        return self._display.intern_atom(name)

    def _send(self, target, message, data):
        window = self._display.create_resource_object("window", target)
        window.send_event(event.ClientMessage(window=window, client_type=self._atom(message),
                                              data=(32, data)))
        self._display.flush()

    def _wait_for(self, target, message):
        """The data of the next message of that kind from target; meanwhile hands the text to
        whoever asks for the drag's selection."""
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            while self._display.pending_events():
                received = self._display.next_event()
                if received.type == X.SelectionRequest:
                    self._hand_over(received)
                elif (received.type == X.ClientMessage
                      and received.client_type == self._atom(message)
                      and received.data[1][0] == target):
                    return received.data[1]
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"timed out after {STEP_TIMEOUT:g} s waiting for {message} "
                                   f"from the window {target:#x}")
            select.select([self._display.fileno()], [], [], left)

    def _hand_over(self, request):
        """Answers a request for the selection: the text in one of its types, or nothing."""
        granted = request.property if request.target in self._types else X.NONE
        if granted:
            request.requestor.change_property(granted, request.target, 8, self._data)
        request.requestor.send_event(event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=granted))
        self._display.flush()


def drop_text(target, point, text, actions=("XdndActionCopy",)):
    """Drags text from another program onto point (root coordinates) of the top-level window
    target, offering the actions and asking for the first, and drops it there; returns the
    action the target took it with (XdndActionCopy, XdndActionMove ...)."""
    drag = TextDrag(text)
    try:
        return drag.drop(target, point, actions)
    finally:
        drag.close()
