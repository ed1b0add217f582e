#!/usr/bin/python3
"""Writes the hand-made seeds of the fuzz corpus: waves of every format the
wave check accepts, the two pictures, integer texts and hostile names. The
three small JPEGs beside the pictures (baseline, progressive, grey) were
written once with Qt's JPEG writer and are kept as they are."""
import pathlib
import shutil
import struct

FUZZ = pathlib.Path(__file__).resolve().parent
CORPUS = FUZZ / "corpus"


def chunk(name, body):
    return name + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wave(audio_format, channels, rate, bits, frames=8, before=b"", after_format=b""):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", audio_format, channels, rate, rate * align, align, bits)
    body = b"WAVE" + before + chunk(b"fmt ", fmt) + after_format
    body += chunk(b"data", bytes(range(frames * align % 256 or 1)) if frames else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def waves():
    for audio_format in (0, 1):
        for bits in (8, 16, 24, 32):
            for channels in (1, 2):
                yield f"pcm{audio_format}-{bits}bit-{channels}ch", wave(audio_format, channels,
                                                                     22050, bits)
    yield "chunk-before-format", wave(1, 1, 8000, 16, before=chunk(b"fact", b"1234"))
    yield "padded-chunk", wave(1, 1, 8000, 16, after_format=chunk(b"LIST", b"odd"))
    yield "bytes-after", wave(1, 1, 44100, 16) + b"junk"
    yield "odd-data", wave(1, 1, 8000, 8, frames=3)


# Steps of the name field target: an opcode and its arguments (see name_field.cpp).
def units(text):
    encoded = text.encode("utf-16-le")
    return bytes([len(encoded) // 2]) + encoded


def typed(text):
    return b"".join(b"\0\0\0" + units(character) for character in text)


def pasted(text):
    return b"\1" + units(text[:40]) + b"\0"


HOSTILE_NAMES = ["&", "&&", "a&b", "<b>x</b>", "<img src=x>", " " * 8, "a\x01\x1b\x7f\tb\r",
                 "Łódź😀中€", "שלום \u202eab", "مرحبا\u200fxyz", "Zoë&<b>€ש😀\t", "Verylongname"]


def names():
    select_all = b"\0\x01\x02" + units("")  # Ctrl+A
    for number, name in enumerate(HOSTILE_NAMES):
        yield f"typed-{number}", select_all + typed(name)
        yield f"pasted-{number}", select_all + pasted(name)
    yield "preset-kept", typed("x") + b"\0\x03\0" + units("") + typed("yz")
    yield "input-method", b"\2" + units("a") + units("Straße") + b"\0\0"


def write(target, seeds):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds:
        (folder / f"seed-{name}").write_bytes(data)


def main():
    write("wave_check", waves())
    for picture in ("panel.jpg", "ampel.jpg"):
        folder = CORPUS / "jpeg"
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(FUZZ.parent / "assets" / picture, folder / f"seed-{picture}")
    integers = ["0", "347", "2147483647", "-2147483648", "  12", "+7", "007", "", "+",
                "2147483648", "12 ", "1e3"]
    write("to_int32", ((str(n), text.encode()) for n, text in enumerate(integers)))
    write("cp1252", [("all-bytes", bytes(range(256)))] +
          [(f"name-{n}", name.encode("utf-16-le")) for n, name in enumerate(HOSTILE_NAMES)] +
          [(f"cp1252-{n}", name.encode("cp1252", "replace"))
           for n, name in enumerate(HOSTILE_NAMES)])
    write("name_field", names())


if __name__ == "__main__":
    main()
