/*
 * Puts values and items into CIF syntax and sends them to a text file. cif_quoted and cif_value
 * turn free text into valid values, while the methods of CifWriter lay out names and values and
 * pass them all through line(). The writer itself does not quote, so callers must pass free text
 * through one of the two functions first.
 */
#include "results/cif/cif_writer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/labels.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// Leaves room for a data name in the 2048 characters of a line.
constexpr std::size_t longest_value = 1900;

// Characters outside ASCII fail this test whether char is signed or not: they are either negative
// or above '~'.
bool is_visible(char c) { return c > ' ' && c <= '~'; }

// A bare "." or "?" has a meaning of its own in CIF, so text that consists of just that character
// must be quoted. Reserved words are compared without regard to case and as prefixes, so "Data_1"
// needs quotes too.
bool can_stand_bare(std::string_view text) {
  constexpr std::string_view special_first_characters = "_#$'\";[]";
  constexpr std::array<std::string_view, 5> reserved_words = {"data_", "save_", "loop_", "stop_", "global_"};
  if (text.empty() || text == "." || text == "?" || !std::ranges::all_of(text, is_visible)) return false;
  if (special_first_characters.find(text.front()) != std::string_view::npos) return false;
  const std::string folded = lower_case(text);
  return std::ranges::none_of(reserved_words, [&](auto word) { return folded.starts_with(word); });
}

// The line break in front brings the semicolon to the first column, whatever was written before
// it.
std::string text_field_of(const std::string& text) { return "\n;" + text + "\n;"; }

// The blank is kept at the start of the new line, so a word that begins with a semicolon cannot
// end the text field.
std::string one_word_a_line(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == ' ') lines += '\n';
    lines += c;
  }
  return lines;
}

}  // namespace

std::string cif_quoted(std::string_view text) {
  std::string value(text);
  // Line breaks and tabs are replaced as well, so the text has no line that could begin with a
  // semicolon.
  std::ranges::replace_if(
      value, [](char c) { return c != ' ' && !is_visible(c); }, '?');

  if (value.size() > longest_value) return text_field_of(one_word_a_line(value));

  // A quote ends the value only when a blank follows it.
  for (const char quote : {'\'', '"'}) {
    if (value.find({quote, ' '}) == std::string::npos) return quote + value + quote;
  }
  return text_field_of(value);
}

std::string cif_value(std::string_view text) {
  return can_stand_bare(text) ? std::string(text) : cif_quoted(text);
}

void CifWriter::line(std::string_view text) {
  file_.write(text);
  file_.write(" \n");
}

void CifWriter::data_block(std::string_view name) {
  constexpr std::size_t longest_name = 70;  // with "data_", the 75 characters that a name may have
  // "data_" alone is not a valid heading, hence the underscore for an empty name.
  std::string block(name.empty() ? "_" : name.substr(0, longest_name));
  std::ranges::replace_if(
      block, [](char c) { return !is_visible(c); }, '_');
  line("data_" + block);
}

void CifWriter::item(std::string_view name, std::string_view value) {
  // A name of more than 33 characters moves its value to the right, still with one blank between
  // them.
  line(fmt::format("{:33} {}", name, value));
}

void CifWriter::item(std::string_view name, double value, int decimals) {
  item(name, value_esd_text(value, std::nullopt, decimals));
}

void CifWriter::unknown_items(Texts names) {
  for (const std::string_view name : names) item(name, "?");
}

void CifWriter::long_item(std::string_view name, std::string_view value) {
  line(name);
  line(fmt::format(" {}", value));
}

void CifWriter::text_item(std::string_view name, Texts lines) {
  line(name);
  line(";");
  for (const std::string_view text : lines) line(fmt::format(" {}", text));
  line(";");
}

void CifWriter::loop_header(Texts names) {
  line("loop_");
  for (const std::string_view name : names) line(fmt::format(" {}", name));
}

void CifWriter::loop(Texts names, std::span<const std::string> rows) {
  if (rows.empty()) return;
  loop_header(names);
  for (const std::string& row : rows) line(row);
  blank_line();
}

void CifWriter::symmetry_loop(const SpaceGroup& symmetry) {
  std::vector<std::string> rows;
  for (const SymmetryOperator& op : symmetry.listed_operations()) {
    rows.push_back(fmt::format(" '{}'", operator_text(op)));
  }
  loop({"_symmetry_equiv_pos_as_xyz"}, rows);
}

}  // namespace korvan
