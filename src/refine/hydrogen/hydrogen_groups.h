#pragma once

// The kinds of hydrogen group, their bond lengths, and how the groups stand in the atom table.

#include <cstddef>
#include <optional>
#include <vector>

#include "model/model.h"
#include "run/text_file.h"

namespace korvan {

/// The m of the AFIX codes that place hydrogen atoms.
enum class HydrogenKind {
  tertiary = 1,
  secondary = 2,
  methyl = 3,
  aromatic = 4,
  hydroxy = 8,
  terminal_planar = 9,  ///< =CH2 or an amide's NH2
  disordered_methyl = 12,
  methyl_from_density = 13,
  hydroxy_from_density = 14,
  cage = 15,  ///< B-H of a borane
  acetylenic = 16,
};

struct HydrogenGroup {
  std::optional<AtomIndex> pivot;  ///< the last atom before it that is not a placed one itself
  AtomIndex first = 0;
  AfixCode afix_code;
  int part = 0;

  HydrogenKind kind() const { return static_cast<HydrogenKind>(afix_code.m); }
  std::size_t size() const { return static_cast<std::size_t>(afix_code.group_size()); }

  bool is_methyl() const;

  /// Whether the position of the first hydrogen atom decides the torsion about the pivot's one bond.
  bool has_free_torsion() const;

  bool is_found_in_density() const;
};

/// In table order, and not yet checked.
std::vector<HydrogenGroup> hydrogen_groups(const Model& model);

/// Stops the run unless the group has a pivot and all its atoms, of one PART and one AFIX code.
void check_members(const Model& model, const HydrogenGroup& group);

/// The X-H distance that best fits X-ray data for a C-H, O-H or B-H group of this kind at `temperature` °C.
double default_xh_distance(HydrogenKind kind, double temperature);

/// An N-H bond is this much shorter.
constexpr double nitrogen_shortening = 0.07;

void list_default_xh_distances(TextFile& listing, double temperature);

}  // namespace korvan
