#!/usr/bin/python3
"""Measures the speller module on the corpus books made hard-wrapped and
hyphenated by the quality tools (mkbook.py), at the level of the broken words.

For each book and profile: the share of breaks at a word's own hyphen that keep
it, the share of syllable breaks that are joined, the wrong outcomes of each
kind, and the undecided breaks per 1000 -- first with the speller alone (the
dehyphenation pass's first two steps, run by verna_speller_eval), then with the
book search that follows it, approximated here: a form counts as found when it
occurs in the book as a whole word more often than it is broken from here on.

  tools/speller_eval.py BUILD_DIR [--shared DIR] [--max-bytes N]
                        [--profiles libru,dense-hyphens] [--examples N] [BOOK ...]
"""

import argparse
import collections
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

BOOKS = ['02', '03', '06', '08', '09', '10', '14']
WORD_RE = re.compile(r"[\w'-]+")


def whole_words(paragraphs):
    """Whole words as the pass's search sees them (letters, digits, "-" and
    "'" make a word), in upper case."""
    counts = collections.Counter()
    for p in paragraphs:
        for w in WORD_RE.findall(p):
            counts[w.strip("-'").upper()] += 1
    return counts


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('build')
    ap.add_argument('--shared', default=os.path.join(here, '..', '..', 'shared'))
    ap.add_argument('--max-bytes', type=int, default=0)
    ap.add_argument('--profiles', default='libru,dense-hyphens')
    ap.add_argument('--examples', type=int, default=0)
    ap.add_argument('books', nargs='*', default=BOOKS)
    a = ap.parse_intermixed_args()
    tool = os.path.join(a.build, 'proofing', 'verna_speller_eval')
    module = os.path.join(a.build, 'proofing', 'libverna-proofing.so')
    dictionary = os.path.join(a.build, 'proofing', 'ru_RU')
    mkbook = os.path.join(a.shared, 'tools', 'quality', 'mkbook.py')
    totals = collections.Counter()
    print('%-34s %6s %7s %4s %6s %7s %4s %6s | %7s %7s %6s' % (
        'book profile', 'hyph', 'kept%', 'bad', 'syll', 'joined%', 'bad',
        'und/1k', 'kept%', 'joined%', 'ask/1k'))
    print('%-34s %41s | %s' % ('', 'speller alone', 'speller, then book search'))
    with tempfile.TemporaryDirectory() as out:
        for profile in a.profiles.split(','):
            for book in a.books:
                source = [s for s in glob.glob(os.path.join(a.shared, 'corpus', book + '_*.txt'))
                          if 'cp1251' not in s][0]
                stem = '%s-%s' % (book, profile)
                subprocess.run(['/usr/bin/python3', mkbook, source, '--profile', profile,
                                '--max-bytes', str(a.max_bytes), '--out', out,
                                '--name', stem], check=True, stdout=subprocess.DEVNULL)
                with open(os.path.join(out, stem + '.truth.json'), encoding='utf-8') as f:
                    truth = json.load(f)
                breaks = truth['breaks']
                lines = ''.join('%s\t%s\t%s\n' % (b['kind'], b['left'], b['right'])
                                for b in breaks)
                run = subprocess.run([tool, module, dictionary], input=lines, text=True,
                                     capture_output=True, check=True)
                outcomes = run.stdout.split()
                counts, examples = score(breaks, outcomes, whole_words(truth['paragraphs']))
                totals.update(counts)
                report('%s %s' % (os.path.basename(source)[:20], profile), counts)
                for e in examples[:a.examples]:
                    print('    ' + e)
    report('all', totals)


def score(breaks, outcomes, words):
    counts = collections.Counter()
    examples = []
    # How often each form is broken from each break on.
    remaining = collections.Counter()
    for b in breaks:
        remaining[(b['left'] + b['right']).upper()] += 1
        remaining[(b['left'] + '-' + b['right']).upper()] += 1
    for b, outcome in zip(breaks, outcomes):
        kind = b['kind']
        joined = (b['left'] + b['right']).upper()
        hyphenated = (b['left'] + '-' + b['right']).upper()
        after = outcome
        if outcome == 'undecided':
            if words[joined] > remaining[joined]:
                after = 'join'
            elif words[hyphenated] > remaining[hyphenated]:
                after = 'keep'
            else:
                after = 'ask'
        remaining[joined] -= 1
        remaining[hyphenated] -= 1
        counts[kind] += 1
        counts[kind, 'speller', outcome] += 1
        counts[kind, 'search', after] += 1
        wrong = (kind == 'hyphen' and outcome == 'join') or \
                (kind == 'syllable' and outcome == 'keep')
        if wrong or outcome == 'undecided':
            examples.append('%s %s %s-%s%s' % (
                'WRONG' if wrong else 'undecided', kind, b['left'], b['right'],
                '' if wrong else ' -> ' + after))
    return counts, examples


def report(name, c):
    h, s = c['hyphen'], c['syllable']
    n = max(h + s, 1)
    print('%-34s %6d %6.2f%% %4d %6d %6.2f%% %4d %6.1f | %6.2f%% %6.2f%% %6.1f' % (
        name, h, 100.0 * c['hyphen', 'speller', 'keep'] / max(h, 1),
        c['hyphen', 'speller', 'join'], s,
        100.0 * c['syllable', 'speller', 'join'] / max(s, 1),
        c['syllable', 'speller', 'keep'],
        1000.0 * (c['hyphen', 'speller', 'undecided'] + c['syllable', 'speller', 'undecided']) / n,
        100.0 * c['hyphen', 'search', 'keep'] / max(h, 1),
        100.0 * c['syllable', 'search', 'join'] / max(s, 1),
        1000.0 * (c['hyphen', 'search', 'ask'] + c['syllable', 'search', 'ask']) / n))
    sys.stdout.flush()


if __name__ == '__main__':
    main()
