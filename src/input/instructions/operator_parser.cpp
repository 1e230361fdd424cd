#include "input/instructions/operator_parser.h"

#include <cmath>

#include "input/instructions/scanner.h"
#include "input/instructions/tokenizer.h"

namespace korvan {
namespace {

constexpr const char* bad_operator = "BAD SYMMETRY OPERATOR";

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
  bool has_cut_code() const { return has_cut_code_; }

 private:
  void read_row(int row) {
    while (!scanner_.at_end() && !scanner_.take(',')) {
      if (scanner_.at_number()) {
        term_.number = scanner_.take_number();
      } else if (scanner_.peek() == '$') {
        symmetry_codes_.push_back(scanner_.take_word());
        // The rest of a code that a name cannot hold would be read as part of the operator.
        if (!scanner_.at_word_end()) has_cut_code_ = true;
        scanner_.take(',');
      } else {
        obey(scanner_.take(), row);
      }
    }
    add_translation(row);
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
  bool has_cut_code_ = false;
};

}  // namespace

SymmetryOperator parse_symm(const Card& card) { return OperatorParser(card).op(); }

Equivalence parse_eqiv(const Card& card) {
  const OperatorParser parser(card);
  const std::vector<NameWord>& codes = parser.symmetry_codes();
  if (parser.has_cut_code()) throw bad_symmetry_code();
  check_determinant(parser.op(), 0.1);
  if (codes.size() != 1 || !without_dollar(codes.front()).leading_number()) throw bad_symmetry_code();
  return {codes.front(), parser.op()};
}

void check_determinant(const SymmetryOperator& op, double tolerance) {
  require(std::abs(std::abs(op.rotation.determinant()) - 1) <= tolerance, bad_operator);
}

}  // namespace korvan
