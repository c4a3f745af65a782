"""The save file's run-length packing, for the scripts that change a saved
game before they load it: unpack a save into its image, change bytes at the
offsets of docs/save_file.md, pack it again."""


def unpack(data):
    out, previous, i = bytearray(), 0, 0
    while i < len(data):
        byte = data[i]
        i += 1
        out.append(byte)
        if byte == previous:
            if i == len(data):
                break
            out.extend([byte] * data[i])
            i += 1
        previous = byte
    return out


def pack(raw):
    out, previous, i = bytearray(), 0, 0

    def get():
        nonlocal i
        if i == len(raw):
            return -1
        i += 1
        return raw[i - 1]

    byte = get()
    while byte != -1:
        out.append(byte)
        if byte != previous:
            previous = byte
            byte = get()
            continue
        count, following = 0, get()
        while following == byte and count < 255:
            count += 1
            if count < 255:
                following = get()
        out.append(count)
        if count == 255:
            byte = get()
            continue
        if following == -1:
            break
        out.append(following)
        previous = following
        byte = get()
    return out


def player_offset(image):
    """Where the player's section starts: after the version, the sages, the
    appearance tables and the learned skills."""
    import struct

    sages = struct.unpack_from("<i", image, 4)[0]
    return 8 + 20 * sages + 30 * 87 * 2 + 35 * 88 + 45
