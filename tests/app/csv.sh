#!/usr/bin/env bash
# What --format=csv writes, a spreadsheet's reader reads back: Python's csv module over a batch of
# --spell with awkward lines among the numbers, and over --rank-numbers in every format.
# usage: csv.sh PROGRAM WORK_DIR
set -uo pipefail
program=$1 work=$2
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work"
{
  echo '# candidates, with "quotes"'
  for i in $(seq 1 1500); do
    case $((i % 3)) in
      0) printf '%07d\n' $(( (i * 7919) % 8000000 + 2000000 )) ;;
      1) printf '1-800-%07d\n' $(( (i * 104729) % 8000000 + 2000000 )) ;;
      2) printf '+44 20 7%03d %04d\n' $(( i % 1000 )) $(( (i * 31) % 10000 )) ;;
    esac
  done
  echo
  echo '12,"3'
} >"$work/numbers"
"$program" --spell=- --format=csv --limit=3 --with-number <"$work/numbers" >"$work/batch.csv" \
  2>"$work/batch.err"
[ $? -eq 65 ] || fail "the batch's status: $(tail -3 "$work/batch.err")"
"$program" --rank-numbers="$work/numbers" --format=csv --with-number >"$work/ranked.csv" 2>/dev/null
"$program" --rank-numbers="$work/numbers" --format=json >"$work/ranked.json" 2>/dev/null
"$program" --rank-numbers="$work/numbers" >"$work/ranked.txt" 2>/dev/null
python3 - "$work" <<'PY' || exit 1
import csv, json, sys
work = sys.argv[1]
def fail(why):
    print("FAIL: " + why)
    sys.exit(1)
inputs = open(f"{work}/numbers", encoding="utf-8").read().split("\n")[:-1]
for name in ("batch.csv", "ranked.csv"):
    raw = open(f"{work}/{name}", "rb").read()
    if raw.count(b"\n") != raw.count(b"\r\n"):
        fail(f"{name}: a line ends without CR LF")
rows = list(csv.reader(open(f"{work}/batch.csv", newline="", encoding="utf-8")))
if rows[0] != ["input", "spelling", "score", "number"]:
    fail(f"batch.csv: header {rows[0]}")
if any(len(r) != 4 for r in rows):
    fail("batch.csv: a row without four fields")
# Every line of the input, in its order, once or (with spellings) up to three times.
seen = []
for r in rows[1:]:
    if not seen or seen[-1] != r[0]:
        seen.append(r[0])
if seen != inputs:
    fail("batch.csv: the inputs read back are not the lines of the input")
if ["12,\"3", "", "", ""] not in rows:
    fail("batch.csv: the quoted line does not come back whole")
ranked = list(csv.reader(open(f"{work}/ranked.csv", newline="", encoding="utf-8")))
numbers = [i for i in inputs if i and not i.startswith("#") and i != '12,"3']
if ranked[0] != rows[0] or sorted(r[0] for r in ranked[1:]) != sorted(numbers):
    fail("ranked.csv: not one row for each number")
scores = [int(r[2]) for r in ranked[1:] if r[2]]
if scores != sorted(scores) or any(r[2] for r in ranked[1 + len(scores):]):
    fail("ranked.csv: not best first, with the unspelled last")
objects = [json.loads(line) for line in open(f"{work}/ranked.json", encoding="utf-8")]
if [o["input"] for o in objects] != [r[0] for r in ranked[1:]]:
    fail("ranked.json: not the order of ranked.csv")
if [o["score"] for o in objects[:len(scores)]] != scores:
    fail("ranked.json: the scores differ from ranked.csv's")
text = [line.rstrip("\n").split("\t") for line in open(f"{work}/ranked.txt", encoding="utf-8")]
if [[t[0], t[1], t[2]] for t in text] != [[r[0], r[1], r[2]] for r in ranked[1:]]:
    fail("ranked.txt: not the rows of ranked.csv")
print(f"PASS: {len(rows) - 1} rows of a batch, {len(numbers)} numbers ranked, read back")
PY
