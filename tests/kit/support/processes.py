"""The processes a test or the benchmark starts: ended by the handle that started them,
and their resident memory as the kernel accounts it."""

import subprocess


def stop(process, timeout=10):
    """Ends a process started here: politely, then for sure."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def resident_kib(pid):
    """The process's resident memory in KiB, from /proc."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmRSS for process {pid}")
