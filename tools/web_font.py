#!/usr/bin/python3
"""The page's font: the UI font cut down to the characters the text renderer can draw.

The renderer (engine/ui/font.cpp) bakes printable ASCII, Latin-1 and a short list of symbols and
draws every other character as '?', so the rest of the font's glyphs never reach the screen; they
were most of the page's download. The cut keeps every drawn glyph, its advance and its kerning
(the renderer reads 'GPOS' kerning first, then 'kern', so both stay) and drops hinting, which the
renderer never applies.

    tools/web_font.py FONT OUT          (cmake/web.cmake runs it for the page's package)

Needs Debian's python3-fonttools (tools/setup web); without it the whole font is copied and a
warning says the page is larger than it need be.
"""
import pathlib
import re
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
RENDERER = ROOT / "engine/ui/font.cpp"


def drawn_codepoints():
    """The characters the renderer bakes, read from its own table so the two cannot drift apart."""
    source = RENDERER.read_text(encoding="utf-8")
    table = re.search(r"kSymbols\[\]\s*=\s*\{([^}]*)\}", source)
    if not table:
        sys.exit(f"web_font: no kSymbols table in {RENDERER}; the character set cannot be read")
    symbols = [int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]+)", table.group(1))]
    for name, first, end in (("kAscii", "0x7F", "0x20"), ("kLatin1", "0x100", "0xA0")):
        if not re.search(rf"{name}\s*=\s*{first}\s*-\s*{end}\b", source):
            sys.exit(f"web_font: {RENDERER} no longer defines {name} as {first} - {end}; update this cut")
    return list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + symbols


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: web_font.py FONT OUT")
    font, out = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    codepoints = drawn_codepoints()
    out.parent.mkdir(parents=True, exist_ok=True)
    try:
        from fontTools import subset
    except ImportError:
        print(f"web_font: warning: python3-fonttools is missing (tools/setup web); the page carries all of {font.name}",
              file=sys.stderr)
        shutil.copyfile(font, out)
        return
    options = subset.Options()
    options.hinting = False
    options.legacy_kern = True          # 'kern' stays beside 'GPOS'
    options.layout_features = ["kern"]  # the only layout the renderer applies
    options.notdef_outline = True
    options.name_IDs = ["*"]            # the font's names and licence travel with it
    options.name_languages = ["*"]
    cut = subset.load_font(str(font), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints + [ord("?")])
    subsetter.subset(cut)
    temp = out.with_name(out.name + ".part")
    subset.save_font(cut, str(temp), options)
    temp.replace(out)
    print(f"web_font: {font.name} cut to {len(codepoints)} characters: "
          f"{font.stat().st_size // 1024} KB -> {out.stat().st_size // 1024} KB")


if __name__ == "__main__":
    main(sys.argv)
