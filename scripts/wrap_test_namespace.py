#!/usr/bin/env python3
"""Puts a test file's own names in a namespace named after the file.

Test files are compiled several to one compiler run (a unity build), so an
anonymous namespace or a helper of one file would be seen by the next.  This
wraps everything after a test file's includes: inside each top-level
`namespace velmo...` block it opens `namespace <stem>` (the code keeps seeing
its subsystem's names), and code outside such blocks goes into a top-level
`namespace <stem>`.  Blocks of `namespace std` or `testing` and a `main` that
begins a block of code stay as they are.
A file that already has its namespace is left alone.

  scripts/wrap_test_namespace.py FILE...
"""
import os
import re
import sys


def scan(text, pos):
    """Top-level segments from pos: ('ns', start, open, close, name) or ('code', start, end)."""
    segs = []
    i, n, depth = pos, len(text), 0
    code_start = None
    ns_start = ns_open = None
    ns_name = None
    pending_ns = None  # (start, name) when 'namespace X' seen at depth 0, awaiting '{'
    line_start = True
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if text.startswith('/*', i):
            i = text.find('*/', i) + 2
            continue
        if c == '#' and line_start:
            # a preprocessor line, with continuations
            j = i
            while True:
                k = text.find('\n', j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] == '\\':
                    j = k + 1
                    continue
                break
            if depth == 0:
                if re.match(r'#\s*(include|pragma\s+once)', text[i:k]):
                    if code_start is not None:
                        segs.append(('code', code_start, i))
                        code_start = None
                elif code_start is None:
                    code_start = i
            i = k
            continue
        if c == '\n':
            line_start = True
            i += 1
            continue
        if c in ' \t\r':
            i += 1
            continue
        line_start = False
        m = re.match(r'R"([^(]*)\(', text[i:i + 20]) if c == 'R' else None
        if m:
            end = text.find(')' + m.group(1) + '"', i)
            i = end + len(m.group(1)) + 2
            continue
        if c == '"' or c == "'":
            # skip digit separators like 1'000
            if c == "'" and i > 0 and text[i - 1].isalnum() and text[i - 1] not in 'uUL8':
                if text[i-1].isdigit() or re.match(r'[0-9a-fA-F]', text[i-1]):
                    i += 1
                    continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            continue
        if depth == 0:
            m = re.match(r'namespace\s+([A-Za-z_][\w:]*)\s*\{', text[i:])
            if m and not text[i - 1:i].isalnum() and m.group(1) != 'inline':
                if code_start is not None:
                    segs.append(('code', code_start, i))
                    code_start = None
                ns_start, ns_name = i, m.group(1)
                ns_open = i + m.end() - 1
                depth = 1
                i = ns_open + 1
                continue
            if code_start is None:
                code_start = i
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0 and ns_start is not None:
                segs.append(('ns', ns_start, ns_open, i, ns_name))
                ns_start = None
                i += 1
                continue
        i += 1
    if code_start is not None:
        segs.append(('code', code_start, n))
    return segs


def line_begin(text, i):
    return text.rfind('\n', 0, i) + 1


def wrap(path):
    text = open(path, encoding='utf-8').read()
    stem = os.path.splitext(os.path.basename(path))[0]
    if re.search(r'namespace\s+(\w+::)*' + stem + r'\s*\{', text):
        return False
    segs = scan(text, 0)
    edits = []  # (index, insert)
    for s in segs:
        if s[0] == 'ns':
            _, start, opn, close, name = s
            if name in ('std', 'testing') or name.startswith('std::'):
                continue
            eol = text.find('\n', opn)
            edits.append((eol + 1, 'namespace %s {\n' % stem))
            edits.append((line_begin(text, close), '}  // namespace %s\n' % stem))
        else:
            _, start, end = s
            body = text[start:end].rstrip()
            if not body or re.match(r'int\s+main\s*\(', body):
                continue  # a binary's own main stays global
            real_end = start + len(body)
            eol = text.find('\n', real_end)
            eol = len(text) if eol < 0 else eol + 1
            edits.append((line_begin(text, start), 'namespace %s {\n' % stem))
            tail = '' if text[eol - 1:eol] == '\n' else '\n'
            edits.append((eol, tail + '}  // namespace %s\n' % stem))
    for idx, ins in sorted(edits, key=lambda e: e[0], reverse=True):
        text = text[:idx] + ins + text[idx:]
    open(path, 'w', encoding='utf-8').write(text)
    return True


if __name__ == '__main__':
    files = sys.argv[1:]
    if not files or any(f.startswith('-') or not f.endswith('_test.cpp') for f in files):
        sys.exit(__doc__.strip().splitlines()[-1].strip().replace('scripts/', 'usage: scripts/'))
    for p in files:
        if not os.path.isfile(p):
            sys.exit('no such file: ' + p)
        if wrap(p):
            print('wrapped', p)
