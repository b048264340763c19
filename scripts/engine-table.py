"""Turns dovrel_bench's JSON results into the README's engine table (Markdown).

Per mode: the best real-time factor of the repetitions, and the worst single block
of the best pass at 512 and 128-sample blocks, as a share of the block's duration.
"""
import argparse
import json
import os
import sys
from collections import defaultdict


def cpu_name():
    try:
        with open("/proc/cpuinfo") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown CPU"


def main(path):
    with open(path) as f:
        data = json.load(f)

    speed = defaultdict(float)
    worst = defaultdict(lambda: float("inf"))
    instances = 0.0
    order = []
    repetitions = 1

    for run in data["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        name, label = run["name"], run.get("label", "")
        repetitions = max(repetitions, int(run.get("repetitions", 1)))
        if name.startswith("BM_EngineMode/"):
            if label not in order:
                order.append(label)
            speed[label] = max(speed[label], run["x_realtime"])
        elif name.startswith("BM_EngineWorstBlock/"):
            block = int(name.split("/")[2])
            worst[(label, block)] = min(worst[(label, block)], run["worst_block_pct"])
        elif name.startswith("BM_EngineInstances/"):
            instances = max(instances, run["x_realtime"])

    print("| mode | real-time factor | worst block, 512 samples | worst block, 128 samples |")
    print("|---|--:|--:|--:|")
    for label in order:
        print(f"| {label} | {speed[label]:.0f}× | {worst[(label, 512)]:.1f} % | {worst[(label, 128)]:.1f} % |")
    print()
    if instances > 0:
        print(f"32 instances at their defaults (1×) in one process: {instances:.1f}× real time on one core, "
              f"which keeps the core {100.0 / instances:.0f} % busy.")
        print()
    print(f"Measured on: {cpu_name()}, {data['context'].get('num_cpus', '?')} cores, "
          f"{data['context'].get('date', '')[:10]}; best of {repetitions} runs.")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", help="dovrel_bench's JSON output (--benchmark_out)")
    arguments = parser.parse_args()
    if not os.path.isfile(arguments.results):
        parser.error(f"no benchmark results at {arguments.results}")
    main(arguments.results)
