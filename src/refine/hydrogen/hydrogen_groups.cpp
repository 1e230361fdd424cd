/*
 * Splits the atom table into hydrogen groups, checks that a group is complete, and supplies the
 * default X-H distances. hydrogen_groups takes the size of a group from the AFIX code of its first
 * atom alone, so its result may lack a pivot or reach past the end of the table. check_members has
 * to accept a group before its pivot is dereferenced or its atoms are indexed.
 */
#include "refine/hydrogen/hydrogen_groups.h"

#include <array>

#include "model/labels.h"
#include "run/columns.h"
#include "run/fatal_error.h"

namespace korvan {
namespace {

using enum HydrogenKind;

double room_temperature_distance(HydrogenKind kind) {
  switch (kind) {
    case tertiary:
      return 0.98;
    case secondary:
      return 0.97;
    case methyl:
    case disordered_methyl:
    case methyl_from_density:
      return 0.96;
    case hydroxy:
    case hydroxy_from_density:
      return 0.82;
    case cage:
      return 1.10;
    // Takes in aromatic, terminal planar and acetylenic groups.
    default:
      return 0.93;
  }
}

}  // namespace

bool HydrogenGroup::is_methyl() const {
  return kind() == methyl || kind() == disordered_methyl || kind() == methyl_from_density;
}

bool HydrogenGroup::has_free_torsion() const {
  return is_methyl() || kind() == hydroxy || kind() == hydroxy_from_density;
}

bool HydrogenGroup::is_found_in_density() const {
  return kind() == methyl_from_density || kind() == hydroxy_from_density;
}

std::vector<HydrogenGroup> hydrogen_groups(const Model& model) {
  std::vector<HydrogenGroup> groups;
  std::optional<AtomIndex> pivot;
  for (AtomIndex i = 0; i < model.atoms.size();) {
    const AtomRecord& atom = model.atoms[i];
    if (atom.afix_code.places_hydrogen()) {
      // The step is the whole group, so its size must be at least 1. With a carbon at 5 and its
      // methyl at 6 to 8, the group gets pivot 5 and the scan goes on at 9. The pivot is kept, so
      // a second group starting at 9 has pivot 5 too.
      i += groups.emplace_back(HydrogenGroup{pivot, i, atom.afix_code, atom.part}).size();
    } else {
      pivot = i++;
    }
  }
  return groups;
}

void check_members(const Model& model, const HydrogenGroup& group) {
  // A second group on one pivot must be another part of a disorder.
  const auto is_alternative_to = [&group](const AtomRecord& before) {
    return !compatible_parts(before.part, group.part);
  };
  // The pivot is tested first because the rest dereferences it; having one also means that first -
  // 1 exists. Only the atom just before the group is compared.
  if (!group.pivot || (*group.pivot + 1 != group.first && !is_alternative_to(model.atoms[group.first - 1]))) {
    throw FatalError("BAD AFIX FOR " + atom_label(model, group.first));
  }
  for (AtomIndex i = group.first; i < group.first + group.size(); ++i) {
    // The bounds test must come first, as a group at the end of the table may claim more atoms
    // than there are.
    if (i >= model.atoms.size() || model.atoms[i].part != group.part ||
        model.atoms[i].afix_code.mn() != group.afix_code.mn()) {
      throw FatalError("UNSUITABLE AFIX HYDROGENS FOLLOW " + atom_label(model, *group.pivot));
    }
  }
}

double default_xh_distance(HydrogenKind kind, double temperature) {
  // Libration shortens the apparent bond, and there is less of it in the cold.
  const double lengthening = temperature < -70 ? 0.02 : temperature < -20 ? 0.01 : 0;
  return room_temperature_distance(kind) + lengthening;
}

void list_default_xh_distances(TextFile& listing, double temperature) {
  const auto usual = [temperature](HydrogenKind kind) { return default_xh_distance(kind, temperature); };
  const auto on_nitrogen = [&](HydrogenKind kind) { return usual(kind) - nitrogen_shortening; };
  // The order must match the AFIX columns of the heading printed below.
  const std::array distances = {usual(tertiary),
                                usual(secondary),
                                usual(methyl),
                                usual(aromatic),
                                on_nitrogen(aromatic),
                                on_nitrogen(methyl),
                                usual(cage),
                                usual(hydroxy),
                                usual(terminal_planar),
                                on_nitrogen(terminal_planar),
                                usual(acetylenic)};

  listing.line("\n\n Default effective X-H distances for T ={} C\n", F<7, 1>(temperature));
  listing.line(" AFIX m =    1     2     3     4   4[N]  3[N]  15[B]  8[O]   9   9[N]   16");
  listing.line(" d(X-H) ={}\n", F<6, 2>(distances));
  listing.line(" Note that these distances are chosen to give the best fit to the X-ray data");
  listing.line(" and so avoid the introduction of systematic error.  The true internuclear");
  listing.line(" distances are longer and do not vary with temperature !  The apparent");
  listing.line(" variation with temperature is caused by libration.");
}

}  // namespace korvan
