// Starts zarn-lsp for the zsf sources and ZARN.HED headers of the window,
// and runs zarn-sim --dap for the debug sessions of type zarn.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const config = vscode.workspace.getConfiguration('zarn');
  const header = config.get('header');
  client = new LanguageClient(
    'zarn',
    'zarn-lsp',
    { command: config.get('server.path') || 'zarn-lsp', args: [] },
    {
      documentSelector: [
        { scheme: 'file', language: 'zsf' },
        { scheme: 'file', language: 'zarn-header' },
      ],
      initializationOptions: header ? { header } : {},
      // A header saved on disk changes the diagnostics of every source.
      synchronize: { fileEvents: vscode.workspace.createFileSystemWatcher('**/ZARN.HED') },
    },
  );
  context.subscriptions.push(client);
  context.subscriptions.push(vscode.debug.registerDebugAdapterDescriptorFactory('zarn', {
    createDebugAdapterDescriptor: () => new vscode.DebugAdapterExecutable(
      vscode.workspace.getConfiguration('zarn').get('sim.path') || 'zarn-sim', ['--dap']),
  }));
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
