/*
 * Gives the parameters of a cycle their numbers. The overall parameters come first, then the atom
 * table is walked once, and at each atom GroupLinker adds the group parameters that begin there
 * before the atom's own quantities follow. The order matters, because other code computes numbers
 * from it: a tied quantity uses the number of its free variable directly, and rotations are found
 * by counting on from the first. The BLOC flags and sharing partners in the list must be set
 * beforehand.
 */
#include "refine/parameters/parameter_list.h"

#include <algorithm>

#include "model/labels.h"
#include "run/fatal_error.h"

namespace korvan {
namespace {

// Parameters that would otherwise be badly scaled are shifted in larger units.
constexpr double hope_unit = 10;
constexpr double swat_g_unit = 50;
constexpr double swat_u_unit = 1000;
constexpr double riding_unit = 10;

ParameterNumber append(ParameterList& list, const Parameter& parameter) {
  list.parameters.push_back(parameter);
  return list.size() - 1;
}

void number_overall_parameters(ParameterList& list, const Model& model, Twinning twinning) {
  const auto add = [&list](ParameterKind kind, std::size_t owner, double value, double unit = 1) {
    list.overall_variables.push_back({value, append(list, {.kind = kind, .owner = owner, .unit = unit})});
  };
  // These must be the first entries of the list, so that free variable k is parameter k.
  for (std::size_t k = 0; k < model.free_variables.size(); ++k) {
    add(k == 0 ? ParameterKind::overall_scale : ParameterKind::free_variable, k, model.free_variables[k]);
  }
  for (std::size_t k = 0; k < model.batch_scales.size(); ++k) {
    const double scale = model.batch_scales[k];
    // Without twinning the unit is the scale itself, which makes the shift relative: at a scale of
    // 0.8, a shift of 0.05 changes it by 0.04. With twinning the same shift changes the value by
    // 0.05.
    add(ParameterKind::batch_scale, k, scale, twinning == Twinning::none ? scale : 1);
  }
  for (std::size_t k = 0; model.hope && k < Hope::coefficient_count; ++k) {
    if (model.hope->refined) {
      add(ParameterKind::hope_coefficient, k, model.hope->coefficients[k], hope_unit);
    } else {
      // A held coefficient still takes its place among the overall variables, so the positions of
      // the values after it do not depend on whether HOPE is refined.
      list.overall_variables.push_back({model.hope->coefficients[k], std::nullopt});
    }
  }
  if (model.exti) add(ParameterKind::exti, 0, *model.exti);
  if (model.swat) {
    add(ParameterKind::swat_g, 0, model.swat->g, swat_g_unit);
    add(ParameterKind::swat_u, 1, model.swat->u, swat_u_unit);
  }
}

/// Whether a quantity is a parameter in the cycles that refine its atom.
bool is_own_parameter(const AtomRecord& atom, const AtomParameters& sharing, std::size_t q) {
  // Looks at codes and sharing but not at the BLOC flags, so that count_atom_parameters() can use
  // it for the whole model. number_parameters() tests the flags separately.
  const AfixCode& afix = atom.afix_code;
  if (!std::holds_alternative<Refined>(atom.codes[q]) || afix.n == AfixMotion::fixed) return false;
  if (sharing.partner_for(q)) return false;
  return q <= quantity::z ? !afix.follows() : afix.n != AfixMotion::coordinates_only;
}

std::size_t count_atom_parameters(const Model& model, const ParameterList& list) {
  std::size_t count = 0;
  bool in_run = false;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    const AfixCode& afix = atom.afix_code;
    const std::size_t riding_parameters = (afix.rotates() ? 1 : 0) + (afix.stretches() ? 1 : 0);
    // Neighbouring atoms with riding parameters share them, so the first one counts for the run:
    // three atoms in a row that rotate add 1, not 3.
    if (!in_run) count += riding_parameters;
    in_run = riding_parameters > 0;
    if (afix.heads_group()) count += afix.n == AfixMotion::expanding_group_head ? 4 : 3;
    for (std::size_t q = 0; q < atom.quantity_count(); ++q)
      count += is_own_parameter(atom, list.atoms[i], q) ? 1 : 0;
  }
  return count;
}

/// Walks down the atom table, linking each riding atom and each member of a rigid group to the atom that it
/// follows, and numbering the parameters of the groups as they begin.
class GroupLinker {
 public:
  GroupLinker(ParameterList& list, const Model& model) : list_(list), model_(model) {}

  std::optional<RidingLink> link(AtomIndex i) {
    const AfixCode& afix = model_.atoms[i].afix_code;
    // An atom that the block holds gets no link, so no group parameter moves it. It also clears
    // the pivot, and a refined atom that tries to ride directly after it is refused.
    const bool held = afix.n >= AfixMotion::riding && !list_.atoms[i].coordinates_refined;
    if (afix.rides() && !held) return ride(i, afix);

    riding_run_.reset();
    // The pivot may itself be a member of a rigid group. Its riders then follow the group through
    // the pivot's own link.
    pivot_ = held ? std::nullopt : std::optional(i);
    if (held) return std::nullopt;
    if (afix.heads_group()) begin_rigid_group(i, afix);
    if (afix.n != AfixMotion::group_member) return std::nullopt;
    if (!rigid_group_) throw FatalError("NO PIVOT ATOM FOR RIGID GROUP CONTAINING " + atom_label(model_, i));
    return rigid_group_;
  }

 private:
  void begin_rigid_group(AtomIndex head, const AfixCode& afix) {
    GroupParameters group;
    if (afix.n == AfixMotion::expanding_group_head)
      group.size = append(list_, {ParameterKind::group_size, head});
    // The three rotations must be appended without a gap, because just the first number is stored
    // and the others are reached by adding the axis.
    group.first_rotation = append(list_, {ParameterKind::rotation_x, head});
    append(list_, {ParameterKind::rotation_y, head});
    append(list_, {ParameterKind::rotation_z, head});
    rigid_group_ = {head, group};
  }

  /// Riding atoms that follow each other share one pivot, one torsion and one distance.
  RidingLink ride(AtomIndex i, const AfixCode& afix) {
    if (!pivot_) throw FatalError(atom_label(model_, i) + " CANNOT RIDE");
    if (!riding_run_) {
      GroupParameters group;
      if (afix.rotates()) group.torsion = append(list_, {ParameterKind::torsion, i, 0, riding_unit});
      if (afix.stretches()) group.distance = append(list_, {ParameterKind::distance, i, 0, riding_unit});
      riding_run_ = {*pivot_, group};
    }
    // Works on a copy, so that dropping the torsion or distance for an atom whose code lacks it
    // leaves the run intact for the atoms after it.
    RidingLink link = *riding_run_;
    if (!afix.rotates()) link.group.torsion.reset();
    if (!afix.stretches()) link.group.distance.reset();
    return link;
  }

  ParameterList& list_;
  const Model& model_;
  std::optional<AtomIndex> pivot_;
  std::optional<RidingLink> riding_run_;
  std::optional<RidingLink> rigid_group_;
};

}  // namespace

std::optional<ParameterNumber> ParameterList::find(ParameterKind kind) const {
  const auto found = std::ranges::find(parameters, kind, &Parameter::kind);
  if (found == parameters.end()) return std::nullopt;
  return static_cast<ParameterNumber>(found - parameters.begin());
}

void number_parameters(ParameterList& list, const Model& model, Twinning twinning) {
  number_overall_parameters(list, model, twinning);
  // Must come before the loop, while the list holds the overall parameters alone. Afterwards the
  // atoms' parameters would be counted twice.
  list.total_parameter_count = list.size() + count_atom_parameters(model, list);

  GroupLinker linker(list, model);
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    AtomParameters& atom = list.atoms[i];
    atom.riding_link = linker.link(i);
    for (std::size_t q = 0; q < model.atoms[i].quantity_count(); ++q) {
      const bool refined = q <= quantity::z ? atom.coordinates_refined : atom.displacement_refined;
      if (refined && is_own_parameter(model.atoms[i], atom, q)) {
        atom.own[q] = append(list, {ParameterKind::atom_quantity, i, q});
      }
    }
  }
}

}  // namespace korvan
