// The numbers of the results file at the edges of their fields: each reads back as written, or the run names
// the one that has no room.

#include <gmock/gmock.h>

#include "refine/parameters/atom_selection.h"
#include "refine/reports/results_file.h"
#include "support/read_job.h"

namespace korvan::testing {
namespace {

std::string results_of(const std::string& instructions) {
  ReadJob read(instructions);
  read.model.batch_scales = read.store.basf;  // as the reflections would have them
  return results_file_text(read.card_copy_stream, read.model, read.settings.weights,
                           select_atoms(read.model, {}, 0, 1));
}

std::string job_with(const std::string& cards, const std::string& atoms = "C1 1 0.1 0.2 0.3 11 0.03\n") {
  return after_unit(cards + '\n' + atoms + "HKLF 4\n");
}

double number_of(const ReadJob& read, std::string_view name) {
  const WeightingScheme& w = read.settings.weights;
  const std::map<std::string_view, double> numbers = {
      {"FVAR 1", std::sqrt(read.model.osf_squared)},
      {"FVAR 2", read.model.free_variables.size() > 1 ? read.model.free_variables[1] : 0},
      {"BASF 1", read.store.basf.empty() ? 0 : read.store.basf[0]},
      {"EXTI", read.model.exti.value_or(0)},
      {"SWAT 1", read.model.swat ? read.model.swat->g : 0},
      {"SWAT 2", read.model.swat ? read.model.swat->u : 0},
      {"WGHT 1", w.a},
      {"WGHT 6", w.f},
  };
  return numbers.at(name);
}

TEST(ResultsFileFields, HoldTheLargestNumbersAndNameTheFirstThatHaveNoRoom) {
  struct Edge {
    std::string_view card;  ///< with {} for the number
    std::string_view name;
    double largest;
    double first_too_large;
  };
  const Edge edges[] = {
      {"FVAR {}", "FVAR 1", 999999999999, 1e12}, {"FVAR 1 {}", "FVAR 2", 99999999, 1e8},
      {"FVAR 1 {}", "FVAR 2", -99999999, -1e8},  {"FVAR 1 {}", "FVAR 2", 99999999.4, 99999999.5},
      {"BASF {}", "BASF 1", 99999999, 1e8},      {"BASF {}", "BASF 1", -99999999, -1e8},
      {"EXTI {}", "EXTI", 9999999999, 1e10},     {"SWAT {}", "SWAT 1", 9999999999, 1e10},
      {"SWAT 0.8 {}", "SWAT 2", 99999999, 1e8},  {"SWAT 0.8 {}", "SWAT 2", -99999999, -1e8},
      {"WGHT {}", "WGHT 1", 9999999999, 1e10},   {"WGHT 0.1 0 0 0 0 {}", "WGHT 6", -9999999999, -1e10},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.card);
    const auto job = [&](double value) { return job_with(fmt::format(fmt::runtime(edge.card), value)); };
    const std::string written = results_of(job(edge.largest));
    EXPECT_NEAR(number_of(ReadJob(written), edge.name), edge.largest, 0.5) << written;
    EXPECT_EQ(results_of(written), written);
    try {
      results_of(job(edge.first_too_large));
      ADD_FAILURE() << edge.first_too_large << " was written";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.what(),
                fmt::format("{} = {:.9G} TOO LARGE FOR RES FILE", edge.name, edge.first_too_large));
    }
  }
}

/// Coordinates, codes tied to the last of 1,300 free variables, and U values, as far as a job can take them.
TEST(ResultsFileFields, AtomLinesReadBackAtTheirEdges) {
  std::string free_variables = "FVAR 1";
  for (int m = 2; m <= 1300; ++m) free_variables += m % 10 == 0 ? " 0.5\nFVAR" : " 0.5";
  const std::string job = job_with(free_variables + " 0.5",
                                   "C1 1 4.9999996 -4.9999996 13000.5 -13001 4.999996\n"
                                   "N2 3 -4.999999 12999.75 0.3 4.999996 13000.05 12999.95 =\n"
                                   "  4.99999 -13000.5 10.0 0.01\n");
  const std::string written = results_of(job);
  EXPECT_THAT(written, ::testing::HasSubstr(
                           "C1    1    4.999999   -4.999999 13000.50000-13001.00000    4.99999\n"
                           "N2    3   -4.999999 12999.75000    0.300000     4.99999 13000.0500 12999.9500 =\n"
                           "         4.99999-13000.5000   10.00000    0.01000\n"));
  const ReadJob given(job);
  const ReadJob back(written);
  for (const AtomRecord& atom : back.model.atoms) {
    const AtomRecord& original = given.atom(atom.name.text());
    for (std::size_t q = 0; q < atom.quantity_count(); ++q) {
      SCOPED_TRACE(fmt::format("{} {}", atom.name.text(), q));
      EXPECT_EQ(atom.codes[q].index(), original.codes[q].index());
      EXPECT_NEAR(written_form(atom.codes[q], 0), written_form(original.codes[q], 0), 1e-5);
    }
  }
}

/// Each code ends below 10m + 5, where the next one begins; a Uiso reads as riding from -0.5 down. The last
/// decimal of a number just within must not carry it across.
TEST(ResultsFileFields, NoNumberRoundsAcrossTheEdgeOfItsCode) {
  struct Edge {
    std::string_view atom;
    std::string_view written;
  };
  const Edge edges[] = {
      {"C1 1 24.9999995 0.2 -14.9999996 11 0.03",
       "C1    1   24.999999    0.200000  -14.999999    11.00000    0.03000"},
      {"C1 1 0.1 0.2 0.3 14.999995 0.03", "14.99999    0.03000"},
      {"C1 1 0.1 0.2 0.3 -24.999996 0.03", "-24.99999    0.03000"},
      {"C1 1 0.1 0.2 0.3 11 14.999996", "11.00000   14.99999"},
      {"C1 1 0.1 0.2 0.3 11 -0.499996", "11.00000   -0.49999"},
      {"C1 1 0.1 0.2 0.3 11 -4.999996", "11.00000   -5.00000"},  // riding, edge included
      {"C1 1 0.1 0.2 0.3 11 0.01 0.02 34.999997 0 0 0", "0.01000    0.02000 =\n        34.99999"},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.atom);
    const std::string job = job_with("FVAR 1 0.5 0.5 0.5", std::string(edge.atom) + '\n');
    const std::string written = results_of(job);
    EXPECT_THAT(written, ::testing::HasSubstr(edge.written));
    const ReadJob read_given(job);
    try {
      const ReadJob read_back(written);
      const AtomRecord& given = read_given.atom("C1");
      const AtomRecord& back = read_back.atom("C1");
      for (std::size_t q = 0; q < given.quantity_count(); ++q) {
        EXPECT_EQ(back.codes[q].index(), given.codes[q].index()) << q;
        EXPECT_NEAR(written_form(back.codes[q], 0), written_form(given.codes[q], 0), 1e-5) << q;
      }
    } catch (const FatalError& error) {
      ADD_FAILURE() << error.what() << " on reading back";
    }
  }
}

}  // namespace
}  // namespace korvan::testing
