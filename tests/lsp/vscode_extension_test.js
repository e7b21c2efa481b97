// The VS Code extension's activation, with stand-ins for VS Code and the
// language client: it starts zarn-lsp (or the program of the machine's
// setting) for the zsf and zarn-header documents, with the header option,
// and debug sessions of type zarn run zarn-sim --dap (or the setting's).
// usage: node vscode_extension_test.js EXTENSION-FOLDER
const assert = require('assert');
const Module = require('module');
const path = require('path');

function activate(settings) {
  const started = [];
  const adapters = {};
  class LanguageClient {
    constructor(id, name, server, client) {
      Object.assign(this, { id, name, server, client });
      started.push(this);
    }
    start() { return Promise.resolve(); }
    stop() { return Promise.resolve(); }
    dispose() {}
  }
  const vscode = {
    workspace: {
      getConfiguration: (section) => ({ get: (key) => settings[section + '.' + key] }),
      createFileSystemWatcher: (glob) => ({ glob }),
    },
    debug: {
      registerDebugAdapterDescriptorFactory: (type, factory) => {
        adapters[type] = factory;
        return { factory };
      },
    },
    DebugAdapterExecutable: class {
      constructor(command, args) { Object.assign(this, { command, args }); }
    },
  };
  const load = Module._load;
  Module._load = function (request, ...rest) {
    if (request === 'vscode') return vscode;
    if (request === 'vscode-languageclient/node') return { LanguageClient };
    return load.call(this, request, ...rest);
  };
  const file = require.resolve(path.resolve(process.argv[2], 'extension.js'));
  delete require.cache[file];
  const extension = require(file);
  Module._load = load;
  const context = { subscriptions: [] };
  extension.activate(context);
  assert.strictEqual(started.length, 1);
  assert.deepStrictEqual(context.subscriptions, [started[0], { factory: adapters.zarn }]);
  started[0].adapter = adapters.zarn.createDebugAdapterDescriptor({});
  return started[0];
}

let c = activate({});
assert.deepStrictEqual(c.server, { command: 'zarn-lsp', args: [] });
assert.deepStrictEqual(c.client.documentSelector.map((s) => s.language), ['zsf', 'zarn-header']);
assert.deepStrictEqual(c.client.initializationOptions, {});
assert.deepStrictEqual(c.client.synchronize.fileEvents, { glob: '**/ZARN.HED' });
assert.deepStrictEqual({ ...c.adapter }, { command: 'zarn-sim', args: ['--dap'] });

c = activate({ 'zarn.server.path': '/opt/zarn/bin/zarn-lsp', 'zarn.header': 'hw/ZARN.HED' });
assert.strictEqual(c.server.command, '/opt/zarn/bin/zarn-lsp');
assert.deepStrictEqual(c.client.initializationOptions, { header: 'hw/ZARN.HED' });
c = activate({ 'zarn.sim.path': '/opt/zarn/bin/zarn-sim' });
assert.strictEqual(c.adapter.command, '/opt/zarn/bin/zarn-sim');

// The settings that name a program are the machine's alone.
const manifest = require(path.resolve(process.argv[2], 'package.json'));
const properties = manifest.contributes.configuration.properties;
assert.strictEqual(properties['zarn.server.path'].scope, 'machine');
assert.strictEqual(properties['zarn.sim.path'].scope, 'machine');
// The debugger: breakpoints in zsf sources, and launch's options those of
// zarn-sim --dap.
assert.deepStrictEqual(manifest.contributes.breakpoints, [{ language: 'zsf' }]);
const debuggers = manifest.contributes.debuggers;
assert.deepStrictEqual(debuggers.map((d) => d.type), ['zarn']);
assert.deepStrictEqual(Object.keys(debuggers[0].configurationAttributes.launch.properties),
                       ['program', 'rom', 'header', 'stimuli', 'serialIn', 'serialAt',
                        'maxCycles', 'clock', 'stopOnEntry', 'stopAtEnd']);
assert.ok(manifest.activationEvents.includes('onDebugResolve:zarn'));
console.log('the extension starts zarn-lsp and zarn-sim --dap as its settings say');
