/*
 * Turns a look's name, matched exactly and in lower case, into its value.
 */
#include "host/look.h"

namespace host {

std::optional<Look> LookNamed(std::string_view name) {
  if (name == "sharp") return Look::sharp;
  if (name == "integer") return Look::integer;
  if (name == "crt") return Look::crt;
  return std::nullopt;
}

}  // namespace host
