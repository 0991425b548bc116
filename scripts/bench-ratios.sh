#!/usr/bin/env bash
# Runs every floor-compared benchmark at 10,000 employees and prints one line per run with
# its ratios to the floor and its peak memory. Usage: scripts/bench-ratios.sh [build dir] [out dir]
# (PostgreSQL too when ZZ_PG_HOST is set). A run on a loaded machine says little: run it quiet.
set -uo pipefail
bin="${1:-build-test}/bin"
out="${2:-$(mktemp -d /tmp/zz-bench.XXXXXX)}"
mkdir -p "$out"
for b in "$bin"/zz_bench_*; do
  [ -x "$b" ] || continue
  case $(basename "$b") in
    # no floor: timings of their own
    zz_bench_DemoInstallBench|zz_bench_VersionUpgradeBench|zz_bench_DatasetBench|zz_bench_ReportBench|zz_bench_ReceiptEmissionBench) continue ;;
  esac
  "$b" --benchmark_counters_tabular=true \
    --benchmark_filter='10000|BM_(Transfer|Cheque|Ps2|Sepa|Subsidy|Salary|OpenRegister|SaveRegister|EmployeeListing|Absences|InsurerFile)' \
    >"$out/$(basename "$b").txt" 2>&1
done
python3 - "$out" <<'PY'
import glob, os, sys
for f in sorted(glob.glob(os.path.join(sys.argv[1], '*.txt'))):
    header = None
    for line in open(f, errors='replace'):
        if line.startswith('Benchmark') and 'Time' in line:
            header = line.split()
        elif header and line.startswith('BM_'):
            parts, values, i = line.split(), [], 1
            while i < len(parts):  # "417 ms" is one value
                if i + 1 < len(parts) and parts[i + 1] in ('ns', 'us', 'ms', 's'):
                    values.append(parts[i] + parts[i + 1]); i += 2
                else:
                    values.append(parts[i]); i += 1
            cols = dict(zip(header[1:], values))
            keys = [k for k in header[1:] if k.endswith(('cpu_ratio', 'raw_ratio', 'peak_MB'))]
            print(f"{parts[0]:58s} " + ' '.join(f"{k}={cols.get(k, '-')}" for k in keys))
PY
echo "outputs in $out"
