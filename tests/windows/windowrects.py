"""Where a shown window stands and how large it is, as Windows reports it to every program:
windowprobe.exe (windowprobe.cpp) asks Windows' own API from inside the Wine session."""

from dataclasses import dataclass

from desktop.winesession import START_TIMEOUT


@dataclass(frozen=True)
class WindowRects:
    outer: tuple    # GetWindowRect: left, top, width, height
    client: tuple   # GetClientRect: width, height
    frame: tuple    # for the window's styles (AdjustWindowRectEx): left, top, right, bottom
    desktop: tuple  # the virtual screen: left, top, width, height

    @classmethod
    def parse(cls, line):
        words = line.split()
        values = {name: [int(value) for value in words[at + 1:at + 1 + count]]
                  for name, count in (("window", 4), ("client", 2), ("frame", 4), ("desktop", 4))
                  for at in [words.index(name)]}
        left, top, right, bottom = values["window"]
        return cls((left, top, right - left, bottom - top), tuple(values["client"]),
                   tuple(values["frame"]), tuple(values["desktop"]))

    def centred(self, width, height):
        """The outer rectangle of a window of `width` x `height` centred on the desktop, counted
        from the desktop's corner, each quotient truncated and at least 0."""
        left, top, desktop_width, desktop_height = self.desktop
        return (left + max(0, (desktop_width - width) // 2),
                top + max(0, (desktop_height - height) // 2), width, height)

    def client_within_frame(self):
        """The client size that the frame leaves of the outer size."""
        frame_left, frame_top, frame_right, frame_bottom = self.frame
        return (self.outer[2] - frame_left - frame_right, self.outer[3] - frame_top - frame_bottom)


def window_rects(session, probe, caption, log, restore=False):
    """What windowprobe.exe says of the shown window captioned `caption`, with `restore` once it
    has restored the window from minimised or maximised; `log` names the file in the session's
    log folder that its output goes to."""
    arguments = ["--restore", caption] if restore else [caption]
    assert session.wine_to_end([probe, *arguments], log.name, START_TIMEOUT) == 0, \
        log.read_text(errors="replace")
    return WindowRects.parse(log.read_text())
