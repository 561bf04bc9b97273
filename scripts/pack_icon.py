#!/usr/bin/env python3
"""Packs rendered artwork into the files the resource script takes.

  pack_icon.py png IN.png OUT.png        RGBA PNG with only the chunks a decoder needs
  pack_icon.py ico-png IN.png OUT.ico    one-image icon whose payload is that PNG (256 x 256)
  pack_icon.py ico-bmp IN.png OUT.ico    one-image icon in the classic 32 bpp bitmap form
  pack_icon.py show FILE.ico             what an icon file holds, read back from its bytes

Only the standard library is used, so the outputs depend on nothing but the rendered pixels.
"""
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunks(data):
    if data[:8] != PNG_SIGNATURE:
        raise ValueError("not a PNG file")
    offset = 8
    while offset < len(data):
        (length,) = struct.unpack(">I", data[offset : offset + 4])
        kind = data[offset + 4 : offset + 8]
        yield kind, data[offset + 8 : offset + 8 + length]
        offset += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    to_left, to_up, to_up_left = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
    if to_left <= to_up and to_left <= to_up_left:
        return left
    return up if to_up <= to_up_left else up_left


def read_rgba(path):
    """Returns (width, height, RGBA rows) of an 8-bit RGB or RGBA PNG as the renderer writes it;
    the renderer leaves out the alpha channel of a picture without transparency."""
    with open(path, "rb") as file:
        data = file.read()
    header, compressed = None, b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: expected 8-bit RGB or RGBA without interlacing")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + previous[x]) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + ((left + previous[x]) >> 1)) & 0xFF
            elif kind == 4:
                row[x] = (row[x] + paeth(left, previous[x], up_left)) & 0xFF
        previous = row
        if channels == 3:
            row = b"".join(bytes(row[x : x + 3]) + b"\xff" for x in range(0, stride, 3))
        rows.append(bytes(row))
    return width, height, rows


def encode_png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + row for row in rows)
    return (
        PNG_SIGNATURE
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def icon_file(width, height, payload):
    # A directory entry stores 256 as 0.
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(payload), 22)
    return directory + entry + payload


def bitmap_icon_image(width, height, rows):
    """BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask (1 = transparent) bottom-up."""
    mask_stride = (width + 31) // 32 * 4
    colour, mask = bytearray(), bytearray()
    for row in reversed(rows):
        mask_row = bytearray(mask_stride)
        for x in range(width):
            red, green, blue, alpha = row[4 * x : 4 * x + 4]
            colour += bytes((blue, green, red, alpha))
            if alpha == 0:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask += mask_row
    # The height counts the colour and the mask images together.
    header = struct.pack(
        "<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0
    )
    return header + colour + mask


def describe_icon(path):
    """One line per image, checked against the sizes its own headers claim."""
    with open(path, "rb") as file:
        data = file.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError(f"{path}: not an icon file")
    lines = []
    for index in range(count):
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index
        )
        width, height = width or 256, height or 256
        image = data[offset : offset + size]
        if len(image) != size:
            raise ValueError(f"{path}: image {index} runs past the end of the file")
        if image[:8] == PNG_SIGNATURE:
            png_width, png_height = struct.unpack_from(">II", image, 16)
            if (png_width, png_height) != (width, height):
                raise ValueError(f"{path}: PNG is {png_width} x {png_height}, entry says otherwise")
            lines.append(f"{width}x{height} {bits}bpp PNG payload {size} bytes")
            continue
        header_size, bmp_width, bmp_height, _, bmp_bits, compression = struct.unpack_from(
            "<IiiHHI", image, 0
        )
        expected = header_size + width * height * 4 + (width + 31) // 32 * 4 * height
        if (header_size, bmp_width, bmp_height, bmp_bits, compression) != (
            40, width, 2 * height, 32, 0
        ) or size != expected:
            raise ValueError(f"{path}: bitmap header does not match a {width} x {height} entry")
        alpha = image[header_size + 3 : header_size + width * height * 4 : 4]
        opaque = sum(1 for value in alpha if value == 255)
        lines.append(
            f"{width}x{height} {bits}bpp BMP {size} bytes, colour count {colours}, planes {planes},"
            f" {opaque} opaque / {width * height} pixels"
        )
    return lines


def main(argv):
    command, *paths = argv
    if command == "show":
        for path in paths:
            for line in describe_icon(path):
                print(f"{path}: {line}")
        return
    source, target = paths
    width, height, rows = read_rgba(source)
    if command == "png":
        output = encode_png(width, height, rows)
    elif command == "ico-png":
        output = icon_file(width, height, encode_png(width, height, rows))
    elif command == "ico-bmp":
        output = icon_file(width, height, bitmap_icon_image(width, height, rows))
    else:
        raise SystemExit(f"unknown command {command}")
    with open(target, "wb") as file:
        file.write(output)


if __name__ == "__main__":
    main(sys.argv[1:])
