// zarn-sim --dap through the Debug Adapter Protocol's own test client:
// every request, the events, the errors, and a table of sessions that the
// adapter and --debug run alike, each stop the same, each last stop the
// same as a forward run's that breaks there.
//   node dap_client_test.js ZARN_SIM WORK
// WORK holds ZARN.HED and the programs of tests/debug, lights.zsf and
// buttons.rom with its listing.
'use strict';
const assert = require('node:assert/strict');
const cp = require('node:child_process');
const path = require('node:path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const [sim, work] = process.argv.slice(2);
const file = (name) => path.join(work, name);
const thread = { threadId: 1 };

// A started client whose program is launched with its breakpoints set;
// stopped, when given, is the event to wait for after configurationDone.
async function open(launchArgs, breaks = {}, stopped = true) {
  const dc = new DebugClient(sim, '--dap', 'zarn', { cwd: work });
  dc.defaultTimeout = 20000;
  await dc.start();
  const initialized = dc.waitForEvent('initialized');
  await dc.launch(launchArgs);
  await initialized;
  await setBreaks(dc, breaks);
  const stop = stopped ? dc.waitForEvent('stopped') : null;
  await dc.configurationDoneRequest();
  return { dc, stop: stop && (await stop).body };
}

async function setBreaks(dc, { lines, words, cells, source }) {
  const replies = {};
  if (lines) {
    replies.lines = (await dc.setBreakpointsRequest({
      source: { path: file(source || 'buttons.zsf') },
      breakpoints: lines.map((line) => ({ line })),
    })).body.breakpoints;
  }
  if (words) {
    replies.words = (await dc.setFunctionBreakpointsRequest({
      breakpoints: words.map((name) => ({ name })),
    })).body.breakpoints;
  }
  if (cells) {
    replies.cells = (await dc.customRequest('setInstructionBreakpoints', {
      breakpoints: cells.map((c) => ({ instructionReference: '0x' + c })),
    })).body.breakpoints;
  }
  return replies;
}

// A request and the stopped event it leads to.
async function move(dc, request, args = {}) {
  const stopped = dc.waitForEvent('stopped');
  await dc.customRequest(request, { ...thread, ...args });
  return (await stopped).body;
}

async function variables(dc, ref) {
  const list = (await dc.variablesRequest({ variablesReference: ref })).body.variables;
  return Object.fromEntries(list.map((v) => [v.name, v.value]));
}

// Where the run stands: its cycle and cell, and the stacks.
async function where(dc) {
  const registers = await variables(dc, 4);
  return {
    cycle: Number(registers.cycle),
    cell: registers.pc.split(' ')[0],
    data: await variables(dc, 1),
    ret: await variables(dc, 2),
    registers,
  };
}

async function expectError(promise, text) {
  await assert.rejects(promise, (e) => e.message.includes(text), 'an error with "' + text + '"');
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

test('breakpoints by line, word and cell; frames, scopes and variables', async () => {
  const { dc } = await open({ program: file('buttons.zsf'), stimuli: 'press.stim', stopOnEntry: true });
  const got = await setBreaks(dc, { lines: [1, 4, 99], words: ['double', 'nothere'], cells: ['11', 'ffff'] });
  assert.deepEqual(got.lines.map((b) => [b.verified, b.line]), [[true, 3], [true, 4], [false, undefined]]);
  assert.deepEqual(got.words.map((b) => [b.verified, b.line]), [[true, 3], [false, undefined]]);
  assert.deepEqual(got.cells.map((b) => [b.verified, b.line]), [[true, 9], [false, undefined]]);
  const other = await dc.setBreakpointsRequest({ source: { path: file('other.zsf') }, breakpoints: [{ line: 3 }] });
  assert.equal(other.body.breakpoints[0].verified, false);
  // The breakpoint of line 4 comes first: put, called from main's line 7.
  assert.equal((await move(dc, 'continue')).reason, 'breakpoint');
  const frames = (await dc.stackTraceRequest(thread)).body.stackFrames;
  assert.deepEqual(frames.map((f) => [f.name, f.line, f.column, f.source.name]),
                   [['put', 4, 18, 'buttons.zsf'], ['main', 7, 6, 'buttons.zsf']]);
  assert.equal(frames[0].source.path, file('buttons.zsf'));
  const scopes = (await dc.scopesRequest({ frameId: 1 })).body.scopes;
  assert.deepEqual(scopes.map((s) => s.name),
                   ['Data stack', 'Return stack', 'Ports', 'Processor', 'Data memory', 'Serial port']);
  const at = await where(dc);
  assert.deepEqual(at.data, { 0: '0001 (1)' });
  assert.deepEqual(at.ret, { 0: '000c (12)' });
  assert.deepEqual(await variables(dc, 3), { in: '0001', out: 'nothing written yet' });
  assert.equal(at.registers.pc, '5 (buttons.zsf:4:18 double)');
  assert.deepEqual([at.cycle, at.registers.T, at.registers.N, at.registers.R], [3, '0001 (1)', '-', '000c (12)']);
  await expectError(dc.variablesRequest({ variablesReference: 9 }), 'no variables 9');
  assert.deepEqual((await dc.threadsRequest()).body.threads, [{ id: 1, name: 'zarn processor' }]);
  // A word, and the cells as the listing shows them.
  assert.equal((await dc.evaluateRequest({ expression: 'double', context: 'hover' })).body.result,
               'a definition at cell 2 (buttons.zsf:3:24 DUP)');
  assert.match((await dc.evaluateRequest({ expression: 'DUP' })).body.result, /^a word of the header: /);
  await expectError(dc.evaluateRequest({ expression: 'nothere' }), 'no word nothere');
  const cells = (await dc.disassembleRequest({ memoryReference: '0x5', instructionCount: 3, instructionOffset: -1 })).body.instructions;
  assert.deepEqual(cells.map((c) => [c.address, c.instruction, c.instructionBytes, c.line]),
                   [['0x4', 'RET', '0003', 3], ['0x5', 'CALL -> 2 double', '0002', 4], ['0x6', 'X"0002"', '0002', 4]]);
  const outside = (await dc.disassembleRequest({ memoryReference: '0x17', instructionCount: 2 })).body.instructions;
  assert.deepEqual(outside.map((c) => c.presentationHint), [undefined, 'invalid']);
  await expectError(dc.exceptionInfoRequest(thread), 'no fault');
  // Replaced breakpoints are gone: with none left, the run goes to its halt.
  await setBreaks(dc, { lines: [], words: [], cells: [] });
  const output = dc.assertOutput('stdout', '2\n4\n14\n');
  const end = await move(dc, 'continue');
  await output;
  assert.deepEqual([end.reason, end.text], ['halt', 'halted after 48 cycles']);
  const exited = dc.waitForEvent('exited');
  const terminated = dc.waitForEvent('terminated');
  await dc.continueRequest(thread);
  assert.equal((await exited).body.exitCode, 0);
  await terminated;
  await expectError(dc.nextRequest(thread), 'the run has ended');
  await dc.stop();
});

test('a fault stops as an exception with the processor\'s text, and the run goes back from it', async () => {
  const { dc, stop } = await open({ program: file('nested.zsf') });
  const text = 'data stack underflow at cell 19 (nested.zsf:10) (DROP); depths 0 0, T -, N -, R -';
  assert.deepEqual([stop.reason, stop.text], ['exception', text]);
  const info = (await dc.exceptionInfoRequest(thread)).body;
  assert.deepEqual([info.exceptionId, info.description], ['fault', text]);
  // Back over the call of outer in the loop, into it, and out of it again.
  assert.equal((await where(dc)).cycle, 65);
  await move(dc, 'stepBack', { granularity: 'instruction' });
  assert.equal((await where(dc)).cycle, 64);
  await move(dc, 'stepBack');
  await move(dc, 'stepBack');
  const frames = (await dc.stackTraceRequest(thread)).body.stackFrames;
  assert.deepEqual(frames.map((f) => [f.name, f.line]), [['main', 8]]);
  await move(dc, 'stepIn');
  assert.deepEqual((await dc.stackTraceRequest(thread)).body.stackFrames.map((f) => f.name), ['outer', 'main']);
  const exited = dc.waitForEvent('exited');
  await dc.terminateRequest();
  assert.equal((await exited).body.exitCode, 1);
  await dc.stop();
});

test('a wait on an input to the time-out, back, an input, and on to the halt', async () => {
  const { dc, stop } = await open({ program: file('buttons.zsf'), maxCycles: 3000000, clock: '1MHz' }, { cells: ['e'] });
  assert.equal(stop.reason, 'breakpoint');
  await dc.setBreakpointsRequest({ source: { path: file('buttons.zsf') }, breakpoints: [{ line: 10 }] });
  await setBreaks(dc, { cells: [] });
  const end = await move(dc, 'continue');
  assert.deepEqual([end.reason, end.text],
                   ['exception', 'no halt within 3000000 cycles; next cell e (buttons.zsf:8) (JB1LO); depths 0 0, T -, N -, R -']);
  assert.equal((await dc.exceptionInfoRequest(thread)).body.exceptionId, 'time-out');
  assert.equal((await where(dc)).registers['board time'], '5.999994 s');
  // Back to the wait's start, where the button is let go; then on.
  await move(dc, 'reverseContinue');
  assert.equal((await where(dc)).cycle, 0);
  await dc.setBreakpointsRequest({ source: { path: file('buttons.zsf') }, breakpoints: [] });
  await setBreaks(dc, { cells: ['e'] });
  await move(dc, 'continue');
  await setBreaks(dc, { cells: [] });
  assert.equal((await where(dc)).cycle, 10);
  assert.equal((await dc.evaluateRequest({ expression: 'input 0010', context: 'repl' })).body.result,
               'inputs 0010 from cycle 10');
  await expectError(dc.evaluateRequest({ expression: 'input 2', context: 'repl' }), 'four bits');
  const output = dc.assertOutput('stdout', '0.000025 s  4\n0.000036 s  14\n');
  assert.equal((await move(dc, 'continue')).reason, 'halt');
  await output;
  assert.equal((await variables(dc, 3)).out, '000e (14)');
  await dc.stop();
});

test('pause stops a long run at once; stopAtEnd false ends the session at the halt', async () => {
  const { dc } = await open({ program: file('lights.zsf'), maxCycles: 999999999 }, {}, false);
  await new Promise((r) => setTimeout(r, 200));
  const started = Date.now();
  const stopped = await move(dc, 'pause');
  assert.equal(stopped.reason, 'pause');
  assert.ok(Date.now() - started < 1000, 'pause answered in ' + (Date.now() - started) + ' ms');
  const frames = (await dc.stackTraceRequest(thread)).body.stackFrames;
  assert.deepEqual(frames.map((f) => f.name), ['light', 'cycle', 'main']);
  await dc.stop();

  const quick = new DebugClient(sim, '--dap', 'zarn', { cwd: work });
  await quick.start();
  const exited = quick.waitForEvent('exited');
  const terminated = quick.waitForEvent('terminated');
  const initialized = quick.waitForEvent('initialized');
  await quick.launch({ program: file('nested.zsf'), stopAtEnd: false });
  await initialized;
  await quick.configurationDoneRequest();
  assert.equal((await exited).body.exitCode, 1);
  await terminated;
  await quick.stop();
});

test('a ROM with its listing, and without', async () => {
  const { dc, stop } = await open({ rom: file('buttons.rom'), stimuli: 'press.stim' }, { lines: [9] });
  assert.equal(stop.reason, 'breakpoint');
  let frames = (await dc.stackTraceRequest(thread)).body.stackFrames;
  assert.deepEqual(frames.map((f) => [f.name, f.line, f.column]), [['cell 10', 9, 1]]);
  await expectError(dc.evaluateRequest({ expression: 'put' }), 'no word put');
  await dc.stop();
  const bare = await open({ rom: file('bare.rom'), stopOnEntry: true }, { cells: ['5'] });
  assert.equal(bare.stop.reason, 'entry');
  await move(bare.dc, 'continue');
  frames = (await bare.dc.stackTraceRequest(thread)).body.stackFrames;
  assert.deepEqual(frames.map((f) => [f.name, f.line, f.source]), [['cell 5', 0, undefined], ['cell a', 0, undefined]]);
  await bare.dc.stop();
});

test('requests out of order and wrong arguments get error responses', async () => {
  const dc = new DebugClient(sim, '--dap', 'zarn', { cwd: work });
  await dc.start();
  await expectError(dc.launchRequest({ program: file('buttons.zsf') }), 'initialize has not come');
  await dc.initializeRequest();
  await expectError(dc.initializeRequest(), 'initialize came twice');
  await expectError(dc.stackTraceRequest(thread), 'no program has been launched');
  await expectError(dc.launchRequest({}), 'a program (NAME.zsf) or a rom');
  await expectError(dc.launchRequest({ program: file('nothere.zsf') }), 'cannot');
  await expectError(dc.launchRequest({ program: file('buttons.zsf'), maxCycles: 0 }), 'maxCycles wants');
  await expectError(dc.launchRequest({ program: file('buttons.zsf'), clock: 'fast' }), 'clock wants');
  await expectError(dc.launchRequest({ program: file('buttons.zsf'), stimuli: 'bad.stim' }), 'bad line 1 in bad.stim');
  await expectError(dc.launchRequest({ program: file('mem.zsf'), serialAt: 'bad.stim' }), 'bad line 1 in bad.stim');
  await expectError(dc.launchRequest({ program: file('mem.zsf'), serialIn: 'nothere.bin' }), 'cannot read the serial input nothere.bin');
  await expectError(dc.launchRequest({ program: file('buttons.zsf'), header: file('nothere.hed') }), 'cannot open the header ' + file('nothere.hed'));
  await expectError(dc.customRequest('frobnicate'), 'unknown request frobnicate');
  await dc.launchRequest({ program: file('buttons.zsf'), header: file('ZARN.HED') });
  await expectError(dc.launchRequest({ program: file('buttons.zsf') }), 'launched already');
  await expectError(dc.continueRequest(thread), 'configurationDone has not come');
  await expectError(dc.disassembleRequest({ memoryReference: 'x', instructionCount: 1 }), 'disassemble wants');
  await dc.stop();
});

// Bytes that are no message, one at a time, each answered with an error;
// a good message after them is still answered, and the end of the input
// ends the adapter.
test('malformed messages', async () => {
  const child = cp.spawn(sim, ['--dap'], { cwd: work });
  let got = Buffer.alloc(0);
  child.stdout.on('data', (d) => { got = Buffer.concat([got, d]); });
  const frame = (body) => 'Content-Length: ' + Buffer.byteLength(body) + '\r\n\r\n' + body;
  const bad = ['hello', '[1,2]', '{"type":"request","seq":3}', '{"type":"request","seq":4,"command":"initialize","arguments":5}',
               '{"seq":5,"command":"threads"}', '{"type":"response","seq":6}'];
  child.stdin.write('Content-Length: x\r\n\r\n');
  for (const b of bad) child.stdin.write(frame(b));
  child.stdin.write(frame('{"type":"request","seq":7,"command":"initialize"}'));
  child.stdin.end();
  const status = await new Promise((r) => child.on('exit', r));
  assert.equal(status, 0);
  const bodies = got.toString().split(/Content-Length: \d+\r\n\r\n/).filter((s) => s).map((s) => JSON.parse(s));
  assert.deepEqual(bodies.map((b) => [b.request_seq, b.success, b.message]), [
    [0, false, 'a message header without a valid Content-Length'],
    [0, false, 'a message that is no JSON object'],
    [0, false, 'a message that is no JSON object'],
    [3, false, 'a request without a command'],
    [4, false, 'arguments that are no object'],
    [5, false, 'a message that is no request'],
    [7, true, undefined],
  ]);
});

// The data memory, a page of it at a time, and the serial port: KEY takes
// a byte of the launch's serialIn, ! puts it in a word, and going back
// replays the same byte into the same word.
test('the data memory and the serial port', async () => {
  const { dc } = await open({ program: file('mem.zsf'), serialIn: 'mem.bin', stopOnEntry: false },
                            { cells: ['4'] });
  const scopes = (await dc.scopesRequest({ frameId: 1 })).body.scopes;
  assert.deepEqual(scopes.slice(4).map((s) => [s.name, s.variablesReference, s.indexedVariables]),
                   [['Data memory', 5, 256], ['Serial port', 6, undefined]]);
  const page = async () =>
    (await dc.variablesRequest({ variablesReference: 5, filter: 'indexed', start: 15, count: 3 }))
      .body.variables.map((v) => v.name + ' ' + v.value);
  const before = { data: await variables(dc, 1), serial: await variables(dc, 6), page: await page() };
  assert.deepEqual(before.data, { 0: '0041 (65)', 1: '0041 (65)' });
  assert.equal(before.serial.received, '1 of 2 bytes');
  assert.equal(before.serial.sent, '0');
  assert.deepEqual(before.page, ['0x000f 0000 (0)', '0x0010 0000 (0)', '0x0011 0000 (0)']);
  assert.equal((await dc.variablesRequest({ variablesReference: 5 })).body.variables.length, 256);
  assert.equal((await move(dc, 'continue')).reason, 'halt');
  assert.deepEqual(await page(), ['0x000f 0000 (0)', '0x0010 0041 (65)', '0x0011 0007 (7)']);
  const after = await variables(dc, 6);
  assert.equal(after.sent, '1');
  assert.match(after.transmitter, /^busy to clock \d+$/);
  assert.equal((await move(dc, 'reverseContinue')).reason, 'breakpoint');
  assert.deepEqual({ data: await variables(dc, 1), serial: await variables(dc, 6), page: await page() },
                   before);
  await dc.stop();
});

// The table: a session of --debug's commands, and the same through the
// adapter (break WORD a function breakpoint, break *X an instruction one,
// c continue, s stepIn, n next, finish stepOut, rn stepBack, rs stepBack by
// instruction, rc reverseContinue).
const table = [
  [{ program: 'nested.zsf' }, 'break inner\nc\nc\nc\nrn\nrn'],
  [{ program: 'nested.zsf' }, 'c\nrs\nrn\nrn\nrn\ns\ns\nrn'],
  [{ program: 'nested.zsf' }, 'break outer\nc\nc\nc\nc\nc\nrc\nrc\nrc'],
  [{ program: 'nested.zsf' }, 'break inner\nc\nc\nc\nfinish\nn\nrn\nrs'],
  [{ program: 'buttons.zsf', stimuli: 'press.stim' }, 'break put\nc\nc\nc\nc\nrc\nrc\nn\nn'],
  [{ program: 'buttons.zsf', stimuli: 'press.stim' }, 'c\nrc'],
  [{ program: 'buttons.zsf', maxCycles: 2100000 }, 'break *c\nc\nc\nrc\nrn'],
  [{ program: 'buttons.zsf', maxCycles: 524289 }, 'c\nrs\nrs'],
  [{ rom: 'bare.rom', stimuli: 'press.stim' }, 'break *e\nc\nrn\nrn\nc\nc\nrc'],
  [{ program: 'mem.zsf', serialAt: 'mem.ser' }, 'break *4\nc\nc\nrc\nrs\nrs\nc'],
];
const requestOf = { c: ['continue'], s: ['stepIn'], n: ['next'], finish: ['stepOut'], rn: ['stepBack'],
                    rs: ['stepBack', { granularity: 'instruction' }], rc: ['reverseContinue'] };

function debugStops(launch, commands) {
  const args = ['--debug'];
  if (launch.stimuli) args.push('--stimuli', launch.stimuli);
  if (launch.serialAt) args.push('--serial-at', launch.serialAt);
  if (launch.maxCycles) args.push('--max-cycles', String(launch.maxCycles));
  args.push(...(launch.program ? [launch.program] : ['--rom', launch.rom]));
  const out = cp.spawnSync(sim, args, { cwd: work, input: commands + '\n', encoding: 'utf8' }).stdout;
  return out.split('\n').filter((l) => /^(stopped at|zarn-sim: )/.test(l));
}

function launchOf(row) {
  const l = { ...row };
  if (l.program) l.program = file(l.program);
  if (l.rom) l.rom = file(l.rom);
  return l;
}

for (const [launch, commands] of table) {
  test('the table: ' + JSON.stringify(launch) + ' ' + commands.replace(/\n/g, ' '), async () => {
    const expected = debugStops(launch, commands);
    const { dc } = await open({ ...launchOf(launch), stopOnEntry: true });
    const words = [];
    const cells = [];
    let last;
    for (const c of commands.split('\n')) {
      const [name, arg] = c.split(' ');
      if (name === 'break') {
        if (arg.startsWith('*')) cells.push(arg.slice(1)); else words.push(arg);
        await setBreaks(dc, { words, cells });
        continue;
      }
      const [request, args] = requestOf[name];
      const stopped = await move(dc, request, args);
      const at = await where(dc);
      const place = at.registers.pc.replace(/^[0-9a-f]+ ?/, '');
      const line = stopped.text ? 'zarn-sim: ' + stopped.text
        : 'stopped at cycle ' + at.cycle + ', cell ' + at.cell + (place ? ' ' + place : '');
      assert.equal(line, expected.shift(), 'after ' + c);
      last = at;
    }
    await dc.stop();
    // The forward run that breaks at the last stop's cell; for a cell that
    // the run passes too often to break at each time, the run that stops
    // at the cycle by running out of cycles there.
    let forward = await open({ ...launchOf(launch), stopOnEntry: true }, { cells: [last.cell] });
    for (let k = 0; k < 40 && (await where(forward.dc)).cycle < last.cycle; ++k) {
      await move(forward.dc, 'continue');
    }
    let there = await where(forward.dc);
    if (there.cycle !== last.cycle && last.cycle > 0) {
      await forward.dc.stop();
      forward = await open({ ...launchOf(launch), maxCycles: last.cycle });
      there = await where(forward.dc);
    }
    assert.deepEqual([there.cycle, there.cell, there.data, there.ret, there.registers],
                     [last.cycle, last.cell, last.data, last.ret, last.registers]);
    await forward.dc.stop();
  });
}

(async () => {
  let failures = 0;
  for (const t of tests) {
    try {
      await t.fn();
    } catch (e) {
      failures += 1;
      console.error('FAIL: ' + t.name + '\n' + (e.stack || e));
    }
  }
  if (failures) {
    console.error(failures + ' of ' + tests.length + ' failed');
    process.exit(1);
  }
  console.log('zarn-sim --dap: ' + tests.length + ' sessions through the test client as expected');
})();
