// Writes the page as one self-contained HTML file, to pass around by e-mail
// or a USB stick and open from any folder without a network: the style, the
// scripts (the worker's source with the engine among them) and the icon go
// inside, and the Content-Security-Policy allows exactly those inline parts
// by their SHA-256 hashes. Quenwell's licence and the third-party notices
// travel with it, in a comment at its top.
//   node single-file.js SITE_DIR > quenwell.html
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const site = process.argv[2];
const read = (name) => fs.readFileSync(path.join(site, name), 'utf8');
const hash = (text) => "'sha256-" + crypto.createHash('sha256').update(text, 'utf8').digest('base64') + "'";
// Text inside <script> or <style> must not close its element early.
const inline = (text, tag) => {
  if (text.toLowerCase().includes('</' + tag)) throw new Error('</' + tag + ' inside the ' + tag);
  return text;
};

let html = read('index.html');
const style = inline(read('style.css'), 'style');
const scripts = ['engine-source.js', 'app.js'].map((name) => inline(read(name), 'script'));
const icon = 'data:image/svg+xml;base64,' + fs.readFileSync(path.join(site, 'icon.svg')).toString('base64');

const replace = (pattern, by) => {
  if (!pattern.test(html)) throw new Error('index.html: no ' + pattern);
  html = html.replace(pattern, () => by);
};
replace(/<link rel="icon"[^>]*>/, '<link rel="icon" href="' + icon + '" type="image/svg+xml">');
replace(/<link rel="stylesheet" href="style.css">/, '<style>' + style + '</style>');
replace(/<script src="engine-source.js" defer><\/script>\n/, '');
replace(/<script src="app.js" defer><\/script>\n/, '');
// At the end of the body, in order: the page's elements exist by then.
replace(/<\/body>/, scripts.map((s) => '<script>' + s + '</script>\n').join('') + '</body>');
replace(/script-src 'self'/, 'script-src ' + scripts.map(hash).join(' '));
replace(/style-src 'self'/, 'style-src ' + hash(style));
replace(/img-src 'self' blob:/, 'img-src data: blob:');

const notices = ['LICENSE', 'THIRD-PARTY-NOTICES.md'].map((name) => read(name).replace(/--/g, '- -'))
  .join('\n');
replace(/<!doctype html>\n/i, '<!doctype html>\n<!--\nQuenwell, one file: the page and its engine.\n\n' +
  notices + '\n-->\n');
process.stdout.write(html);
