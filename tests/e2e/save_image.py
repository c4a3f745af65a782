# Reads and writes a saved game for the end-to-end scripts that change one:
# the run-length packing of the file and the player's fields in the unpacked
# image (docs/save_file.md lays them out).
import struct
import sys

# Offset in the player's record and struct format of the fields the scripts
# change.
PLAYER_FIELDS = {
    "hitPoints": (388, "<i"),
    "maxHitPoints": (392, "<i"),
    "warmth": (408, "<i"),
    "energy": (451, "<i"),
    "lowHpWarned": (517, "<B"),
    "poisonTurns": (518, "<i"),
    "bleedingTurns": (522, "<i"),
    "sicknessTurns": (530, "<i"),
    "frostbite": (550, "<i"),
    "immobilisedTurns": (558, "<i"),
    "horrorTurns": (562, "<i"),
    "frostbiteMaxHpLoss": (655, "<i"),
    "frostbiteHpLoss": (659, "<i"),
}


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
    # The version, the sages, the appearance tables and the learned skills
    # come before the player.
    sages = struct.unpack_from("<i", image, 4)[0]
    return 8 + 20 * sages + 30 * 87 * 2 + 35 * 88 + 45


def read_image(path):
    with open(path, "rb") as f:
        return unpack(f.read())


def read_image_showing(path, shown, maximum):
    """The image of the save at path, whose player must have the hit points
    the status panel showed when it was written: a check that the fields
    stand where PLAYER_FIELDS puts them."""
    image = read_image(path)
    if (player_field(image, "hitPoints"), player_field(image, "maxHitPoints")) != (shown, maximum):
        sys.exit("the hit points are not where the save's layout puts them")
    return image


def write_image(path, image):
    with open(path, "wb") as f:
        f.write(pack(image))


def player_field(image, name):
    offset, form = PLAYER_FIELDS[name]
    return struct.unpack_from(form, image, player_offset(image) + offset)[0]


def set_player_field(image, name, value):
    offset, form = PLAYER_FIELDS[name]
    struct.pack_into(form, image, player_offset(image) + offset, value)
