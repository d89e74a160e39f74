// The game's test suite built with emcc (build/web-cmake/tests/hw_tests.js), run under node on the
// real file system. Tests that cannot run there (they start another program or fork) are listed in
// excluded-tests.txt with their reason and left out by name.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, readFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../..');
const suite = join(repo, 'build/web-cmake/tests/hw_tests.js');
const missing = existsSync(suite) ? false : 'no web build of the test suite: run scripts/web test';
if (missing && process.env.CI) throw new Error(missing);

/// "Suite.Name  # why" lines; blank lines and whole-line comments are skipped.
function excluded() {
  return readFileSync(join(here, 'excluded-tests.txt'), 'utf8').split('\n')
    .map((line) => line.replace(/#.*/, '').trim()).filter(Boolean);
}

test('the game\'s test suite passes as WebAssembly under node', {skip: missing}, () => {
  const filter = '-' + excluded().join(':');
  const result = spawnSync('node', ['--no-experimental-fetch', '--stack-size=4000', suite,
    `--gtest_filter=${filter}`, '--gtest_brief=1'], {cwd: repo, encoding: 'utf8', timeout: 1200000,
    maxBuffer: 64 << 20, env: {...process.env, ASAN_OPTIONS: ''}});
  const tail = (result.stdout + result.stderr).split('\n').slice(-60).join('\n');
  assert.equal(result.status, 0, `hw_tests.js failed:\n${tail}`);
  const passed = /\[  PASSED  \] (\d+) tests?/.exec(result.stdout);
  assert.ok(passed && Number(passed[1]) > 0, `no test ran:\n${tail}`);
  console.log(`${passed[1]} tests passed under node; ${excluded().length} names or suites left out (excluded-tests.txt)`);
});
