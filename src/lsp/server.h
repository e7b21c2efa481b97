// The language server: the protocol's life cycle, the open documents, and
// for each request the feature that answers it. Everything goes through
// the two functions it is given, so tests and the fuzzer run it in memory.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "lsp/documents.h"
#include "lsp/json.h"

namespace zarn {
class MessageReader;
}

namespace zarn::lsp {

struct CheckReport;

// Sends one message body to the client.
using SendMessage = std::function<void(const std::string& body)>;
// The bytes of a file on disk; none when it cannot be read, with the reason.
using ReadDiskFile = std::function<std::optional<std::string>(const std::string& path,
                                                              std::string* reason)>;

// The error codes of JSON-RPC and of the protocol.
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kServerNotInitialized = -32002,
};

// What a request is answered with: a result, or an error.
struct Reply {
  Reply() = default;
  Reply(Json r) : result(std::move(r)) {}  // NOLINT: a result reads as a reply
  Reply(int code, std::string text) : error(code), message(std::move(text)) {}

  Json result;
  std::string text;  // the result as JSON text instead, where it is long
  int error = 0;
  std::string message;
};

inline Reply failure(int code, std::string message) { return Reply(code, std::move(message)); }
inline Reply resultText(std::string text) {
  Reply r;
  r.text = std::move(text);
  return r;
}

class Server {
 public:
  Server(SendMessage send, ReadDiskFile read);

  // One message body as it came from the client.
  void handle(const std::string& body);
  // A frame the reader refused.
  void refused(const std::string& problem);
  // Each frame of reader, one after another, until an exit or the end of
  // the input.
  void serve(MessageReader& reader);
  // Called when the server has let go of a document's memory (at a change
  // or a close), so that the process can give it back to the host.
  void setReleaseMemory(std::function<void()> release) { release_ = std::move(release); }
  // The folder the server runs in: the workspace folder where the client
  // names none, as zarn's current folder is where it is run.
  void setCurrentFolder(std::string path) { currentFolder_ = std::move(path); }

  bool exited() const { return exited_; }
  // 0 after shutdown then exit, 1 for an exit without shutdown.
  int exitCode() const { return shutdown_ ? 0 : 1; }

  // Documents larger than this are held but not compiled: what the
  // compile keeps of each word grows with the document (some 50 bytes for
  // each byte of a source of one-letter words), and a source of 1 MiB is
  // ten times a program that fills the ROM.
  static constexpr size_t kMaxCompiled = 1u << 20;
  // A document's diagnostics shown at most; one more says how many follow,
  // so that a source of any number of mistakes costs little.
  static constexpr size_t kMaxDiagnostics = 1000;
  // The entries of an outline, of a list of references and the definitions
  // offered for completion, at most: more than the ROM's cells, so that no
  // program that fits it has more, while a source of any size costs little.
  static constexpr size_t kMaxEntries = 10000;

 private:
  // One row for each method of the protocol that the server binds.
  struct Method;
  static const Method kMethods[];
  static const Method* findMethod(const std::string& name);
  Json capabilities() const;

  // The one reply to a request.
  Reply answer(const std::string& method, const Json& params);
  void notification(const std::string& method, const Json& params);
  void respond(const Json& id, Reply reply);
  void notify(const char* method, Json params);
  void log(int type, const std::string& text);

  // server.cc: the life cycle and the documents.
  Reply initialize(const Json& params);
  Reply shutdown(const Json& params);
  void exitServer(const Json& params);
  void didOpen(const Json& params);
  void didChange(const Json& params);
  void didClose(const Json& params);
  void watchedFilesChanged(const Json& params);
  void documentChanged(Document& doc);
  void compileSource(Document& doc);
  void publishHeader(Document& doc);
  void publish(const Document& doc, Json diagnostics);
  void publishReport(const Document& doc, const LineIndex& lines, const CheckReport& report);
  bool publishStale(Document& doc);
  // The header a source is compiled with: its URI, path and text, or none
  // with a diagnostic's text that says why. `name` is how a hover names
  // it, and `note`, for a header that is not the workspace folder's own
  // ZARN.HED, what the log says of it.
  struct HeaderFound {
    std::string uri;
    std::string path;
    std::optional<std::string> text;
    std::string problem;
    std::string name = kHeaderFileName;
    std::string note;
  };
  HeaderFound findHeader(const Document& doc);
  HeaderFound nearestHeader(const Document& doc, const std::string& root);
  std::string rootOf(const std::string& path) const;
  std::string shownPath(const std::string& path) const;
  std::optional<std::string> headerAt(const std::string& path, std::string* uri,
                                      std::string* reason);
  Document* document(const Json& params);
  Json range(const LineIndex& lines, size_t from, size_t to) const;

  // features.cc: what is asked about a source.
  Reply documentSymbol(const Json& params);
  Reply definition(const Json& params);
  Reply references(const Json& params);
  Reply hover(const Json& params);
  Reply completion(const Json& params);
  Reply semanticTokens(const Json& params);
  const Word* wordAtPosition(const Json& params, Document** doc);
  Json primitiveLocation(const Document& doc, int index) const;

  SendMessage send_;
  ReadDiskFile read_;
  std::function<void()> release_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
  Encoding encoding_ = Encoding::Utf16;
  std::vector<std::string> roots_;  // the workspace folders' paths
  std::string headerOption_;        // initializationOptions.header
  std::string currentFolder_;
  std::map<std::string, std::unique_ptr<Document>> documents_;  // by URI
};

}  // namespace zarn::lsp
