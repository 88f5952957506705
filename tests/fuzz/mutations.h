#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Damaged copies of a good file, the same ones on every run: each kind of damage draws from a generator with a
// fixed seed of its own.
namespace fuzz {

struct Mutation {
  std::string what;  // what was done to the good file, for the report of a case that fails
  std::vector<uint8_t> bytes;
};

// Truncations (every length below the good file's, or a sample of them for a longer file), single bit flips,
// random bytes of the good file's length and of random lengths (one beyond the 16 bits of a DOS file size).
std::vector<Mutation> MutationsOf(std::span<const uint8_t> good, uint32_t seed);

}  // namespace fuzz
