#pragma once

#include <string_view>

// The two-voice tune that opens a game: a bouncing arpeggio melody over an oom-pah bass, four bars of 16 units.
// The table of the tune player sounds its letters a semitone low, so in sound the tune is in B major.

inline constexpr std::string_view START_MELODY =
    "VF,"
    "2B#1,R1,2E1,R1,2G1,R1,3B#2,3Cb1,R1,3A1,R1,2G1,2E1,2G2,"   // B D# F# B, A# G# F# D# F#
    "2E#1,R1,3A1,R1,3B#1,R1,3A2,2G1,R1,2E#1,R1,2E2,R2,"        // E G# B G#, F# E D#
    "2D1,R1,2E#1,R1,3A1,R1,3B2,3B#1,R1,3B1,R1,3A1,2G1,2E#2,"   // C# E G# A#, B A# G# F# E
    "2E1,R1,2D1,R1,2B2,R2,2B#1,R1,2G1,R1,3B#2,R2";             // D# C# A#, B F# B
inline constexpr std::string_view START_BASS =
    "VF,"
    "1B#2,R2,1G2,R2,2C2,R2,1G4,"  // B F# B F#
    "1F2,R2,1B#2,R2,1F2,R2,2A4,"  // E B E G#
    "1D2,R2,2A2,R2,1G4,1B4,"      // C# G# F# A#
    "1G2,2B2,1B2,R2,1B#6,R2";     // F# A# A# B

// Plays both voices to their end, the game's keys read meanwhile.
void PlayStartTune();
