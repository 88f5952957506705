/*
 * Feeds terminal input to the key decoder and checks the BIOS key words that come out. Bytes go in
 * with a moment in time, and finished keys are added to a Decoded that the caller keeps across
 * calls. An ESC may be a key or the start of a sequence, so the decoder holds it until more bytes
 * or a deadline settle it; the later tests move the time by hand to try both sides of that
 * deadline.
 */
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string_view>

#include "host/key_codes.h"

namespace host {
namespace {

using std::chrono::milliseconds;
using Time = KeyDecoder::Time;

// Every moment is counted from this fixed one, so no test really waits or depends on the machine's
// speed.
const Time kStart = Time() + std::chrono::hours(1);

// The span only points into the text, which must outlive the call it is passed to. The length
// comes from the view, so a zero byte inside counts as input.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The keys that `input` gives when it comes all at once and the terminal then stays quiet.
std::vector<uint16_t> Decode(std::string_view input) {
  KeyDecoder decoder;
  Decoded out;
  decoder.Feed(Bytes(input), kStart, out);
  // Without this a lone ESC at the end of the input would still be pending and give no key.
  decoder.Expire(kStart + KeyDecoder::kEscapeWait, out);
  return out.keys;
}

TEST(KeyDecoder, EveryFormOfAKeyGivesItsBiosWord) {
  struct Case {
    std::string_view input;
    std::vector<uint16_t> keys;
  };
  const std::vector<Case> cases{
      {"a", {'a'}},
      {"Z9~", {'Z', '9', '~'}},
      {" ", {keys::kSpace}},
      {"\r", {keys::kEnter}},
      {"\n", {keys::kEnter}},
      {"\x7f", {keys::kBackspace}},
      {"\b", {keys::kBackspace}},
      {"\t", {keys::kTab}},
      {"\x1b", {keys::kEscape}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {keys::kHome, keys::kEnd, keys::kHome, keys::kEnd}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {keys::kHome, keys::kEnd, keys::kHome, keys::kEnd}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {keys::kInsert, keys::kDelete, keys::kPageUp, keys::kPageDown}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {keys::Function(1), keys::Function(2), keys::Function(3), keys::Function(4)}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~",
       {keys::Function(1), keys::Function(5), keys::Function(6), keys::Function(10)}},
      {"\x1b[23~\x1b[24~", {keys::Function(11), keys::Function(12)}},
      {"\x1b[[A\x1b[[E", {keys::Function(1), keys::Function(5)}},
      // Modifiers are not the game's business: Ctrl+Up is Up, Shift+F1 is F1, Ctrl+Delete is Delete.
      {"\x1b[1;5A\x1b[1;2P\x1b[3;5~\x1b[15;2~", {keys::kUp, keys::Function(1), keys::kDelete, keys::Function(5)}},
      // Sequences that no key here sends are swallowed whole, and what follows them still counts.
      {"\x1b[200~x", {'x'}},
      {"\x1b[?1;2cq", {'q'}},
      {"\x1b[<0;10;20Mw", {'w'}},
      {"\x1b[2Ae", {'e'}},
      {"\x1bOZ", {}},
      {"\x1b[99;99;99;99;99;99;99;99;99;99;99;99~k", {'k'}},
      // Beyond ASCII there is nothing to type; the whole character goes, whatever its length.
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80!", {'!'}},
      // Control bytes without a key of their own.
      {std::string_view("\x01\x00\x1f", 3), {}},
      // ESC then something that starts no sequence: both count.
      {"\x1bx", {keys::kEscape, 'x'}},
      {"\x1b\x1b", {keys::kEscape, keys::kEscape}},
      {"\x1b\x1b[A", {keys::kEscape, keys::kUp}},
      // A sequence broken off by another one: the first is lost, the second counts.
      {"\x1b[1\x1b[B", {keys::kDown}},
  };
  // Printed through PrintToString, the control bytes appear escaped and can't upset the terminal
  // that shows the failure.
  for (const Case& c : cases) EXPECT_EQ(Decode(c.input), c.keys) << testing::PrintToString(std::string(c.input));
}

TEST(KeyDecoder, ALoneEscapeIsTheKeyOnlyOnceNothingFollowsItInTime) {
  KeyDecoder decoder;
  Decoded out;
  decoder.Feed(Bytes("\x1b"), kStart, out);
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_GE(*decoder.Deadline() - kStart, milliseconds(25));
  EXPECT_LE(*decoder.Deadline() - kStart, milliseconds(50));
  // One millisecond early must give nothing, while the deadline itself already counts as expired.
  // Once the key is out, no deadline may remain.
  decoder.Expire(*decoder.Deadline() - milliseconds(1), out);
  EXPECT_TRUE(out.keys.empty());
  decoder.Expire(*decoder.Deadline(), out);
  EXPECT_EQ(out.keys, std::vector<uint16_t>{keys::kEscape});
  EXPECT_FALSE(decoder.Deadline().has_value());
}

// The pieces join to ESC [ 1 5 ~, which is F5. They arrive at 10 and 20 ms, within the 25 ms that
// the wait must last at least, and the final ~ completes the key without a call to Expire.
TEST(KeyDecoder, ASequenceSplitAcrossReadsInTimeIsOneKey) {
  KeyDecoder decoder;
  Decoded out;
  decoder.Feed(Bytes("\x1b"), kStart, out);
  decoder.Feed(Bytes("[1"), kStart + milliseconds(10), out);
  decoder.Feed(Bytes("5~"), kStart + milliseconds(20), out);
  EXPECT_EQ(out.keys, std::vector<uint16_t>{keys::Function(5)});
}

TEST(KeyDecoder, WhatComesAfterTheWaitIsNotPartOfTheEscape) {
  KeyDecoder decoder;
  Decoded out;
  decoder.Feed(Bytes("\x1b"), kStart, out);
  // Expire is not called in between, so Feed itself has to settle the overdue ESC before it reads
  // the new bytes. Otherwise the three bytes would make an Up key.
  decoder.Feed(Bytes("[A"), kStart + milliseconds(200), out);
  EXPECT_EQ(out.keys, (std::vector<uint16_t>{keys::kEscape, keys::Typing('[').value(), 'A'}));
}

// Unlike a lone ESC, a sequence already begun gives no key when it expires, not even Escape. Were
// its start kept, the late 5A would complete ESC [ 1 ; 5 A, which is Ctrl+Up, instead of typing
// two characters.
TEST(KeyDecoder, AnUnfinishedSequenceIsDroppedAtItsDeadline) {
  KeyDecoder decoder;
  Decoded out;
  decoder.Feed(Bytes("\x1b[1;"), kStart, out);
  decoder.Expire(kStart + milliseconds(100), out);
  decoder.Feed(Bytes("5A"), kStart + milliseconds(101), out);
  EXPECT_EQ(out.keys, (std::vector<uint16_t>{'5', 'A'}));
}

TEST(KeyDecoder, TheAnswerAboutSynchronizedOutputIsNoKey) {
  struct Case {
    std::string_view answer;
    std::optional<bool> synchronized;
  };
  for (const Case& c : std::vector<Case>{{"\x1b[?2026;1$y", true},
                                         {"\x1b[?2026;2$y", true},
                                         {"\x1b[?2026;3$y", true},
                                         {"\x1b[?2026;0$y", false},
                                         {"\x1b[?2026;4$y", false},
                                         {"\x1b[?1049;1$y", std::nullopt}}) {
    // A new decoder and result for each case, so that an answer noted earlier can't pass for this
    // one. The report for mode 1049 must leave the value unset, and the a that follows shows that
    // the whole answer was swallowed.
    KeyDecoder decoder;
    Decoded out;
    decoder.Feed(Bytes(std::string(c.answer) + "a"), kStart, out);
    EXPECT_EQ(out.synchronizedOutput, c.synchronized) << c.answer.substr(1);
    EXPECT_EQ(out.keys, std::vector<uint16_t>{'a'}) << c.answer.substr(1);
  }
}

}  // namespace
}  // namespace host
