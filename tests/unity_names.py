#!/usr/bin/env python3
"""Names a unity batch could mix up.

The game library, the test program and the fuzz targets are compiled a batch
of sources at a time. A name that one source keeps to itself (in its
anonymous namespace, or static) is then also seen by the sources after it in
the batch, where it may clash with, or quietly hide, a name of the same
spelling: another source's private one, or one that a header declares. A
clash fails the build; a hidden name may not, and the program does something
else. This check lists every private name of a source that another source of
the same target, or a header, declares too, and fails when there is one.

    unity_names.py <source folder> <list>

The list (written by CMake) holds one line per source: the target, a tab and
the source's path. The C++ is scanned, not compiled, in the project's own
layout: declarations at namespace level, one per statement.
"""
import re
import sys
from pathlib import Path

GAME_FOLDERS = ['core', 'dungeon', 'monsters', 'items', 'world', 'character', 'lifecycle']

IDENT = re.compile(r'[A-Za-z_]\w*')
KEYWORDS = set('''alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class concept const
consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default delete do double
dynamic_cast else enum explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not nullptr operator or private protected public register reinterpret_cast requires return short signed
sizeof static static_assert static_cast struct switch template this thread_local throw true try typedef typeid
typename union unsigned using virtual void volatile wchar_t while final override'''.split())


def strip(text):
    """Blanks comments, string and character literals and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in ' \t':
            out.append(c); i += 1; continue
        if line_start and c == '#':
            # preprocessor line (with continuations)
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n':
                    out.append(' \n'); i += 2; continue
                out.append(' '); i += 1
            continue
        line_start = False
        if c == '\n':
            line_start = True; out.append(c); i += 1; continue
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                out.append(' '); i += 1
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(''.join('\n' if ch == '\n' else ' ' for ch in text[i:j])); i = j; continue
        m = re.match(r'R"([^(]*)\(', text[i:i + 40])
        if m:
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + ''.join('\n' if ch == '\n' else ' ' for ch in text[i + 2:j])); i = j; continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            q = c; j = i + 1
            while j < n and text[j] != q:
                j += 2 if text[j] == '\\' else 1
            out.append(q + ' ' * max(0, j - i - 1) + q); i = j + 1; continue
        out.append(c); i += 1
    return ''.join(out)


def declared_name(head):
    """The name a namespace-level declaration head declares, or None."""
    head = re.sub(r'\s+', ' ', head).strip()
    head = re.sub(r'^template ?<.*?> ?(?=[a-z])', '', head)
    if not head or head.startswith(('static_assert', 'friend ')):
        return None
    if re.match(r'^using (\w+) ?=', head):
        return None  # an alias: a second, different one fails the build
    if head.startswith('using '):
        return None  # a using-declaration names an entity declared elsewhere
    # paren depth 0 text
    depth = 0; flat = []
    for ch in head:
        if ch in '([':
            if depth == 0: flat.append(ch)
            depth += 1; continue
        if ch in ')]':
            depth -= 1; continue
        if depth == 0: flat.append(ch)
    flat = ''.join(flat)
    eq = flat.find('=')
    if eq >= 0 and 'operator' not in flat[:eq]:
        before = flat[:eq]
        names = [t for t in IDENT.findall(before.replace('[', ' ').replace('(', ' ')) if t not in KEYWORDS]
        return names[-1] if names else None
    if '(' in flat:
        before = flat[:flat.find('(')]
        if 'operator' in before or before.rstrip().endswith('::') or re.search(r'::\s*~?\w+\s*$', before):
            return None
        names = IDENT.findall(before)
        names = [t for t in names if t not in KEYWORDS]
        if not names:
            return None
        # a macro call such as TEST(...) declares nothing of its own
        if re.fullmatch(r'\s*[A-Z][A-Z0-9_]*\s*', before):
            return None
        return names[-1]
    m = re.match(r'^(?:typedef .* )?(?:struct|class|union|enum(?: class| struct)?) (\w+)', flat)
    if m and not flat.startswith('typedef'):
        return m.group(1)
    names = [t for t in IDENT.findall(flat) if t not in KEYWORDS]
    return names[-1] if names else None


def scan(path):
    """The names declared at namespace level, as (name, scope, kind) with the
    scope 'anon', 'static', 'ns' (global) or 'ns:<name>', and the namespaces
    that using-directives name."""
    text = strip(path.read_text(errors='replace'))
    # What each open brace opened: 'anon', 'ns', 'ns:<name>', 'enum:<scope>'
    # (the enumerators of an unscoped enum live in the enclosing scope) or
    # 'other'.
    stack = []
    head = []
    results = []
    usings = []

    def scope():
        for k in reversed(stack):
            if k == 'anon':
                return 'anon'
            if k.startswith('ns:'):
                return k
        return 'ns'

    def at_ns_level():
        return all(k == 'anon' or k == 'ns' or k.startswith('ns:') for k in stack)

    i = 0
    while i < len(text):
        c = text[i]
        if stack and stack[-1].startswith('enum:'):
            j = i
            depth = 1
            while j < len(text) and depth:
                if text[j] == '{': depth += 1
                elif text[j] == '}': depth -= 1
                j += 1
            body = text[i:j - 1]
            sc = stack[-1][5:]
            for part in re.sub(r'\([^)]*\)', '', body).split(','):
                m = IDENT.match(part.strip())
                if m and sc != 'scoped':
                    results.append((m.group(0), sc, 'enumerator'))
            stack.pop()
            i = j
            head = []
            continue
        if not at_ns_level():
            if c == '{':
                stack.append('other')
            elif c == '}' and stack:
                stack.pop()
            i += 1
            continue
        if c == '{':
            h = ''.join(head).strip()
            hs = re.sub(r'\s+', ' ', h)
            m = re.match(r'^(?:inline )?namespace ?([\w:]*)$', hs)
            if m:
                stack.append('anon' if not m.group(1) else 'ns:' + m.group(1))
            elif re.match(r'^extern " *"$', hs):
                stack.append('ns')
            else:
                static = hs.startswith('static ') and scope() == 'ns'
                name = declared_name(h)
                sc = 'static' if static else scope()
                if name:
                    results.append((name, sc, 'def'))
                if re.match(r'^(?:\w+ )*enum\b(?!.*=)', hs) and '(' not in hs:
                    scoped = re.match(r'^(?:\w+ )*enum (?:class|struct)\b', hs)
                    stack.append('enum:' + ('scoped' if scoped else sc))
                else:
                    stack.append('other')
            head = []
        elif c == '}':
            if stack:
                stack.pop()
            head = []
        elif c == ';':
            h = ''.join(head).strip()
            hs = re.sub(r'\s+', ' ', h)
            if hs.startswith('using namespace '):
                usings.append(hs[len('using namespace '):])
            elif h:
                static = hs.startswith('static ') and scope() == 'ns'
                for part in split_top_commas(h):
                    name = declared_name(part)
                    if name:
                        results.append((name, 'static' if static else scope(), 'decl'))
            head = []
        else:
            head.append(c)
        i += 1
    return results, usings


def split_top_commas(h):
    """One declaration per name of 'int a = 1, b = 2': the later ones get a
    stand-in type."""
    parts, depth, cur = [], 0, []
    for ch in h:
        if ch in '(<[{': depth += 1
        elif ch in ')>]}': depth -= 1
        if ch == ',' and depth == 0:
            parts.append(''.join(cur)); cur = []
        else:
            cur.append(ch)
    parts.append(''.join(cur))
    return parts[:1] + ['int ' + part for part in parts[1:]]


def main():
    root = Path(sys.argv[1])
    targets = {}
    for line in open(sys.argv[2]):
        if line.strip():
            target, path = line.rstrip('\n').split('\t')
            targets.setdefault(target, []).append(Path(path))
    # The headers a target's sources may include: the game's, and those of
    # the folders its sources live in.
    tops = set(GAME_FOLDERS)
    for files in targets.values():
        tops.update(f.relative_to(root).parts[0] for f in files)
    headers = [p for top in sorted(tops) for p in sorted((root / top).rglob('*.h'))]

    scanned = {path: scan(path) for path in headers}
    for files in targets.values():
        for f in files:
            if f not in scanned:
                scanned[f] = scan(f)
    # A named namespace's names reach everyone once a using-directive names it.
    used = set()
    for _, usings in scanned.values():
        used.update(usings)

    def everyone_sees(scope):
        return scope == 'ns' or (scope.startswith('ns:') and scope[3:] in used)

    declared = {}  # name -> files that declare it where every source can see it
    for path, (names, _) in scanned.items():
        for name, scope, _ in names:
            if everyone_sees(scope) or (path.suffix == '.h' and scope in ('anon', 'static')):
                declared.setdefault(name, set()).add(str(path.relative_to(root)))

    found = 0
    for target, files in sorted(targets.items()):
        private = {}
        for f in files:
            for name, scope, _ in scanned[f][0]:
                if scope in ('anon', 'static'):
                    private.setdefault(name, set()).add(str(f.relative_to(root)))
        for name, owners in sorted(private.items()):
            others = declared.get(name, set()) - owners
            if len(owners) > 1 or others:
                found += 1
                print(f'{target}: {name} is private to {" ".join(sorted(owners))}'
                      + (f' and declared in {" ".join(sorted(others))}' if others else ''))
    if found:
        print(f'{found} private names are not private in a unity batch: give each a name of its own, or keep a '
              'test file\'s names in a namespace named after the file.')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
