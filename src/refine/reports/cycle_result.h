#pragma once

#include <span>
#include <string>

#include "model/model.h"
#include "model/settings.h"
#include "refine/covariance.h"
#include "refine/parameters/parameter_list.h"

namespace korvan {

/// A cycle whose shifts have been applied, as its reports see it.
struct CycleResult {
  const Model& model;
  const Settings& settings;
  const ParameterList& parameters;
  std::span<const double> shifts;
  const Covariance* covariance = nullptr;  ///< none with conjugate gradients
  double old_osf_squared = 1;              ///< the scale with which the cycle began
  double scale_ratio = 1;
  bool last_cycle = false;

  /// The new value of a parameter. That of a group has none, and shows its change.
  double value(ParameterNumber j) const;

  /// The change in the value that the shift asked for, and the esd of the value.
  double change(ParameterNumber j) const;
  double esd(ParameterNumber j) const;

  /// In four columns, such as " U11".
  std::string_view name(ParameterNumber j) const;

  /// The number of a free variable or the label of an atom; empty when the name says it all.
  std::string owner(ParameterNumber j) const;

  /// Name and owner, as the shift list shows them.
  std::string label(ParameterNumber j) const;
};

}  // namespace korvan
