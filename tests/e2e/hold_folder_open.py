"""Holds the first open of a folder by a process of the user given until a
file appears, as a player would stop his own game there.

Usage: hold_folder_open.py FOLDER UID HELD_FILE RELEASE_FILE

Marks FOLDER for fanotify's permission events: the kernel lets no open of
it go on until this program answers. Every open by another user is let go
at once; the first by a process whose real user is UID is held, HELD_FILE
is written (with the process id), and the open goes on once RELEASE_FILE
exists (or after a minute). Later opens go on at once. Exits 2 where the
system gives no fanotify (no rights, an old kernel): the caller skips.
"""

import ctypes
import os
import struct
import sys
import time

FAN_CLASS_CONTENT = 0x04
FAN_MARK_ADD = 0x01
FAN_OPEN_PERM = 0x00010000
FAN_ONDIR = 0x40000000
FAN_ALLOW = 0x01
AT_FDCWD = -100
# struct fanotify_event_metadata: event_len, vers, reserved, metadata_len,
# mask, fd, pid.
METADATA = struct.Struct("=IBBHQii")


def real_uid(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("Uid:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    folder, uid, held_file, release_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    libc = ctypes.CDLL(None, use_errno=True)
    group = libc.fanotify_init(FAN_CLASS_CONTENT, os.O_RDONLY | os.O_CLOEXEC)
    if group < 0:
        sys.exit(2)
    libc.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64, ctypes.c_int, ctypes.c_char_p]
    if libc.fanotify_mark(group, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD, folder.encode()) != 0:
        sys.exit(2)
    # Ready: the caller starts the player's game only now.
    with open(held_file + ".ready", "w"):
        pass
    holding = True
    while True:
        data = os.read(group, 4096)
        offset = 0
        while offset + METADATA.size <= len(data):
            event_len, _, _, _, _, fd, pid = METADATA.unpack_from(data, offset)
            offset += event_len
            if holding and real_uid(pid) == uid:
                holding = False
                with open(held_file, "w") as held:
                    held.write(f"{pid}\n")
                deadline = time.monotonic() + 60
                while not os.path.exists(release_file) and time.monotonic() < deadline:
                    time.sleep(0.05)
            os.write(group, struct.pack("=iI", fd, FAN_ALLOW))
            if fd >= 0:
                os.close(fd)


if __name__ == "__main__":
    main()
