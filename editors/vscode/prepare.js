// Before packaging: the grammar and the licence, which live once in the
// repository, are copied into the extension.
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');
fs.mkdirSync(path.join(__dirname, 'syntaxes'), { recursive: true });
for (const grammar of ['zsf.tmLanguage.json', 'zarn-header.tmLanguage.json']) {
  fs.copyFileSync(path.join(root, 'editors', 'textmate', grammar),
                  path.join(__dirname, 'syntaxes', grammar));
}
fs.copyFileSync(path.join(root, 'LICENSE'), path.join(__dirname, 'LICENSE'));
