#pragma once

#include <fmt/core.h>

#include "model/word_count.h"
#include "run/fatal_error.h"
#include "run/name_word.h"

namespace korvan {

/// The n of "$n", by which EQIV names an operator. Its three digits can be out of range only by being 0.
inline int symmetry_code_number(NameWord code_text) {
  const int number = NameWord(code_text.field().substr(1)).leading_number().value_or(0);
  if (number == 0) {
    throw FatalError(
        fmt::format("SYMMETRY CODE {} OUTSIDE ALLOWED RANGE OF $1 - ${}", code_text.field(), words::vector));
  }
  return number;
}

}  // namespace korvan
