// A static file server for the built site, on 127.0.0.1 only. The test gives
// it a free port; by hand: node web/test/serve.mjs build/web/site [PORT].
// It serves the precompressed .br or .gz copy beside a file when the browser
// accepts it, as docs/serving.md asks of a real server.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', // lets the browser compile while it downloads
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

function sizeOf(file) {
  try {
    const st = statSync(file);
    return st.isFile() ? st.size : -1;
  } catch {
    return -1;
  }
}

export async function serve(root, port = 0) {
  const base = normalize(root + sep);
  const server = createServer((req, res) => {
    let file = '', size = -1;
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
      file = normalize(join(base, path === '/' ? 'index.html' : path));
      const st = file.startsWith(base) ? statSync(file) : null;
      if (st?.isFile()) size = st.size;
    } catch {
      size = -1;  // a bad escape or a missing file
    }
    if (size < 0) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const headers = {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
      'Vary': 'Accept-Encoding',
    };
    const accepts = String(req.headers['accept-encoding'] ?? '');
    let body = file;
    for (const [encoding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      const packed = sizeOf(file + ext);
      if (packed >= 0 && new RegExp(`\\b${encoding}\\b`).test(accepts)) {
        headers['Content-Encoding'] = encoding;
        body = file + ext;
        size = packed;
        break;
      }
    }
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    createReadStream(body).pipe(res);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const site = await serve(process.argv[2] ?? 'build/web/site', Number(process.argv[3] ?? 8080));
  console.log(`carpark: ${site.url}`);
}
