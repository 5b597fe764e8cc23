// The last step of the web build (run by cmake/Web.cmake after the link): puts the page, its
// manifest, icons and service worker beside booster.js, .wasm and .data, stamps the version, and
// writes the compressed copies the server sends.
//   node tools/web/finish-build.mjs BUILD_DIR PAGE_SOURCE_DIR [--salt TEXT]
// The version is a hash of every file the page is made of (--salt changes it without changing a
// file, for the test of a new version). It goes into index.html (window.boosterVersion, which the
// page asks its files with) and into sw.js, with the list of files the worker keeps. Each file a
// browser gets compressed is written also as FILE.gz and FILE.br when that is smaller.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const saltAt = args.indexOf('--salt');
const salt = saltAt >= 0 ? args.splice(saltAt, 2)[1] : '';
const [buildDir, sourceDir] = args;
if (!buildDir || !sourceDir) {
  console.error('usage: finish-build.mjs BUILD_DIR PAGE_SOURCE_DIR [--salt TEXT]');
  process.exit(2);
}

const built = ['booster.js', 'booster.wasm', 'booster.data'];
const copied = ['manifest.webmanifest', ...fs.readdirSync(path.join(sourceDir, 'icons')).sort().map((f) => `icons/${f}`)];
const templates = ['index.html', 'sw.js'];

const hash = crypto.createHash('sha256').update(salt);
for (const [dir, names] of [[buildDir, built], [sourceDir, [...copied, ...templates]]])
  for (const name of names) hash.update(name).update('\0').update(fs.readFileSync(path.join(dir, name)));
const version = hash.digest('hex').slice(0, 16);

for (const name of copied) {
  fs.mkdirSync(path.dirname(path.join(buildDir, name)), { recursive: true });
  fs.copyFileSync(path.join(sourceDir, name), path.join(buildDir, name));
}
const sizes = {
  wasm: fs.statSync(path.join(buildDir, 'booster.wasm')).size,
  data: fs.statSync(path.join(buildDir, 'booster.data')).size,
};
const fill = (name, values) => {
  let text = fs.readFileSync(path.join(sourceDir, name), 'utf8');
  for (const [marker, value] of Object.entries(values)) text = text.split(marker).join(value);
  fs.writeFileSync(path.join(buildDir, name), text);
};
fill('index.html', { '@VERSION@': version, "'@SIZES@'": JSON.stringify(sizes) });
// The page under its folder's own address too: that is where a phone starts it.
const kept = ['./', 'index.html', ...built, ...copied];
fill('sw.js', { '@VERSION@': version, "'@FILES@'": JSON.stringify(kept) });

const compressible = ['index.html', 'sw.js', 'manifest.webmanifest', 'icons/favicon.ico', ...built];
for (const name of compressible) {
  const file = path.join(buildDir, name);
  const raw = fs.readFileSync(file);
  const variants = {
    gz: zlib.gzipSync(raw, { level: 9 }),
    br: zlib.brotliCompressSync(raw, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length },
    }),
  };
  for (const [ext, bytes] of Object.entries(variants)) {
    if (bytes.length < raw.length) fs.writeFileSync(`${file}.${ext}`, bytes);
    else fs.rmSync(`${file}.${ext}`, { force: true });
  }
}
console.log(`web build ${version} in ${buildDir}`);
