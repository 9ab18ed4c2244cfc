// decodeText reads a file's bytes as the engine reads sample and exclusion files, and as
// sorvane-cli reads them: what it gives counts to the same weights as the bytes themselves.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';

import { importPackage, installPackage } from './support.mjs';

let sv;
before(async () => {
  sv = await (await importPackage(installPackage())).loadSorvane();
});

const TEXT = 'Ёлка\r\nBella\nжук\u{1F600}\n';
const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(TEXT, 'utf16le')]);

test('each encoding the engine reads decodes to the same text, which counts as its bytes do', () => {
  const cases = [
    ['UTF-8', Buffer.from(TEXT), TEXT],
    ['UTF-8 with its mark', Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(TEXT)]), TEXT],
    ['UTF-16 LE', utf16, TEXT],
    ['UTF-16 BE', Buffer.from(utf16).swap16(), TEXT],
    ['Windows-1251', Buffer.from([0xa8, 0xeb, 0xea, 0xe0, 0x0d, 0x0a, 0x42, 0xff, 0x98]), 'Ёлка\r\nBя\u0098'],
  ];
  for (const [what, bytes, text] of cases) {
    assert.equal(sv.decodeText(bytes), text, what);
    for (const lang of ['ru', 'en'])
      assert.deepEqual(new sv.Weights().fromSamples(lang, text).values, new sv.Weights().fromSamples(lang, bytes).values, what);
  }
});

test('bytes that are no text are refused with the reason', () => {
  for (const [bytes, message] of [
    [Buffer.from([0x41, 0, 0x42]), /^Not a text file$/],
    [Buffer.from([0xff, 0xfe, 0x41]), /^Not a text file \(broken UTF-16; read are UTF-8, UTF-16 with a byte order mark and Windows-1251\)$/],
  ]) {
    assert.throws(() => sv.decodeText(bytes), (e) => e instanceof sv.SorvaneError && e.status === -5 && message.test(e.message));
  }
});
