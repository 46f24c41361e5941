#!/usr/bin/env bash
# Writes one picture per map and section (the Downhill start) into a folder with an index.html that
# shows them, using `vellimorsk shot`. Runs under xvfb-run when there is no display.
#   scripts/gallery.sh [OUT_DIR] [BUILD_DIR]     (defaults: gallery/, build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-gallery}"
build="${2:-build/release}"
game="$build/vellimorsk"
[[ -x "$game" ]] || { echo "error: $game is not built (cmake --build $build)" >&2; exit 1; }
mkdir -p "$out"
shots() {
  local list
  list="$("$game" content list)"
  local count
  count=$(printf '%s' "$list" | grep -c '"uniqueId"')
  for ((m = 0; m < count; ++m)); do
    for s in A B C F; do
      "$game" shot --map "$m" --direction downhill --section "$s" --size 960x540 --out "$out/map$(printf %02d "$m")_$s.png" >/dev/null
    done
  done
  printf '%s' "$list" > "$out/content.json"
}
if [[ -z "${DISPLAY:-}" ]]; then
  export -f shots
  export game out
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c shots
else
  shots
fi
# The index: one row per map, its name and land from the content list.
python3 - "$out" <<'PY'
import html, json, os, sys
out = sys.argv[1]
data = json.load(open(os.path.join(out, "content.json")))
rows = []
for m in data["maps"]:
    cells = "".join(
        f'<td><img src="map{m["index"]:02d}_{s}.png" width="320"><br>{s} &middot; {d["lengthMeters"]:.0f} m</td>'
        for s, d in zip("ABCF", m["sections"]["downhill"]))
    rows.append(f'<tr><th>{m["index"]}. {html.escape(m["name"])}<br><small>{html.escape(m["land"])}</small></th>{cells}</tr>')
page = ("<!doctype html><meta charset=utf-8><title>Vellimorsk maps</title>"
        "<style>body{background:#111;color:#ddd;font-family:sans-serif}td,th{padding:4px;text-align:center}</style>"
        "<h1>Vellimorsk: 21 maps, every section</h1><table>" + "".join(rows) + "</table>")
open(os.path.join(out, "index.html"), "w").write(page)
print(f"wrote {out}/index.html with {len(rows) * 4} pictures")
PY
