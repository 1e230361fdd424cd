#pragma once

#include <string_view>

#include "input/instructions/card.h"

namespace korvan {

/// Refuses a "<" or ">" that does not stand by itself between two items of `text`.
void check_range_signs(std::string_view text);

/// Adds the numbers and names of one line to `card`, and refuses those that its keyword does not take. `text`
/// is what follows the keyword, or a continuation line. Tells whether the card goes on in the next line.
bool tokenize(std::string_view text, Card& card);

/// Whether a line would go on in the next, were it read as a continuation line. It checks none of its items.
bool asks_for_continuation(std::string_view text);

/// The refusal of a "$" that no digit follows.
FatalError bad_symmetry_code();

/// The same for a symmetry code as written on a card, which it names: a code of four digits or more may be
/// an operator that touches a code of three.
FatalError bad_symmetry_code(std::string_view code, NameWord keyword);

}  // namespace korvan
