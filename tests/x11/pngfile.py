"""PNG pictures cut from XWD screen dumps, written and read back with zlib alone."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
RGB = 2  # PNG colour type: 8-bit red, green, blue


def crop(shot, left, top, width, height):
    """Rows of packed RGB bytes for a rectangle of a support.xsession.Screenshot."""
    step = shot.bits_per_pixel // 8
    plain_bgrx = (step == 4 and shot.little and
                  (shot.red_mask, shot.green_mask, shot.blue_mask) == (0xFF0000, 0xFF00, 0xFF))
    rows = []
    for y in range(top, top + height):
        if plain_bgrx:
            start = y * shot.bytes_per_line + left * 4
            raw = shot.pixels[start:start + width * 4]
            row = bytearray(width * 3)
            row[0::3], row[1::3], row[2::3] = raw[2::4], raw[1::4], raw[0::4]
        else:
            row = bytearray(b"".join(bytes(shot.pixel(x, y)) for x in range(left, left + width)))
        rows.append(bytes(row))
    return rows


def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data)))


def write_png(path, rows):
    width, height = len(rows[0]) // 3, len(rows)
    header = struct.pack(">IIBBBBB", width, height, 8, RGB, 0, 0, 0)
    # Filter type 0 on every row: the picture is flat colour and compresses well as it is.
    image = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    with open(path, "wb") as out:
        out.write(SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", image) +
                  _chunk(b"IEND", b""))


def read_png(path):
    """Rows of RGB bytes of an unfiltered 8-bit RGB PNG; checks every chunk's CRC."""
    with open(path, "rb") as source:
        data = source.read()
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    offset, chunks = len(SIGNATURE), {}
    while offset < len(data):
        (length,) = struct.unpack(">I", data[offset:offset + 4])
        kind = data[offset + 4:offset + 8]
        body = data[offset + 8:offset + 8 + length]
        (crc,) = struct.unpack(">I", data[offset + 8 + length:offset + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in chunk {kind!r}")
        chunks[kind] = chunks.get(kind, b"") + body
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if (depth, colour, interlace) != (8, RGB, 0) or b"IEND" not in chunks:
        raise ValueError("not an 8-bit RGB picture")
    image = zlib.decompress(chunks[b"IDAT"])
    stride = 1 + width * 3
    if len(image) != stride * height:
        raise ValueError("image data of the wrong size")
    rows = []
    for y in range(height):
        line = image[y * stride:(y + 1) * stride]
        if line[0] != 0:
            raise ValueError("filtered rows are not read here")
        rows.append(line[1:])
    return rows
