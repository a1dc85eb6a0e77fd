#!/usr/bin/env python3
"""Holds each library to the folder order its README gives.

A library README's "## Layers" section lists the library's layers from the
bottom up, one a line, each as the folders (and single files) it is made of:

    - `toolkit/`, `private/ToolCtrlsQzDrawHelpers_p.h`
    - `basegrid/`

and, after them, the includes allowed against that order, one a line, as
the including file's path (a prefix: `toolkit/ListboxesQz` is the module's
header and every source of it), an arrow and the included header (or a
folder, for any header in it), a colon and the reason:

    - `toolkit/ListboxesQz` → `GridsQz.h`: the list boxes are base grids

A source may include headers of its own layer and of the layers above it in
the list. A header of the library in a later layer is an error unless it is
listed as allowed; a file of the library in no layer, and an allowed include
that no source makes any more, are errors too. Includes are by bare file
name; a name that no file of the library has is another library's, which
CMake's target dependencies govern.
Usage: check_layers.py SOURCE_DIR LIBRARY...
"""

import os
import re
import sys

SOURCE_ENDINGS = ('.cpp', '.h')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
TICKED = re.compile(r'`([^`]+)`')


def read_layers(readme):
    """The layers (lists of path prefixes) and the allowed includes
    ((from, header, line)) of a README's "## Layers" section."""
    layers, allowed = [], []
    in_section = False
    for line in open(readme, encoding='utf-8'):
        if line.startswith('## '):
            in_section = line.strip() == '## Layers'
            continue
        if not in_section or not line.startswith('- '):
            continue
        names = TICKED.findall(line)
        if '→' in line:
            if len(names) < 2:
                raise SystemExit(f'{readme}: an allowed include wants `from` → `header`: {line.strip()}')
            allowed.append((names[0], names[1], line.strip()))
        elif names:
            layers.append(names)
    if not layers:
        raise SystemExit(f'{readme}: no "## Layers" section with a list of folders')
    return layers, allowed


def library_files(folder):
    for dirpath, dirnames, names in os.walk(folder):
        dirnames.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(dirpath, name), folder).replace(os.sep, '/')


def layer_of(path, layers):
    """The index of the layer whose longest entry holds path; None if none."""
    best, best_length = None, -1
    for index, entries in enumerate(layers):
        for entry in entries:
            holds = path.startswith(entry) if entry.endswith('/') else path == entry
            if entry in ('./', '.'):
                holds = '/' not in path
            if holds and len(entry) > best_length:
                best, best_length = index, len(entry)
    return best


def allows(allowed, name, target):
    """An allowed include names the header, or its folder ("design/")."""
    return target.startswith(allowed) if allowed.endswith('/') else allowed == name


def check_library(root, library):
    folder = os.path.join(root, library)
    readme = os.path.join(folder, 'README.md')
    layers, allowed = read_layers(readme)
    files = list(library_files(folder))
    errors = []
    layer = {}
    for path in files:
        layer[path] = layer_of(path, layers)
        if layer[path] is None:
            errors.append(f'{library}/{path}: in no layer of {library}/README.md')
    headers = {}
    for path in files:
        if path.endswith('.h'):
            headers.setdefault(os.path.basename(path), path)
    used = set()
    for path in files:
        if layer[path] is None:
            continue
        text = open(os.path.join(folder, path), encoding='utf-8', errors='replace').read()
        for name in INCLUDE.findall(text):
            target = headers.get(os.path.basename(name))
            if target is None or layer[target] is None or layer[target] <= layer[path]:
                continue
            exception = next((a for a in allowed if path.startswith(a[0]) and allows(a[1], name, target)), None)
            if exception:
                used.add(exception)
            else:
                errors.append(f'{library}/{path} includes "{name}" ({library}/{target}), a layer above '
                              f'its own in {library}/README.md: move the code, or list the include '
                              f'there as allowed with the reason')
    for exception in allowed:
        if exception not in used:
            errors.append(f'{library}/README.md: the allowed include "{exception[2]}" is made by no '
                          f'source below its layer: drop the line')
    return errors


def main(root, libraries):
    errors = []
    for library in libraries:
        errors += check_library(root, library)
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2:]))
