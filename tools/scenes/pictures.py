# The pictures tile floors are built from (content/Pictures/<name>.png): every pixel that is not
# fully transparent becomes one tile of its colour, so a picture is a small board drawn in a few
# house colours, with transparent pixels for the holes and the ragged edges.
#
# The PNG is written by hand with its image data in stored (uncompressed) deflate blocks: the bytes
# then depend on nothing but the pixels, so the content check compares them exactly on any machine.
import struct, zlib

SAND = (240, 214, 164, 255)
SAND_DARK = (222, 186, 128, 255)
TEAL = (46, 178, 160, 255)
TEAL_LIGHT = (120, 214, 196, 255)
PINK = (245, 90, 140, 255)
PINK_LIGHT = (250, 160, 190, 255)
YELLOW = (255, 205, 70, 255)
BLUE = (90, 150, 235, 255)
ORANGE = (255, 150, 80, 255)
NONE = (0, 0, 0, 0)

def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

def _stored_zlib(raw):
    out = bytearray(b"\x78\x01")
    blocks = [raw[i:i + 65535] for i in range(0, len(raw), 65535)] or [b""]
    for i, block in enumerate(blocks):
        out += bytes([1 if i == len(blocks) - 1 else 0]) + struct.pack("<HH", len(block), len(block) ^ 0xFFFF) + block
    return bytes(out + struct.pack(">I", zlib.adler32(raw) & 0xFFFFFFFF))

def png(rows):
    """rows: the picture's rows, top first, each a list of (r, g, b, a)."""
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            _chunk(b"IDAT", _stored_zlib(raw)) + _chunk(b"IEND", b""))

def draw(w, h, colour):
    """A picture of w x h from colour(x, y), y counted from the top."""
    return [[colour(x, y) for x in range(w)] for y in range(h)]

# A round island of sand tiles with a pond in the middle: the bomb goes round it.
def island():
    def colour(x, y):
        d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
        if d > 7.9 or d < 1.5:
            return NONE
        if d > 6.6:
            return TEAL
        return SAND if (x + y) % 2 else SAND_DARK
    return draw(16, 16, colour)

# A plus of four coloured arms round a yellow square, on an odd side so one tile is the middle.
def cross():
    def colour(x, y):
        arm_x, arm_y = 5 <= x <= 9, 5 <= y <= 9
        if arm_x and arm_y:
            return YELLOW
        if arm_x:
            return TEAL if y < 5 else BLUE
        if arm_y:
            return PINK if x < 5 else ORANGE
        return NONE
    return draw(15, 15, colour)

# A heart, wider than tall, in two pinks.
HEART = [
    "..#####....#####..",
    ".#######..#######.",
    "##################",
    "##################",
    "##################",
    "##################",
    ".################.",
    ".################.",
    "..##############..",
    "...############...",
    "....##########....",
    ".....########.....",
    "......######......",
    ".......####.......",
    "........##........",
    "..................",
]
def heart():
    return draw(18, 16, lambda x, y: NONE if HEART[y][x] == "." else PINK if (x // 2 + y // 2) % 2 else PINK_LIGHT)

# Nine blocks of colour inside a transparent frame: a floor for matching colours, the largest board.
def blocks():
    palette = [TEAL, PINK, YELLOW, BLUE, ORANGE, TEAL_LIGHT, PINK_LIGHT, SAND, SAND_DARK]
    def colour(x, y):
        if x in (0, 19) or y in (0, 19):
            return NONE
        return palette[(y - 1) // 6 * 3 + (x - 1) // 6]
    return draw(20, 20, colour)

PICTURES = {"Island": island, "Cross": cross, "Heart": heart, "Blocks": blocks}

def pictures():
    return {"Pictures/%s.png" % name: png(make()) for name, make in PICTURES.items()}

# ---- party match: the faces of the picture tiles
# Each picture is one bold shape in its own colour on a white card with rounded corners, so two
# pictures differ in both shape and colour and tell apart at a glance on a small screen. The edges
# are smoothed by 4 x 4 samples a pixel; the blank face is a lilac card with a pale diamond.
PARTY_SIDE = 48

def _party_card(shape, colour, card=(255, 252, 244), ground=(150, 120, 200)):
    n = PARTY_SIDE
    def rounded(u, v, r=0.28):
        qx, qy = max(abs(u) - (1 - r), 0), max(abs(v) - (1 - r), 0)
        return qx * qx + qy * qy <= r * r
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            acc = [0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    u = ((x + (sx + 0.5) / 4) / n) * 2 - 1
                    v = 1 - ((y + (sy + 0.5) / 4) / n) * 2  # up is +v
                    if not rounded(u, v, 0.3):
                        c = ground
                    elif shape(u / 0.8, v / 0.8):
                        c = colour
                    else:
                        c = card
                    for k in range(3):
                        acc[k] += c[k]
            row.append(tuple(int(round(a / 16)) for a in acc) + (255,))
        rows.append(row)
    return rows

def _star(u, v):
    import math
    pts = [((0.95 if i % 2 == 0 else 0.4) * math.sin(i * math.pi / 5), (0.95 if i % 2 == 0 else 0.4) * math.cos(i * math.pi / 5) - 0.05)
           for i in range(10)]
    inside = False
    for i in range(10):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % 10]
        if (y1 > v) != (y2 > v) and u < x1 + (v - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside
def _heart(u, v):
    x, y = u * 1.15, v * 1.15 + 0.15
    return (x * x + y * y - 0.55) ** 3 - x * x * y ** 3 * 1.2 <= 0
def _circle(u, v): return u * u + v * v <= 0.8
def _triangle(u, v): return v >= -0.75 and v <= 0.85 - 1.8 * abs(u) * 0.95
def _square(u, v): return abs(u) <= 0.72 and abs(v) <= 0.72
def _moon(u, v): return u * u + v * v <= 0.85 and (u - 0.42) ** 2 + (v - 0.22) ** 2 >= 0.5
def _diamond(u, v): return abs(u) * 1.25 + abs(v) <= 0.95
def _plus(u, v): return (abs(u) <= 0.28 and abs(v) <= 0.85) or (abs(v) <= 0.28 and abs(u) <= 0.85)
def _blank(u, v): return False

PARTY_PICTURES = {
    "PartyStar": (_star, (255, 190, 20)),
    "PartyHeart": (_heart, (240, 50, 90)),
    "PartyCircle": (_circle, (50, 120, 230)),
    "PartyTriangle": (_triangle, (60, 185, 80)),
    "PartySquare": (_square, (255, 130, 40)),
    "PartyMoon": (_moon, (140, 70, 200)),
    "PartyDiamond": (_diamond, (20, 175, 180)),
    "PartyPlus": (_plus, (235, 60, 200)),
}

def _party_blank():
    lilac, pale = (175, 150, 225), (215, 200, 245)
    return _party_card(lambda u, v: 0.55 <= abs(u) + abs(v) <= 0.75, pale, card=lilac)

for _name, (_shape, _colour) in PARTY_PICTURES.items():
    PICTURES[_name] = (lambda s, c: lambda: _party_card(s, c))(_shape, _colour)
PICTURES["PartyBlank"] = _party_blank
