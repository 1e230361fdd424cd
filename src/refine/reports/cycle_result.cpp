/*
 * Translates a parameter number into the value, change, esd and names that the reports print. The
 * values come from the model after the shifts, while changes and esds are scaled from the units of
 * the solver by the unit of the parameter, except for the overall scale.
 */
#include "refine/reports/cycle_result.h"

#include <fmt/format.h>

#include "model/labels.h"

namespace korvan {

using enum ParameterKind;

double CycleResult::value(ParameterNumber j) const {
  const Parameter& parameter = parameters[j];
  switch (parameter.kind) {
    case overall_scale:
      return std::sqrt(model.osf_squared);
    case free_variable:
      return model.free_variables[parameter.owner];
    case batch_scale:
      return model.batch_scales[parameter.owner];
    case hope_coefficient:
      return model.hope->coefficients[parameter.owner];
    case exti:
      return *model.exti;
    case swat_g:
      return model.swat->g;
    case swat_u:
      return model.swat->u;
    case atom_quantity:
      // Only a refined quantity has a parameter number; with any other code std::get would throw.
      return std::get<Refined>(model.atoms[parameter.owner].codes[parameter.quantity]).value;
    default:
      // The other kinds have no value of their own to read here, so the change stands for it.
      return change(j);
  }
}

double CycleResult::change(ParameterNumber j) const {
  // The model holds the square: going from 4 to 4.41 is a change of 0.1.
  if (parameters[j].kind == overall_scale) return value(j) - std::sqrt(old_osf_squared);
  return parameters[j].unit * shifts[j];
}

double CycleResult::esd(ParameterNumber j) const {
  if (covariance == nullptr) return 0;
  // A relative change of the square moves its root by half as much, relatively: with a ratio of 4,
  // an esd of 0.01 stays 0.5 * 2 * 0.01 = 0.01.
  const double unit =
      parameters[j].kind == overall_scale ? 0.5 * std::sqrt(scale_ratio) : std::abs(parameters[j].unit);
  return unit * covariance->esd(j);
}

std::string_view CycleResult::name(ParameterNumber j) const {
  constexpr std::array quantity_names = {"  x ", "  y ", "  z ", " sof", " U11",
                                         " U22", " U33", " U23", " U13", " U12"};
  constexpr std::array kind_names = {" OSF", "FVAR", "BASF", "BASF", "EXTI", "SWAT", "SWAT",
                                     "size", "rotX", "rotY", "rotZ", "tors", "dist"};
  // The names are looked up by the value of the kind, so they must keep its order, with
  // atom_quantity after them all.
  static_assert(kind_names.size() == static_cast<std::size_t>(atom_quantity));
  const Parameter& parameter = parameters[j];
  return parameter.kind == atom_quantity ? quantity_names[parameter.quantity]
                                         : kind_names[static_cast<std::size_t>(parameter.kind)];
}

std::string CycleResult::owner(ParameterNumber j) const {
  const Parameter& parameter = parameters[j];
  if (parameter.belongs_to_atom()) return atom_label(model, parameter.owner);
  if (parameter.kind == overall_scale || parameter.kind == exti) return "";
  // Numbers start at 1. The HOPE coefficients share the name BASF and continue its numbers: after
  // two batch scales the first is 3.
  return std::to_string(parameter.owner + 1 +
                        (parameter.kind == hope_coefficient ? model.batch_scales.size() : 0));
}

std::string CycleResult::label(ParameterNumber j) const {
  if (parameters[j].kind == overall_scale) return std::string(name(j));
  if (parameters[j].belongs_to_atom()) return fmt::format("{} {}", name(j), owner(j));
  return fmt::format("{}{:>3} ", name(j), owner(j));
}

}  // namespace korvan
