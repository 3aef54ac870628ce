#!/usr/bin/python3
"""Writes "Inter Tabular": Inter with its tabular figures (the OpenType feature `tnum`) made the
default glyphs, so digits that must line up do so in a Qt that cannot turn a font feature on.

Run from this folder with Debian's fonts-inter and python3-fonttools installed:
    python3 make-inter-tabular.py
Everything else in the face is Inter's own, so a number set in it sits in its text unchanged.
"""
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/opentype/inter/Inter-{}.otf"
FAMILY = "Inter Tabular"


def tabular_map(font):
    gsub = font["GSUB"].table
    lookups = set()
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag == "tnum":
            lookups.update(record.Feature.LookupListIndex)
    mapping = {}
    for index in sorted(lookups):
        lookup = gsub.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 7:
                sub = sub.ExtSubTable
            if hasattr(sub, "mapping"):
                mapping.update(sub.mapping)
    return mapping


def make(style):
    font = TTFont(SOURCE.format(style))
    mapping = tabular_map(font)
    remapped = 0
    for table in font["cmap"].tables:
        for code, glyph in list(table.cmap.items()):
            if glyph in mapping:
                table.cmap[code] = mapping[glyph]
                remapped += 1
    # A tabular digit or two may be a few units off the rest in the source ("4" in Medium): every
    # digit gets the common advance, so columns line up to the pixel.
    metrics = font["hmtx"].metrics
    digits = [table.cmap[ord(c)] for table in [font["cmap"].getcmap(3, 1)] for c in "0123456789"]
    advances = [metrics[g][0] for g in digits]
    common = max(set(advances), key=advances.count)
    for glyph in digits:
        metrics[glyph] = (common, metrics[glyph][1])
    names = font["name"]
    postscript = "InterTabular-" + style
    for record in names.names:
        if record.nameID in (1, 4, 16):
            # "Inter Medium" → "Inter Tabular Medium", "Inter" → "Inter Tabular".
            record.string = str(record.toUnicode()).replace("Inter", FAMILY, 1)
        elif record.nameID == 6:
            record.string = postscript
        elif record.nameID == 3:
            record.string = postscript + ";derived from Inter"
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FullName = FAMILY + " " + style
        top.FamilyName = FAMILY
    font.save("InterTabular-{}.otf".format(style))
    print("InterTabular-{}.otf: {} characters take their tabular form".format(style, remapped))


for style in ("Regular", "Medium"):
    make(style)
