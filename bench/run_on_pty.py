#!/usr/bin/env python3
"""Runs a program on a new 80 x 25 pseudo-terminal and drains it.

bench/run_on_pty.py DIR PROGRAM [ARG...]

The program runs in DIR with the pseudo-terminal as its controlling
terminal and its standard streams (TERM=xterm-256color), the way an
operator's terminal would hold it; everything it draws is read and thrown
away, so that it never waits for the terminal. Exits with the program's
exit status.
"""
import fcntl
import os
import pty
import struct
import sys
import termios


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    directory, argv = sys.argv[1], sys.argv[2:]
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        os.environ["TERM"] = "xterm-256color"
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execvp(argv[0], argv)
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:  # the terminal's other side is gone: the run ended
            break
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
