#!/usr/bin/env python3
"""Fails on a `catch` block that rethrows (`throw;`) and is not in the
allow-list, and on a listed site that is gone.

A rethrowing catch stays only where the failure needs an action of its own;
cleanup that runs on every path is a TRestorer, a qScopeGuard or a RunThen.
The allow-list names each site by its enclosing function (Class::Method,
Namespace::Function, or the file's base name and the function for one in
an unnamed namespace), so that moving a file keeps it; a function with two
sites is listed twice. Usage: check_rethrows.py SOURCE_DIR ALLOW_LIST
"""

import collections
import os
import re
import sys

FOLDERS = ('app', 'grid', 'platform', 'report', 'script', 'tools')
COMMENT_OR_LITERAL = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                                re.S)
NOT_FUNCTIONS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'static_assert', 'requires',
                 'throw', 'do', 'else', 'try'}
TYPE_OPERATORS = {'decltype', 'noexcept', 'sizeof', 'alignof'}
HEAD_NAME = re.compile(r'(~?[A-Za-z_][\w:]*(?:<[^<>{}]*>)?(?:::~?\w+)?)\s*\(')
# A class, or a named namespace, whose name qualifies a free function's.
SCOPE_HEAD = re.compile(r'\b(?:class|struct|namespace)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^{;]*)?$')


def code_only(text):
    """The text with comments, strings and characters blanked, lines kept."""
    return COMMENT_OR_LITERAL.sub(lambda match: re.sub(r'[^\n]', ' ', match.group(0)), text)


def sources(root):
    for folder in FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(('.cpp', '.h')):
                    yield os.path.join(dirpath, name)


def brace_ends(code):
    """The position of each "{" in code mapped to that of its "}"."""
    ends, opened = {}, []
    for match in re.finditer(r'[{}]', code):
        if match.group(0) == '{':
            opened.append(match.start())
        elif opened:
            ends[opened.pop()] = match.start()
    return ends


def head_before(code, brace):
    """The text from the end of the previous statement or block to brace."""
    start = max(code.rfind(c, 0, brace) for c in ';{}') + 1
    return ' '.join(code[start:brace].split())


def function_of(head):
    """The function a block's head defines; None for a lambda, a statement,
    a class or a namespace."""
    if re.search(r'\]\s*(\([^)]*\))?\s*(mutable|->[^(]*)?\s*$', head):
        return None  # a lambda
    for match in HEAD_NAME.finditer(head):
        name = match.group(1)
        if name in TYPE_OPERATORS:
            continue  # decltype(auto), noexcept(...) around a function's name
        if name in NOT_FUNCTIONS:
            return None
        return re.sub(r'<[^<>]*>', '', name)
    return None


def sites(path):
    """The enclosing function of each rethrowing catch block in path."""
    code = code_only(open(path, encoding='utf-8', errors='replace').read())
    ends = brace_ends(code)
    opens = []  # the stack of enclosing blocks: (end, kind, name)
    found = []
    index = 0
    for match in re.finditer(r'[{}]|\bcatch\s*\(', code):
        pos = match.start()
        while opens and opens[-1][0] < pos:
            opens.pop()
        if code[pos] == '{':
            head = head_before(code, pos)
            end = ends.get(pos, len(code))
            scope = SCOPE_HEAD.search(head)
            if scope and '(' not in head:
                opens.append((end, 'scope', scope.group(1)))
            else:
                opens.append((end, 'function', function_of(head)))
            continue
        if code[pos] == '}':
            continue
        # A catch: skip its declaration, then look for a rethrow in its block.
        depth, i = 0, match.end() - 1
        while True:
            depth += {'(': 1, ')': -1}.get(code[i], 0)
            i += 1
            if depth == 0:
                break
        while code[i].isspace():
            i += 1
        if code[i] != '{' or not re.search(r'\bthrow\s*;', code[i:ends.get(i, len(code))]):
            continue
        functions = [name for _, kind, name in opens if kind == 'function' and name]
        scopes = [name for _, kind, name in opens if kind == 'scope']
        function = functions[-1] if functions else '?'
        if '::' not in function:
            function = (scopes[-1] if scopes else os.path.basename(path)) + '::' + function
        found.append(function)
    return found


def main(root, allow_list):
    allowed = collections.Counter()
    for line in open(allow_list, encoding='utf-8'):
        line = line.strip()
        if line and not line.startswith('#'):
            key, _, reason = line.partition(' ')
            if not reason.strip():
                print(f'{allow_list}: "{key}" gives no reason')
                return 1
            allowed[key] += 1
    found = collections.Counter()
    where = collections.defaultdict(list)
    for path in sources(root):
        for function in sites(path):
            found[function] += 1
            where[function].append(os.path.relpath(path, root))
    status = 0
    for function, count in sorted(found.items()):
        if count > allowed[function]:
            status = 1
            print(f'{where[function][0]}: {function} rethrows from a catch block and is not in '
                  f'{os.path.basename(allow_list)}: clean up with TRestorer, qScopeGuard or RunThen, '
                  f'or list it with the action the failure needs')
    for function, count in sorted(allowed.items()):
        if count > found[function]:
            status = 1
            print(f'{os.path.basename(allow_list)}: {function} is listed but rethrows no more: drop the line')
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
