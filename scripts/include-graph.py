#!/usr/bin/env python3
"""The include graph of source/: which folder includes which, and every cycle.

A class is its .h and .cpp together. The folders are layers, each including only the
ones below it:

    app, lv2  ->  editor  ->  plugin  ->  engine  ->  dsp  ->  parameters

with one exception, JUCE's editor/processor pair: the processor creates its editor.

Two rules follow the build's targets, with the OV library folder (library/) read too:
the engine library (parameters, dsp, engine and the OV DSP helpers, library/DSP)
includes, directly or not, nothing of plugin/, editor/, lv2/, app/ nor of the OV interface
library (every library/ folder but DSP and ParamTypes); and the processor's header
(plugin/PluginProcessor.h), which the renderer, the fuzzers and the tests compile,
includes, directly or not, nothing of editor/ nor of the OV interface library.

Prints the folder edges with their counts and the include cycles between classes;
exits 1 when a cycle other than that pair, an include against the layers or against
those two rules exists, and exits 2 when a folder is missing or holds no classes of
the layers (a wrong or moved path must not pass for a clean graph).

Usage: scripts/include-graph.py [source folder] [--library library folder]
"""

import argparse
import collections
import os
import re
import sys

LAYERS = ["parameters", "dsp", "engine", "plugin", "editor", "lv2", "app"]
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


ENGINE_FOLDERS = ("parameters", "dsp", "engine")
ENGINE_LIBRARY_FOLDERS = ("DSP",)
# The OV library's folders that are no interface code: the DSP helpers, and the
# parameter types (ranges and their text), which the engine and the processor use.
NON_INTERFACE_FOLDERS = ("DSP", "ParamTypes")
PROCESSOR_HEADER = "plugin/PluginProcessor.h"


def files_of(source, library):
    """Every .h and .cpp of both folders, keyed "source/<path>" and "library/<path>"."""
    found = {}
    for prefix, root in (("source", source), ("library", library)):
        for folder, _, files in os.walk(root):
            for name in files:
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(folder, name)
                    found[prefix + "/" + os.path.relpath(path, root).replace(os.sep, "/")] = path
    return found


def file_includes(files):
    """Each file's quoted includes that name a file of either folder, resolved as the
    compiler does: beside the file first, then in source/ and library/."""
    includes = {}
    for key, path in files.items():
        with open(path, encoding="utf-8") as f:
            text = f.read()
        here = os.path.dirname(key)
        found = set()
        for written in INCLUDE.findall(text):
            for candidate in (os.path.normpath(os.path.join(here, written)).replace(os.sep, "/"),
                              "source/" + written, "library/" + written):
                if candidate in files:
                    found.add(candidate)
                    break
        includes[key] = found
    return includes


def reached_from(start, includes):
    """Every file start includes, directly or not, with the chain that leads there."""
    chains, todo = {start: [start]}, [start]
    while todo:
        current = todo.pop()
        for target in sorted(includes.get(current, ())):
            if target not in chains:
                chains[target] = chains[current] + [target]
                todo.append(target)
    return chains


def is_interface_library(key):
    parts = key.split("/")
    return parts[0] == "library" and parts[1] not in NON_INTERFACE_FOLDERS


def target_rule_violations(files, includes):
    """The includes that break the engine library's or the processor header's rule."""
    violations = []

    def check(start, forbidden, rule):
        for target, chain in sorted(reached_from(start, includes).items()):
            if target != start and forbidden(target):
                violations.append("%s: %s" % (rule, " -> ".join(chain)))

    for key in sorted(files):
        parts = key.split("/")
        in_engine = (parts[0] == "source" and parts[1] in ENGINE_FOLDERS) or (
            parts[0] == "library" and parts[1] in ENGINE_LIBRARY_FOLDERS
        )
        if in_engine:
            check(
                key,
                lambda t: t.split("/")[1] in ("plugin", "editor", "lv2", "app") and t.startswith("source/")
                or is_interface_library(t),
                "engine library includes the plug-in, the editor or the interface library",
            )
    check(
        "source/" + PROCESSOR_HEADER,
        lambda t: t.startswith("source/editor/") or t.startswith("source/app/") or is_interface_library(t),
        "processor header includes the editor or the interface library",
    )
    return violations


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
    parser.add_argument(
        "--library",
        help="the OV library folder, whose DSP helpers belong to the engine library "
        "(default: library/ beside the source folder)",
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

    library = arguments.library or os.path.join(source, "..", "library")
    if not os.path.isdir(library) or not os.path.isdir(os.path.join(library, ENGINE_LIBRARY_FOLDERS[0])):
        print("include-graph: %s is no OV library folder (no DSP/ in it)" % os.path.abspath(library), file=sys.stderr)
        return 2
    if not os.path.isfile(os.path.join(source, PROCESSOR_HEADER)):
        print("include-graph: no %s in %s" % (PROCESSOR_HEADER, os.path.abspath(source)), file=sys.stderr)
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

    files = files_of(source, library)
    violations = target_rule_violations(files, file_includes(files))
    print("engine library and processor header: %s" % ("clean" if not violations else "%d includes against their rules" % len(violations)))
    for violation in violations:
        print(violation)
    return 1 if bad or against_layers or violations else 0


if __name__ == "__main__":
    sys.exit(main())
