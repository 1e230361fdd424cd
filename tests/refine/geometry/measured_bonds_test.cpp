// The files round an esd to a digit or two, so this takes the bonds straight from the refinement.

#include <gtest/gtest.h>

#include <map>

#include "input/connectivity/connect_atoms.h"
#include "input/names/resolve_names.h"
#include "input/reflections/read_reflections.h"
#include "input/restraints/generate_restraints.h"
#include "model/labels.h"
#include "refine/refinement.h"
#include "support/read_job.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

/// By the labels of the two atoms, such as "N1 H1A".
std::map<std::string, GeometryPair> refined_bonds(const std::string& instructions) {
  // The order matters: names are resolved first because connectivity and restraints take the
  // result, and the restraints must exist before the reflections are read and the refinement is
  // built.
  ReadJob read(instructions);
  const ResolvedRecords resolved = resolve_names(read.job, read.settings, read.store, read.model);
  connect_atoms(read.job, read.settings, resolved, read.model);
  RestraintList restraints = generate_restraints(read.job, read.settings, read.model, resolved);
  const ReflectionData data = read_reflections(read.job, read, restraints);
  Refinement refinement(read.job, read.model, read.settings, restraints, data, read.card_copy_stream);
  while (refinement.cycles_remain()) refinement.cycle();

  std::map<std::string, GeometryPair> bonds;
  // The geometry comes from the final pass, which follows once no cycles remain.
  const Outcome outcome = refinement.final_pass();
  for (const BondRecord& record : outcome.geometry.bonds) {
    for (const BondedAtom& bonded : record.bonded) {
      // The key has the central atom first, so a lookup depends on the order of the two labels.
      bonds[atom_label(read.model, record.centre) + ' ' + atom_label(read.model, bonded.atom)] =
          bonded.distance;
    }
  }
  return bonds;
}

TEST(MeasuredBonds, AgreeWithAnIndependentCalculation) {
  if (const auto missing = missing_measured_files({"glyala.ins", "glyala.hkl", "glyala.expected"}))
    GTEST_SKIP() << *missing;
  const auto instructions = measured_file("glyala.ins");
  // The reflections are placed in the instruction text itself, right after the HKLF card, so the
  // job needs no separate reflection file.
  const auto bonds = refined_bonds(replaced(replaced(*instructions, "ACTA\n", ""), "HKLF 4\nEND\n",
                                            "HKLF -4\n" + measured_file("glyala.hkl").value()));
  int checked = 0;
  for (const std::string& line : lines_of(measured_file("glyala.expected").value())) {
    if (!line.starts_with("bond ")) continue;
    const std::vector<std::string> words = words_of(line);
    // A line holds the word bond, two labels, the value and its esd. A bond that was not measured
    // makes at() throw, which fails the test.
    const GeometryPair& bond = bonds.at(words[1] + ' ' + words[2]);
    const double esd = std::stod(words[4]);
    // Values may differ by a tenth of an esd, and the esds themselves by two per cent.
    EXPECT_NEAR(bond.value, std::stod(words[3]), 0.1 * esd) << line;
    EXPECT_NEAR(bond.esd.value(), esd, 0.02 * esd) << line;
    ++checked;
  }
  // The count catches an expected file whose bond lines are missing or no longer recognised.
  EXPECT_EQ(checked, 19);
}

}  // namespace
}  // namespace korvan::testing
