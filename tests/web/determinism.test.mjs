// The WebAssembly build plays exactly as the desktop one: headless runs of the Sandbox with the same
// input give byte-identical --dump-state files from the native runner (build/dev, or
// HOLLOWICK_NATIVE) and from hollowick.js under node.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const wasm = join(repo, 'build/web-cmake/hollowick.js');
const native = process.env.HOLLOWICK_NATIVE ||
  [join(repo, 'build/dev/hollowick'), join(repo, 'build/release/hollowick')].find((p) => existsSync(p));
const missing = !native ? 'no native build (build/dev/hollowick): run scripts/test first' :
  !existsSync(wasm) ? 'no web build: run scripts/web test' : false;
if (missing && process.env.CI) throw new Error(missing);

const fixtures = join(repo, 'tests/fixtures/sandbox');
const runs = [
  {name: 'straight into the pit and respawn', args: ['--frames', '300', '--input', join(fixtures, 'pit_respawn.jsonl')]},
  {name: 'a camera drag', args: ['--frames', '300', '--input', join(fixtures, 'camera_drag.jsonl')]},
  {name: '30 s of autoplay', args: ['--autoplay', '--seconds', '30']},
];

/// The first place where two dumps differ, for a readable failure.
function firstDifference(a, b, path = '') {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || a === null || b === null ||
      typeof a !== 'object') {
    return a === b ? null : `${path || '/'}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`;
  }
  for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) {
    const label = Array.isArray(a) && a[key] && a[key].path ? `${path}/${a[key].path}` : `${path}/${key}`;
    const found = firstDifference(a[key], b[key], label);
    if (found) return found;
  }
  return null;
}

function run(command, args, scratch, name) {
  const dump = join(scratch, `${name}.json`);
  const result = spawnSync(command[0], [...command.slice(1), '--headless', '--scene', 'Sandbox',
    '--data-dir', join(scratch, `${name}-data`), '--dump-state', dump, ...args], {encoding: 'utf8', timeout: 300000});
  assert.equal(result.status, 0, `${command.join(' ')} failed:\n${result.stderr}`);
  return readFileSync(dump, 'utf8');
}

for (const {name, args} of runs) {
  test(`the web build plays the Sandbox as the desktop does: ${name}`, {skip: missing}, () => {
    const scratch = mkdtempSync(join(tmpdir(), 'hollowick-determinism-'));
    try {
      const desktop = run([native], args, scratch, 'native');
      const web = run(['node', '--no-experimental-fetch', wasm], args, scratch, 'web');
      if (desktop !== web) assert.fail(`the dumps differ at ${firstDifference(JSON.parse(desktop), JSON.parse(web))}`);
      assert.ok(JSON.parse(web).frame > 0);
    } finally {
      rmSync(scratch, {recursive: true, force: true});
    }
  });
}
