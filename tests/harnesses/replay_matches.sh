#!/usr/bin/env bash
# replay_matches.sh MONKEY VEXWINGS DIR SEED: the monkey's run of SEED, written
# as an --input file and played by the binary, ends in the state the monkey saw.
set -euo pipefail
monkey=$1 game=$2 dir=$3 seed=$4
rm -rf "$dir" && mkdir -p "$dir/docs"
"$monkey" --seed "$seed" --runs 1 --gestures 200 --replay-all --replay-dir "$dir" > /dev/null
script=$dir/monkey-seed-$seed.txt
frames=$(sed -n '1s/.* of \([0-9]*\)$/\1/p' "$script")
"$game" --headless --docs "$dir/docs" --input "$script" --frames "$frames" \
  --dump-state "$dir/state.json" 2> /dev/null
/usr/bin/python3 - "$script" "$dir/state.json" <<'PY'
import json, sys
script, dump = sys.argv[1], sys.argv[2]
line = next(l for l in open(script) if l.startswith("# state: "))
expected = json.loads(line[len("# state: "):])
state = json.load(open(dump))
got = {k: state.get(k) for k in expected}
if got != expected:
    sys.exit(f"replay ended elsewhere:\n  monkey {expected}\n  binary {got}")
print("replay ends as the monkey's run did:", expected["screen"], "score", expected["score"])
PY
