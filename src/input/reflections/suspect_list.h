#pragma once

#include <cstddef>
#include <string_view>

#include "model/miller.h"
#include "run/text_file.h"

namespace korvan {

/// A table of suspect reflections in the listing. Its heading comes with the first row, and below MORE 3 it
/// is cut short after the fiftieth fault.
class SuspectList {
 public:
  SuspectList(TextFile& listing, std::string_view heading, int detail)
      : listing_(listing), heading_(heading), complete_(detail >= 3) {}

  /// A row that is always shown.
  void add(const Miller& hkl, double fo2, double sigma, std::string_view remark);

  /// A row that counts towards the fifty.
  void add_fault(const Miller& hkl, double fo2, double sigma, std::string_view remark);

  bool complete() const { return complete_; }

 private:
  TextFile& listing_;
  std::string_view heading_;
  bool complete_;
  bool begun_ = false;
  std::size_t fault_count_ = 0;
};

}  // namespace korvan
