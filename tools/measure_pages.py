#!/usr/bin/python3
"""Measures the readers of books as pages: corpus books typeset to PDF with
TeX by the quality tools (pdfbook.py, with --keep-pdf and --djvu), read by
the built verna (the speller as its settings store beside it names it)
directly from the PDF and from its DjVu, with stdin closed,
LC_ALL=C and an empty user dictionary, and scored against their truth.

For each book, variant and format it prints: paragraph F1 and word accuracy
of the running text (the notes taken out as `pdfbook.py check` takes them;
in brackets, of the text without its footnote blocks), the syllable breaks
joined, the words broken over a page that came out right (`check`'s
page_breaks), the page furniture left (numbers and heads), the footnotes
out of the running text and linked in the EPUB, the headings set apart,
and the seconds the run took.

  tools/measure_pages.py BUILD_DIR [--shared DIR] [--keep DIR] [--max-bytes N]
                         [--variants plain,heads,...] [BOOK ...]

BOOK is a corpus number (02 06 08 09 10 14 by default): 06 with its own
notes, the others with notes drawn from 06's, one in about 8 paragraphs.
Variants: plain (page numbers at the foot), heads (running heads), a4, large
(headings in a larger size), indent (a 0.6 em indent), sans, liberation,
ragged.
"""

import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile
import time

VARIANTS = {
    'plain': ['--style', 'plain'],
    'heads': ['--style', 'heads'],
    'a4': ['--style', 'heads', '--paper', 'a4'],
    'large': ['--style', 'heads', '--head-size', 'Large'],
    'indent': ['--style', 'plain', '--indent', '0.6'],
    'sans': ['--style', 'heads', '--font', 'cm-sans'],
    'liberation': ['--style', 'heads', '--font', 'liberation'],
    'ragged': ['--style', 'heads', '--ragged'],
}
OWN_NOTES = ('06',)


def find_book(shared, number):
    found = sorted(glob.glob(os.path.join(shared, 'corpus', number + '_*.txt')))
    found = [f for f in found if '.cp1251.' not in f]
    if not found:
        sys.exit('no corpus book ' + number)
    return found[0]


def run_verna(verna, folder, name):
    config = os.path.abspath(os.path.join(folder, 'config'))
    env = dict(os.environ, LC_ALL='C', XDG_CONFIG_HOME=config)
    for args in ([name], ['/epub', name]):
        start = time.perf_counter()
        subprocess.run([verna] + args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT, check=False)
        if len(args) == 1:
            seconds = time.perf_counter() - start
    return seconds


def tool(quality, *args):
    run = subprocess.run(['/usr/bin/python3'] + list(args), cwd=quality, check=True,
                         stdout=subprocess.PIPE)
    return json.loads(run.stdout.decode().strip().splitlines()[-1])


def without_footnotes(text):
    """The text without its footnote blocks: a rule line, the notes, the
    empty line after them."""
    kept, in_notes = [], False
    for line in text.split('\n'):
        if line == '_' * 14:
            in_notes = True
        elif in_notes and not line.strip():
            in_notes = False
        elif not in_notes:
            kept.append(line)
    return '\n'.join(kept)


def score_body(quality, truth, out):
    """score.py's figures on the running text: the notes taken out as
    `pdfbook.py check` takes them (a note it cannot match to its truth, as
    one whose "70–19" the code page made "70-19", stays in), and on the text
    without its footnote blocks (the marks in the text taken out by both)."""
    sys.path.insert(0, quality)
    import pdfbook
    import score
    with open(truth, encoding='utf-8') as f:
        t = json.load(f)
    with open(out, 'rb') as f:
        text = f.read().decode('cp866', errors='replace').replace('\r\n', '\n')
    if 'notes' not in t:
        s = score.score(t, text)[0]
        return s, s
    body, _ = pdfbook.check_notes(t, text)
    running, _ = pdfbook.check_notes(t, without_footnotes(text))
    return score.score(t, body)[0], score.score(t, running)[0]


def measure(verna, quality, shared, number, variant, folder, max_bytes):
    source = find_book(shared, number)
    stem = '%s-%s' % (number, variant)
    notes = 'own' if number in OWN_NOTES else find_book(shared, '06')
    made = subprocess.run(['/usr/bin/python3', os.path.join(quality, 'pdfbook.py'), source,
                           '--mode', 'layout', '--max-bytes', str(max_bytes), '--out', folder,
                           '--name', stem, '--keep-pdf', '--djvu', '--notes', notes,
                           '--note-every', '8'] + VARIANTS[variant],
                          check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if made.returncode != 0:
        print('%s-%s: pdfbook.py cannot typeset it here' % (number, variant))
        return []
    truth = os.path.join(folder, stem + '.truth.json')
    rows = []
    for ext in ('pdf', 'djvu'):
        seconds = run_verna(verna, folder, stem + '.' + ext)
        out = os.path.join(folder, stem + '.out')
        checked = tool(quality, 'pdfbook.py', 'check', truth, out, '--encoding', 'cp866',
                       '--epub', os.path.join(folder, stem + '.epub'))
        s = score_body(quality, truth, out)
        rows.append((ext, s, checked, seconds))
    return rows


def ratio(ok, total):
    return 1.0 if total == 0 else ok / total


def report(name, ext, scores, c, seconds):
    s, running = scores
    heads = c['running_heads']
    furniture = c['footers']['numbers_left'] + c['footers']['glued_left'] + \
        heads['numbers_left'] + heads['texts_left']
    notes = c.get('notes', {'total': 0, 'out': 0})
    linked = c.get('epub_notes', {'total': 0, 'linked': 0})
    heading = c.get('headings', {'total': 0, 'ok': 0})
    split = c['page_breaks']
    print('%-14s %-4s F1 %.4f (%.4f) words %.4f (%.4f) syll %.4f page ends %3d/%-3d '
          'furniture %3d notes out %3d/%-3d linked %3d/%-3d headings %2d/%-2d %.2fs' % (
              name, ext, s['paragraphs']['f1'], running['paragraphs']['f1'],
              s['words']['accuracy'], running['words']['accuracy'],
              s['breaks']['syllable']['accuracy'], split['ok'], split['total'], furniture,
              notes['out'], notes['total'], linked['linked'] or 0, linked['total'],
              heading['ok'], heading['total'], seconds))
    sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('build')
    ap.add_argument('books', nargs='*', default=['02', '06', '08', '09', '10', '14'])
    ap.add_argument('--shared', default=os.path.join(os.path.dirname(__file__), '..', '..',
                                                     'shared'))
    ap.add_argument('--keep')
    ap.add_argument('--max-bytes', type=int, default=200000)
    ap.add_argument('--variants', default='plain,heads')
    a = ap.parse_args()
    verna = os.path.abspath(os.path.join(a.build, 'verna'))
    quality = os.path.abspath(os.path.join(a.shared, 'tools', 'quality'))
    folder = a.keep or tempfile.mkdtemp(prefix='pages-')
    os.makedirs(folder, exist_ok=True)
    for number in a.books:
        for variant in a.variants.split(','):
            for ext, s, c, seconds in measure(verna, quality, a.shared, number, variant,
                                              folder, a.max_bytes):
                report('%s-%s' % (number, variant), ext, s, c, seconds)


if __name__ == '__main__':
    main()
