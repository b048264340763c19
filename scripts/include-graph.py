#!/usr/bin/env python3
"""The include graph of source/: which folder includes which, and every cycle.

A class is its .h and .cpp together. The folders are layers, each including only the
ones below it:

    app  ->  editor  ->  plugin  ->  engine  ->  dsp  ->  parameters

with one exception, JUCE's editor/processor pair: the processor creates its editor.
Prints the folder edges with their counts and the include cycles between classes;
exits 1 when a cycle other than that pair or an include against the layers exists, and
exits 2 when the folder is missing or holds no classes of the layers (a wrong or moved
path must not pass for a clean graph).

Usage: scripts/include-graph.py [source folder]
"""

import argparse
import collections
import os
import re
import sys

LAYERS = ["parameters", "dsp", "engine", "plugin", "editor", "app"]
ALLOWED_PAIR = {"plugin/PluginProcessor", "editor/PluginEditor"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def classes_of(source):
    """Maps each class (path without extension, relative to source) to its files."""
    found = collections.defaultdict(list)
    for folder, _, files in os.walk(source):
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(folder, name), source)
                found[os.path.splitext(path)[0]].append(path)
    return found


def edges_of(source, classes):
    edges = collections.defaultdict(set)
    for unit, files in classes.items():
        for path in files:
            with open(os.path.join(source, path), encoding="utf-8") as f:
                text = f.read()
            for written in INCLUDE.findall(text):
                for candidate in (os.path.normpath(os.path.join(os.path.dirname(path), written)), written):
                    target = os.path.splitext(candidate)[0]
                    if target in classes:
                        if target != unit:
                            edges[unit].add(target)
                        break
    return edges


def cycles_of(nodes, edges):
    """Strongly connected components with more than one class (Tarjan)."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return result


def layer_of(unit):
    top = unit.split("/")[0]
    return LAYERS.index(top) if top in LAYERS else None


def parse_arguments():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog="Exit status: 0 clean, 1 a cycle or an include against the layers, 2 nothing to check.",
    )
    parser.add_argument(
        "source",
        nargs="?",
        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "source"),
        help="the folder holding %s (default: source/ of this checkout)" % ", ".join(LAYERS),
    )
    return parser.parse_args()


def main():
    arguments = parse_arguments()
    source = arguments.source
    if not os.path.isdir(source):
        print("include-graph: %s is no folder" % source, file=sys.stderr)
        return 2

    classes = classes_of(source)
    # Every layer must hold classes: a folder renamed or moved away would otherwise drop
    # out of the layer check unnoticed.
    empty = [layer for layer in LAYERS if not any(unit.split("/")[0] == layer for unit in classes)]
    if not classes or empty:
        print(
            "include-graph: no classes in %s of %s; is this the source folder?"
            % (", ".join(empty or LAYERS), os.path.abspath(source)),
            file=sys.stderr,
        )
        return 2

    edges = edges_of(source, classes)

    folder_edges = collections.Counter()
    against_layers = []
    for unit, targets in edges.items():
        for target in targets:
            a, b = unit.split("/")[0], target.split("/")[0]
            if a != b:
                folder_edges[(a, b)] += 1
            la, lb = layer_of(unit), layer_of(target)
            if la is not None and lb is not None and lb > la and {unit, target} != ALLOWED_PAIR:
                against_layers.append((unit, target))

    print(
        "%d classes, %d includes between them, in %s"
        % (len(classes), sum(len(t) for t in edges.values()), os.path.abspath(source))
    )
    print("folder includes (from -> to: includes):")
    for (a, b), count in sorted(folder_edges.items()):
        print("  %s -> %s: %d" % (a, b, count))

    cycles = cycles_of(classes.keys(), edges)
    bad = [c for c in cycles if set(c) != ALLOWED_PAIR]
    print("cycles between classes: %s" % ("; ".join(" <-> ".join(c) for c in cycles) or "none"))

    for unit, target in sorted(against_layers):
        print("against the layers: %s includes %s" % (unit, target))
    for cycle in bad:
        print("cycle: %s" % " <-> ".join(cycle))
    return 1 if bad or against_layers else 0


if __name__ == "__main__":
    sys.exit(main())
