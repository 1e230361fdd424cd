#pragma once

#include <array>
#include <optional>
#include <vector>

#include "model/atom.h"
#include "model/geometry_tables.h"

namespace korvan {

struct AtomPair {
  AtomRef first;
  AtomRef second;

  auto operator<=>(const AtomPair&) const = default;
};

/// SUMP: target = Σ coefficient·variable.
struct SumRestraint {
  struct Term {
    double coefficient = 0;
    int variable = 0;  ///< as written: from 1 through the free variables, the BASF values, EXTI or SWAT
  };

  double target = 0;
  double sigma = 0;
  std::vector<Term> terms;
};

/// DFIX or DANG pairs with one target.
struct DistanceRestraint {
  double distance = 0;  ///< as written: negative for a lower limit, 10k + p for a multiple of free variable k
  double sigma = 0;     ///< not negative
  bool dang = false;
  std::vector<AtomPair> pairs;
};

/// Distances that SAME, SADI or NCSY want equal.
struct EqualDistanceRestraint {
  double sigma = 0;
  std::vector<AtomPair> pairs;
};

struct FlatRestraint {
  double sigma = 0;
  std::vector<AtomRef> atoms;  ///< four or more
};

struct ChiralRestraint {
  double volume = 0;  ///< as written: it may refer to a free variable as a parameter code does
  double sigma = 0;
  AtomIndex centre = 0;
  std::array<AtomRef, 3> neighbours;  ///< in the order of their names
};

/// DELU, SIMU or the equal-U part of NCSY.
struct DisplacementPair {
  double sigma = 0;
  AtomIndex first = 0;
  AtomIndex second = 0;
};

struct IsotropyRestraint {
  double sigma = 0;
  std::vector<AtomIndex> atoms;
};

/// EXYZ or EADP: the first atom, which is the earliest in the table, lends its values to the others.
struct SharedValues {
  std::vector<AtomIndex> atoms;
};

/// BLOC: a positive number is a cycle that refines the coordinates, a negative one occupancy and
/// displacement.
struct BlocRecord {
  std::array<int, 2> cycles{};
  std::vector<AtomIndex> atoms;  ///< none stands for all
};

/// The restraints, constraints and geometry tables of the job, with all names resolved. The restraints are
/// applied in the order in which they stand here.
struct RestraintList {
  GeometryTables geometry;
  std::vector<SharedValues> exyz;
  std::vector<SharedValues> eadp;
  std::vector<BlocRecord> bloc;

  std::vector<DisplacementPair> ncsy_equal_u;  ///< applied as SIMU
  std::vector<SumRestraint> sump;
  std::vector<DistanceRestraint> distances;
  std::vector<EqualDistanceRestraint> equal_distances;
  std::vector<FlatRestraint> flat;
  std::vector<ChiralRestraint> chiv;
  std::vector<DisplacementPair> delu;
  std::vector<DisplacementPair> simu;
  std::vector<IsotropyRestraint> isor;
  std::optional<SumRestraint> hope_trace;  ///< keeps the HOPE coefficients from taking over the overall scale
};

}  // namespace korvan
