#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Which display adapter the machine has, found through the video BIOS and the ROM.

enum AdapterCode : uint16_t {
  ADAPTER_MDA = 0,
  ADAPTER_CGA = 1,
  ADAPTER_PCJR = 2,
  ADAPTER_TANDY_1000 = 3,
  ADAPTER_TANDY_SL = 4,
  ADAPTER_EGA = 5,
  ADAPTER_VGA = 6,
  ADAPTER_MCGA = 7,
};

inline constexpr std::array<std::string_view, 8> ADAPTER_NAMES{"MDA",         "CGA", "PCJr", "Tandy 1000",
                                                              "Tandy TL/SL", "EGA", "VGA",  "MCGA"};

extern uint16_t adapter;

uint16_t DetectAdapter();

// The video start-up that both editions share: reports the adapter, halts with `refusal` on one this edition
// cannot drive, and otherwise creates the video state (buffers, sprite and spot lists, the exit handler).
void InitVideoFor(const std::array<bool, 8>& accepted, std::string_view refusal);
