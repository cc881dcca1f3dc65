#!/usr/bin/env python3
"""Reads the graph that `cmake --graphviz` writes and prints the orvane_* libraries and the links
between them as a Graphviz source, one colour per layer. Test fixtures and the tools' shared
library are left out; so are external libraries and executables.
Usage: module-graph.py CMAKE_GRAPH.dot > modules.dot   (then tred | dot, see the Makefile)"""
import re
import sys

LEFT_OUT = {"testhttp", "testaudio", "protocol_stock", "tool"}
LAYERS = [  # (fill colour, caption, modules), lowest first
    ("#e8e8e8", "foundation: std and system libraries", ["errors", "engine", "fixedmath", "platform", "varnhold", "protocol", "protocol_json"]),
    ("#cfe2f3", "application services", ["core", "resources", "net", "battle", "datapool"]),
    ("#fff2cc", "the Lua host and the script API below it", ["script", "scriptapi"]),
    ("#d9ead3", "upper modules, each binds itself", ["graphics", "presentation", "gameplay", "sdk", "sdk_testpanel", "tools", "devtools"]),
    ("#f4cccc", "start-up root", ["game"]),
]

node_re = re.compile(r'^\s*"(node\d+)" \[ label = "orvane_([a-z_]+)(\\n|")')
edge_re = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')


def main(path):
    names = {}
    edges = set()
    with open(path) as f:
        for line in f:
            if m := node_re.match(line):
                if m.group(2) not in LEFT_OUT:
                    names[m.group(1)] = m.group(2)
            elif m := edge_re.match(line):
                edges.add((m.group(1), m.group(2)))
    colour = {m: c for c, _, ms in LAYERS for m in ms}
    out = ['digraph modules {',
           '  graph [rankdir=TB, nodesep=0.25, ranksep=0.45, fontname="DejaVu Sans", fontsize=11,',
           '         label="orvane_* libraries; an arrow points at a library linked; links implied by a longer path are left out", labelloc=b];',
           '  node [shape=box, style="rounded,filled", fontname="DejaVu Sans", fontsize=12, margin="0.12,0.05"];',
           '  edge [color="#555555", arrowsize=0.6];']
    for node, name in sorted(names.items(), key=lambda kv: kv[1]):
        out.append(f'  "{name}" [fillcolor="{colour.get(name, "#ffffff")}"];')
    for a, b in sorted(edges):
        if a in names and b in names:
            out.append(f'  "{names[a]}" -> "{names[b]}";')
    # The legend: one box per layer, in a row under the graph.
    out.append('  subgraph cluster_legend { label="layers"; fontsize=10; color="#aaaaaa";')
    for i, (c, caption, _) in enumerate(LAYERS):
        out.append(f'    "legend{i}" [label="{caption}", fillcolor="{c}", fontsize=10];')
    out.append('    ' + ' -> '.join(f'"legend{i}"' for i in reversed(range(len(LAYERS)))) + ' [style=invis];')
    out.append('  }')
    out.append('}')
    print('\n'.join(out))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
