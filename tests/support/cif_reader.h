#pragma once

// A strict reader of CIF 1.1 files that hold one data block.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvan::testing {

/// A number such as 1.234(5).
struct CifNumber {
  double value = 0;
  std::optional<double> esd;
  double last_place = 1;  ///< what a unit of its last digit is worth
};

/// Throws when `text` is not a number.
CifNumber cif_number(std::string_view text);

class CifBlock {
 public:
  /// Throws at anything that the syntax does not allow.
  explicit CifBlock(std::string_view text);

  const std::string& name() const { return name_; }
  bool has(std::string_view data_name) const;

  /// The names of all items, in lower case.
  std::vector<std::string> names() const;

  /// The values of a looped item, without their delimiters. Throws when there is no such item.
  const std::vector<std::string>& column(std::string_view data_name) const;

  /// Throws unless the item has exactly one value.
  const std::string& text(std::string_view data_name) const;
  double number(std::string_view data_name) const { return cif_number(text(data_name)).value; }

 private:
  std::string name_;
  std::map<std::string, std::vector<std::string>> items_;  ///< by name in lower case
};

}  // namespace korvan::testing
