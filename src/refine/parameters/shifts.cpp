#include "refine/parameters/shifts.h"

#include <algorithm>

#include "refine/parameters/current_values.h"
#include "refine/parameters/torsion_circle.h"

namespace korvan {
namespace {

constexpr double least_positive = 1e-5;

/// `value` kept within `lowest` and `highest`. Where the job gave it beyond one of them, it may go on that
/// side as far as a plain value of quantity `q` reaches, so that an atom given some cells away refines as at
/// home.
double within(double value, double lowest, double highest, double given, std::size_t q) {
  if (given > highest) highest = largest_plain_value(q);
  if (given < lowest) lowest = -largest_plain_value(q);
  return std::clamp(value, lowest, highest);
}

double within_limits(const Refined& refined, double value, std::size_t q, double max_sof) {
  value = within(value, -4, 4, refined.given, q);
  if (q == quantity::sof) return std::min(value, max_sof);
  if (q < quantity::u11) return value;
  value = within(value, -1, 2, refined.given, q);
  return q <= quantity::u33 ? std::max(value, least_positive) : value;
}

void shift_value(Model& model, const Parameter& parameter, double change, double max_sof) {
  const auto shift_down_to = [change](double& value, double least) {
    value = std::max(value + change, least);
  };
  switch (parameter.kind) {
    case ParameterKind::overall_scale:
      model.osf_squared *= std::max(1 + change, 0.5);
      break;
    case ParameterKind::free_variable:
      model.free_variables[parameter.owner] += change;
      break;
    case ParameterKind::batch_scale:
      shift_down_to(model.batch_scales[parameter.owner], least_positive);
      break;
    case ParameterKind::hope_coefficient:
      model.hope->coefficients[parameter.owner] += change;
      break;
    case ParameterKind::exti:
      shift_down_to(*model.exti, 0);
      break;
    case ParameterKind::swat_g:
      shift_down_to(model.swat->g, 0);
      break;
    case ParameterKind::swat_u:
      shift_down_to(model.swat->u, 0);
      break;
    case ParameterKind::atom_quantity: {
      Refined& refined = std::get<Refined>(model.atoms[parameter.owner].codes[parameter.quantity]);
      refined.value = within_limits(refined, refined.value + change, parameter.quantity, max_sof);
      break;
    }
    default:  // the parameters of groups have no value of their own
      break;
  }
}

/// Moves the atoms that follow others, once those have moved.
class Follower {
 public:
  Follower(const Model& model, const ParameterList& parameters, std::span<const double> shifts)
      : model_(model), parameters_(parameters), shifts_(shifts) {
    for (const AtomRecord& atom : model.atoms) old_positions_.push_back(atom.position());
  }

  Fractional new_position(AtomIndex atom, const RidingLink& link) const {
    // An atom that rides on a member of a rigid group goes along with that group.
    const RidingLink carrier = parameters_.atoms[link.parent].riding_link.value_or(link);
    const Fractional old_offset = old_positions_[atom] - old_positions_[carrier.parent];
    Fractional position = model_.position(carrier.parent) + turned_with_group(old_offset, carrier.group);

    const Fractional pivot = model_.position(link.parent);
    position = pivot + (1 + change(link.group.distance)) * (position - pivot);
    return link.group.torsion ? twisted(position, link) : position;
  }

 private:
  double change(std::optional<ParameterNumber> parameter) const {
    return parameter ? parameters_[*parameter].unit * shifts_[*parameter] : 0;
  }

  Fractional turned_with_group(const Fractional& offset, const GroupParameters& group) const {
    if (!group.first_rotation) return offset;
    Cartesian turned = model_.cell.orthogonalize((1 + change(group.size)) * offset);
    for (int axis = 0; axis < 3; ++axis) {
      turned = Eigen::AngleAxisd(change(*group.first_rotation + axis), Eigen::Vector3d::Unit(axis)) * turned;
    }
    return model_.cell.fractionalize(turned);
  }

  /// The torsion shift is a distance along the atom's circle, in Å.
  Fractional twisted(const Fractional& position, const RidingLink& link) const {
    const std::optional<TorsionCircle> circle = torsion_circle(model_, link.parent, position);
    if (!circle) return position;
    const double radius = circle->radius.norm();
    const double angle = change(link.group.torsion) / radius;
    return position + model_.cell.fractionalize((std::cos(angle) - 1) * circle->radius +
                                                std::sin(angle) * radius * circle->tangent);
  }

  const Model& model_;
  const ParameterList& parameters_;
  std::span<const double> shifts_;
  std::vector<Fractional> old_positions_;
};

}  // namespace

void apply_shifts(Model& model, const ParameterList& parameters, std::span<const double> shifts,
                  double max_sof) {
  const Follower follower(model, parameters, shifts);
  for (ParameterNumber j = 0; j < parameters.size(); ++j) {
    shift_value(model, parameters[j], parameters[j].unit * shifts[j], max_sof);
  }
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (const std::optional<RidingLink>& link = parameters.atoms[i].riding_link) {
      model.atoms[i].place_at(follower.new_position(i, *link));
    }
    decode_atom(model, i, parameters.atoms[i]);
  }
}

}  // namespace korvan
