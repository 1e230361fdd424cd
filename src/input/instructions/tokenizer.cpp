/*
 * Splits the text of a card into numbers and names and refuses those that its keyword does not
 * take. take_items walks the line once and leaves the items to two callbacks, so tokenize can fill
 * a card while asks_for_continuation makes the same walk and checks nothing. The predicates at the
 * top say which keywords allow which kind of name, sign or suffix, and check_name and check_suffix
 * turn their answers into refusals.
 */
#include "input/instructions/tokenizer.h"

#include <algorithm>

#include "input/instructions/scanner.h"
#include "model/word_count.h"
#include "run/columns.h"

namespace korvan {
namespace {

using enum Keyword;

bool takes_residues(const Card& card) {
  return card.is_any_of({omit, ncsy, htab, exyz, eadp, bond, free, bind, dfix, dang, same, conf,
                         rtab, mpla, flat, chiv, bloc, delu, simu, isor, sadi, anis, conn, hfix});
}

bool takes_names(const Card& card) {
  return takes_residues(card) || card.is_any_of({sfac, disp, resi, laue});
}

bool takes_symmetry_codes(const Card& card) {
  return card.is_any_of({bond, free, bind, dfix, dang, conf, rtab, mpla, flat, sadi, htab});
}

bool takes_adjacent_residues(const Card& card) {
  return card.is_any_of({dfix, dang, conf, rtab, mpla, flat, bloc, sadi, htab});
}

bool takes_ranges(const Card& card) {
  return card.is_any_of({omit, ncsy, exyz, eadp, bond, same, conf, rtab, mpla, flat, chiv, bloc,
                         delu, simu, isor, anis, conn, hfix, laue, bump, temp, defs, htab});
}

bool takes_elements(const Card& card) {
  return card.is_any_of(
      {sfac, disp, omit, bond, bloc, delu, simu, isor, anis, conn, hfix, laue, bump, temp, defs});
}

void allow_here(bool allowed, char sign) {
  if (!allowed) throw FatalError(sign + std::string(" NOT ALLOWED HERE"));
}

void check_name(const Card& card, NameWord name) {
  if (name == "<") return allow_here(card.keyword == same, '<');
  if (name == ">") return allow_here(takes_ranges(card), '>');
  // This test comes before the one for plain names, so that BUMP, TEMP and DEFS can carry an
  // element such as $C although they take no atom names.
  if (name[0] == '$') return allow_here(takes_elements(card), '$');
  require(takes_names(card), "ATOM NAMES NOT ALLOWED");
}

/// The suffix of the card's last name, or of its keyword while it has no name yet.
void check_suffix(const Card& card, NameWord suffix) {
  const auto require_legal = [suffix](bool legal) {
    if (!legal) throw refusal("ILLEGAL REFERENCE TO RESIDUE {}", suffix);
  };
  // No name yet means that the suffix belongs to the keyword itself; read_name therefore stores a
  // name before it reads its suffix.
  const bool on_keyword = card.names.empty();

  require_legal(takes_residues(card));
  if (suffix[0] == '$') {
    allow_here(takes_symmetry_codes(card), '$');
    if (!without_dollar(suffix).leading_number()) throw bad_symmetry_code(suffix.field(), card.first_word);
  } else if (suffix[0] == '+' || suffix[0] == '-') {
    allow_here(!on_keyword && takes_adjacent_residues(card), suffix[0]);
    // The sign stands alone: a plus or minus with anything after it is refused.
    require_legal(suffix[1] == ' ');
  } else if (!on_keyword) {
    // A name needs a number here, except that DELU and SIMU also take an element with an asterisk,
    // as in $C_*. A suffix on the keyword passes without this test.
    const bool element_in_all_residues =
        suffix == "*" && card.names.back().name[0] == '$' && card.is_any_of({delu, simu});
    require_legal(suffix.leading_number() || element_in_all_residues);
  }
}

/// Whether `suffix`, just taken, is "$" and three digits that more digits follow. Such a code would name
/// another operator once cut to four characters.
bool is_cut_code(NameWord suffix, const Scanner& scanner) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  // The code $1234 is cut to $123 with the scanner left at 4, which is caught here; $12 is padded
  // with a blank and so does not count as cut.
  return suffix[0] == '$' && std::ranges::all_of(suffix.field().substr(1), is_digit) && scanner.at_digit();
}

NameWord read_suffix(Scanner& scanner, const Card& card) {
  const NameWord suffix = scanner.take_word();
  check_suffix(card, suffix);
  if (is_cut_code(suffix, scanner)) {
    std::string code(suffix.field());
    while (scanner.at_digit()) code += scanner.take();
    throw bad_symmetry_code(code, card.first_word);
  }
  // One separator goes with the suffix, but a second underscore is left for tokenize to refuse, as
  // in C1_2_3.
  if (scanner.peek() != '_') scanner.take();
  return suffix;
}

void read_name(Scanner& scanner, Card& card) {
  constexpr std::size_t most_names = (words::vector - 1) / 2;
  const NameWord name = scanner.take_word();
  check_name(card, name);
  require(card.names.size() < most_names, "TOO MANY NAMES IN COMMAND");
  card.names.push_back({.name = name});
  // The character after a name goes with it, be it a fifth letter or a "=".
  if (scanner.take() == '_') card.names.back().suffix = read_suffix(scanner, card);
}

void add_number(double number, Card& card) {
  require(card.numbers.size() < words::vector, "TOO MANY NUMBERS IN COMMAND");
  card.numbers.push_back(number);
}

/// Takes the items of a line from left to right, and hands each number and name to its reader. Tells whether
/// a "=" asks for a continuation line.
template <typename NumberReader, typename NameReader>
bool take_items(Scanner& scanner, NumberReader read_number, NameReader read_name) {
  const auto take_number = [&](double sign) {
    // Signs, equals signs and slashes are left for the loop, so 5-3 gives 5 and -3. In 1.5E3 the E
    // is dropped and 3 becomes a number of its own.
    read_number(sign * scanner.take_number());
    // There are no exponents: whatever clings to a number and has no meaning of its own is dropped.
    if (!scanner.at_any_of("+-=/")) scanner.take();
  };
  while (!scanner.at_end() && scanner.peek() != '/') {
    if (scanner.take('=')) return true;
    if (scanner.at_number()) {
      take_number(1);
    } else if (!scanner.at_any_of(" ,+-")) {
      read_name();
    } else if (scanner.take() == '-' && scanner.at_number()) {
      // A minus counts only if the number follows directly; with a blank between, it is dropped
      // and the number is positive. A plus before a number has no effect.
      take_number(-1);
    }
  }
  return false;
}

}  // namespace

FatalError bad_symmetry_code() { return FatalError("EQIV MUST BE FOLLOWED BY $n THEN SYMMETRY OPERATOR"); }

FatalError bad_symmetry_code(std::string_view code, NameWord keyword) {
  return FatalError(fmt::format("{}: {} ON {}", bad_symmetry_code().what(), without_trailing_blanks(code),
                                without_trailing_blanks(keyword.field())));
}

void check_range_signs(std::string_view text) {
  // Blanks at the end go first, so that a final < or > is seen as the last character and refused
  // as misplaced.
  text = without_trailing_blanks(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<' && text[i] != '>') continue;
    const bool last = i + 1 == text.size();
    require(i > 0 && text[i - 1] == ' ' && (last || text[i + 1] == ' '),
            "SPACE NEEDED BEFORE AND AFTER < OR >");
    require(!last && text.find_first_not_of(' ') < i, "MISPLACED < OR >");
  }
}

bool tokenize(std::string_view text, Card& card) {
  Scanner scanner(text);
  if (scanner.take('_')) card.command_qualifier = read_suffix(scanner, card);
  return take_items(
      scanner, [&card](double number) { add_number(number, card); },
      [&] {
        require(scanner.peek() != '_', "RESIDUE REFERENCE MUST IMMEDIATELY FOLLOW COMMAND OR ATOM NAME");
        read_name(scanner, card);
      });
}

bool asks_for_continuation(std::string_view text) {
  Scanner scanner(text);
  return take_items(
      scanner, [](double) {},
      [&scanner] {
        // Takes the same characters as read_name and read_suffix. If the two walks differed, an
        // equals sign that clings to a name could ask for a continuation in one and not in the
        // other.
        scanner.take_word();
        if (scanner.take() != '_') return;
        scanner.take_word();
        if (scanner.peek() != '_') scanner.take();
      });
}

}  // namespace korvan
