#!/usr/bin/python3
"""Cuts a TrueType font down to the characters the game draws, for the web page, and renames it:
the Bitstream Vera licence lets a modified font go only under a name of its own.

usage: subset_font.py FONT OUT
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Every character the game may draw: its screens' lines, the scores, the marks' words and what it
# says of the best run, all in printable ASCII.
TEXT = "".join(chr(c) for c in range(0x20, 0x7F))
FAMILY = "Updraft Web Sans"
STYLE = "Bold"


def main(font_path, out_path):
    font = TTFont(font_path)
    options = subset.Options()
    # Hinting and kerning stay, so the text is drawn exactly as by the whole font.
    options.hinting = True
    options.layout_features = ["kern"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 16, 17]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=TEXT)
    subsetter.subset(font)
    names = {1: FAMILY, 3: f"{FAMILY} {STYLE} subset", 4: f"{FAMILY} {STYLE}",
             6: f"{FAMILY.replace(' ', '')}-{STYLE}", 16: FAMILY, 17: STYLE}
    for record in font["name"].names:
        if record.nameID in names:
            record.string = names[record.nameID]
    font.save(out_path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    main(sys.argv[1], sys.argv[2])
