#!/usr/bin/env python3
"""Prints the benchmark table: one row per figure, with our value, the baseline's, their ratio and
the goal. Reads the rows from standard input and the results from Google Benchmark JSON files.

A row is five fields separated by '|':
    figure | benchmark | value | baseline benchmark or '-' | goal
value is real_time, cpu_time or the name of a counter the benchmark reports; the goal is
'ratio <= X' (ours over the baseline's, each repetition paired with the baseline's repetition of
the same index) or 'value <= X' (ours alone). Every figure is the median over the repetitions,
with the min-max range of the ratio beside it.

Exits 1 when a goal is missed (unless --report-only), 2 when the results lack a figure.
"""

import argparse
import json
import statistics
import sys


class ResultsError(Exception):
    pass


def load_repetitions(paths):
    """Maps each benchmark's name to its repetitions, in the order of their index."""
    runs = {}
    for path in paths:
        with open(path, encoding="utf-8") as results:
            for run in json.load(results)["benchmarks"]:
                if run.get("run_type", "iteration") != "iteration":
                    continue
                if run.get("error_occurred"):
                    raise ResultsError(f"{run['name']} failed: {run.get('error_message', '')}")
                runs.setdefault(run["run_name"], []).append(run)
    for repetitions in runs.values():
        repetitions.sort(key=lambda run: run.get("repetition_index", 0))
    return runs


def values_of(runs, benchmark, value):
    if benchmark not in runs:
        raise ResultsError(f"no results for the benchmark {benchmark}")
    repetitions = runs[benchmark]
    if value not in repetitions[0]:
        raise ResultsError(f"the benchmark {benchmark} reports no {value}")
    unit = repetitions[0]["time_unit"] if value in ("real_time", "cpu_time") else ""
    return [float(run[value]) for run in repetitions], unit


def number(value, unit=""):
    text = f"{value:.0f}" if abs(value) >= 1000 else f"{value:.3g}"
    return f"{text} {unit}" if unit else text


def parse_goal(goal):
    kind, operator, limit = goal.split()
    if kind not in ("ratio", "value") or operator != "<=":
        raise ResultsError(f"a goal is 'ratio <= X' or 'value <= X', not '{goal}'")
    return kind, float(limit)


def table_row(runs, figure, benchmark, value, baseline, goal):
    """The row's printed cells and whether its goal is met."""
    kind, limit = parse_goal(goal)
    ours, unit = values_of(runs, benchmark, value)
    ours_cell = number(statistics.median(ours), unit)
    baseline_cell = ratio_cell = "-"
    measured = statistics.median(ours)
    if baseline != "-":
        theirs, _ = values_of(runs, baseline, value)
        baseline_cell = number(statistics.median(theirs), unit)
        ratios = [a / b for a, b in zip(ours, theirs) if b != 0]
        if ratios:
            ratio = statistics.median(ratios)
            ratio_cell = f"{number(ratio)} ({number(min(ratios))}-{number(max(ratios))})"
            if kind == "ratio":
                measured = ratio
        elif kind == "ratio":
            raise ResultsError(f"{baseline} measured zero, so no ratio for '{figure}'")
    elif kind == "ratio":
        raise ResultsError(f"'{figure}' has a ratio goal but no baseline")
    met = measured <= limit
    return [figure, ours_cell, baseline_cell, ratio_cell, goal, "met" if met else "MISSED"], met


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", nargs="+", help="Google Benchmark JSON output files")
    parser.add_argument("--report-only", action="store_true", help="a missed goal is no failure")
    arguments = parser.parse_args()

    try:
        runs = load_repetitions(arguments.results)
        cells = [["figure", "ours", "baseline", "ratio (min-max)", "goal", "result"]]
        all_met = True
        for line in sys.stdin:
            if not line.strip():
                continue
            fields = [field.strip() for field in line.split("|")]
            if len(fields) != 5:
                raise ResultsError(f"a row has five fields separated by '|': {line.strip()}")
            row, met = table_row(runs, *fields)
            cells.append(row)
            all_met = all_met and met
    except (ResultsError, OSError, ValueError, KeyError) as error:
        print(f"bench_table: {error}", file=sys.stderr)
        return 2

    widths = [max(len(row[column]) for row in cells) for column in range(len(cells[0]))]
    for row in cells:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
    return 0 if all_met or arguments.report_only else 1


if __name__ == "__main__":
    sys.exit(main())
