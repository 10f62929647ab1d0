#!/usr/bin/env node
// Makes web/board.html, the one self-contained file that ships and that hot updates carry, from the
// page's sources: web/src/index.html (the markup) with web/src/style.css and the script that esbuild
// bundles from web/src/main.js and the modules it imports. The version comes from web/config.json.
//
//   tools/bundle-board.mjs          writes web/board.html
//   tools/bundle-board.mjs --check  exits 1 when web/board.html differs from a fresh bundle
//
// esbuild is Debian's package (`esbuild`); its output depends on its version, so the committed bundle is
// made with the one tools/install-deps.sh installs.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const read = (path) => readFileSync(join(root, path), 'utf8');
const target = 'web/board.html';

function bundle() {
  const version = JSON.parse(read('web/config.json')).version;
  if (!/^[0-9.]+$/.test(version)) throw new Error('web/config.json: version "' + version + '" is not a version');
  // Run from the checkout's root, so that the module paths esbuild writes into its comments are the same
  // on every machine.
  const script = execFileSync(process.env.ESBUILD || 'esbuild', [
    'web/src/main.js', '--bundle', '--format=iife', '--target=es2020', '--charset=utf8', '--legal-comments=none',
    '--log-level=warning', '--define:BOARD_VERSION=' + JSON.stringify(version)
  ], { cwd: root, encoding: 'utf8', maxBuffer: 64 << 20 });
  if (/<\/script/i.test(script)) throw new Error('the bundled script holds "</script", which would end it early');
  const parts = read('web/src/index.html').split('{{version}}').join(version);
  const html = parts
    .split('/* style.css */\n').join(read('web/src/style.css'))
    .split('/* main.js */\n').join(script);
  if (html === parts || !html.includes('__brevalon')) throw new Error('web/src/index.html lacks its placeholders');
  return html;
}

const fresh = bundle();
if (process.argv.includes('--check')) {
  let committed = '';
  try { committed = read(target); } catch (e) { /* missing: differs */ }
  if (committed !== fresh) {
    console.error(target + ' differs from a fresh bundle of web/src: run `make bundle` and commit the result');
    process.exit(1);
  }
} else {
  writeFileSync(join(root, target), fresh);
}
