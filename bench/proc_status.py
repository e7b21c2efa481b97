"""What Linux says of a running process: a field of /proc/PID/status."""


def status_kib(pid, field):
    """The field (VmHWM, VmRSS, ...) in KiB; 0 where the file lacks it."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0
