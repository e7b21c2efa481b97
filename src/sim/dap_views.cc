// What the adapter shows of the run: breakpoints where they took, the
// frames from the return stack, the stacks, ports and registers as
// variables, the ROM's cells, a word, a fault. Positions come from the
// program's source places, as --debug's do.
#include <algorithm>
#include <map>

#include "common/hex.h"
#include "image/instruction_set.h"
#include "sim/board_time.h"
#include "sim/dap_adapter.h"
#include "sim/debug_command.h"
#include "sim/serial_port.h"
#include "sim/sim_text.h"

namespace zarn {

namespace {

enum : int64_t { kData = 1, kReturn, kPorts, kRegisters, kMemory, kSerial };

std::string reference(uint32_t cell) { return "0x" + hex(cell); }

// "0x1b", "27": a cell's reference; none for anything else.
std::optional<int64_t> parseReference(const std::string& text) {
  bool isHex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  size_t at = isHex ? 2 : 0;
  if (text.size() == at || text.size() - at > 8) return std::nullopt;
  int64_t value = 0;
  for (size_t i = at; i < text.size(); ++i) {
    int d = isHex ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * (isHex ? 16 : 10) + d;
  }
  return value;
}

std::string baseName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// The definition that holds cell, by the compile's record; empty when none
// is known.
std::string definitionOf(const SimProgram& program, uint32_t cell) {
  if (!program.compile) return {};
  for (const DefinitionRecord& d : program.compile->record.definitions) {
    if (d.first <= static_cast<int32_t>(cell) && static_cast<int32_t>(cell) <= d.last) return d.name;
  }
  return {};
}

Json variable(const std::string& name, const std::string& value) {
  return {{"name", name}, {"value", value}, {"variablesReference", 0}};
}

}  // namespace

Json DebugAdapter::sourceJson() const {
  return {{"name", program_.source}, {"path", sourcePath_}};
}

// A position for the client: the source place of cell, or line 0 when it
// has none.
Json DebugAdapter::placeJson(uint16_t cell) const {
  const SourcePlace* at = program_.placeOf(cell);
  if (!at || sourcePath_.empty()) return {{"line", 0}, {"column", 0}};
  return {{"source", sourceJson()},
          {"line", clientLine(at->line)},
          {"column", clientColumn(at->column == 0 ? 1 : at->column)}};
}

DebugAdapter::Reply DebugAdapter::replaceBreaks(const std::string& kind, const Json& args,
                                                const BreakCell& cellOf) {
  for (size_t n : breaks_[kind]) session_->deleteBreak(std::to_string(n));
  breaks_[kind].clear();
  Json list = Json::array();
  const Json* wanted = member(args, "breakpoints");
  if (wanted && wanted->is_array()) {
    for (const Json& w : *wanted) {
      std::string why;
      std::optional<uint16_t> cell = cellOf(w, &why);
      if (!cell) {
        list.push_back({{"verified", false}, {"message", why}});
        continue;
      }
      size_t n = session_->addBreak(*cell);
      breaks_[kind].push_back(n);
      Json b = placeJson(*cell);
      b["verified"] = true;
      b["id"] = n;
      b["instructionReference"] = reference(*cell);
      list.push_back(std::move(b));
    }
  }
  session_->takeText();
  Reply r;
  r.body = {{"breakpoints", std::move(list)}};
  return r;
}

// By source line: a line that made no cell takes the first line after it
// that did.
DebugAdapter::Reply DebugAdapter::setBreakpoints(const Json& args) {
  const Json* source = member(args, "source");
  const std::string* path = source ? stringMember(*source, "path") : nullptr;
  const std::string* name = source ? stringMember(*source, "name") : nullptr;
  std::string file = path ? baseName(*path) : name ? *name : "";
  // Another file's breakpoints are none of the program's: only the
  // program's own replace its kind.
  if (program_.source.empty() || file != program_.source) {
    Reply r;
    r.body = {{"breakpoints", Json::array()}};
    const Json* wanted = member(args, "breakpoints");
    size_t count = wanted && wanted->is_array() ? wanted->size() : 0;
    for (size_t i = 0; i < count; ++i) {
      r.body["breakpoints"].push_back(
          {{"verified", false}, {"message", "not the source of the program, " + program_.source}});
    }
    return r;
  }
  std::map<uint32_t, uint16_t> firstCells;
  for (uint32_t cell = program_.places.size(); cell-- > 0;) {
    if (program_.places[cell]) firstCells[program_.places[cell]->line] = static_cast<uint16_t>(cell);
  }
  auto cellOf = [&](const Json& b, std::string* why) -> std::optional<uint16_t> {
    std::optional<int64_t> line = intMember(b, "line");
    if (!line) {
      *why = "a breakpoint without a line";
      return std::nullopt;
    }
    if (!linesFrom1_) ++*line;
    auto at = *line >= 0 ? firstCells.lower_bound(static_cast<uint32_t>(
                               std::min<int64_t>(*line, UINT32_MAX)))
                         : firstCells.end();
    if (at == firstCells.end()) {
      *why = "no cell on this line or after it";
      return std::nullopt;
    }
    return at->second;
  };
  return replaceBreaks("line", args, cellOf);
}

// By a word's name, as --debug's break WORD.
DebugAdapter::Reply DebugAdapter::setFunctionBreakpoints(const Json& args) {
  auto cellOf = [&](const Json& b, std::string* why) -> std::optional<uint16_t> {
    const std::string* name = stringMember(b, "name");
    *why = "a breakpoint without a name";
    if (!name || name->empty()) return std::nullopt;
    return session_->cellOf(*name, why);
  };
  return replaceBreaks("function", args, cellOf);
}

DebugAdapter::Reply DebugAdapter::setInstructionBreakpoints(const Json& args) {
  auto cellOf = [&](const Json& b, std::string* why) -> std::optional<uint16_t> {
    const std::string* ref = stringMember(b, "instructionReference");
    std::optional<int64_t> at = ref ? parseReference(*ref) : std::nullopt;
    if (at) *at += intMember(b, "offset").value_or(0);
    if (at && *at >= 0 && *at < static_cast<int64_t>(program_.words.size())) {
      return static_cast<uint16_t>(*at);
    }
    *why = "no cell " + (ref ? *ref : std::string("without a reference")) + " in the ROM";
    return std::nullopt;
  };
  return replaceBreaks("instruction", args, cellOf);
}

// The top frame at pc, then one for each return address on the return
// stack, at its CALL; the return stack's other entries (a loop's count,
// values put there by >R) lie after no CALL and are no frame.
DebugAdapter::Reply DebugAdapter::stackTrace(const Json& args) {
  const Processor& p = session_->processor();
  std::span<const uint16_t> rom = p.rom();
  std::vector<uint16_t> cells{p.pc()};
  for (uint32_t i = 0; i < p.stacks().returnDepth; ++i) {
    uint16_t back = p.returnEntry(i);
    if (back >= 2 && back - 2u < rom.size() && rom[back - 2u] == Session::kCall) {
      cells.push_back(static_cast<uint16_t>(back - 2));
    }
  }
  int64_t start = std::max<int64_t>(0, intMember(args, "startFrame").value_or(0));
  int64_t levels = intMember(args, "levels").value_or(0);
  Json frames = Json::array();
  for (int64_t k = start; k < static_cast<int64_t>(cells.size()); ++k) {
    if (levels > 0 && k - start >= levels) break;
    uint16_t cell = cells[static_cast<size_t>(k)];
    std::string name = definitionOf(program_, cell);
    Json f = placeJson(cell);
    f["id"] = k + 1;
    f["name"] = name.empty() ? "cell " + hex(cell) : name;
    f["instructionPointerReference"] = reference(cell);
    frames.push_back(std::move(f));
  }
  Reply r;
  r.body = {{"stackFrames", frames}, {"totalFrames", cells.size()}};
  return r;
}

DebugAdapter::Reply DebugAdapter::scopes(const Json&) {
  Reply r;
  r.body = {{"scopes", Json::array({
                           {{"name", "Data stack"}, {"variablesReference", kData}, {"expensive", false}},
                           {{"name", "Return stack"}, {"variablesReference", kReturn}, {"expensive", false}},
                           {{"name", "Ports"}, {"variablesReference", kPorts}, {"expensive", false}},
                           {{"name", "Processor"}, {"variablesReference", kRegisters}, {"expensive", false}},
                       })}};
  // The data memory's words go by the client's pages of them, not as one
  // reply of every word.
  size_t words = session_->processor().memory().size();
  if (words > 0) {
    r.body["scopes"].push_back({{"name", "Data memory"},
                                {"variablesReference", kMemory},
                                {"indexedVariables", words},
                                {"expensive", false}});
  }
  r.body["scopes"].push_back({{"name", "Serial port"}, {"variablesReference", kSerial}, {"expensive", false}});
  return r;
}

namespace {

// A word as four hexadecimal digits and in decimal.
std::string wordValue(uint16_t w) { return hex4(w) + " (" + std::to_string(w) + ")"; }

// The registers, the depths and the time; pc with its place in the
// source, T, N and R as "-" where their stack is not deep enough.
Json registerVariables(const Processor& p, const std::string& place,
                       std::optional<double> clockHz) {
  Stacks s = p.stacks();
  auto entry = [](bool there, uint16_t w) { return there ? wordValue(w) : std::string("-"); };
  Json list = Json::array();
  list.push_back(variable("pc", hex(p.pc()) + (place.empty() ? "" : " (" + place + ")")));
  list.push_back(variable("T", entry(s.dataDepth >= 1, s.t)));
  list.push_back(variable("N", entry(s.dataDepth >= 2, s.n)));
  list.push_back(variable("R", entry(s.returnDepth >= 1, s.r)));
  list.push_back(variable("data depth", std::to_string(s.dataDepth)));
  list.push_back(variable("return depth", std::to_string(s.returnDepth)));
  list.push_back(variable("cycle", std::to_string(p.cycle())));
  list.push_back(variable("clocks", std::to_string(p.clock())));
  if (clockHz) list.push_back(variable("board time", boardTime(p.clock(), *clockHz)));
  return list;
}

// The words of the data memory that the request's start and count ask
// for: all from start when count is none.
Json memoryVariables(std::span<const uint16_t> memory, const Json& args) {
  int64_t start = std::clamp<int64_t>(intMember(args, "start").value_or(0), 0,
                                      static_cast<int64_t>(memory.size()));
  int64_t count = intMember(args, "count").value_or(0);
  int64_t end = static_cast<int64_t>(memory.size());
  if (count > 0) end = std::min(end, start + count);
  Json list = Json::array();
  for (int64_t at = start; at < end; ++at) {
    list.push_back(variable("0x" + hex4(static_cast<uint16_t>(at)),
                            wordValue(memory[static_cast<size_t>(at)])));
  }
  return list;
}

// The port as the next instruction finds it: the bytes come by this
// clock settled into the buffer. fed of the run's given bytes have gone
// to the receive line.
Json serialVariables(const Processor& p, size_t fed, size_t given) {
  SerialPort port = p.serial();
  port.ready(p.clock());
  Json list = Json::array();
  list.push_back(variable("received", std::to_string(fed - port.coming()) + " of " +
                                          std::to_string(given) + " bytes"));
  list.push_back(variable("on the line", std::to_string(port.coming())));
  list.push_back(variable("buffer", port.full() ? hex4(port.byte()).substr(2) : "empty"));
  list.push_back(variable("lost", std::to_string(port.lost())));
  list.push_back(variable("sent", std::to_string(port.sentCount())));
  std::string transmitter = port.transmitterFree() > p.clock()
                                ? "busy to clock " + std::to_string(port.transmitterFree())
                                : std::string("free");
  list.push_back(variable("transmitter", transmitter));
  return list;
}

}  // namespace

// The variables of a scope: the stacks' entries from the top, the ports,
// the registers, the data memory, the serial port.
DebugAdapter::Reply DebugAdapter::variables(const Json& args) {
  const Processor& p = session_->processor();
  Stacks s = p.stacks();
  int64_t ref = intMember(args, "variablesReference").value_or(0);
  Json list = Json::array();
  if (ref == kData) {
    for (uint32_t i = 0; i < s.dataDepth; ++i) {
      list.push_back(variable(std::to_string(i), wordValue(p.dataEntry(i))));
    }
  } else if (ref == kReturn) {
    for (uint32_t i = 0; i < s.returnDepth; ++i) {
      list.push_back(variable(std::to_string(i), wordValue(p.returnEntry(i))));
    }
  } else if (ref == kPorts) {
    std::string bits;
    for (int b = 3; b >= 0; --b) bits += (p.inputs() >> b & 1) ? '1' : '0';
    list.push_back(variable("in", bits));
    list.push_back(variable("out", lastOutput_ ? wordValue(*lastOutput_) : "nothing written yet"));
  } else if (ref == kRegisters) {
    list = registerVariables(p, session_->place(p.pc()), settings_.clockHz);
  } else if (ref == kMemory) {
    list = memoryVariables(p.memory(), args);
  } else if (ref == kSerial) {
    list = serialVariables(p, session_->history().serialFed(), settings_.serial.size());
  } else {
    return {"no variables " + std::to_string(ref)};
  }
  Reply r;
  r.body = {{"variables", list}};
  return r;
}

// A word's name: where its definition begins, or the header's text for
// it. In the debug console, input BITS sets the inputs as --debug's input.
DebugAdapter::Reply DebugAdapter::evaluate(const Json& args) {
  const std::string* expression = stringMember(args, "expression");
  if (!expression || expression->empty()) return {"evaluate wants an expression"};
  const std::string& e = *expression;
  Reply r;
  r.body = {{"variablesReference", 0}};
  if (e.rfind("input ", 0) == 0) {
    std::string bits = e.substr(6);
    std::optional<uint8_t> value = inputBits(bits);
    if (!value) return {std::string(kInputWants)};
    if (running_ || exited_) return {"the inputs are set where the run stands"};
    session_->setInputBits(*value);
    r.body["result"] = "inputs " + bits + " from cycle " + std::to_string(session_->processor().cycle());
    return r;
  }
  const DictEntry* entry = program_.compile ? program_.compile->compiler.dictionary.find(e) : nullptr;
  if (!entry) return {"no word " + e};
  if (entry->value > 0) {
    uint32_t cell = static_cast<uint32_t>(entry->value);
    std::string place = session_->place(cell);
    r.body["result"] = "a definition at cell " + hex(cell) + (place.empty() ? "" : " (" + place + ")");
  } else {
    r.body["result"] = "a word of the header: " + std::string(entry->text);
  }
  return r;
}

// Each cell as the listing shows it: its instruction or number, and where a
// branch or call goes.
DebugAdapter::Reply DebugAdapter::disassemble(const Json& args) {
  const std::string* ref = stringMember(args, "memoryReference");
  std::optional<int64_t> base = ref ? parseReference(*ref) : std::nullopt;
  std::optional<int64_t> count = intMember(args, "instructionCount");
  if (!base || !count || *count < 0 || *count > 65536) {
    return {"disassemble wants a memoryReference and an instructionCount up to 65536"};
  }
  int64_t first = *base + intMember(args, "offset").value_or(0) +
                  intMember(args, "instructionOffset").value_or(0);
  const std::vector<uint16_t>& rom = program_.words;
  // From cell 0 on, each instruction that reads an operand is followed by
  // it: the cells that are operands, as the listing shows them as numbers.
  std::vector<bool> operand(rom.size());
  for (size_t cell = 0; cell + 1 < rom.size(); ++cell) {
    const InstructionInfo* i = operand[cell] ? nullptr : instructionOf(rom[cell]);
    if (i && i->operand != Operand::None) operand[cell + 1] = true;
  }
  Json list = Json::array();
  for (int64_t cell = first; cell < first + *count; ++cell) {
    if (cell < 0 || cell >= static_cast<int64_t>(rom.size())) {
      list.push_back({{"address", cell < 0 ? "-0x" + hex(static_cast<uint32_t>(-cell))
                                            : reference(static_cast<uint32_t>(cell))},
                      {"instruction", "(outside the ROM)"},
                      {"presentationHint", "invalid"}});
      continue;
    }
    uint16_t word = rom[static_cast<size_t>(cell)];
    std::string text = operand[static_cast<size_t>(cell)] ? numberCell(word) : wordName(word);
    const InstructionInfo* i = operand[static_cast<size_t>(cell)] ? nullptr : instructionOf(word);
    if (i && i->operand == Operand::Target && cell + 1 < static_cast<int64_t>(rom.size())) {
      uint16_t target = rom[static_cast<size_t>(cell + 1)];
      std::string name = definitionOf(program_, target);
      text += " -> " + hex(target) + (name.empty() ? "" : " " + name);
    }
    Json row = placeJson(static_cast<uint16_t>(cell));
    if (row["line"] == 0) row = Json::object();
    row["address"] = reference(static_cast<uint32_t>(cell));
    row["instructionBytes"] = hex4(word);
    row["instruction"] = text;
    list.push_back(std::move(row));
  }
  Reply r;
  r.body = {{"instructions", list}};
  return r;
}

DebugAdapter::Reply DebugAdapter::exceptionInfo(const Json&) {
  Ending e = session_->ending();
  if (e != Ending::Faulted && e != Ending::TimedOut) return {"the run stands at no fault"};
  Reply r;
  r.body = {{"exceptionId", e == Ending::Faulted ? "fault" : "time-out"},
            {"description", session_->closingText()},
            {"breakMode", "always"}};
  return r;
}

}  // namespace zarn
