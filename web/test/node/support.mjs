// What the Node tests share: the packed package installed as a user would install it, and
// the command-line tool whose output the package must match.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const root = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../..');
export const fixtures = join(root, 'web/test/node/fixtures');
export const cli = resolve(process.env.SORVANE_CLI ?? join(root, 'build/release/cli/sorvane-cli'));

function tarball() {
  if (process.env.SORVANE_TGZ) return resolve(process.env.SORVANE_TGZ);
  const found = readdirSync(join(root, 'build/web')).filter((f) => /^sorvane-.*\.tgz$/.test(f));
  if (found.length !== 1) throw new Error(`expected one build/web/sorvane-*.tgz, found ${found.length}: run web/build.sh`);
  return join(root, 'build/web', found[0]);
}

const scratches = [];
process.on('exit', () => { for (const dir of scratches) rmSync(dir, { recursive: true, force: true }); });

// A scratch project with the tarball installed, as `npm install sorvane-<version>.tgz` does;
// its folder's name starts with `prefix`.
export function installPackage(prefix = 'sorvane-node-test-') {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  scratches.push(dir);
  writeFileSync(join(dir, 'package.json'), JSON.stringify({ name: 'scratch', private: true, type: 'module' }));
  execFileSync('npm', ['install', '--no-audit', '--no-fund', '--ignore-scripts', '--silent', tarball()],
    { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  return dir;
}

// The package as a module of the scratch project imports it, by its name, so that Node picks
// the entry its exports map gives Node.
export async function importPackage(dir) {
  const entry = join(dir, 'entry.mjs');
  writeFileSync(entry, "export * from 'sorvane';\n");
  return import(pathToFileURL(entry).href);
}

// sorvane-cli's names (one a line), or its message and status when it fails (1 for bad input,
// 2 for bad usage).
export function runCli(args) {
  try {
    const out = execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 28 });
    return { ok: true, names: out.split('\n').slice(0, -1) };
  } catch (e) {
    if (e.status !== 1 && e.status !== 2) throw e;
    return { ok: false, status: e.status, message: e.stderr.trim().replace(/^sorvane-cli: /, '') };
  }
}

// The weight file `sorvane-cli --save` writes after the weight options `steps`.
export function cliWeights(steps) {
  const dir = mkdtempSync(join(tmpdir(), 'sorvane-cli-save-'));
  try {
    const file = join(dir, 'saved.svs');
    execFileSync(cli, [...steps, '--save', file, '--seed', '1', '--lang', 'en', '--count', '0']);
    return readFileSync(file, 'utf8');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The first batch of seed 2, from the file the C++ tests take it from.
export function goldenBatch() {
  const source = readFileSync(join(root, 'tests/golden.hpp'), 'utf8');
  const found = source.match(/R"batch\(([\s\S]*?)\)batch"/);
  if (!found) throw new Error('no golden batch in tests/golden.hpp');
  return found[1].split('\n').slice(0, -1);
}

export const fixture = (name) => join(fixtures, name);

// Weight steps, each one press of a button, as [kind, ...arguments]: ['preset', name],
// ['samples', lang, fixture file], ['scale', lang, factor], ['load', fixture file].
export function weightsOf(sv, steps = []) {
  let w = new sv.Weights();
  for (const [kind, a, b] of steps) {
    if (kind === 'preset') w = sv.Weights.preset(a);
    else if (kind === 'samples') w = w.fromSamples(a, readFileSync(fixture(b)));
    else if (kind === 'scale') w = w.scaled(a, b);
    else if (kind === 'load') w = sv.Weights.parse(readFileSync(fixture(a)));
    else throw new Error(`no weight step ${kind}`);
  }
  return w;
}

export function cliSteps(steps = []) {
  return steps.flatMap(([kind, a, b]) => {
    if (kind === 'preset') return ['--preset', a];
    if (kind === 'samples') return [`--samples-${a}`, fixture(b)];
    if (kind === 'scale') return [`--scale-${a}`, String(b)];
    if (kind === 'load') return ['--load', fixture(a)];
    throw new Error(`no weight step ${kind}`);
  });
}
