#!/usr/bin/env bash
# Prints jsfxr's rendering rate ("jsfxr_samples_per_second N") for bench/sfx_bench, installing the
# npm package into BUILD_DIR/jsfxr on first use. Exits 3 with a message on stderr when node or npm is
# missing or the package cannot be installed; the benchmark then skips the comparison.
set -euo pipefail
build_dir=${1:?usage: jsfxr_rate.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
for tool in node npm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "jsfxr_rate: $tool is not installed" >&2; exit 3; }
done
prefix="$build_dir/jsfxr"
if [ ! -f "$prefix/node_modules/jsfxr/package.json" ]; then
  mkdir -p "$prefix"
  if ! npm install --no-audit --no-fund --silent --prefix "$prefix" jsfxr >"$prefix/npm.log" 2>&1; then
    echo "jsfxr_rate: npm could not install jsfxr (see $prefix/npm.log)" >&2
    exit 3
  fi
fi
exec node "$here/jsfxr_rate.js" "$prefix/node_modules"
