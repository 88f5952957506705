/*
 * Builds one list of damaged copies of a file: shortened ones, then ones with a single bit
 * changed, then random contents. The three kinds draw from generators seeded with seed, seed + 1
 * and seed + 2, so a change in how many numbers one kind takes leaves the cases of the other two
 * alone. A caller that wants fresh draws for its next file has to move its seed on by 3.
 */
#include "fuzz/mutations.h"

#include <random>

namespace fuzz {
namespace {

constexpr size_t TRUNCATIONS = 64;
constexpr size_t BIT_FLIPS = 128;
constexpr size_t RANDOM_FILES = 16;
// 65636 in all: a length kept in 16 bits would wrap to 100.
constexpr size_t BEYOND_16_BITS = 65536 + 100;

// std::mt19937's numbers are fixed by the standard; the distributions are not, so draws are taken from it
// directly.
class Draws {
 public:
  explicit Draws(uint32_t seed) : generator_(seed) {}
  // An n of 0 gives 0 without a draw, as a remainder by 0 is undefined.
  size_t Below(size_t n) { return n == 0 ? 0 : generator_() % n; }
  std::vector<uint8_t> Bytes(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator_());
    return bytes;
  }

 private:
  std::mt19937 generator_;
};

// The length must not go beyond the end of the good file; the callers here stay below it.
std::vector<uint8_t> Truncated(std::span<const uint8_t> good, size_t length) { return {good.begin(), good.begin() + length}; }

}  // namespace

std::vector<Mutation> MutationsOf(std::span<const uint8_t> good, uint32_t seed) {
  std::vector<Mutation> cases;
  Draws truncations(seed);
  if (good.size() <= TRUNCATIONS) {
    for (size_t length = 0; length < good.size(); ++length) {
      cases.push_back({"cut to " + std::to_string(length) + " bytes", Truncated(good, length)});
    }
  } else {
    // The shortest lengths, where headers and first records end, and a sample of the rest.
    for (size_t length = 0; length < TRUNCATIONS / 4; ++length) {
      cases.push_back({"cut to " + std::to_string(length) + " bytes", Truncated(good, length)});
    }
    for (size_t i = TRUNCATIONS / 4; i < TRUNCATIONS; ++i) {
      const size_t length = truncations.Below(good.size());
      cases.push_back({"cut to " + std::to_string(length) + " bytes", Truncated(good, length)});
    }
  }

  Draws flips(seed + 1);
  for (size_t i = 0; i < BIT_FLIPS && !good.empty(); ++i) {
    const size_t at = flips.Below(good.size());
    const auto bit = static_cast<uint8_t>(flips.Below(8));
    Mutation flipped{"bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped",
                     {good.begin(), good.end()}};
    flipped.bytes[at] ^= static_cast<uint8_t>(1u << bit);
    cases.push_back(std::move(flipped));
  }

  Draws random(seed + 2);
  for (size_t i = 0; i < RANDOM_FILES; ++i) {
    cases.push_back({"random bytes, case " + std::to_string(i) + " of the good length", random.Bytes(good.size())});
  }
  for (size_t i = 0; i < RANDOM_FILES; ++i) {
    // The 64 keeps the range open for an empty file; a good length of 100 gives 0 to 263.
    const size_t length = random.Below(2 * good.size() + 64);
    cases.push_back({"random bytes, case " + std::to_string(i) + " of " + std::to_string(length), random.Bytes(length)});
  }
  cases.push_back({"random bytes, " + std::to_string(BEYOND_16_BITS), random.Bytes(BEYOND_16_BITS)});
  return cases;
}

}  // namespace fuzz
