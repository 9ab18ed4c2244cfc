// The JavaScript examples of the READMEs, run as written against the installed package, so
// that an option renamed or a method changed cannot leave them wrong.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { installPackage, root } from './support.mjs';

test('the JavaScript examples of both READMEs run as written', () => {
  const dir = installPackage();
  for (const readme of ['README.md', 'web/package/README.md']) {
    const examples = [...readFileSync(join(root, readme), 'utf8').matchAll(/^```js\n([\s\S]*?)^```/gm)].map((m) => m[1]);
    assert.notEqual(examples.length, 0, `${readme} has no JavaScript example`);
    examples.forEach((code, i) => {
      const file = join(dir, `example-${i}.mjs`);
      writeFileSync(file, code);
      try {
        execFileSync(process.execPath, [file], { cwd: dir, encoding: 'utf8', stdio: 'pipe' });
      } catch (e) {
        assert.fail(`${readme}, example ${i + 1}:\n${code}\n${e.stderr}`);
      }
    });
  }
});
