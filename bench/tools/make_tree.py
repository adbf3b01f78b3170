#!/usr/bin/env python3
"""make_tree: a deterministic tree of empty files for the search benchmarks.

usage: make_tree.py DEST DIRS FILES DEPTH [--no-links]

Makes DIRS directories (DEST included) of FILES empty files each, as a
complete tree of the smallest fan-out that holds DIRS directories within
DEPTH levels below DEST. File names mix the extensions .txt .cpp .h .png and
none, and include names with spaces, several dots, a trailing dot, a leading
dot and one name that is not valid UTF-8; every tenth directory is a hidden
".git". DEST also gets three symbolic links: to a file, to a leaf directory
(whose files a walk that follows links lists twice) and a dangling one
(--no-links leaves them out). Prints the counts, among them the number of
lines `find -L DEST -type f` gives. The same arguments give the same tree.
"""
import os
import sys

EXTENSIONS = [".txt", ".cpp", ".h", ".png", ""]


def file_name(index):
    special = index % 10
    if special == 3:
        return b"archive%d.tar.gz" % index
    if special == 5:
        return b"trailing%d." % index
    if special == 7:
        return b".hidden%d" % index
    if special == 9:
        return b"with space %d.txt" % index
    return b"file%d%s" % (index, EXTENSIONS[index % len(EXTENSIONS)].encode())


def fan_out(dirs, depth):
    k = 1
    while sum(k ** level for level in range(depth + 1)) < dirs:
        k += 1
    return k


def main():
    args = [a for a in sys.argv[1:] if a != "--no-links"]
    links = "--no-links" not in sys.argv[1:]
    if len(args) != 4:
        sys.exit("usage: make_tree.py DEST DIRS FILES DEPTH [--no-links]")
    dest = os.fsencode(args[0])
    dirs, files, depth = int(args[1]), int(args[2]), int(args[3])
    k = fan_out(dirs, depth)
    # Breadth-first numbering: directory n's children are n*k+1 .. n*k+k.
    paths = [dest]
    for n in range(1, dirs):
        parent = paths[(n - 1) // k]
        name = b".git" if n % 10 == 0 else b"dir%d" % n
        paths.append(os.path.join(parent, name))
    for path in paths:
        os.makedirs(path, exist_ok=True)
        for i in range(files):
            open(os.path.join(path, file_name(i)), "wb").close()
    open(os.path.join(dest, b"bad\xff\xfename.txt"), "wb").close()
    listed = dirs * files + 1
    if links:
        top = os.path.abspath(dest)
        leaf = os.path.abspath(paths[-1])
        for name, target in ((b"link-to-file", os.path.join(top, file_name(0))),
                             (b"link-to-dir", leaf),
                             (b"dangling", os.path.join(top, b"nothing-here"))):
            link = os.path.join(dest, name)
            if not os.path.lexists(link):
                os.symlink(target, link)
        listed += 1 + files
    print("make_tree: %d directories, %d files, fan-out %d, find -L lists %d"
          % (dirs, dirs * files + 1, k, listed))


if __name__ == "__main__":
    main()
