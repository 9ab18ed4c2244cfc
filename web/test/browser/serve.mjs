// A static file server for the built site, on 127.0.0.1 and a port the system picks (or the
// one asked for, to bring a stopped server back at the same address), so the browser tests
// and the benchmarks never collide with each other or with scripts/web.sh. With `compress`
// it sends text and the .wasm compressed, as any real host does.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { createBrotliCompress, createGzip } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.wasm': 'application/wasm',
  '.ttf': 'font/ttf',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.map': 'application/json',
  '.ts': 'text/plain; charset=utf-8',
};
// Already compressed in themselves.
const STORED = new Set(['.woff2', '.png']);

export async function serveSite(siteRoot, { compress = false, port = 0 } = {}) {
  const root = resolve(siteRoot);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      await stat(file);
    } catch {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('Not found');
      return;
    }
    const headers = { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-cache' };
    const accepted = String(request.headers['accept-encoding'] ?? '');
    let body = createReadStream(file);
    if (compress && !STORED.has(extname(file))) {
      const encoding = /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : null;
      if (encoding) {
        headers['content-encoding'] = encoding;
        headers.vary = 'accept-encoding';
        body = body.pipe(encoding === 'br' ? createBrotliCompress() : createGzip());
      }
    }
    response.writeHead(200, headers);
    body.pipe(response);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    port: server.address().port,
    // Also ends the connections a browser keeps open, so that the address stops answering.
    close: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  };
}
