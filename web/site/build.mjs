// The page's scripts and style sheet, bundled and minified with esbuild, its service worker
// with the list and version of the site's files, and the single file that holds all of it.
// Run by assemble.sh once the rest of the site is in OUT.
// Usage: node web/site/build.mjs PACKAGE OUT SINGLE_FILE
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { copyFile, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { extname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const SITE = fileURLToPath(new URL('.', import.meta.url));

// What the browser needs the source map for stays beside the site, not in its offline copy.
const NOT_KEPT = new Set(['sw.js']);
const notKept = (file) => NOT_KEPT.has(file) || file.endsWith('.map');

async function filesUnder(root, folder = root) {
  const files = [];
  for (const entry of await readdir(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) files.push(...await filesUnder(root, path));
    else files.push(relative(root, path).split(sep).join('/'));
  }
  return files.sort();
}

async function bundle(esbuild, pkg, out) {
  // The page imports the package as ./sorvane/index.js, the place the package's own files
  // would have beside it; here it is the one built.
  const packageFolder = {
    name: 'sorvane-package',
    setup(build) {
      build.onResolve({ filter: /^\.\/sorvane\// }, (args) => ({ path: resolve(pkg, args.path.slice('./sorvane/'.length)) }));
    },
  };
  const script = (name, options) => esbuild.build({
    entryPoints: [join(SITE, name)],
    bundle: true,
    target: 'es2022',
    minify: true,
    sourcemap: true,
    legalComments: 'none',
    outfile: join(out, name),
    // The package reads the .wasm from disk only under Node, through an import a browser
    // never takes.
    external: ['node:*'],
    plugins: [packageFolder],
    logLevel: 'warning',
    ...options,
  });
  await script('app.js', { format: 'esm' });
  // A classic script: the engine's module asks for its own address, which a worker started
  // from a blob: address (the single file's) cannot give; the engine is handed to it then.
  await script('worker.js', {
    format: 'iife',
    banner: { js: 'var scriptAddress=self.location.protocol==="blob:"?"file:///":self.location.href;' },
    define: { 'import.meta.url': 'scriptAddress' },
  });
  await esbuild.build({
    entryPoints: [join(SITE, 'style.css')],
    minify: true,
    sourcemap: true,
    outfile: join(out, 'style.css'),
    logLevel: 'warning',
  });
  await copyFile(join(pkg, 'engine.wasm'), join(out, 'engine.wasm'));
}

// The cache's name follows every byte of every file, so any change makes a new one.
export async function writeServiceWorker(out) {
  const files = (await filesUnder(out)).filter((file) => !notKept(file));
  const hash = createHash('sha256');
  for (const file of files) hash.update(file).update('\0').update(await readFile(join(out, file))).update('\0');
  const source = (await readFile(join(SITE, 'sw.js'), 'utf8'))
    .replace("'@VERSION@'", JSON.stringify(hash.digest('hex').slice(0, 16)))
    .replace('...@FILES@', files.map((file) => JSON.stringify(file)).join(', '));
  await writeFile(join(out, 'sw.js'), source);
}

// ---- What the first view needs, inside the page ----

function inline(what, text, closing) {
  for (const bad of [closing, '<!--', '<script'])
    if (text.toLowerCase().includes(bad)) throw new Error(`the ${what} holds "${bad}", which would end or confuse its element`);
  return text;
}

function replaceOnce(text, from, to) {
  if (!text.includes(from)) throw new Error(`index.html: "${from}" not found`);
  return text.replace(from, () => to);
}

// Each picture an <img> shows is a document of its own to the browser, fetched, parsed and
// laid out before the page's first paint, and the windows show eleven; drawn inline they
// cost a few elements each. The style sheet, a few kilobytes, comes inside the page too:
// a request of its own held up the first paint and the first names behind it. The sources
// keep the <img> elements and the <link>, so the pictures have one source, shared with the
// desktop window.
const IMG_ATTRIBUTES = new Set(['src', 'width', 'height', 'alt', 'id', 'class', 'loading']);
const STYLE_SHEET_LINK = '<link rel="stylesheet" href="style.css">';

export function inlinePictures(html, pictureText) {
  return html.replace(/<img\s([^>]*)>/g, (whole, attributeText) => {
    const attributes = Object.fromEntries([...attributeText.matchAll(/([a-z-]+)="([^"]*)"/g)].map((m) => [m[1], m[2]]));
    for (const name of Object.keys(attributes))
      if (!IMG_ATTRIBUTES.has(name)) throw new Error(`index.html: ${whole}: ${name} would be lost when drawn inline`);
    const name = /^images\/([a-z-]+)\.svg$/.exec(attributes.src ?? '')?.[1];
    if (!name || !(name in pictureText)) throw new Error(`index.html: ${whole}: not one of the pictures`);
    const svg = pictureText[name].trim();
    const viewBox = /^<svg [^>]*viewBox="([^"]+)"/.exec(svg)?.[1];
    if (!viewBox) throw new Error(`images/${name}.svg has no viewBox to scale it by`);
    const own = ['id', 'class'].filter((a) => a in attributes).map((a) => ` ${a}="${attributes[a]}"`).join('');
    const role = attributes.alt ? ` role="img" aria-label="${attributes.alt}"` : ' aria-hidden="true"';
    const body = svg.replace(/^<svg[^>]*>/, '').replace(/<\/svg>$/, '').trim().replace(/\s+/g, ' ');
    return `<svg${own} width="${attributes.width}" height="${attributes.height}" viewBox="${viewBox}"${role}>${body}</svg>`;
  });
}

// The site's SVG pictures by name, as text.
async function readPictures(out) {
  const pictures = {};
  for (const file of (await readdir(join(out, 'images'))).filter((f) => extname(f) === '.svg'))
    pictures[file.slice(0, -4)] = await readFile(join(out, 'images', file), 'utf8');
  return pictures;
}

async function inlineFirstView(out) {
  const page = join(out, 'index.html');
  let html = inlinePictures(await readFile(page, 'utf8'), await readPictures(out));
  // The source map's address is the page's neighbour, as the file's was.
  const css = await readFile(join(out, 'style.css'), 'utf8');
  html = replaceOnce(html, STYLE_SHEET_LINK, `<style>${inline('style sheet', css.trimEnd(), '</style')}</style>`);
  await writeFile(page, html);
  await rm(join(out, 'style.css'));
}

// ---- The single file ----

const svgAddress = (svg) => `data:image/svg+xml,${svg.trim().replace(/\s+/g, ' ').replace(/[%#"<>]/g, encodeURIComponent)}`;

// The engine in the block above it is compiled while the rest of the file is parsed and
// drawn, as the served page's script in its head compiles the engine beside it.
const EARLY_COMPILE = "{const t=document.getElementById('sorvane-engine').textContent.trim();"
  + "self.sorvaneCompiledEngine=WebAssembly.compile(Uint8Array.fromBase64?Uint8Array.fromBase64(t):Uint8Array.from(atob(t),(c)=>c.charCodeAt(0)))"
  + '.catch(()=>undefined)}';

async function writeSingleFile(out, single) {
  let html = await readFile(join(out, 'index.html'), 'utf8');
  const pictures = Object.fromEntries(Object.entries(await readPictures(out)).map(([name, svg]) => [name, svgAddress(svg)]));
  html = html.replace(/"images\/([a-z-]+)\.svg"/g, (whole, name) => (pictures[name] ? `"${pictures[name]}"` : whole));
  // No manifest, service worker or installed icons: a file opened from disk has none of them.
  html = html.replace(/<link rel="(manifest|apple-touch-icon|preload)"[^>]*>\n/g, '');
  // Nor an engine beside it to compile early: its own is inside, read by the page's script.
  html = html.replace(/<script>\n[^<]*self\.sorvaneCompiledEngine = [^<]*<\/script>\n/, '');
  if (html.includes('sorvaneCompiledEngine')) throw new Error('index.html: the early engine script was not found whole');
  // Until the script sets it, the link to the names shown leads back to this file.
  html = html.replace('href="./"', 'href="?"');

  // Without fonts-wine at build time the page has no font of its own, here as when served.
  const fontFile = join(out, 'fonts/tahoma.woff2');
  const font = existsSync(fontFile) ? `url(data:font/woff2;base64,${(await readFile(fontFile)).toString('base64')})` : 'local(Tahoma)';
  html = html.replace(/<style>([\s\S]*?)<\/style>/, (whole, css) => `<style>${css
    .replace(/\/\*# sourceMappingURL=.*?\*\/$/, '')
    .replace(/url\("?fonts\/tahoma\.woff2"?\)( format\("?woff2"?\))?/, () => font)}</style>`);

  const script = async (file) => (await readFile(join(out, file), 'utf8')).replace(/\/\/# sourceMappingURL=.*\s*$/, '');
  const engine = (await readFile(join(out, 'engine.wasm'))).toString('base64');
  html = replaceOnce(html, '<script type="module" async src="app.js" fetchpriority="high"></script>', [
    `<script type="application/octet-stream" id="sorvane-engine">${engine}</script>`,
    `<script>${EARLY_COMPILE}</script>`,
    `<script type="application/json" id="sorvane-pictures">${inline('pictures', JSON.stringify(pictures), '</script')}</script>`,
    `<script type="text/plain" id="sorvane-worker">${inline('worker', await script('worker.js'), '</script')}</script>`,
    `<script type="module">${inline('script', await script('app.js'), '</script')}</script>`,
  ].join('\n'));
  if (/(src|href)="(?!data:|https:|#|\?")[^"]*"/.test(html.replace(/<script[\s\S]*?<\/script>/g, '')))
    throw new Error(`the single file still refers to a file beside it: ${html.match(/(src|href)="(?!data:|https:|#|\?")[^"]*"/)[0]}`);
  await writeFile(single, html);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [pkg, out, single] = process.argv.slice(2);
  if (!single) {
    console.error('usage: node web/site/build.mjs PACKAGE OUT SINGLE_FILE');
    process.exit(2);
  }
  const esbuild = await import('esbuild');
  await bundle(esbuild, pkg, out);
  await inlineFirstView(out);
  await writeServiceWorker(out);
  await writeSingleFile(out, single);
}
