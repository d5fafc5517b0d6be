"""Fills FOLDER with COUNT generated entries, one folder in twenty, the rest empty files:
the menu folders of the benches that start the real program. `fill_folder.py FOLDER COUNT ...`"""
import os
import sys

args = sys.argv[1:]
for folder, count in zip(args[::2], args[1::2]):
    os.makedirs(folder, exist_ok=True)
    for i in range(int(count)):
        name = os.path.join(folder, f"eintrag-{i:06d}.txt" if i % 20 else f"ordner-{i:06d}")
        if i % 20:
            open(name, "w").close()
        else:
            os.mkdir(name)
