#!/usr/bin/python3
"""Makes a test book like a print of before 1918 that a recogniser has read:
a clean book (UTF-8, one paragraph a line, as the corpus has them) respelt
as such prints spelt it, hard-wrapped and hyphenated at line ends by the
quality tools' mkbook.py, then given the recogniser's misreadings.

  tools/make_old_print.py SOURCE.txt OUT_DIR [--profile libru]
                          [--max-bytes N] [--misreadings N] [--seed N]
                          [--shared DIR]

writes OUT_DIR/old-NN-PROFILE.txt (NN: the first two characters of the
source's name) in the profile's code page, and prints its name. No truth
is kept for scoring: the book is for counting questions (run the program
on it with stdin closed, with and without /few).

The old spelling: a final "ъ" after a consonant; "-аго"/"-яго" for the
adjective endings "-ого"/"-его" (and "-агося"/"-ягося"); "без-", "воз-",
"раз-" for "бес-", "вос-", "рас-" before a voiceless consonant; "і" for
"и" before a vowel (put in after the breaks are made, as mkbook breaks only
modern letters). The misreadings are a recogniser's usual ones in old type
(и/п/н, ш/щ, е/с, л/д, т/г, "иц" for щ, "ьі" for ы, "іо" for ю): each such
letter is misread --misreadings times in 1000 (25 by default, which asks
about some 90 to 120 of every 1000 broken words without /few, as the
recognised prints people clean do).

Needs /usr/bin/python3 with python3-pyphen (tools/setup installs it).
"""

import argparse
import os
import random
import re
import subprocess
import sys

CONSONANTS = 'бвгджзклмнпрстфхцчшщ'
VOWELS = 'аеёиоуыэюя'
SIBILANTS = 'жчшщ'
VOICELESS = 'кпстфхцчшщ'
# Words in "-ого"/"-его" that kept their ending: pronouns and numerals.
KEPT = set('его него моего твоего своего нашего вашего всего сего чего ничего '
           'кого никого того этого одного многого немногого'.split())
# One letter misread as another (or as two), and two letters as one.
MISREADINGS = [('и', 'п'), ('п', 'и'), ('н', 'и'), ('и', 'н'), ('ш', 'щ'), ('щ', 'ш'),
               ('е', 'с'), ('с', 'е'), ('л', 'д'), ('д', 'л'), ('т', 'г'), ('г', 'т'),
               ('щ', 'иц'), ('ы', 'ьі'), ('ю', 'іо')]
WORD_RE = re.compile(r'[а-яёА-ЯЁ]+')


def with_case(old, new):
    """`new` in the case of `old`: capitals, capitalised or small."""
    if old.isupper() and len(old) > 1:
        return new.upper()
    if old[:1].isupper():
        return new[:1].upper() + new[1:]
    return new


def respell_word(word):
    low = word.lower()
    for modern, old in (('огося', 'агося'), ('егося', 'ягося'), ('ого', 'аго'), ('его', 'яго')):
        if len(low) > len(modern) + 2 and low.endswith(modern) and low not in KEPT:
            stem = low[:-len(modern)]
            if old.startswith('я') and stem[-1] in SIBILANTS:
                old = 'а' + old[1:]
            low = stem + old
            break
    for modern, old in (('бес', 'без'), ('вос', 'воз'), ('рас', 'раз')):
        if low.startswith(modern) and len(low) > 5 and low[3] in VOICELESS:
            low = old + low[3:]
    if low[-1] in CONSONANTS:
        low += 'ъ'
    return with_case(word, low)


def respell(paragraph):
    return WORD_RE.sub(lambda m: respell_word(m.group(0)), paragraph)


def decimal_i(text):
    """"і" for "и" before a vowel within a word, as the old type set it."""
    return re.sub('[иИ](?=[%s])' % VOWELS, lambda m: 'і' if m.group(0) == 'и' else 'І', text)


def misread(text, per_thousand, rng):
    """Each letter the recogniser confuses misread `per_thousand` times in
    1000, as one of the letters it takes it for."""
    out = []
    for ch in text:
        choices = [new for old, new in MISREADINGS if old == ch.lower()]
        if choices and rng.random() * 1000 < per_thousand:
            out.append(with_case(ch, rng.choice(choices)))
        else:
            out.append(ch)
    return ''.join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('source')
    ap.add_argument('out')
    ap.add_argument('--profile', default='libru')
    ap.add_argument('--max-bytes', type=int, default=300000)
    ap.add_argument('--misreadings', type=float, default=25.0,
                    help='of every 1000 letters a recogniser confuses, those misread')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--shared', default=os.environ.get(
        'VERNA_SHARED', os.path.join(here, '..', '..', 'shared')))
    a = ap.parse_args()
    mkbook = os.path.join(a.shared, 'tools', 'quality', 'mkbook.py')
    if not os.path.exists(mkbook):
        sys.exit('make_old_print: %s is missing' % mkbook)
    os.makedirs(a.out, exist_ok=True)
    stem = 'old-%s-%s' % (os.path.basename(a.source)[:2], a.profile)
    respelt = os.path.join(a.out, stem + '.respelt.txt')
    with open(a.source, encoding='utf-8-sig') as f, open(respelt, 'w', encoding='utf-8') as out:
        for line in f:
            out.write(respell(line))
    subprocess.run(['/usr/bin/python3', mkbook, respelt, '--profile', a.profile,
                    '--max-bytes', str(a.max_bytes), '--out', a.out, '--name', stem],
                   check=True, stdout=subprocess.DEVNULL)
    book = os.path.join(a.out, stem + '.txt')
    encoding = 'utf-8' if a.profile.startswith('utf8') else (
        'cp866' if a.profile == 'plain-blank' else 'cp1251')
    with open(book, encoding=encoding, newline='') as f:
        text = f.read()
    text = misread(decimal_i(text), a.misreadings, random.Random(a.seed))
    with open(book, 'w', encoding=encoding, newline='') as f:
        f.write(text)
    for extra in ('.respelt.txt', '.truth.json', '.truth.txt'):
        os.remove(os.path.join(a.out, stem + extra))
    print(book)


if __name__ == '__main__':
    main()
