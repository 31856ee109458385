#!/usr/bin/env python3
"""Builds a synthetic pair of trees for the scan and comparison benchmark.

make_trees.py FOLDER N: FOLDER/internal/Data and FOLDER/extra/Data, each with
N files in a nesting of 20 x 25 x 20 folders (fewer for a small N), 20 files a
folder. About 2 % of the files are newer on one side, 1 % exist on one side
only, and a few have equal ages but different sizes.
"""
import os
import sys

base_time = 1_600_000_000
extensions = [".txt", ".docx", ".pdf", ".jpg", ".xlsx", ".mp3", ".cpp", ".png"]


def leaf_folders(count):
    for top in range(20):
        for middle in range(25):
            for leaf in range(20):
                if count <= 0:
                    return
                count -= 1
                yield os.path.join(f"Project{top:02d}", f"Section_{middle:02d}", f"part{leaf:02d}")


def write(path, size, mtime):
    with open(path, "wb") as f:
        f.write(b"x" * size)
    os.utime(path, (mtime, mtime))


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    files_per_folder = 20
    folders = list(leaf_folders((count + files_per_folder - 1) // files_per_folder))
    internal = os.path.join(folder, "internal", "Data")
    extra = os.path.join(folder, "extra", "Data")
    number = 0
    for relative in folders:
        for side in (internal, extra):
            os.makedirs(os.path.join(side, relative), exist_ok=True)
        for _ in range(files_per_folder):
            if number >= count:
                break
            name = f"document_{number:06d}{extensions[number % len(extensions)]}"
            size = number % 97
            kind = number % 100
            internal_path = os.path.join(internal, relative, name)
            extra_path = os.path.join(extra, relative, name)
            if kind == 0:  # internal only
                write(internal_path, size, base_time)
                write(os.path.join(extra, relative, "x" + name), size, base_time)
            elif kind == 1:  # internal newer
                write(internal_path, size + 1, base_time + 86400)
                write(extra_path, size, base_time)
            elif kind == 2:  # extramemory newer
                write(internal_path, size, base_time)
                write(extra_path, size, base_time + 3 * 3600)
            elif kind == 3 and number % 1000 == 3:  # same age, other size
                write(internal_path, size, base_time)
                write(extra_path, size + 5, base_time)
            else:
                write(internal_path, size, base_time)
                write(extra_path, size, base_time)
            number += 1


if __name__ == "__main__":
    main()
