// The TypeScript declarations, checked by tsc as a user's project would see them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { installPackage, root } from './support.mjs';

const tsc = join(root, 'web/node_modules/typescript/bin/tsc');

test('a typed use of the package compiles, and its misuses do not', () => {
  assert.ok(existsSync(tsc), 'typescript is missing: run npm ci --prefix web');
  const dir = installPackage();
  copyFileSync(join(root, 'web/test/node/typed-usage.ts'), join(dir, 'usage.ts'));
  writeFileSync(join(dir, 'tsconfig.json'), JSON.stringify({
    compilerOptions: {
      target: 'es2022', module: 'nodenext', moduleResolution: 'nodenext', strict: true,
      noEmit: true, skipLibCheck: false, lib: ['es2022', 'dom'], types: [],
    },
    files: ['usage.ts'],
  }));
  // A wrong declaration fails on a line, and an unused @ts-expect-error fails too.
  try {
    execFileSync(process.execPath, [tsc, '-p', dir], { encoding: 'utf8', stdio: 'pipe' });
  } catch (e) {
    assert.fail(`tsc refused the declarations:\n${e.stdout}${e.stderr}`);
  }
});
