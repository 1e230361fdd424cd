#pragma once

// The syntax of CIF 1.1, for the CIF itself and for the structure-factor file.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "model/symmetry.h"
#include "run/text_file.h"

namespace korvan {

/// Any text as one delimited value: in single quotes where its own quotes allow that. Characters that a CIF
/// cannot hold become "?".
std::string cif_quoted(std::string_view text);

/// Any text as one value: as it stands where the syntax allows that, and quoted elsewhere.
std::string cif_value(std::string_view text);

/// Writes lines that each end with one blank. Values must be valid as they are given.
class CifWriter {
 public:
  using Texts = std::initializer_list<std::string_view>;

  explicit CifWriter(TextFile& file) : file_(file) {}

  void line(std::string_view text);
  void blank_line() { line(""); }

  /// "data_" and as much of `name` as a block name can hold.
  void data_block(std::string_view name);

  /// The value starts in column 35.
  void item(std::string_view name, std::string_view value);

  /// An item whose value is an integer, or a number with this many decimals.
  void item(std::string_view name, double value, int decimals = 0);

  /// Items whose value is "?".
  void unknown_items(Texts names);

  /// An item whose value is too long to share its line.
  void long_item(std::string_view name, std::string_view value);

  /// An item whose value is a text field of these lines.
  void text_item(std::string_view name, Texts lines);

  /// "loop_" and the names of the columns. At least one row must follow.
  void loop_header(Texts names);

  /// A whole loop and a blank line. Without rows nothing is written, since a loop cannot be empty.
  void loop(Texts names, std::span<const std::string> rows);

  /// The loop of all operations, in the order to which symmetry codes refer, and a blank line.
  void symmetry_loop(const SpaceGroup& symmetry);

 private:
  TextFile& file_;
};

}  // namespace korvan
