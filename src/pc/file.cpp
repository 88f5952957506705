/*
 * Wraps the handles of the current machine's DOS in objects that own them, and turns DOS error
 * numbers and short transfers into RunError, which the code after it counts on not returning. A
 * File holds its handle until Close, a move or its destructor gives it up. TextFile reads through
 * a File into a buffer, and both its line reading and its end test go through Peek.
 */
#include "pc/file.h"

#include <algorithm>
#include <utility>

#include "pc/machine.h"
#include "pc/runtime.h"

namespace pc {
namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCtrlZ = 0x1A;
// Dos::Result carries the byte count in 16 bits, so a transfer of 65536 bytes would come back as
// 0.
constexpr size_t kMaxTransfer = 0xFFFF;

uint16_t Checked(const Dos::Result& result, std::string_view name, FileOperation operation,
                 const SourceLocation& where) {
  if (result.error != 0) RunError(result.error, {std::string(name), operation}, where);
  return result.value;
}

}  // namespace

File File::Open(std::string_view name, FileAccess access, SourceLocation where) {
  const Dos::Result result = Current().dos().Open(name, static_cast<uint8_t>(access));
  return File(Checked(result, name, FileOperation::open, where), name);
}

std::optional<File> File::TryOpen(std::string_view name, FileAccess access) {
  const Dos::Result result = Current().dos().Open(name, static_cast<uint8_t>(access));
  // Every DOS error gives an empty result here, not just a file that was not found.
  if (result.error != 0) return std::nullopt;
  return File(result.value, name);
}

File File::Create(std::string_view name, SourceLocation where) {
  return File(Checked(Current().dos().Create(name), name, FileOperation::create, where), name);
}

// The exchange empties the source; a plain move of the optional would leave both objects closing
// the same handle.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, std::nullopt)), name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_) Current().dos().Close(*handle_);
    handle_ = std::exchange(other.handle_, std::nullopt);
    name_ = std::move(other.name_);
  }
  return *this;
}

File::~File() {
  // The result is dropped, so only an explicit Close reports that a created file could not take
  // its place.
  if (handle_) Current().dos().Close(*handle_);
}

void File::Read(std::span<uint8_t> buffer, SourceLocation where) {
  if (ReadSome(buffer, where) != buffer.size()) ReadShort(where);
}

uint16_t File::ReadSome(std::span<uint8_t> buffer, SourceLocation where) {
  if (!handle_) RunError(103, Fault(FileOperation::read), where);
  const std::span<uint8_t> part = buffer.first(std::min(buffer.size(), kMaxTransfer));
  return Checked(Current().dos().Read(*handle_, part), name_, FileOperation::read, where);
}

void File::ReadShort(SourceLocation where) { RunError(100, Fault(FileOperation::read), where); }

void File::Write(std::span<const uint8_t> data, SourceLocation where) {
  if (!handle_) RunError(103, Fault(FileOperation::write), where);
  const std::span<const uint8_t> part = data.first(std::min(data.size(), kMaxTransfer));
  if (Checked(Current().dos().Write(*handle_, part), name_, FileOperation::write, where) != data.size()) {
    RunError(101, Fault(FileOperation::write), where);
  }
}

uint32_t File::Size(SourceLocation where) {
  if (!handle_) RunError(103, Fault(FileOperation::seek), where);
  Dos& dos = Current().dos();
  const auto checked = [&](const Dos::SeekResult& result) {
    if (result.error != 0) RunError(result.error, Fault(FileOperation::seek), where);
    return result.position;
  };
  // For a 300-byte file read up to 120, the seeks answer 120, then 300, and the last puts the
  // pointer back at 120.
  const uint32_t here = checked(dos.Seek(*handle_, 0, 1));
  const uint32_t size = checked(dos.Seek(*handle_, 0, 2));
  checked(dos.Seek(*handle_, static_cast<int32_t>(here), 0));
  return size;
}

void File::Close(SourceLocation where) {
  if (!handle_) RunError(103, Fault(FileOperation::close), where);
  // Emptied before the call, since DOS frees the handle even when closing fails and the destructor
  // must not close it again.
  const uint16_t handle = *std::exchange(handle_, std::nullopt);
  Checked(Current().dos().Close(handle), name_, FileOperation::close, where);
}

TextFile TextFile::Open(std::string_view name, SourceLocation where) {
  return TextFile(File::Open(name, FileAccess::read, where));
}

// Consumes nothing: callers advance position_, and only after a byte was returned. Ctrl-Z or an
// empty read sets atEnd_ for good.
std::optional<uint8_t> TextFile::Peek(const SourceLocation& where) {
  if (atEnd_) return std::nullopt;
  if (position_ == length_) {
    length_ = file_.ReadSome(buffer_, where);
    position_ = 0;
  }
  if (length_ == 0 || buffer_[position_] == kCtrlZ) {
    atEnd_ = true;
    return std::nullopt;
  }
  return buffer_[position_];
}

std::string TextFile::ReadLine(size_t maxLength, SourceLocation where) {
  std::string line;
  for (std::optional<uint8_t> c = Peek(where); c && *c != kCr; c = Peek(where)) {
    // Characters past maxLength are consumed but dropped: with 3, "HELLO" gives "HEL" and the next
    // call starts on the following line.
    if (line.size() < maxLength) line += static_cast<char>(*c);
    ++position_;
  }
  if (Peek(where) == kCr) {
    ++position_;
    // Peeking again refills the buffer when CR was its last byte. An LF without a CR before it
    // stays in the line.
    if (Peek(where) == kLf) ++position_;
  }
  return line;
}

bool TextFile::Eof(SourceLocation where) { return !Peek(where).has_value(); }

void TextFile::Close(SourceLocation where) { file_.Close(where); }

}  // namespace pc
