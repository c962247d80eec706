"""Prints every character the game can show, for cutting the served font down to them.

Usage: letters.py ROOT. The bank and the sources that carry the scene's and the services'
texts are read whole (their code is ASCII, which is kept anyway), so a new text anywhere in
them brings its letters along without a list to keep up to date.
"""
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)}
# Both cases of the Turkish letters, whatever the bank holds today.
chars |= set("ÇĞİÖŞÜçğıöşüÂÎÛâîû")
# Marks the scene and the overlays may use for clocks, stocks and switches.
chars |= set("·•…–—×°✓✗←→↻♪♫★☆")
sources = [root / "bank" / "sorular.tsv"]
for folder in ("engine", "platform", "bank", "game", "board", "services", "scene", "render", "local",
               "web"):
    for pattern in ("*.cpp", "*.h"):
        sources.extend(sorted((root / folder).glob(pattern)))
for path in sources:
    if path.is_file():
        chars |= set(path.read_text(encoding="utf-8", errors="ignore"))
print("".join(sorted(c for c in chars if c.isprintable() and c != "\ufffd")))
