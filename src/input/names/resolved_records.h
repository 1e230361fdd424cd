#pragma once

// The stored instructions with atoms in place of their names. An instruction that applies to several residues
// or PARTs gives a record for each.

#include <optional>
#include <variant>
#include <vector>

#include "model/restraint_list.h"

namespace korvan {

/// One pair of a BIND or a FREE.
struct BondChange {
  enum class Kind { bind, free };

  Kind kind = Kind::bind;
  AtomPair atoms;
};

/// The pairs of one SADI in all its residues.
struct SadiRecord {
  double sigma = 0;
  std::vector<AtomPair> pairs;
};

/// The named atoms are to have the geometry of the atoms, other than hydrogen, from `start_atom` on.
struct SameRecord {
  double bond_sigma = 0;
  double angle_sigma = 0;  ///< for 1,3-distances
  AtomIndex start_atom = 0;
  std::vector<std::optional<AtomIndex>> named;  ///< a name without an atom keeps its place
};

struct NcsyRecord {
  int residue_offset = 0;  ///< from an atom's residue number to that of its partner
  double distance_sigma = 0;
  double u_sigma = 0;
  std::vector<AtomIndex> atoms;
};

using EqualDistanceRecord = std::variant<SadiRecord, SameRecord, NcsyRecord>;

struct ChivRecord {
  double volume = 0;
  double sigma = 0;
  std::vector<AtomIndex> atoms;
};

struct DeluRecord {
  double bond_sigma = 0;
  double angle_sigma = 0;        ///< for 1,3-pairs
  std::vector<AtomIndex> atoms;  ///< none stands for all
};

struct SimuRecord {
  double sigma = 0;
  double terminal_sigma = 0;
  double max_distance = 0;
  std::vector<AtomIndex> atoms;  ///< none stands for all
};

struct IsorRecord {
  double sigma = 0;
  double terminal_sigma = 0;
  std::vector<AtomIndex> atoms;  ///< none stands for all
};

/// Every list is in the order of the instructions.
struct ResolvedRecords {
  /// What already has the form of the restraint list: SUMP, EXYZ, EADP, BLOC, FLAT, CONF, RTAB, HTAB, MPLA.
  RestraintList finished;

  std::vector<BondChange> bond_changes;
  std::vector<std::vector<AtomRef>> bond_requests;  ///< the atoms of each BOND
  std::vector<DistanceRestraint> distances;         ///< one for each DFIX or DANG
  std::vector<EqualDistanceRecord> equal_distances;
  std::vector<ChivRecord> chiv;
  std::vector<DeluRecord> delu;
  std::vector<SimuRecord> simu;
  std::vector<IsorRecord> isor;
};

}  // namespace korvan
