"""The dots of a PNG file: 8-bit RGB or RGBA, not interlaced, as the game and the browsers write them."""

import struct
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'
# Bytes a dot by colour type: 2 is RGB, 6 is RGBA.
BYTES_PER_DOT = {2: 3, 6: 4}


class PngError(Exception):
    pass


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
    return (left, up, up_left)[distances.index(min(distances))]


def unfilter(kind, line, previous, step):
    """One line of bytes with its filter undone, `previous` the line above it, undone already."""
    if kind == 0:
        return bytearray(line)
    if kind == 2:
        return bytearray((byte + up) & 0xFF for byte, up in zip(line, previous))
    if kind not in (1, 3, 4):
        raise PngError('no such filter: %d' % kind)
    out = bytearray(line)
    for i in range(len(out)):
        left = out[i - step] if i >= step else 0
        up_left = previous[i - step] if i >= step else 0
        if kind == 1:
            out[i] = (out[i] + left) & 0xFF
        elif kind == 3:
            out[i] = (out[i] + (left + previous[i]) // 2) & 0xFF
        else:
            out[i] = (out[i] + paeth(left, previous[i], up_left)) & 0xFF
    return out


def decode(data):
    """(width, height, the RGB bytes of the dots row by row) of a PNG file's bytes; alpha is left aside."""
    if not data.startswith(SIGNATURE):
        raise PngError('not a PNG file')
    header = None
    compressed = bytearray()
    for kind, body in chunks(data):
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            compressed += body
    if header is None:
        raise PngError('no header')
    width, height, depth, colours, _, _, interlace = header
    if depth != 8 or colours not in BYTES_PER_DOT or interlace:
        raise PngError('not 8-bit RGB or RGBA without interlace: depth %d, colour type %d' % (depth, colours))
    step = BYTES_PER_DOT[colours]
    stride = width * step
    raw = zlib.decompress(bytes(compressed))
    previous = bytearray(stride)
    rgb = bytearray()
    for row in range(height):
        at = row * (stride + 1)
        previous = unfilter(raw[at], raw[at + 1:at + 1 + stride], previous, step)
        if step == 4:
            line = bytearray(width * 3)
            for colour in range(3):
                line[colour::3] = previous[colour::4]
            rgb += line
        else:
            rgb += previous
    return width, height, bytes(rgb)
