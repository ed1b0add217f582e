"""The table, the Markdown report and its plot of the reaction-time error."""

import os

PLOT_COLOURS = {"S": "#1f5fbf", "K": "#d0402b"}


def error_plot(trials, path):
    """Error of each shown time (shown - true delay) against the true delay,
    as an SVG of our own."""
    width, height, left, right, top, bottom = 720, 360, 60, 20, 30, 50
    lo, hi = -3.0, 3.0
    for t in trials:
        lo, hi = min(lo, t["error_ms"] - 0.5), max(hi, t["error_ms"] + 0.5)

    def x_of(delay):
        return left + (delay - 100) / 500 * (width - left - right)

    def y_of(error):
        return top + (hi - error) / (hi - lo) * (height - top - bottom)

    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'font-family="sans-serif" font-size="12">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             f'<text x="{left}" y="18">Reaction-time error through the X server '
             f'(shown - true delay), {len(trials)} trials</text>']
    for band in (-1, 1):
        parts.append(f'<line x1="{left}" x2="{width - right}" y1="{y_of(band):.1f}" '
                     f'y2="{y_of(band):.1f}" stroke="#999" stroke-dasharray="4 3"/>')
    step = 1 if hi - lo <= 12 else 5
    value = int(lo)
    while value <= hi:
        y = y_of(value)
        parts.append(f'<line x1="{left - 4}" x2="{left}" y1="{y:.1f}" y2="{y:.1f}" stroke="black"/>'
                     f'<text x="{left - 8}" y="{y + 4:.1f}" text-anchor="end">{value}</text>')
        value += step
    for delay in range(100, 601, 100):
        x = x_of(delay)
        parts.append(f'<line x1="{x:.1f}" x2="{x:.1f}" y1="{height - bottom}" '
                     f'y2="{height - bottom + 4}" stroke="black"/>'
                     f'<text x="{x:.1f}" y="{height - bottom + 18}" text-anchor="middle">{delay}</text>')
    parts.append(f'<line x1="{left}" x2="{width - right}" y1="{y_of(0):.1f}" y2="{y_of(0):.1f}" '
                 f'stroke="black"/>')
    parts.append(f'<text x="{(left + width) / 2}" y="{height - 10}" text-anchor="middle">'
                 f'true delay, key injected after lamp pixels (ms)</text>')
    parts.append(f'<text x="14" y="{(top + height - bottom) / 2}" text-anchor="middle" '
                 f'transform="rotate(-90 14 {(top + height - bottom) / 2})">error (ms)</text>')
    for t in trials:
        parts.append(f'<circle cx="{x_of(t["true_ms"]):.1f}" cy="{y_of(t["error_ms"]):.1f}" r="3" '
                     f'fill="{PLOT_COLOURS[t["key"]]}" fill-opacity="0.7"/>')
    for i, (key, colour) in enumerate(PLOT_COLOURS.items()):
        x = width - right - 150 + i * 75
        parts.append(f'<circle cx="{x}" cy="14" r="4" fill="{colour}"/>'
                     f'<text x="{x + 8}" y="18">key {key}</text>')
    parts.append("</svg>")
    with open(path, "w") as out:
        out.write("\n".join(parts) + "\n")


def markdown_table(rows):
    lines = ["| Measure | Figure | Spread | Target | Met |", "|---|---|---|---|---|"]
    for row in rows:
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


def plain_table(rows):
    header = ("Measure", "Figure", "Spread", "Target", "Met")
    widths = [max(len(r[i]) for r in [header, *rows]) for i in range(5)]
    out = ["  ".join(h.ljust(w) for h, w in zip(header, widths))]
    out.append("  ".join("-" * w for w in widths))
    for row in rows:
        out.append("  ".join(c.ljust(w) for c, w in zip(row, widths)))
    return "\n".join(out)


def write_report(folder, machine, rows, notes, trials):
    os.makedirs(folder, exist_ok=True)
    error_plot(trials, os.path.join(folder, "reaction-error.svg"))
    text = ["# Blitzstopp timing benchmark", "", f"Machine: {machine}", "",
            markdown_table(rows), "", "![Reaction-time error](reaction-error.svg)", ""]
    text += [f"- {note}" for note in notes]
    with open(os.path.join(folder, "report.md"), "w") as out:
        out.write("\n".join(text) + "\n")
