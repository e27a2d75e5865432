// Checks glTF binaries with the Khronos glTF validator: exits 1 when any has an error, or a
// warning that allowed-warnings.json does not explain, naming the file, the issue's code, where in
// the file it is and what it says. Infos and hints are counted, not failed.
//   node tools/assets/validate.js FILE_OR_DIR...
'use strict';
const fs = require('fs');
const path = require('path');

let validator;
try {
  validator = require('gltf-validator');
} catch (e) {
  console.error('validate.js: gltf-validator is not installed; run scripts/install-deps (npm ci in tools/assets)');
  process.exit(2);
}
// Each warning code we accept, with the reason it is right for these assets.
const allowed = JSON.parse(fs.readFileSync(path.join(__dirname, 'allowed-warnings.json'), 'utf8'));

function files(args) {
  const out = [];
  for (const a of args) {
    if (fs.statSync(a).isDirectory()) {
      for (const f of fs.readdirSync(a).sort()) if (f.endsWith('.glb')) out.push(path.join(a, f));
    } else {
      out.push(a);
    }
  }
  return out;
}

async function main() {
  const list = files(process.argv.slice(2));
  if (list.length === 0) {
    console.error('validate.js: no .glb file given');
    process.exit(2);
  }
  let failed = 0, passed = 0;
  for (const file of list) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
      uri: path.basename(file),
      maxIssues: 0,
      format: 'glb',
    });
    const bad = report.issues.messages.filter(
        (m) => m.severity === 0 || (m.severity === 1 && !(m.code in allowed)));
    const i = report.issues;
    if (bad.length) {
      failed++;
      for (const m of bad) {
        console.log(`${file}: ${m.severity === 0 ? 'error' : 'warning'} ${m.code} at ${m.pointer || m.offset}: ${m.message}`);
      }
    } else {
      passed++;
    }
    console.log(`${file}: ${i.numErrors} errors, ${i.numWarnings} warnings, ${i.numInfos} infos, ${i.numHints} hints`);
  }
  console.log(`validate: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
main().catch((e) => {
  console.error(`validate.js: ${e.message || e}`);
  process.exit(1);
});
