#!/usr/bin/python3
"""Writes the letters a page uses of a TrueType font as WOFF2.

Usage: subset-font.py FONT TEXT_FILE... OUT

Besides both alphabets and ASCII, it keeps every character of the given files. The font's
ascent becomes its Windows one, which clears the marks of Ё, Й and the accented capitals:
Wine's Tahoma asks for its typographic ascent, which they rise above, and a browser's text
box cuts a glyph off at the ascent of its font.
"""
import logging
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ALWAYS = (
    [range(0x20, 0x7F), [0xA0, 0xAB, 0xBB, 0xD7, 0x401, 0x451, 0x2013, 0x2014, 0x2026], range(0x410, 0x450)]
)
USE_TYPO_METRICS = 1 << 7


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    font_path, texts, out = argv[0], argv[1:-1], argv[-1]
    wanted = {c for block in ALWAYS for c in block}
    for path in texts:
        with open(path, encoding="utf-8") as text:
            wanted.update(ord(c) for c in text.read() if c.isprintable())
    # fontTools names every table it drops; the ones a page has no use for are meant to go.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    # The source font's own date, not the build's: the same letters give the same file, and
    # the offline copy's version changes only when the site does.
    font = TTFont(font_path, recalcTimestamp=False)
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["*"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    os2 = font["OS/2"]
    if os2.fsSelection & USE_TYPO_METRICS:
        os2.fsSelection &= ~USE_TYPO_METRICS
    font.flavor = "woff2"
    font.save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
