// A plain static file server for the web build: GET and HEAD of files under one folder, nothing
// else. Usage: node tools/web/serve.mjs DIR [PORT] [HOST]   (PORT 0 picks a free one)
// As a module: serve(dirs, port, host) resolves to the listening http.Server; `dirs` is a folder
// or a list of them, searched in order.
//
// A file the build also wrote compressed (FILE.br, FILE.gz: tools/web/finish-build.mjs) goes out
// in the best encoding the browser takes. Every answer has an ETag and Last-Modified, and asks the
// browser to check again before it uses its copy (no-cache): a reload of an unchanged build moves
// only the headers (304 Not Modified).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.css': 'text/css', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};
const encodings = [['br', '.br'], ['gzip', '.gz']];

function isFile(f) {
  try {
    return fs.statSync(f).isFile();
  } catch {
    return false;
  }
}

// The encodings the request accepts (a token of Accept-Encoding without q=0).
function accepted(req) {
  const taken = new Set();
  for (const part of String(req.headers['accept-encoding'] || '').split(',')) {
    const [token, ...params] = part.trim().split(';').map((s) => s.trim());
    if (!params.some((p) => /^q=0(\.0*)?$/.test(p))) taken.add(token.toLowerCase());
  }
  return taken;
}

export function serve(dirs, port = 8080, host = '127.0.0.1') {
  const roots = (Array.isArray(dirs) ? dirs : [dirs]).map((d) => path.resolve(d));
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const rel = path.normalize(name);
    if (rel.split(path.sep).includes('..')) {
      res.writeHead(403).end();
      return;
    }
    const file = roots.map((r) => path.join(r, rel)).find(isFile);
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    const taken = accepted(req);
    const [encoding, sent] = encodings.map(([e, ext]) => [e, file + ext]).find(([e, f]) => taken.has(e) && isFile(f)) ?? [null, file];
    fs.stat(sent, (err, st) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: etag,
        'Last-Modified': st.mtime.toUTCString(),
        Vary: 'Accept-Encoding',
      };
      const match = req.headers['if-none-match'];
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (match ? match.split(',').map((t) => t.trim()).includes(etag) : since >= Math.floor(st.mtimeMs / 1000) * 1000) {
        res.writeHead(304, headers).end();
        return;
      }
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = st.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(sent).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const [dir = 'build-web', port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  const server = await serve(dir, Number(port), host);
  const a = server.address();
  console.log(`serving ${path.resolve(dir)} on http://${a.address}:${a.port}/`);
}
