#!/usr/bin/env python3
"""Writes scene and prefab files compactly, so a person can read and edit them.

    python3 scripts/format-scenes.py            rewrites every file under assets/ in place
    python3 scripts/format-scenes.py --check    lists the files that are not formatted, exit 1
    python3 scripts/format-scenes.py FILE|DIR   only those files (DIR: every *.json below it)

Layout: a value that fits on its line (within WIDTH columns) stays on one line: vectors,
colours, small components, mesh descriptions. Otherwise a list or object opens on its own
line and its entries follow indented by two spaces; short entries (numbers, strings, short
lists of numbers) share a line while it has room, anything longer takes lines of its own.
Numbers and strings are kept exactly as written.

Scene files may hold // and /* */ comments. They are kept: a comment on its own line stays
before the entry that follows it, a comment after an entry stays at the end of that entry's
line. A list or object holding a comment is always written one entry per line.
"""

import argparse
import os
import re
import sys

WIDTH = 100
INDENT = 2


class ParseError(Exception):
    def __init__(self, text, pos, message):
        line = text.count("\n", 0, pos) + 1
        column = pos - (text.rfind("\n", 0, pos) + 1) + 1
        super().__init__(f"{line}:{column}: {message}")


class Scalar:
    """A number, string, true, false or null, as its source text."""

    def __init__(self, text):
        self.text = text


class Entry:
    """One member of an object (key is its source text) or one item of a list."""

    def __init__(self, key, value, before):
        self.key = key
        self.value = value
        self.before = before  # comments on their own lines before the entry
        self.after = None  # a comment on the entry's own line, after it


class Container:
    def __init__(self, is_object):
        self.is_object = is_object
        self.entries = []
        self.tail = []  # comments after the last entry


class Parser:
    def __init__(self, text):
        self.text = text
        self.pos = 0

    def fail(self, message, pos=None):
        raise ParseError(self.text, self.pos if pos is None else pos, message)

    def comments(self):
        """Skips white space and returns the comments met, as (text, on_a_new_line)."""
        found = []
        newline = False
        t = self.text
        while self.pos < len(t):
            c = t[self.pos]
            if c == "\n":
                newline = True
                self.pos += 1
            elif c in " \t\r":
                self.pos += 1
            elif t.startswith("//", self.pos):
                end = t.find("\n", self.pos)
                end = len(t) if end < 0 else end
                found.append((t[self.pos:end].rstrip(), newline))
                self.pos = end
            elif t.startswith("/*", self.pos):
                end = t.find("*/", self.pos + 2)
                if end < 0:
                    self.fail("a /* comment without its closing */")
                found.append((t[self.pos:end + 2], newline))
                self.pos = end + 2
            else:
                break
        return found

    def peek(self):
        return self.text[self.pos] if self.pos < len(self.text) else ""

    def value(self):
        c = self.peek()
        if c == "{" or c == "[":
            return self.container(c == "{")
        if c == '"':
            return Scalar(self.string())
        start = self.pos
        t = self.text
        while self.pos < len(t) and (t[self.pos].isalnum() or t[self.pos] in "+-."):
            self.pos += 1
        word = t[start:self.pos]
        if word in ("true", "false", "null") or is_number(word):
            return Scalar(word)
        self.fail("expected a value (object, list, string, number, true, false or null)", start)

    def string(self):
        start = self.pos
        t = self.text
        self.pos += 1
        while self.pos < len(t):
            c = t[self.pos]
            if c == "\\":
                self.pos += 2
            elif c == '"':
                self.pos += 1
                return t[start:self.pos]
            elif c == "\n":
                break
            else:
                self.pos += 1
        self.fail("a string without its closing quote", start)

    def container(self, is_object):
        close = "}" if is_object else "]"
        node = Container(is_object)
        self.pos += 1
        pending = [text for text, _ in self.comments()]
        while True:
            if self.peek() == close:
                node.tail = pending
                self.pos += 1
                return node
            if not self.peek():
                self.fail(f"expected {close}")
            key = None
            if is_object:
                if self.peek() != '"':
                    self.fail('expected a member name in quotes or "}"')
                key = self.string()
                pending += [text for text, _ in self.comments()]
                if self.peek() != ":":
                    self.fail('expected ":" after the member name')
                self.pos += 1
                pending += [text for text, _ in self.comments()]
            entry = Entry(key, self.value(), pending)
            node.entries.append(entry)
            pending = []
            found = self.comments()
            if self.peek() == ",":
                self.pos += 1
                found += self.comments()
            elif self.peek() != close:
                self.fail(f'expected "," or "{close}"')
            # The first comment on the entry's own line belongs to it; the rest go before
            # the next entry.
            if found and not found[0][1]:
                entry.after = found[0][0]
                found = found[1:]
            pending = [text for text, _ in found]


JSON_NUMBER = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?")


def is_number(word):
    return JSON_NUMBER.fullmatch(word) is not None


def parse(text):
    p = Parser(text)
    head = [c for c, _ in p.comments()]
    if not p.peek():
        p.fail("expected a JSON value")
    root = p.value()
    tail = [c for c, _ in p.comments()]
    if p.peek():
        p.fail("expected the end of the file after the value")
    return head, root, tail


def has_comments(node):
    if isinstance(node, Scalar):
        return False
    if node.tail:
        return True
    return any(e.before or e.after or has_comments(e.value) for e in node.entries)


def flat(node):
    """The one-line form, or None when the value holds comments."""
    if isinstance(node, Scalar):
        return node.text
    if has_comments(node):
        return None
    parts = []
    for e in node.entries:
        v = flat(e.value)
        parts.append(f"{e.key}: {v}" if node.is_object else v)
    inner = ", ".join(parts)
    return ("{" + inner + "}") if node.is_object else ("[" + inner + "]")


def is_short(node):
    """Short data that may share a line with its neighbours: scalars and lists of scalars."""
    if isinstance(node, Scalar):
        return True
    return not node.is_object and not has_comments(node) and all(
        isinstance(e.value, Scalar) for e in node.entries)


def layout(node, column, indent):
    """Lines of `node` starting at `column`; lines after the first begin at `indent`."""
    one = flat(node)
    if one is not None and column + len(one) <= WIDTH:
        return [one]
    if isinstance(node, Scalar):
        return [node.text]
    inner = indent + INDENT
    pad = " " * inner
    open_, close = ("{", "}") if node.is_object else ("[", "]")
    lines = [open_]
    line = None  # the line being filled with short entries
    last = len(node.entries) - 1
    for i, e in enumerate(node.entries):
        comma = "," if i < last else ""
        prefix = f"{e.key}: " if node.is_object else ""
        for c in e.before:
            if line is not None:
                lines.append(line)
                line = None
            lines.extend(comment_lines(c, pad))
        text = flat(e.value)
        if is_short(e.value) and text is not None:
            piece = prefix + text + comma
            if line is not None and len(line) + 1 + len(piece) <= WIDTH:
                line += " " + piece
            else:
                if line is not None:
                    lines.append(line)
                line = pad + piece
            if e.after:
                lines.append(line + " " + e.after)
                line = None
            continue
        if line is not None:
            lines.append(line)
            line = None
        body = layout(e.value, inner + len(prefix), inner)
        body[0] = pad + prefix + body[0]
        body[-1] += comma
        if e.after:
            body[-1] += " " + e.after
        lines.extend(body)
    if line is not None:
        lines.append(line)
    for c in node.tail:
        lines.extend(comment_lines(c, pad))
    lines.append(" " * indent + close)
    return lines


def comment_lines(comment, pad):
    # A block comment's later lines are kept as written.
    first, *rest = comment.split("\n")
    return [pad + first] + rest


def format_text(text):
    head, root, tail = parse(text)
    out = []
    for c in head:
        out.extend(comment_lines(c, ""))
    out.extend(layout(root, 0, 0))
    for c in tail:
        out.extend(comment_lines(c, ""))
    return "\n".join(line.rstrip() for line in out) + "\n"


def files_of(paths):
    out = []
    for path in paths:
        if os.path.isdir(path):
            for folder, _, names in os.walk(path):
                out += [os.path.join(folder, n) for n in names if n.endswith(".json")]
        else:
            out.append(path)
    return sorted(out)


def main():
    parser = argparse.ArgumentParser(description="Formats scene and prefab files compactly.")
    parser.add_argument("--check", action="store_true",
                        help="change nothing; list the files that are not formatted, exit 1")
    parser.add_argument("paths", nargs="*", help="files or folders (default: assets/)")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    paths = args.paths or [os.path.join(root, "assets", "scenes"), os.path.join(root, "assets", "prefabs")]
    unformatted, broken = [], []
    for path in files_of(paths):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            formatted = format_text(text)
        except ParseError as e:
            broken.append(f"{path}:{e}")
            continue
        if formatted == text:
            continue
        if args.check:
            unformatted.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(formatted)
    for b in broken:
        print(b, file=sys.stderr)
    for u in unformatted:
        print(f"{u}: not formatted (run python3 scripts/format-scenes.py)", file=sys.stderr)
    if broken:
        return 2
    return 1 if unformatted else 0


if __name__ == "__main__":
    sys.exit(main())
