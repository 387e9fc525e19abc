#!/usr/bin/python3
"""Measures the whole program on the corpus books made hard-wrapped and
hyphenated by the quality tools (mkbook.py): the built verna runs on each book
with stdin closed (every question it asks is answered by the end of input,
which joins and is not remembered), LC_ALL=C and an empty user dictionary,
and score.py scores its output.

For each book and profile it prints the paragraph starts found (F1, as
score.py matches them), the breaks at a word's own hyphen that keep it, the
syllable breaks that are joined, the wrong outcomes of each kind, and the
questions asked per 1000 broken words; then the totals per profile and over
all. The profile `as-is` is no profile of mkbook.py: the corpus book as it
is, a paragraph a line, in cp1251, scored against its own lines.

  tools/measure_books.py BUILD_DIR [--shared DIR] [--max-bytes N]
                         [--profiles libru,dense-hyphens] [--examples N]
                         [--keep DIR] [--few] [BOOK ...]

BOOK is a corpus number (02, 03, 06, 08, 09, 10, 14 by default). --examples N
prints up to N of the questions asked and of the wrong breaks of each book.
--few runs each book again with /few and adds its questions (and per 1000)
at the end of the line, with a note where its output differs in any byte or
where it asks a question the run without it did not ask (in that order).
Needs /usr/bin/python3 with python3-pyphen and hyphen-ru (tools/setup installs
them).
"""

import argparse
import collections
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

BOOKS = ['02', '03', '06', '08', '09', '10', '14']
QUESTION = b'(Y/N/#)'
PROMPT_END = ' - дефис? (Y/N/#)'


def find_book(shared, number):
    found = [s for s in glob.glob(os.path.join(shared, 'corpus', number + '_*.txt'))
             if 'cp1251' not in s]
    if not found:
        sys.exit('measure_books: no corpus book %s under %s' % (number, shared))
    return found[0]


def asked_words(console):
    """The broken words the questions showed ("мос- ква"), from cp866 text."""
    words = []
    for line in console.decode('cp866', 'replace').split('\n'):
        if PROMPT_END in line:
            words.append(line.split(PROMPT_END)[0].strip())
    return words


def is_subsequence(part, whole):
    rest = iter(whole)
    return all(item in rest for item in part)


def run_verna(verna, folder, stem, options=()):
    """The console and the .out of one run, with stdin closed."""
    # A user dictionary of its own, empty: the figures never depend on the
    # words some earlier run remembered.
    config = os.path.abspath(os.path.join(folder, 'config'))
    env = dict(os.environ, LC_ALL='C', XDG_CONFIG_HOME=config)
    run = subprocess.run([verna] + list(options) + [stem + '.txt'], cwd=folder, env=env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, check=False)
    with open(os.path.join(folder, stem + '.out'), 'rb') as out:
        return run.stdout, out.read()


def measure_few(verna, folder, stem, console, output, counts):
    """Counts the questions of a run with /few, and notes what it may not do."""
    few_console, few_output = run_verna(verna, folder, stem, ['/few'])
    counts['few'] = few_console.count(QUESTION)
    counts['few output differs'] = int(few_output != output)
    counts['few new questions'] = int(
        not is_subsequence(asked_words(few_console), asked_words(console)))


def write_as_is(source, max_bytes, base):
    """The book's own lines as the input (cp1251) and as its truth, the
    first of them up to max_bytes characters."""
    with open(source, encoding='utf-8-sig') as f:
        lines = [' '.join(line.split()) for line in f.read().split('\n') if line.strip()]
    kept, total = [], 0
    for line in lines:
        if max_bytes and total >= max_bytes:
            break
        kept.append(line)
        total += len(line) + 1
    with open(base + '.txt', 'wb') as f:
        f.write(('\r\n'.join(kept) + '\r\n').encode('cp1251', 'replace'))
    with open(base + '.truth.json', 'w', encoding='utf-8') as f:
        json.dump(dict(paragraphs=kept, breaks=[], footers=[]), f, ensure_ascii=False)


def measure(verna, quality, source, profile, max_bytes, folder, examples, few):
    stem = '%s-%s' % (os.path.basename(source)[:2], profile)
    if profile == 'as-is':
        write_as_is(source, max_bytes, os.path.join(folder, stem))
    else:
        subprocess.run(['/usr/bin/python3', os.path.join(quality, 'mkbook.py'), source,
                        '--profile', profile, '--max-bytes', str(max_bytes), '--out', folder,
                        '--name', stem], check=True, stdout=subprocess.DEVNULL)
    console, output = run_verna(verna, folder, stem)
    questions = console.count(QUESTION)
    scored = subprocess.run(
        ['/usr/bin/python3', os.path.join(quality, 'score.py'),
         os.path.join(folder, stem + '.truth.json'), os.path.join(folder, stem + '.out'),
         '--encoding', 'cp866', '--questions', str(questions), '--examples', str(examples)],
        check=True, capture_output=True, text=True)
    lines = scored.stdout.strip().split('\n')
    result = json.loads(lines[-1])
    breaks = result['breaks']
    counts = collections.Counter()
    for key in ('truth', 'output', 'matched'):
        counts['paragraphs', key] = result['paragraphs'][key]
    for kind in ('syllable', 'hyphen'):
        counts[kind] = breaks[kind]['total']
        counts[kind, 'ok'] = breaks[kind]['ok']
        for wrong, n in breaks[kind]['wrong'].items():
            counts[kind, 'wrong'] += n
            counts[kind, wrong] += n
    counts['questions'] = questions
    if few:
        measure_few(verna, folder, stem, console, output, counts)
    notes = ['asked: ' + w for w in asked_words(console)[:examples]]
    notes += [line[len('example breaks'):].strip() for line in lines
              if line.startswith('example breaks')]
    return counts, notes


def wrong_kinds(c, kind):
    kinds = sorted(k[1] for k in c if isinstance(k, tuple) and k[0] == kind
                   and k[1] not in ('ok', 'wrong'))
    return ','.join('%s %d' % (k, c[kind, k]) for k in kinds if c[kind, k]) or '-'


def paragraph_f1(c):
    matched = c['paragraphs', 'matched']
    precision = matched / max(c['paragraphs', 'output'], 1)
    recall = matched / max(c['paragraphs', 'truth'], 1)
    return 2 * precision * recall / (precision + recall) if matched else 0.0


def report(name, c, few):
    h, s = c['hyphen'], c['syllable']
    line = '%-22s %7.4f %5d %7.2f%% %5d %8.2f%% %6d %6.1f  %s | %s' % (
        name, paragraph_f1(c), h, 100.0 * c['hyphen', 'ok'] / max(h, 1), s,
        100.0 * c['syllable', 'ok'] / max(s, 1), c['questions'],
        1000.0 * c['questions'] / max(h + s, 1),
        wrong_kinds(c, 'hyphen'), wrong_kinds(c, 'syllable'))
    if few:
        line += ' | /few %d %.1f' % (c['few'], 1000.0 * c['few'] / max(h + s, 1))
        for note in ('few output differs', 'few new questions'):
            if c[note]:
                line += ', %s: %d' % (note[4:], c[note])
    print(line)
    sys.stdout.flush()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('build', help='the build folder that holds verna and its verna.reg')
    ap.add_argument('--shared', default=os.environ.get(
        'VERNA_SHARED', os.path.join(here, '..', '..', 'shared')))
    ap.add_argument('--max-bytes', type=int, default=300000,
                    help='clean text taken from each book (0: the whole book)')
    ap.add_argument('--profiles', default='libru,dense-hyphens',
                    help='of mkbook.py (library-margin, shallow-margin, flush, ...) or as-is')
    ap.add_argument('--examples', type=int, default=0)
    ap.add_argument('--keep', help='make the books and outputs in this folder and keep them')
    ap.add_argument('--few', action='store_true', help='each book again with /few')
    ap.add_argument('books', nargs='*', default=BOOKS)
    a = ap.parse_intermixed_args()
    verna = os.path.abspath(os.path.join(a.build, 'verna'))
    quality = os.path.join(a.shared, 'tools', 'quality')
    for needed in (verna, os.path.join(quality, 'mkbook.py')):
        if not os.path.exists(needed):
            sys.exit('measure_books: %s is missing' % needed)
    folder = a.keep or tempfile.mkdtemp(prefix='verna-measure-')
    os.makedirs(folder, exist_ok=True)
    print('%-22s %7s %5s %8s %5s %9s %6s %6s  %s' % (
        'book profile', 'parF1', 'hyph', 'kept', 'syll', 'joined', 'asked', 'per1k',
        'wrong hyphen | wrong syllable'))
    totals = collections.Counter()
    try:
        for profile in a.profiles.split(','):
            per_profile = collections.Counter()
            for book in a.books:
                source = find_book(a.shared, book)
                counts, notes = measure(verna, quality, source, profile, a.max_bytes,
                                        folder, a.examples, a.few)
                per_profile.update(counts)
                report('%s %s' % (book, profile), counts, a.few)
                for note in notes:
                    print('    ' + note)
            report('all %s' % profile, per_profile, a.few)
            totals.update(per_profile)
        report('all', totals, a.few)
    finally:
        if not a.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
