#include "input/instructions/operator_parser.h"

#include <cmath>

#include "input/instructions/scanner.h"
#include "input/instructions/tokenizer.h"

namespace korvan {
namespace {

constexpr const char* bad_operator = "BAD SYMMETRY OPERATOR";

/// What an operator is written with. Any other character means nothing in it.
constexpr std::string_view operator_characters = "0123456789.+-/XYZ,=$";

/// So that 0.333 is a third.
double in_24ths(double translation) {
  const double whole = std::trunc(translation);
  return whole + std::trunc((translation - whole) * 24.5) / 24;
}

/// The signed number that waits to become a coefficient or a translation.
struct PendingTerm {
  double sign = 1;
  std::optional<double> number;
};

class OperatorParser {
 public:
  explicit OperatorParser(const Card& card) : card_(card), scanner_(card.text) {
    for (int row = 0; row < 3; ++row) read_row(row);
  }

  const SymmetryOperator& op() const { return op_; }
  const std::vector<NameWord>& symmetry_codes() const { return symmetry_codes_; }

 private:
  void read_row(int row) {
    while (!scanner_.at_end() && !scanner_.take(',')) {
      if (scanner_.at_number()) {
        term_.number = scanner_.take_number();
      } else if (scanner_.peek() == '$') {
        read_symmetry_code();
      } else {
        obey(scanner_.take(), row);
      }
    }
    add_translation(row);
  }

  /// "$" and its digits. The operator may follow at once, or after a comma or characters that mean nothing
  /// in it, such as blanks.
  void read_symmetry_code() {
    std::string code(1, scanner_.take());
    while (scanner_.at_digit()) code += scanner_.take();
    // A name holds "$" and three digits: a longer code would be cut to another.
    if (code.size() > 4 && card_.keyword == Keyword::eqiv) throw bad_symmetry_code(code, card_.first_word);
    symmetry_codes_.push_back(NameWord(code));
    while (!scanner_.at_end() && !scanner_.at_any_of(operator_characters)) scanner_.take();
    scanner_.take(',');
  }

  void obey(char character, int row) {
    if (character == '+' || character == '-') {
      add_translation(row);
      term_.sign = character == '-' ? -1 : 1;
    } else if (character >= 'X' && character <= 'Z') {
      op_.rotation(row, character - 'X') = term_.sign * term_.number.value_or(1);
      term_ = {};
    } else if (character == '/') {
      divide();
    } else if (character == '=') {
      throw refusal("CONTINUATION LINE NOT ALLOWED AFTER {}", card_.first_word);
    }
  }

  void divide() {
    require(term_.number.value_or(0) != 0 && scanner_.at_any_of("123456"), bad_operator);
    *term_.number /= scanner_.take() - '0';
    require(!scanner_.at_digit(), bad_operator);
  }

  void add_translation(int row) {
    op_.translation[row] += in_24ths(term_.sign * term_.number.value_or(0));
    term_ = {};
  }

  const Card& card_;
  Scanner scanner_;
  PendingTerm term_;
  SymmetryOperator op_{.rotation = Matrix3::Zero()};
  std::vector<NameWord> symmetry_codes_;
};

}  // namespace

SymmetryOperator parse_symm(const Card& card) { return OperatorParser(card).op(); }

Equivalence parse_eqiv(const Card& card) {
  const OperatorParser parser(card);
  const std::vector<NameWord>& codes = parser.symmetry_codes();
  check_determinant(parser.op(), 0.1);
  if (codes.size() != 1) throw bad_symmetry_code();
  if (!without_dollar(codes.front()).leading_number())
    throw bad_symmetry_code(codes.front().field(), card.first_word);
  return {codes.front(), parser.op()};
}

void check_determinant(const SymmetryOperator& op, double tolerance) {
  require(std::abs(std::abs(op.rotation.determinant()) - 1) <= tolerance, bad_operator);
}

}  // namespace korvan
