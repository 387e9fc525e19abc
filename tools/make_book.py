#!/usr/bin/python3
"""Makes a big cp1251 book for the benchmarks: the corpus books' paragraphs,
hard-wrapped and justified as an old e-book is, with words broken at line ends
(Russian hyphenation patterns), compound words broken at their own hyphen, a
page footer and a form feed every so many lines, CR LF line ends; the books in
turn, each round wrapped at another width, until the size is reached.

  tools/make_book.py --size-mb 20 --out book20.txt [--corpus DIR] [BOOK ...]

Needs python3-pyphen and hyphen-ru (tools/setup installs them). The same
arguments always give the same bytes.
"""

import argparse
import functools
import glob
import os
import re
import statistics
import sys

import pyphen

BOOKS = ['02', '04', '05', '06', '08', '09', '10', '12', '14']
INDENT = 5
WIDTHS = [72, 66, 78, 60, 70, 64, 76]
LINES_A_PAGE = 56
LETTERS = re.compile(r"^([^\w]*)([\w]+(?:-[\w]+)*)([^\w]*)$")

hyphenator = pyphen.Pyphen(lang='ru_RU')


def read_paragraphs(path):
    """The book's paragraphs, each one line of single-spaced words. A book
    that is hard-wrapped already is glued back at its indented lines and
    empty lines; any other has a paragraph a line."""
    with open(path, encoding='utf-8', errors='replace') as f:
        lines = [line.rstrip() for line in f.read().replace('\r', '').split('\n')]
    filled = [line for line in lines if line.strip()]
    if not filled:
        return []
    lengths = [len(line) for line in filled]
    wrapped = 55 <= statistics.median(lengths) <= 80 and max(lengths) <= 100
    paragraphs = []
    if not wrapped:
        for line in filled:
            paragraphs.append(' '.join(line.split()))
        return paragraphs
    margin = min(len(line) - len(line.lstrip()) for line in filled)
    current = []
    for line in lines:
        indent = len(line) - len(line.lstrip())
        if not line.strip() or indent >= margin + 2:
            if current:
                paragraphs.append(' '.join(' '.join(current).split()))
            current = []
        if line.strip():
            current.append(line)
    if current:
        paragraphs.append(' '.join(' '.join(current).split()))
    return paragraphs


@functools.lru_cache(maxsize=None)
def break_points(word):
    """Where the word may be broken: after a syllable, or at its own hyphen.
    Each point is (head, tail), the head ending in the hyphen."""
    match = LETTERS.match(word)
    if not match:
        return ()
    before, core, after = match.groups()
    points = []
    for part_start, part in _parts(core):
        for head, _ in hyphenator.iterate(part):
            cut = part_start + len(head)
            points.append((before + core[:cut] + '-', core[cut:] + after))
    for i, c in enumerate(core):
        if c == '-' and 0 < i < len(core) - 1:
            points.append((before + core[:i + 1], core[i + 1:] + after))
    points.sort(key=lambda p: len(p[0]))
    return tuple(points)


def _parts(core):
    start = 0
    for part in core.split('-'):
        if len(part) >= 4:
            yield start, part
        start += len(part) + 1


def justify(words, width):
    """The words spread to the width with doubled spaces, from the left."""
    if len(words) < 2:
        return ' '.join(words)
    gaps = len(words) - 1
    spaces = width - sum(len(w) for w in words)
    line = ''
    for i, word in enumerate(words[:-1]):
        line += word + ' ' * (spaces // gaps + (1 if i < spaces % gaps else 0))
    return line + words[-1]


def wrap(paragraph, width):
    """The paragraph's lines: the first indented, all but the last justified,
    a word broken at a line end where its head fits."""
    words = paragraph.split(' ')
    lines = []
    current = []
    room = width - INDENT
    used = 0
    i = 0
    while i < len(words):
        word = words[i]
        needed = len(word) + (1 if current else 0)
        if used + needed <= room:
            current.append(word)
            used += needed
            i += 1
            continue
        head_room = room - used - (1 if current else 0)
        fitting = [p for p in break_points(word) if len(p[0]) <= head_room]
        if fitting:
            head, tail = fitting[-1]
            current.append(head)
            words[i] = tail
        elif not current:
            current.append(word)
            i += 1
        line = justify(current, room) if len(current) > 1 else ' '.join(current)
        lines.append((' ' * INDENT if not lines else '') + line)
        current = []
        room = width
        used = 0
    if current:
        lines.append((' ' * INDENT if not lines else '') + ' '.join(current))
    return lines


def to_cp1251(text):
    return text.encode('cp1251', errors='replace')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--size-mb', type=float, required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--corpus', default=os.path.join(here, '..', '..', 'shared', 'corpus'))
    ap.add_argument('books', nargs='*', default=BOOKS)
    a = ap.parse_args()
    size = int(a.size_mb * (1 << 20))
    sources = []
    for book in a.books:
        found = [p for p in sorted(glob.glob(os.path.join(a.corpus, book + '_*.txt')))
                 if 'cp1251' not in p]
        if found:
            sources.append(found[0])
    if not sources:
        sys.exit('make_book: no corpus books in ' + a.corpus)
    paragraphs = {source: read_paragraphs(source) for source in sources}
    written = 0
    line_count = 0
    page = 1
    round_number = 0
    with open(a.out + '.part', 'wb') as out:
        while written < size:
            width = WIDTHS[round_number % len(WIDTHS)]
            for source in sources:
                block = []
                for paragraph in paragraphs[source]:
                    for line in wrap(paragraph, width):
                        block.append(line)
                        line_count += 1
                        if line_count % LINES_A_PAGE == 0:
                            block.append('')
                            block.append(' ' * (width // 2) + str(page))
                            block.append('\f')
                            page += 1
                data = to_cp1251('\r\n'.join(block) + '\r\n')
                if written + len(data) > size:
                    data = data[:size - written]
                out.write(data)
                written += len(data)
                if written >= size:
                    break
            round_number += 1
    os.replace(a.out + '.part', a.out)


if __name__ == '__main__':
    main()
