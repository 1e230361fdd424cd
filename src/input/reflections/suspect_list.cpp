/*
 * Writes each row to the listing as it comes, and remembers only how many faults there were and
 * whether the heading is out.
 */
#include "input/reflections/suspect_list.h"

#include <utility>

#include "run/columns.h"

namespace korvan {

void SuspectList::add(const Miller& hkl, double fo2, double sigma, std::string_view remark) {
  if (!std::exchange(begun_, true)) listing_.line("{}", heading_);
  listing_.line("{}{}{}{}{}{}", I<4>(hkl.h), I<4>(hkl.k), I<4>(hkl.l), F<12, 2>(fo2), F<10, 2>(sigma),
                remark);
}

void SuspectList::add_fault(const Miller& hkl, double fo2, double sigma, std::string_view remark) {
  constexpr std::size_t most_faults_shown = 50;
  ++fault_count_;
  if (complete_ || fault_count_ <= most_faults_shown) add(hkl, fo2, sigma, remark);
  // The mark follows the fiftieth row at once, even if no further fault comes.
  if (!complete_ && fault_count_ == most_faults_shown) listing_.line("\n ** etc. **");
}

}  // namespace korvan
