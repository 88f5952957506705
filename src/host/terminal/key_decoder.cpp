#include "host/terminal/key_decoder.h"

#include <array>
#include <string_view>

#include "host/key_codes.h"

namespace host {
namespace {

struct Sequence {
  std::string_view bytes;
  uint16_t key;
};

// Every form of a key that terminals send, as it is after its modifiers are taken out (ESC [ 1 ; 5 A, Ctrl+Up
// on xterm, is looked up as ESC [ A). xterm, VTE and most others send the CSI forms and, in their application
// cursor mode, the SS3 ones; rxvt has its own Home and End; the Linux console its own F1 to F5.
constexpr std::array<Sequence, 45> SEQUENCES{{
    {"\x1b[A", keys::kUp},
    {"\x1b[B", keys::kDown},
    {"\x1b[C", keys::kRight},
    {"\x1b[D", keys::kLeft},
    {"\x1b[H", keys::kHome},
    {"\x1b[F", keys::kEnd},
    {"\x1bOA", keys::kUp},
    {"\x1bOB", keys::kDown},
    {"\x1bOC", keys::kRight},
    {"\x1bOD", keys::kLeft},
    {"\x1bOH", keys::kHome},
    {"\x1bOF", keys::kEnd},
    {"\x1b[1~", keys::kHome},
    {"\x1b[2~", keys::kInsert},
    {"\x1b[3~", keys::kDelete},
    {"\x1b[4~", keys::kEnd},
    {"\x1b[5~", keys::kPageUp},
    {"\x1b[6~", keys::kPageDown},
    {"\x1b[7~", keys::kHome},
    {"\x1b[8~", keys::kEnd},
    {"\x1bOP", keys::Function(1)},
    {"\x1bOQ", keys::Function(2)},
    {"\x1bOR", keys::Function(3)},
    {"\x1bOS", keys::Function(4)},
    {"\x1b[P", keys::Function(1)},
    {"\x1b[Q", keys::Function(2)},
    {"\x1b[R", keys::Function(3)},
    {"\x1b[S", keys::Function(4)},
    {"\x1b[11~", keys::Function(1)},
    {"\x1b[12~", keys::Function(2)},
    {"\x1b[13~", keys::Function(3)},
    {"\x1b[14~", keys::Function(4)},
    {"\x1b[15~", keys::Function(5)},
    {"\x1b[17~", keys::Function(6)},
    {"\x1b[18~", keys::Function(7)},
    {"\x1b[19~", keys::Function(8)},
    {"\x1b[20~", keys::Function(9)},
    {"\x1b[21~", keys::Function(10)},
    {"\x1b[23~", keys::Function(11)},
    {"\x1b[24~", keys::Function(12)},
    {"\x1b[[A", keys::Function(1)},
    {"\x1b[[B", keys::Function(2)},
    {"\x1b[[C", keys::Function(3)},
    {"\x1b[[D", keys::Function(4)},
    {"\x1b[[E", keys::Function(5)},
}};

// Longer than any sequence a key sends; the rest of a longer one is read but not kept.
constexpr size_t kLongestKept = 32;

constexpr bool Intermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
constexpr bool Final(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

std::optional<uint16_t> ControlOrTyping(uint8_t byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return keys::kEnter;
    case '\b':
    case 0x7F:
      return keys::kBackspace;
    case '\t':
      return keys::kTab;
    default:
      return keys::Typing(char(byte));
  }
}

// CSI parameters as a key sends them: digits and semicolons only.
bool PlainParameters(std::string_view parameters) {
  return parameters.find_first_not_of("0123456789;") == std::string_view::npos;
}

}  // namespace

void KeyDecoder::Feed(std::span<const uint8_t> bytes, Time now, Decoded& out) {
  Expire(now, out);
  for (const uint8_t byte : bytes) {
    lastByte_ = now;
    Take(byte, out);
  }
}

std::optional<KeyDecoder::Time> KeyDecoder::Deadline() const {
  if (state_ == State::ground || state_ == State::utf8) return std::nullopt;
  return lastByte_ + kEscapeWait;
}

void KeyDecoder::Expire(Time now, Decoded& out) {
  const auto deadline = Deadline();
  if (!deadline || now < *deadline) return;
  if (state_ == State::escape) out.keys.push_back(keys::kEscape);
  state_ = State::ground;
}

void KeyDecoder::Take(uint8_t byte, Decoded& out) {
  const auto keep = [&] {
    if (sequence_.size() < kLongestKept) sequence_ += char(byte);
  };
  // A byte that cannot go on the sequence ends it unfinished, and counts for itself.
  const auto giveUp = [&] {
    state_ = State::ground;
    Take(byte, out);
  };
  switch (state_) {
    case State::ground:
      if (byte == 0x1B) {
        state_ = State::escape;
        sequence_ = "\x1b";
      } else if (byte >= 0xC0 && byte < 0xF8) {
        // A character beyond ASCII has no DOS byte here; its continuation bytes go with it.
        continuation_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        state_ = State::utf8;
      } else if (const auto key = ControlOrTyping(byte)) {
        out.keys.push_back(*key);
      }
      return;
    case State::utf8:
      if ((byte & 0xC0) != 0x80) return giveUp();
      if (--continuation_ == 0) state_ = State::ground;
      return;
    case State::escape:
      if (byte == '[' || byte == 'O') {
        keep();
        state_ = byte == '[' ? State::csi : State::ss3;
        return;
      }
      // ESC and then something that starts no sequence: the ESC key, then whatever came.
      out.keys.push_back(keys::kEscape);
      return giveUp();
    case State::csi:
      if (byte == '[' && sequence_ == "\x1b[") {
        keep();
        state_ = State::linuxFunction;
        return;
      }
      [[fallthrough]];
    case State::ss3:
      if (Intermediate(byte)) return keep();
      if (!Final(byte)) return giveUp();
      keep();
      return Finish(out);
    case State::linuxFunction:
      if (!Final(byte)) return giveUp();
      keep();
      return Finish(out);
  }
}

void KeyDecoder::Finish(Decoded& out) {
  state_ = State::ground;
  const std::string_view sequence = sequence_;
  if (sequence.size() >= kLongestKept) return;
  const char final = sequence.back();
  std::string normal;
  if (sequence.starts_with("\x1b[[")) {
    normal = sequence;
  } else if (sequence.starts_with("\x1b[")) {
    const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    // The terminal's answer to DECRQM for mode 2026: 1 or 2 (set or reset) and 3 (always set) mean it has it.
    if (final == 'y' && parameters.starts_with("?2026;") && parameters.ends_with("$")) {
      const std::string_view setting = parameters.substr(6, parameters.size() - 7);
      out.synchronizedOutput = setting == "1" || setting == "2" || setting == "3";
      return;
    }
    if (!PlainParameters(parameters)) return;
    const std::string_view first = parameters.substr(0, parameters.find(';'));
    normal = "\x1b[";
    // A letter key's first parameter is 1 when it has modifiers after it; a tilde key's is the key.
    if (final == '~' || (!first.empty() && first != "1")) normal += first;
    normal += final;
  } else {
    normal = std::string("\x1bO") + final;
  }
  for (const Sequence& known : SEQUENCES) {
    if (known.bytes == normal) {
      out.keys.push_back(known.key);
      return;
    }
  }
}

}  // namespace host
