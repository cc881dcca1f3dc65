#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses, one folder per harness, from the build's
embedded content, the tools and the hand-written samples in fuzz/seeds/<harness>/."""
import argparse
import pathlib
import shutil
import struct
import subprocess
import zlib


def deflate(data, level=6):
    c = zlib.compressobj(level, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def frame(msg_id, body, compress=False, last=0):
    return struct.pack(">iBBBBBBi", msg_id, 0, 1 if compress else 0, 0, last, 0, 0, len(body)) + body


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, depth, colour, rows, extra=b""):
    """A PNG of the given rows (each without its filter byte; filter 0 is put in front)."""
    head = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", head) + extra + png_chunk(b"IDAT", zlib.compress(raw)) +
            png_chunk(b"IEND", b""))


def jpeg(width, height, components):
    """A baseline JPEG whose blocks are all flat: a DC table and an AC table of one 1-bit code
    each (difference 0, end of block), so every block is the bits 00."""
    dqt = b"\xff\xdb" + struct.pack(">H", 67) + b"\x00" + bytes([1] * 64)
    parts = b"".join(bytes([i + 1, 0x11, 0]) for i in range(components))
    sof = b"\xff\xc0" + struct.pack(">HBHHB", 8 + 3 * components, 8, height, width, components) + parts
    one_code = bytes([1] + [0] * 15) + b"\x00"
    dht = b"\xff\xc4" + struct.pack(">H", 2 + 2 * 17 * 1 + 2) + b"\x00" + one_code + b"\x10" + one_code
    sos = (b"\xff\xda" + struct.pack(">HB", 6 + 2 * components, components) +
           b"".join(bytes([i + 1, 0x00]) for i in range(components)) + b"\x00\x3f\x00")
    blocks = ((width + 7) // 8) * ((height + 7) // 8) * components
    bits = "00" * blocks
    bits += "1" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return b"\xff\xd8" + dqt + sof + dht + sos + data + b"\xff\xd9"


class Bits:
    """Raw DEFLATE bit by bit: fields least significant bit first, codewords most significant first."""

    def __init__(self):
        self.bits = []

    def field(self, value, n):
        self.bits += [(value >> i) & 1 for i in range(n)]
        return self

    def code(self, value, n):
        self.bits += [(value >> i) & 1 for i in reversed(range(n))]
        return self

    def dynamic(self, nlen, ndist, code_lengths):
        order = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]
        self.field(1, 1).field(2, 2).field(nlen - 257, 5).field(ndist - 1, 5).field(15, 4)
        for sym in order:
            self.field(code_lengths.get(sym, 0), 3)
        return self

    def data(self):
        b = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(sum(b[i + k] << k for k in range(8)) for i in range(0, len(b), 8))


def corrupt_deflate():
    """Streams zlib refuses that a decoder filling unused codewords would take."""
    lens = {18: 1, 1: 2, 2: 2}
    distance = (Bits().dynamic(258, 1, lens).code(0, 1).field(54, 7).code(2, 2).code(0, 1).field(127, 7)
                .code(0, 1).field(41, 7).code(3, 2).code(3, 2).code(2, 2)
                .code(0, 1).code(3, 2).code(1, 1).code(2, 2).data())
    length = (Bits().dynamic(257, 1, {1: 1, 18: 1}).code(1, 1).field(127, 7).code(1, 1).field(107, 7)
              .code(0, 1).code(0, 1).code(1, 1).data())
    repeat = (Bits().dynamic(257, 1, {1: 1, 18: 1}).code(1, 1).field(127, 7).code(1, 1).field(107, 7)
              .code(0, 1).code(1, 1).field(0, 7).code(0, 1).data())
    fixed = Bits().field(1, 1).field(1, 2).code(0x71, 8).code(0xC6, 8).code(0, 5).code(0, 7).data()
    return {"unused_distance_codeword": distance, "unused_length_codeword": length,
            "repeat_past_the_lengths": repeat, "fixed_length_286": fixed}


def image_seeds(put):
    """Images for the texture decoder (behind its prefix byte: 0 as is) and stamped cache files
    (the address, NUL, the file) for the image cache."""
    rgba = png(3, 2, 8, 6, [bytes(range(12)), bytes(range(100, 112))])
    images = {
        "rgba.png": rgba,
        "grey1.png": png(5, 3, 1, 0, [b"\xa8", b"\x50", b"\xf8"]),
        "palette.png": png(2, 2, 8, 3, [b"\x00\x01", b"\x01\x00"],
                           png_chunk(b"PLTE", b"\xff\x00\x00\x00\x00\xff") + png_chunk(b"tRNS", b"\x80")),
        "rgb16.png": png(1, 2, 16, 2, [bytes(range(6)), bytes(range(6, 12))]),
        "grey_alpha.png": png(2, 1, 8, 4, [b"\x10\x20\x30\x40"]),
        "grey.jpg": jpeg(8, 8, 1),
        "colour.jpg": jpeg(16, 9, 3),
    }
    for name, data in images.items():
        put("image_decode", name, b"\0" + data)
    for name, data in images.items():
        put("remote_picture", name, b"\0" + data)
    put("remote_picture", "prefixed.jpg", b"\x02" + images["colour.jpg"][3:])
    put("remote_picture", "claims_8192.jpg", b"\0" + jpeg(8192, 8192, 1)[:120])
    put("remote_picture", "truncated.jpg", b"\0" + images["colour.jpg"][:-10])
    put("remote_picture", "truncated.png", b"\0" + rgba[:-16])
    put("image_decode", "prefixed.png", b"\x01" + images["rgba.png"][8:])
    put("image_decode", "prefixed.jpg", b"\x02" + images["grey.jpg"][3:])
    url = b"https://127.0.0.1/head/7.png?size=64&t=\xe4\xb8\xad"
    text = b"OrvaneSourceUrl\0" + url
    stamped = rgba[:-12] + png_chunk(b"tEXt", text) + rgba[-12:]
    put("remote_image_cache", "stamped", url + b"\0" + stamped)
    put("remote_image_cache", "other_address", b"http://127.0.0.1/b\0" + stamped)
    put("remote_image_cache", "unstamped", url + b"\0" + rgba)
    put("remote_image_cache", "jpeg", b"x\0" + images["colour.jpg"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True, type=pathlib.Path)
    ap.add_argument("--samples", required=True, type=pathlib.Path)
    ap.add_argument("--seedgen", required=True)
    ap.add_argument("--msgtool", required=True)
    ap.add_argument("--out", required=True, type=pathlib.Path)
    a = ap.parse_args()
    if a.out.exists():
        shutil.rmtree(a.out)
    server, res = a.content / "server", a.content / "res" / "Config"

    def put(harness, name, data):
        d = a.out / harness
        d.mkdir(parents=True, exist_ok=True)
        (d / name).write_bytes(data)

    # The hand-written samples.
    for folder in sorted(p for p in a.samples.iterdir() if p.is_dir()):
        for f in sorted(folder.iterdir()):
            put(folder.name, f.name, f.read_bytes())

    # Every registered message in its default form, and a few filled ones from msgtool.
    msgs = a.out / "thrift_messages"
    subprocess.run([a.seedgen, str(msgs)], check=True)
    for msg_id, text in [(143, '{"idOrName": "a", "lang": 2}'), (317, '{"fromRank": 5, "count": 3}')]:
        hexed = subprocess.run([a.msgtool, "encode", str(msg_id), text], check=True, capture_output=True, text=True)
        put("thrift_messages", f"filled_{msg_id}", struct.pack(">H", msg_id) + bytes.fromhex(hexed.stdout))

    # Frames of those messages: alone, several in one stream, compressed, and of an unknown id.
    bodies = []
    for f in sorted(msgs.iterdir())[:48]:
        raw = f.read_bytes()
        bodies.append((struct.unpack(">H", raw[:2])[0], raw[2:]))
    for i, (msg_id, body) in enumerate(bodies):
        put("frames", f"frame_{msg_id}", bytes([i]) + frame(msg_id, body, last=i))
    stream = b"".join(frame(m, b) for m, b in bodies[:6])
    put("frames", "stream", b"\x03" + stream)
    put("frames", "stream_small_ring", b"\x83" + stream * 24)  # wraps around the small ring
    put("frames", "compressed", b"\x07" + b"".join(frame(m, deflate(b), compress=True) for m, b in bodies[:4]))
    put("frames", "unknown_id", b"\x01" + frame(60001, b"\x01\x02\x03") + frame(0, b""))

    # Inflation: the content's files deflated, at the frame cap and at a tight limit.
    texts = sorted(p for p in server.rglob("*") if p.is_file())
    for p in texts[:12]:
        plain = p.read_bytes()[:8192]
        put("inflate", p.name, b"\xff\xff" + deflate(plain))
        put("inflate", p.name + ".tight", struct.pack(">H", len(plain)) + deflate(plain, 1))
    put("inflate", "stored", b"\xff\xff" + deflate(b"abc" * 300, 0))
    for name, stream in corrupt_deflate().items():
        put("inflate", name, b"\xff\xff" + stream)
    put("inflate", "empty_at_limit_0", b"\0\0" + deflate(b""))

    for p in server.glob("*.dpc"):
        put("dpc", p.name, p.read_bytes())
    for p in (server / "bundles").glob("*.bundle"):
        put("bundle", p.name, p.read_bytes())
        if p.name.startswith("b_lua") or p.name.startswith("b_sarvik"):
            put("lua_bundle", p.name, p.read_bytes())
    put("version_list", "FilesMD5.txt", (server / "FilesMD5.txt").read_bytes())
    put("version_list", "BuildNo.txt", (server / "BuildNo.txt").read_bytes())
    in_bundle = (server / "bundles" / "InBundleAssetsMap.txt").read_bytes()
    put("index_files", "InBundleAssetsMap.txt", in_bundle + b"\0")
    put("index_files", "with_dependencies",
        in_bundle + b"\0bundles/b_shader.bundle|bundles/b_lua.bundle\nbundles/b_lua.bundle|bundles/b_shader.bundle\n")
    put("update_config", "embedded", (res / "update_platform.txt").read_bytes() + b"\0" +
        (res / "update_allplatform.xml").read_bytes())
    language = (res / "update_language.xml").read_bytes()
    put("update_language", "packaged", language)
    put("update_language", "selected", language + b"\0zh_cn")
    image_seeds(put)


if __name__ == "__main__":
    main()
