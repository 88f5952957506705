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
constexpr size_t kMaxTransfer = 0xFFFF;

uint16_t Checked(const Dos::Result& result, const SourceLocation& where) {
  if (result.error != 0) RunError(result.error, where);
  return result.value;
}

}  // namespace

File File::Open(std::string_view name, FileAccess access, SourceLocation where) {
  return File(Checked(Current().dos().Open(name, static_cast<uint8_t>(access)), where));
}

std::optional<File> File::TryOpen(std::string_view name, FileAccess access) {
  const Dos::Result result = Current().dos().Open(name, static_cast<uint8_t>(access));
  if (result.error != 0) return std::nullopt;
  return File(result.value);
}

File File::Create(std::string_view name, SourceLocation where) {
  return File(Checked(Current().dos().Create(name), where));
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, std::nullopt)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_) Current().dos().Close(*handle_);
    handle_ = std::exchange(other.handle_, std::nullopt);
  }
  return *this;
}

File::~File() {
  if (handle_) Current().dos().Close(*handle_);
}

void File::Read(std::span<uint8_t> buffer, SourceLocation where) {
  if (ReadSome(buffer, where) != buffer.size()) RunError(100, where);
}

uint16_t File::ReadSome(std::span<uint8_t> buffer, SourceLocation where) {
  if (!handle_) RunError(103, where);
  return Checked(Current().dos().Read(*handle_, buffer.first(std::min(buffer.size(), kMaxTransfer))), where);
}

void File::Write(std::span<const uint8_t> data, SourceLocation where) {
  if (!handle_) RunError(103, where);
  const std::span<const uint8_t> part = data.first(std::min(data.size(), kMaxTransfer));
  if (Checked(Current().dos().Write(*handle_, part), where) != data.size()) RunError(101, where);
}

uint32_t File::Size(SourceLocation where) {
  if (!handle_) RunError(103, where);
  Dos& dos = Current().dos();
  const auto checked = [&](const Dos::SeekResult& result) {
    if (result.error != 0) RunError(result.error, where);
    return result.position;
  };
  const uint32_t here = checked(dos.Seek(*handle_, 0, 1));
  const uint32_t size = checked(dos.Seek(*handle_, 0, 2));
  checked(dos.Seek(*handle_, static_cast<int32_t>(here), 0));
  return size;
}

void File::Close(SourceLocation where) {
  if (!handle_) RunError(103, where);
  const uint16_t handle = *std::exchange(handle_, std::nullopt);
  Checked(Current().dos().Close(handle), where);
}

TextFile TextFile::Open(std::string_view name, SourceLocation where) {
  return TextFile(File::Open(name, FileAccess::read, where));
}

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
    if (line.size() < maxLength) line += static_cast<char>(*c);
    ++position_;
  }
  if (Peek(where) == kCr) {
    ++position_;
    if (Peek(where) == kLf) ++position_;
  }
  return line;
}

bool TextFile::Eof(SourceLocation where) { return !Peek(where).has_value(); }

void TextFile::Close(SourceLocation where) { file_.Close(where); }

}  // namespace pc
