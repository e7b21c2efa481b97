#include "lsp/server.h"

#include "common/file_names.h"
#include "common/message_reader.h"
#include "lsp/check_adapter.h"
#include "lsp/token_legend.h"
#include "lsp/uri.h"

namespace zarn::lsp {

namespace {


// The protocol's MessageType.
constexpr int kLogError = 1;
constexpr int kLogWarning = 2;
constexpr int kLogInfo = 3;

// The protocol's TextDocumentSyncKind: changes come as ranges.
constexpr int kSyncIncremental = 2;

bool isRequestId(const Json& id) { return id.is_string() || id.is_number_integer(); }

Encoding chooseEncoding(const Json& params) {
  const Json* general = member(params, "capabilities");
  general = general ? member(*general, "general") : nullptr;
  const Json* offered = general ? member(*general, "positionEncodings") : nullptr;
  bool utf8 = false;
  bool utf32 = false;
  if (offered && offered->is_array()) {
    for (const Json& e : *offered) {
      utf8 = utf8 || e == "utf-8";
      utf32 = utf32 || e == "utf-32";
    }
  }
  // UTF-8 is the compiler's own count; UTF-16 is what every client has.
  return utf8 ? Encoding::Utf8 : utf32 ? Encoding::Utf32 : Encoding::Utf16;
}

const char* encodingName(Encoding e) {
  switch (e) {
    case Encoding::Utf8: return "utf-8";
    case Encoding::Utf16: return "utf-16";
    case Encoding::Utf32: return "utf-32";
  }
  return "utf-16";
}

DocumentKind kindOf(const std::string& languageId, const std::string& path) {
  if (languageId == "zsf") return DocumentKind::Source;
  if (languageId == "zarn-header") return DocumentKind::Header;
  std::string_view base = baseName(path);
  if (base == kHeaderFileName) return DocumentKind::Header;
  if (hasSuffix(base, kSourceSuffix)) return DocumentKind::Source;
  return DocumentKind::Other;
}

// The program's name as zarn-check takes it: the file's name without .zsf,
// or a stand-in where that would read as an option or as nothing.
std::string programName(const std::string& path) {
  std::string name(withoutSuffix(baseName(path), kSourceSuffix));
  if (name.empty() || name[0] == '-') name = "program";
  return name;
}

}  // namespace

Server::Server(SendMessage send, ReadDiskFile read)
    : send_(std::move(send)), read_(std::move(read)) {}

void Server::respond(const Json& id, Reply reply) {
  if (reply.error == 0 && !reply.text.empty()) {
    // The JSON-RPC frame goes around the text in place, in the room that
    // a long text mostly has to spare.
    reply.text.insert(0, "{\"jsonrpc\":\"2.0\",\"id\":" + dumpJson(id) + ",\"result\":");
    reply.text += '}';
    send_(reply.text);
    return;
  }
  Json m = {{"jsonrpc", "2.0"}, {"id", id}};
  if (reply.error != 0) {
    m["error"] = {{"code", reply.error}, {"message", reply.message}};
  } else {
    m["result"] = reply.result;
  }
  send_(dumpJson(m));
}

void Server::notify(const char* method, Json params) {
  send_(dumpJson({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

void Server::log(int type, const std::string& text) {
  notify("window/logMessage", {{"type", type}, {"message", "zarn-lsp: " + text}});
}

void Server::refused(const std::string& problem) {
  log(kLogError, problem);
  respond(nullptr, failure(kInvalidRequest, problem));
}

void Server::serve(MessageReader& reader) {
  while (!exited_) {
    std::optional<Frame> frame = reader.next();
    if (!frame) return;
    if (frame->problem.empty()) {
      handle(frame->body);
    } else {
      refused(frame->problem);
    }
  }
}

void Server::handle(const std::string& body) {
  Json m = Json::parse(body, nullptr, false);
  if (m.is_discarded()) {
    respond(nullptr, failure(kParseError, "the message is not JSON"));
    return;
  }
  const std::string* method = stringMember(m, "method");
  const Json* id = member(m, "id");
  if (!method) {
    // A response to the server, which asks nothing, or no message at all.
    if (id && (member(m, "result") || member(m, "error"))) return;
    respond(id && isRequestId(*id) ? *id : Json(nullptr),
            failure(kInvalidRequest, "a message without a method"));
    return;
  }
  static const Json kNoParams = Json::object();
  const Json* params = member(m, "params");
  if (!params) params = &kNoParams;
  if (!id) {
    notification(*method, *params);
  } else if (!isRequestId(*id)) {
    respond(nullptr, failure(kInvalidRequest, "a request id is a number or a string"));
  } else {
    respond(*id, answer(*method, *params));
  }
}

// A row binds a request (answered with its reply) or a notification (which
// acts and is answered with nothing), says whether it is taken before
// initialize and after shutdown, and names the capability that tells the
// client of it: a member of capabilities, or "a.b" for member b of a, with
// its value, true unless the row says otherwise.
struct Server::Method {
  std::string_view name;
  Reply (Server::*request)(const Json&) = nullptr;
  void (Server::*notification)(const Json&) = nullptr;
  bool anyTime = false;
  std::string_view capability;
  Json (*value)() = nullptr;
};

const Server::Method Server::kMethods[] = {
    {"initialize", &Server::initialize, nullptr, true, {}, nullptr},
    {"shutdown", &Server::shutdown, nullptr, false, {}, nullptr},
    {"exit", nullptr, &Server::exitServer, true, {}, nullptr},
    {"textDocument/didOpen", nullptr, &Server::didOpen, false, "textDocumentSync.openClose",
     nullptr},
    {"textDocument/didChange", nullptr, &Server::didChange, false, "textDocumentSync.change",
     [] { return Json(kSyncIncremental); }},
    {"textDocument/didClose", nullptr, &Server::didClose, false, "textDocumentSync.openClose",
     nullptr},
    {"workspace/didChangeWatchedFiles", nullptr, &Server::watchedFilesChanged, false, {},
     nullptr},
    {"textDocument/documentSymbol", &Server::documentSymbol, nullptr, false,
     "documentSymbolProvider", nullptr},
    {"textDocument/definition", &Server::definition, nullptr, false, "definitionProvider",
     nullptr},
    {"textDocument/references", &Server::references, nullptr, false, "referencesProvider",
     nullptr},
    {"textDocument/hover", &Server::hover, nullptr, false, "hoverProvider", nullptr},
    {"textDocument/completion", &Server::completion, nullptr, false, "completionProvider",
     [] { return Json::object(); }},
    {"textDocument/semanticTokens/full", &Server::semanticTokens, nullptr, false,
     "semanticTokensProvider",
     [] {
       Json legend = {{"tokenTypes", kTokenTypeNames}, {"tokenModifiers", kTokenModifierNames}};
       return Json{{"legend", std::move(legend)}, {"full", true}};
     }},
};

const Server::Method* Server::findMethod(const std::string& name) {
  for (const Method& m : kMethods) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

Json Server::capabilities() const {
  Json c = {{"positionEncoding", encodingName(encoding_)}};
  for (const Method& m : kMethods) {
    if (m.capability.empty()) continue;
    Json value = m.value ? m.value() : Json(true);
    size_t dot = m.capability.find('.');
    if (dot == std::string_view::npos) {
      c[std::string(m.capability)] = std::move(value);
    } else {
      c[std::string(m.capability.substr(0, dot))][std::string(m.capability.substr(dot + 1))] =
          std::move(value);
    }
  }
  return c;
}

// Every path gives one reply: the caller sends it.
Reply Server::answer(const std::string& method, const Json& params) {
  const Method* m = findMethod(method);
  if (m && !m->request) m = nullptr;
  if (!m || !m->anyTime) {
    if (!initialized_) return failure(kServerNotInitialized, "initialize comes first");
    if (shutdown_) return failure(kInvalidRequest, "the server is shut down");
  }
  if (!m) return failure(kMethodNotFound, "zarn-lsp has no method " + method);
  return (this->*(m->request))(params);
}

void Server::notification(const std::string& method, const Json& params) {
  const Method* m = findMethod(method);
  // Any other notification, $/ ones included, asks for nothing.
  if (!m || !m->notification) return;
  if (!m->anyTime && (!initialized_ || shutdown_)) return;
  (this->*(m->notification))(params);
  // The others change the documents: what the compile of the text before
  // took is free now.
  if (!m->anyTime && release_) release_();
}

Reply Server::initialize(const Json& params) {
  if (initialized_) return failure(kInvalidRequest, "initialize was already received");
  initialized_ = true;
  encoding_ = chooseEncoding(params);
  if (const Json* folders = member(params, "workspaceFolders"); folders && folders->is_array()) {
    for (const Json& f : *folders) {
      const std::string* uri = stringMember(f, "uri");
      if (auto path = uri ? pathFromUri(*uri) : std::nullopt) roots_.push_back(*path);
    }
  }
  if (roots_.empty()) {
    const std::string* uri = stringMember(params, "rootUri");
    if (auto path = uri ? pathFromUri(*uri) : std::nullopt) roots_.push_back(*path);
  }
  if (roots_.empty() && !currentFolder_.empty()) roots_.push_back(normalPath(currentFolder_));
  if (const Json* options = member(params, "initializationOptions")) {
    if (const std::string* header = stringMember(*options, "header")) headerOption_ = *header;
  }
  return {{{"capabilities", capabilities()},
           {"serverInfo", {{"name", "zarn-lsp"}, {"version", ZARN_VERSION}}}}};
}

Reply Server::shutdown(const Json&) {
  shutdown_ = true;
  return {};
}

void Server::exitServer(const Json&) { exited_ = true; }

// A header may have changed on disk: every source reads its own again.
void Server::watchedFilesChanged(const Json&) {
  for (auto& [uri, d] : documents_) {
    if (d->kind == DocumentKind::Source) compileSource(*d);
  }
}

Document* Server::document(const Json& params) {
  const Json* text = member(params, "textDocument");
  const std::string* uri = text ? stringMember(*text, "uri") : nullptr;
  if (!uri) return nullptr;
  auto it = documents_.find(*uri);
  return it == documents_.end() ? nullptr : it->second.get();
}

void Server::didOpen(const Json& params) {
  const Json* item = member(params, "textDocument");
  const std::string* uri = item ? stringMember(*item, "uri") : nullptr;
  const std::string* text = item ? stringMember(*item, "text") : nullptr;
  if (!uri || !text) {
    log(kLogError, "didOpen without a document's uri and text");
    return;
  }
  auto doc = std::make_unique<Document>();
  doc->uri = *uri;
  doc->path = pathFromUri(*uri).value_or("");
  const std::string* languageId = stringMember(*item, "languageId");
  doc->kind = kindOf(languageId ? *languageId : "", doc->path);
  doc->setText(*text);
  Document& d = *doc;
  documents_[*uri] = std::move(doc);
  documentChanged(d);
}

void Server::didChange(const Json& params) {
  Document* doc = document(params);
  const Json* changes = member(params, "contentChanges");
  if (!doc || !changes || !changes->is_array()) {
    log(kLogError, "didChange of a document that is not open, or without its changes");
    return;
  }
  std::string problem;
  if (!applyChanges(*doc, *changes, encoding_, &problem)) {
    // Its text is the one before the changes, which the editor no longer
    // has: what it is shown of it would be about another text.
    std::string text = "none of the changes of " + doc->uri + " applied, as " + problem +
                       ": zarn-lsp does not have the editor's text now, until the file is " +
                       "closed and opened again";
    log(kLogError, text);
    if (!doc->stale) {
      notify("window/showMessage", {{"type", kLogError}, {"message", "zarn-lsp: " + text}});
    }
    doc->stale = true;
  }
  documentChanged(*doc);
}

void Server::didClose(const Json& params) {
  Document* doc = document(params);
  if (!doc) return;
  DocumentKind kind = doc->kind;
  std::string uri = doc->uri;
  if (kind == DocumentKind::Source || kind == DocumentKind::Header) {
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}});
  }
  documents_.erase(uri);
  // The sources that used its buffer now read the file.
  if (kind == DocumentKind::Header) {
    for (auto& [u, d] : documents_) {
      if (d->kind == DocumentKind::Source && d->headerUri == uri) compileSource(*d);
    }
  }
}

void Server::documentChanged(Document& doc) {
  if (doc.kind == DocumentKind::Source) {
    compileSource(doc);
  } else if (doc.kind == DocumentKind::Header) {
    publishHeader(doc);
    for (auto& [uri, d] : documents_) {
      if (d->kind == DocumentKind::Source) compileSource(*d);
    }
  }
}

Json Server::range(const LineIndex& lines, size_t from, size_t to) const {
  LspPosition a = lines.position(from, encoding_);
  LspPosition b = lines.position(to, encoding_);
  return {{"start", {{"line", a.line}, {"character", a.character}}},
          {"end", {{"line", b.line}, {"character", b.character}}}};
}

void Server::publish(const Document& doc, Json diagnostics) {
  notify("textDocument/publishDiagnostics",
         {{"uri", doc.uri}, {"diagnostics", std::move(diagnostics)}});
}

namespace {

Json diagnostic(Json range, bool error, const std::string& text,
                const char* source = "zarn-check") {
  return {{"range", std::move(range)},
          {"severity", error ? 1 : 2},
          {"source", source},
          {"message", text}};
}

}  // namespace

void Server::publishReport(const Document& doc, const LineIndex& lines,
                           const CheckReport& report) {
  Json list = Json::array();
  for (const CheckDiagnostic& d : report.shown) {
    list.push_back(diagnostic(range(lines, d.offset, d.offset + d.length), d.error, d.text));
  }
  if (report.more > 0) {
    std::string text = std::to_string(report.more) +
                       (report.more == 1 ? " more problem" : " more problems") +
                       " from here on: zarn-lsp shows the first " +
                       std::to_string(kMaxDiagnostics) + ", zarn-check lists them all";
    list.push_back(diagnostic(range(lines, report.moreOffset, report.moreOffset + report.moreLength),
                              report.moreErrors, text));
  }
  publish(doc, std::move(list));
}

// A stale document has one diagnostic, at its top, and nothing of what its
// compile knew; true when doc is one.
bool Server::publishStale(Document& doc) {
  if (!doc.stale) return false;
  doc.analysis = {};
  Json list = Json::array();
  list.push_back(diagnostic(range(*doc.lines, 0, 0), true,
                            "zarn-lsp could not apply a change of this file and does not have "
                            "its text: close and open it again",
                            "zarn-lsp"));
  publish(doc, std::move(list));
  return true;
}

void Server::publishHeader(Document& doc) {
  if (publishStale(doc)) return;
  if (doc.text.size() > kMaxCompiled) {
    log(kLogWarning, doc.uri + " is too large to be checked as you type");
    publish(doc, Json::array());
    return;
  }
  publishReport(doc, *doc.lines,
                checkDocument(doc.text, "", "program", CheckFile::Header, kMaxDiagnostics));
}

void Server::compileSource(Document& doc) {
  if (publishStale(doc)) return;
  Json list = Json::array();
  if (doc.text.size() > kMaxCompiled) {
    std::string text = "zarn-lsp checks files of up to " + std::to_string(kMaxCompiled >> 20) +
                       " MiB as you type; this one has " + std::to_string(doc.text.size()) +
                       " bytes: run zarn-check on it";
    log(kLogWarning, doc.uri + ": " + text);
    doc.analysis = {};
    list.push_back(diagnostic(range(*doc.lines, 0, 0), false, text));
    publish(doc, std::move(list));
    return;
  }
  HeaderFound header = findHeader(doc);
  // Said once for each header a source takes, not at each keystroke.
  if (header.text && !header.note.empty() && header.path != doc.headerPath) {
    log(kLogInfo, header.note);
  }
  doc.headerUri = header.uri;
  doc.headerPath = header.text ? header.path : "";
  doc.headerName = header.name;
  doc.headerText = header.text.value_or("");
  doc.headerLines = std::make_unique<LineIndex>(doc.headerText);
  // The analysis before is let go of first: two at once would double the
  // peak.
  doc.analysis = {};
  if (!header.text) {
    list.push_back(diagnostic(range(*doc.lines, 0, 0), true, header.problem));
    publish(doc, std::move(list));
  } else {
    publishReport(doc, *doc.lines,
                  checkDocument(doc.headerText, doc.text, programName(doc.path),
                                CheckFile::Source, kMaxDiagnostics));
  }
  doc.analysis = analyse(doc.headerText, doc.text);
}

// An open buffer of the header at path, else the file.
std::optional<std::string> Server::headerAt(const std::string& path, std::string* uri,
                                            std::string* reason) {
  std::string p = normalPath(path);
  for (auto& [u, d] : documents_) {
    if (d->kind == DocumentKind::Header && !d->path.empty() && normalPath(d->path) == p) {
      *uri = u;
      return d->text;
    }
  }
  *uri = uriFromPath(p);
  return read_(p, reason);
}

// The workspace folder that holds path, the innermost where folders nest;
// empty for none.
std::string Server::rootOf(const std::string& path) const {
  std::string root;
  for (const std::string& r : roots_) {
    if (isWithin(path, r) && r.size() > root.size()) root = normalPath(r);
  }
  return root;
}

// A header's path as a hover shows it: from the workspace folder that
// holds it, else whole.
std::string Server::shownPath(const std::string& path) const {
  std::string root = rootOf(path);
  if (root.empty()) return path;
  std::string rest = path.substr(root.size());
  return rest.empty() || rest[0] != '/' ? rest : rest.substr(1);
}

// The header named by initializationOptions.header (from the workspace's
// first folder when relative); else the ZARN.HED of the workspace folder
// that holds the document, as zarn reads the one of the folder it runs
// in; else the nearest one at or above the document's folder.
Server::HeaderFound Server::findHeader(const Document& doc) {
  HeaderFound found;
  std::string reason;
  if (!headerOption_.empty()) {
    std::string path = normalPath(headerOption_);
    bool absolute = path[0] == '/' || (path.size() > 1 && path[1] == ':');
    if (!absolute) {
      std::string base = roots_.empty() ? parentFolder(doc.path) : roots_[0];
      path = normalPath(joinPath(base, path));
    }
    found.path = path;
    found.name = shownPath(path);
    found.text = headerAt(path, &found.uri, &reason);
    if (!found.text) found.problem = "cannot open " + path + ": " + reason;
    return found;
  }
  std::string root = rootOf(doc.path);
  if (!root.empty()) {
    found.path = normalPath(joinPath(root, kHeaderFileName));
    found.text = headerAt(found.path, &found.uri, &reason);
    if (found.text) return found;
  }
  return nearestHeader(doc, root);
}

// The nearest ZARN.HED in the document's folder or above it: inside a
// workspace folder (root), below it; outside every one, up to the top.
Server::HeaderFound Server::nearestHeader(const Document& doc, const std::string& root) {
  HeaderFound found;
  std::string reason;
  for (std::string folder = parentFolder(doc.path); !folder.empty() && folder != root;
       folder = parentFolder(folder)) {
    found.path = normalPath(joinPath(folder, kHeaderFileName));
    found.text = headerAt(found.path, &found.uri, &reason);
    if (!found.text) continue;
    found.name = shownPath(found.path);
    found.note = root.empty()
                     ? doc.path + " is in no workspace folder: compiling it with " + found.path
                     : std::string("no ") + kHeaderFileName + " in the workspace folder " + root +
                           ": compiling " + doc.path + " with " + found.path;
    return found;
  }
  found.uri.clear();
  found.path.clear();
  found.problem = std::string("no ") + kHeaderFileName + " in the folder of this file" +
                  (root.empty() ? " or above it" : " or above it in the workspace");
  return found;
}

}  // namespace zarn::lsp
