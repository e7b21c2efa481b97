#!/usr/bin/env python3
"""A job-control shell with one job, for the keyboard test.

Runs its arguments as the foreground job of its terminal. When the job stops
(Ctrl-Z), it takes the terminal back and prints "stopped"; on SIGUSR1 it
does what fg does: gives the terminal back and continues the job. Exits
with the job's status.

usage: stop_shell.py <program> [<argument>...]
"""

import os
import signal
import sys

# A background group may set the terminal's foreground group only so.
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
# Held back until sigwait takes it, so no SIGUSR1 can come too early.
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR1})

job = os.fork()
if job == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGUSR1})
    os.execv(sys.argv[1], sys.argv[1:])

while True:
    _, status = os.waitpid(job, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        sys.exit(os.waitstatus_to_exitcode(status))
    os.tcsetpgrp(0, os.getpgrp())
    print("stopped", flush=True)
    signal.sigwait({signal.SIGUSR1})
    os.tcsetpgrp(0, job)
    os.kill(job, signal.SIGCONT)
