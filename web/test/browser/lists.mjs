// Made-up names of 3 to 11 letters of both alphabets, one a line, `bytes` of UTF-8 long: a
// long sample list for the tests and the benchmark, the same every time.
export function madeUpNames(bytes) {
  const letters = [...'abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюя'];
  const lines = [];
  let size = 0;
  for (let x = 7; size < bytes;) {
    let name = '';
    for (let n = 0; n < 3 + (x % 9); ++n) {
      x = (x * 1103515245 + 12345) % 2147483648;
      name += letters[(x >> 8) % letters.length];
    }
    lines.push(name[0].toUpperCase() + name.slice(1));
    size += Buffer.byteLength(lines.at(-1)) + 1;
  }
  return `${lines.join('\n')}\n`;
}
