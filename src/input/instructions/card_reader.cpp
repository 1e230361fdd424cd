#include "input/instructions/card_reader.h"

#include "input/instructions/tokenizer.h"
#include "model/parameter_code.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

using enum Keyword;

std::string_view without_comment(std::string_view line) { return line.substr(0, line.find('!')); }

/// Splits a line into its first word and the rest.
Card begin_card(std::string_view line) {
  const std::size_t length = std::min({line.find_first_of(" _!"), line.size(), std::size_t{4}});
  const NameWord first_word(upper_case(line.substr(0, length)));
  return {first_word, find_keyword(first_word), std::string(without_comment(line).substr(length))};
}

/// Cards that have done their work once the atoms are read, and those whose numbers are refined and written
/// anew, do not reach the results file. Nor does an HKLF whose reflections follow it, since they do not.
bool is_copied(const Card& card) {
  if (card.keyword == hklf) return card.number(0) >= 0;
  return !card.is_any_of({end, move, frag, fend, stir, anis, hfix, swat, basf, exti, fvar, wght});
}

/// A PART whose sof each of its atoms refines for itself. Its atoms are written with their own refined sof,
/// which the PART's would replace again when the results file is read.
bool sets_refined_sof(const Card& card) {
  const std::optional<double> sof = card.given(1);
  return card.keyword == part && sof && std::holds_alternative<Refined>(parameter_code(*sof));
}

/// The PART without its sof, and with the comment of its first line.
std::string part_without_sof(const Card& card, std::string_view line) {
  const std::size_t comment = line.find('!');
  return fmt::format("PART {}{}", truncated(card.number(0)),
                     comment == std::string_view::npos ? "" : " " + std::string(line.substr(comment)));
}

}  // namespace

CardReader::CardReader(Job& job, InputFile instruction_file, const Settings& settings, CardCopyStream& copies)
    : job_(job),
      settings_(settings),
      copies_(copies),
      source_(job.file_stem + ".ins", std::move(instruction_file)) {}

Card CardReader::next_card(int residue_number) {
  while (true) {
    if (const std::optional<std::string> line = source_.next_line()) {
      std::optional<Card> card = read_line(*line, residue_number);
      if (!card || card->keyword == rem) continue;
      if (card->keyword != end) return std::move(*card);
      require(card->numbers.empty(), "BAD END");
    }
    if (in_main_file()) return implied_hklf();
    source_.close_include_file();
    after_empty_continuation_ = false;
  }
}

std::optional<std::string> CardReader::next_table_line() {
  std::optional<std::string> line = source_.next_line();
  if (line) copy_text(*line);
  after_empty_continuation_ = false;
  return line;
}

void CardReader::report_lines_after_empty_continuations() {
  const LinesAfterEmptyContinuations& lines = lines_after_empty_continuations_;
  if (lines.count == 0) return;
  job_.announce(fmt::format(" ** Warning:{} {} after an empty continuation line ignored, from line{}{} **",
                            SI<8>(lines.count), lines.count == 1 ? "line" : "lines",
                            SI<8>(lines.first_line_number),
                            lines.first_file_name.empty() ? "" : " of " + lines.first_file_name));
}

std::optional<Card> CardReader::read_line(const std::string& line, int residue_number) {
  if (after_empty_continuation_) note_line_after_empty_continuation(line);
  if (line.starts_with('+')) {
    open_include_file(line);
    return std::nullopt;
  }
  echo(line);
  Card card = begin_card(line);
  if (card.first_word.blank()) {
    if (line.size() <= 1) pass_blank_line();
    return std::nullopt;
  }

  std::vector<std::string> continuation_lines;
  if (!card.is_any_of({rem, titl})) {
    track_fragment(card);
    card.command_qualifier = NameWord::of_number(residue_number);
    continuation_lines = read_items(card);
  }
  copy(card, line, continuation_lines);
  return card;
}

void CardReader::open_include_file(const std::string& line) {
  const std::string include_line = lower_case(without_blanks(line));
  if (!in_fragment_) copy_text(include_line);
  source_.open_include_file(include_line.substr(1));
}

void CardReader::pass_blank_line() {
  if (blank_line_due_) copy_text("");
  blank_line_due_ = false;
}

// The empty line ends the card, and the lines that begin with a blank are ignored until the next card. The
// first that holds items was most likely meant for the card, behind any number of empty and comment lines,
// and so was each that it would have continued.
void CardReader::note_line_after_empty_continuation(const std::string& line) {
  if (!begin_card(line).first_word.blank()) {
    after_empty_continuation_ = false;
    return;
  }
  if (!line.starts_with(' ') || without_blanks(without_comment(line)).empty()) return;
  after_empty_continuation_ = asks_for_continuation(without_comment(line));
  LinesAfterEmptyContinuations& lines = lines_after_empty_continuations_;
  if (lines.count++ > 0) return;
  lines.first_line_number = source_.line_number();
  if (!in_main_file()) lines.first_file_name = source_.file_name();
}

void CardReader::count_lines_after_empty_continuation() {
  while (after_empty_continuation_) {
    const std::optional<std::string> line = source_.next_line();
    if (!line) return;
    note_line_after_empty_continuation(*line);
  }
}

void CardReader::track_fragment(const Card& card) {
  if (card.is_atom()) return;
  if (in_fragment_ && card.keyword != fend) {
    throw refusal("{} NOT ALLOWED IN FRAG...FEND SECTION", card.first_word);
  }
  in_fragment_ = card.keyword == frag;
}

std::vector<std::string> CardReader::read_items(Card& card) {
  check_range_signs(card.text);
  std::vector<std::string> lines;
  bool continued = !card.is_any_of({symm, eqiv}) && tokenize(card.text, card);
  while (continued) {
    const std::optional<std::string> line = source_.next_line();
    require(line.has_value(), "END OF FILE INSTEAD OF CONTINUATION LINE");
    echo(*line);
    require(line->empty() || line->front() == ' ', "BAD CONTINUATION LINE");
    continued = tokenize(without_comment(*line), card);
    lines.push_back(*line);
  }
  // A continuation line that holds nothing, or only a comment, ends the card that it continues.
  after_empty_continuation_ = !lines.empty() && without_blanks(without_comment(lines.back())).empty();
  return lines;
}

void CardReader::echo(const std::string& line) {
  if (settings_.detail() >= 1) job_.listing.line(" {:1}", line);
}

void CardReader::copy(const Card& card, const std::string& line,
                      const std::vector<std::string>& continuation_lines) {
  using Kind = CardRecord::Kind;
  if (!in_main_file()) {
    // The include line stands for this HKLF, and nothing after it is read.
    if (card.keyword == hklf) copies_.push_back({Kind::text, "END"});
  } else if (card.is_atom()) {
    if (!in_fragment_) copies_.push_back({Kind::atom});
  } else if (card.keyword == afix) {
    copies_.push_back({Kind::afix});
    blank_line_due_ = true;
  } else if (sets_refined_sof(card)) {
    copies_.push_back({.kind = Kind::atom_group, .text = part_without_sof(card, line), .is_part = true});
    blank_line_due_ = true;
  } else if (is_copied(card)) {
    CardRecord copied = {.kind = card.is_any_of({mole, resi, part}) ? Kind::atom_group : Kind::text,
                         .text = line,
                         .is_part = card.keyword == part};
    if (copied.is_part && card.given(1)) {
      copied.part_sof = {*card.given(1), part_without_sof(card, line), continuation_lines.size()};
    }
    copies_.push_back(std::move(copied));
    for (const std::string& continuation : continuation_lines) copy_text(continuation);
    blank_line_due_ = true;
  }
}

void CardReader::copy_text(const std::string& line) {
  if (in_main_file()) copies_.push_back({CardRecord::Kind::text, line});
}

Card CardReader::implied_hklf() {
  copy_text("HKLF 4");
  return {.first_word = keyword_name(hklf), .keyword = hklf, .numbers = {4}};
}

}  // namespace korvan
