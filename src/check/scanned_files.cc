#include "check/scanned_files.h"

#include <cstring>

#include "common/line_count.h"

namespace zarn {

namespace {

constexpr char kCtrlZ = 26;

// Passes the bytes on unchanged and keeps the scan up to date. The text
// ends at a byte 26, and the reader reads no further: the rest of the file
// is read here at once, only to count it, so that the file's true end is
// known before the compile reports anything there.
class ScanningSource : public ByteSource {
 public:
  ScanningSource(std::unique_ptr<ByteSource> inner, FileScan& scan)
      : inner_(std::move(inner)), scan_(scan) {}

  size_t read(char* buf, size_t n) override {
    if (ended_) return 0;
    size_t got = inner_->read(buf, n);
    if (got == 0) {
      ended_ = true;
      if (inner_->failed()) {
        scan_.failed = true;
        scan_.reason = inner_->reason();
      }
      return 0;
    }
    const char* z = static_cast<const char*>(std::memchr(buf, kCtrlZ, got));
    if (z == nullptr) {
      scan_.end = advance(scan_.end, {buf, got});
      return got;
    }
    auto at = static_cast<size_t>(z - buf);
    scan_.end = advance(scan_.end, {buf, at});
    scan_.ctrlZ = scan_.end;
    scan_.end = advance(scan_.end, {buf + at, got - at});
    scan_.byteCountAfterCtrlZ = got - at - 1;
    countRest();
    return got;
  }
  bool failed() const override { return inner_->failed(); }
  std::string reason() const override { return inner_->reason(); }

 private:
  // Nothing after the byte 26 is text: a failed read there costs nothing.
  void countRest() {
    ended_ = true;
    auto block = std::make_unique_for_overwrite<char[]>(kBlock);
    while (size_t got = inner_->read(block.get(), kBlock)) {
      scan_.end = advance(scan_.end, {block.get(), got});
      scan_.byteCountAfterCtrlZ += got;
    }
  }

  static constexpr size_t kBlock = 64 * 1024;
  std::unique_ptr<ByteSource> inner_;
  FileScan& scan_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<ByteSource> ScannedFiles::openRead(const std::string& name) {
  std::unique_ptr<ByteSource> inner = files_.openRead(name);
  if (!inner) {
    unopened_ = name;
    unopenedReason_ = files_.reason();
    unopenedAtOpen_ = files_.failedAtOpen();
    return nullptr;
  }
  FileScan& scan = name == headerName_ ? header_ : source_;
  scan = FileScan();
  return std::make_unique<ScanningSource>(std::move(inner), scan);
}

}  // namespace zarn
