# The soak's verdict on one long run, from its samples (mode,run,elapsed_s,rss_kb,open_files,anon_kb):
#   awk -F, -v mode=MODE -v run=RUN -v completed=LEVELS -f scripts/soak-verdict.awk SAMPLES
# Prints one line of figures; the status is 0 (flat), 1 (growing) or 2 (too short to tell).
#
# The run goes round the seven levels, and each level has a footprint of its own, so two single
# samples say little: one may catch a level loading, the other a bigger level. Memory and open files
# are judged by their floor over a window of at least one round of the levels (or a tenth of the
# run, when rounds are short), in three places: after the first round (when every level has been
# loaded once), at mid-run, and at the end. A leak goes on raising the floor to the end; a footprint
# that settles (the allocators' high-water marks, the GL driver's caches) stops. So from mid-run to
# the end the floor may rise by at most 2 MB or 1 %, from the first round to the end by at most
# 10 %, and open files not at all (in a run of six rounds the mid-run and last floors lie two rounds
# apart, so a leak of more than a megabyte a round fails; a slower one is left to heaptrack). A file open for a moment or a level's peak
# moves no floor. A run of fewer than four rounds is too short to tell (its mid-run and last windows
# would overlap). Memory is judged by its anonymous resident part (anon_kb; rss_kb where a sample
# has none): the resident size also counts the file pages of the program and its libraries, which the
# kernel takes back when the machine runs short of memory, and no leak lives there.

function floor_of(column, from, to,   i, low) {
  low = -1
  for (i = 1; i <= n; i++)
    if (t[i] >= from && t[i] < to && (low < 0 || column[i] < low)) low = column[i]
  return low
}

$1 == mode && $2 == run {
  n++; t[n] = $3; f[n] = $5; if ($4 > max) max = $4
  if ($6 != "") { r[n] = $6; kind = "anonymous resident" } else { r[n] = $4; kind = "resident" }
}

END {
  if (n < 3) { print "too few samples (" n ")"; exit 2 }
  T = t[n]
  if (completed < 28) {
    printf "too short to tell: %d levels completed in %.0f s, fewer than four rounds of the seven\n", completed, T
    exit 2
  }
  round = 7 * T / completed
  win = round; if (win < T / 10) win = T / 10
  first = round; if (first < T / 10) first = T / 10
  middle = T / 2
  r1 = floor_of(r, first, first + win); r2 = floor_of(r, middle, middle + win); r3 = floor_of(r, T - win, T + 1)
  f1 = floor_of(f, first, first + win); f3 = floor_of(f, T - win, T + 1)
  if (r1 < 0 || r2 < 0 || r3 < 0) { print "too few samples in the windows"; exit 2 }
  late = r3 - r2; all = r3 - r1
  limit = r2 * 0.01; if (limit < 2048) limit = 2048
  printf "%d samples over %.0f s, a round of the levels every %.0f s: %s floor %.1f MB after the first round, %.1f MB at mid-run, %.1f MB in the last %.0f s (%+.1f MB in the second half, %+.1f MB in all; resident at most %.1f MB); open files %d -> %d\n", \
         n, T, round, kind, r1 / 1024, r2 / 1024, r3 / 1024, win, late / 1024, all / 1024, max / 1024, f1, f3
  exit (late > limit || all > r1 * 0.10 || f3 > f1) ? 1 : 0
}
