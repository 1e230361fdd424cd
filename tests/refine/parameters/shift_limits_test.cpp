// How far the update lets a shift carry an atom's own values.

#include <gtest/gtest.h>

#include "refine/parameters/shifts.h"
#include "support/connected_model.h"
#include "support/first_cycle.h"

namespace korvan::testing {
namespace {

/// The value of quantity `q` of a lone atom given with `given` there, after the update has applied `shifts`
/// to it, one cycle each.
double after_shifts(std::size_t q, double given, std::initializer_list<double> shifts) {
  // An anisotropic atom where an off-diagonal U is asked for.
  std::vector<double> values = {0.1, 0.2, 0.3, 0.9, 0.03};
  if (q > quantity::u11) values.insert(values.end(), {0.03, 0.03, 0.002, 0.001, 0.003});
  values.at(q) = given;
  FirstCycle cycle(in_large_cell(fmt::format("C1 1 {}\n", fmt::join(values, " "))));
  ParameterNumber wanted = 0;
  while (cycle.parameters[wanted].kind != ParameterKind::atom_quantity ||
         cycle.parameters[wanted].quantity != q)
    ++wanted;
  for (const double shift : shifts) {
    std::vector<double> each(cycle.parameters.size());
    each[wanted] = shift;
    apply_shifts(cycle.model, cycle.parameters, each, cycle.settings.max_sof);
  }
  return cycle.model.atoms.front().current_values[q];
}

TEST(ShiftLimits, HoldBackShiftsSaveOnTheSideWhereTheJobGaveAValueBeyondThem) {
  using namespace quantity;
  struct Case {
    const char* what;
    std::size_t q;
    double given;
    std::initializer_list<double> shifts;
    double expected;
  };
  const Case cases[] = {
      {"a shift past 4 stops at 4", x, 3.95, {0.1}, 4},
      {"one past -4 at -4", z, -3.95, {-0.1}, -4},
      {"within the range a shift is whole", x, 3.95, {-0.1}, 3.85},
      {"a value given beyond 4 refines on that side", x, 4.7, {0.1}, 4.8},
      {"but it may come back", x, 4.7, {-0.1}, 4.6},
      {"and go out again", x, 4.7, {-0.1, 0.25}, 4.85},
      {"as far as it reads as a plain value", x, 4.7, {0.5}, 4.999999},
      {"the same below -4", y, -4.6, {-0.5}, -4.999999},
      {"coming back from below", y, -4.6, {0.3}, -4.3},
      {"across the range it stops at the other limit", x, 4.7, {-9}, -4},
      {"an occupancy stops at the largest that DEFS allows", sof, 0.9, {0.2}, 1},
      {"a U stops at 2", u11, 1.95, {0.1}, 2},
      {"one given above 2 refines on", u11, 2.5, {0.1}, 2.6},
      {"and may come back", u11, 2.5, {-0.2}, 2.3},
      {"an off-diagonal U stops at -1", u12, -0.95, {-0.1}, -1},
      {"unless given below it", u12, -1.5, {-0.1, 0.3}, -1.3},
      {"a diagonal U stays positive", u11, 0.001, {-0.01}, 1e-5},
      {"even one given below zero", u11, -0.01, {-0.01}, 1e-5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(after_shifts(c.q, c.given, c.shifts), c.expected, 1e-12) << c.what;
  }
}

}  // namespace
}  // namespace korvan::testing
