# The helpers that bench/run, bench/start and bench/against print their tables with: medians of
# the runs and the formats of the figures. Sourced, not run.

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median real time of a Google Benchmark, in milliseconds.
# With one run there is no median row, only the run itself.
gbms() {
  awk -F, -v median="\"$2_median\"" -v single="\"$2\"" '
    $1 == median || $1 == single { f = ($5 == "ns") ? 1e-6 : ($5 == "us") ? 1e-3 : ($5 == "ms") ? 1 : 1000; v[$1] = $3 * f }
    END { print (median in v) ? v[median] : (single in v) ? v[single] : "nan" }' "$1"
}

# The median of a counter that a Google Benchmark reports, by the counter's column name.
gbcounter() {
  awk -F, -v median="\"$2_median\"" -v single="\"$2\"" -v column="\"$3\"" '
    NR == 1 { for (i = 1; i <= NF; ++i) if ($i == column) c = i; next }
    c && ($1 == median || $1 == single) { v[$1] = $c }
    END { print (median in v) ? v[median] : (single in v) ? v[single] : "nan" }' "$1"
}

# A field of the watcher lines, one value per file: startvalues FILES-GLOB KIND FIELD [TITLE]
startvalues() {
  local glob=$1 kind=$2 field=$3 title=${4:-}
  for f in $glob; do
    # A program not run (gedit where it is not installed) has no files.
    [ -e "$f" ] || continue
    awk -v kind="$kind" -v field="$field" -v title="$title" '
      /^window / && !done {
        ok = index($0, "kind=" kind " ") > 0 && (title == "" || $0 ~ ("title=" title "$"))
        if (!ok) next
        for (i = 1; i <= NF; ++i) if (index($i, field "=") == 1) { print substr($i, length(field) + 2); done = 1 }
      }' "$f"
  done
}

# Its median over the files: startfield FILES-GLOB KIND FIELD [TITLE]
startfield() { startvalues "$@" | median; }

# The smallest and the largest of the values read and how many there were, as "MIN to MAX ms (N)".
spread() { sort -g | awk 'NR == 1 { min = $1 } { max = $1 } END { if (NR == 0) print "n/a"; else printf "%.0f to %.0f ms (%d)", min, max, NR }'; }

# A field of the memory lines: pssfield FILES-GLOB KEY
pssfield() {
  for f in $1; do awk -v k="$2" '/^pss / { for (i = 1; i <= NF; ++i) if (index($i, k "=") == 1) print substr($i, length(k) + 2) }' "$f"; done | median
}

# The median over the runs of after / startup: growth FILES-GLOB AFTER-KEY STARTUP-KEY
growth() {
  for f in $1; do
    awk -v a="$2" -v s="$3" '/^pss / { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } if (v[a] > 0 && v[s] > 0) print v[a] / v[s] }' "$f"
  done | median
}

ms() { awk -v v="$1" 'BEGIN { if (v == "nan") print "n/a"; else if (v < 0.1) printf "%.3f ms", v; else if (v < 100) printf "%.3g ms", v; else printf "%.0f ms", v }'; }
mib() { awk -v v="$1" 'BEGIN { if (v == "nan") print "n/a"; else printf "%.1f MiB", v / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "nan" || b == "nan" || b == 0) print "n/a"; else printf "%.3g", a / b }'; }
met() { case $1 in *nan*) echo "n/a" ;; *) awk "BEGIN { print ($1) ? \"yes\" : \"**no**\" }" ;; esac; }

row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@"; }
times() { awk -v v="$1" 'BEGIN { if (v == "nan") print "n/a"; else printf "%.2f ×", v }'; }
