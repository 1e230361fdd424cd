#pragma once

// The parameters of one cycle. Derivatives, restraint rows, shifts, esds and labels all read this list.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/model.h"
#include "model/reflections.h"

namespace korvan {

/// A place in the parameter list, from 0. Free variable k, counted from 0, is parameter k.
using ParameterNumber = std::size_t;

enum class ParameterKind {
  overall_scale,  ///< shifted by a fraction of its square
  free_variable,
  batch_scale,
  hope_coefficient,
  exti,
  swat_g,
  swat_u,
  group_size,
  rotation_x,
  rotation_y,
  rotation_z,
  torsion,
  distance,
  atom_quantity,
};

struct Parameter {
  ParameterKind kind = ParameterKind::overall_scale;
  std::size_t owner = 0;     ///< which free variable, batch scale or HOPE coefficient, from 0; or which atom
  std::size_t quantity = 0;  ///< of an atom_quantity
  double unit = 1;           ///< by how much the value changes for a shift of 1

  bool belongs_to_atom() const { return kind >= ParameterKind::group_size; }
};

/// The parameters of a rigid or riding group. The group's first atom brings them into the list.
struct GroupParameters {
  std::optional<ParameterNumber> size;
  std::optional<ParameterNumber> first_rotation;  ///< about X; those about Y and Z follow
  std::optional<ParameterNumber> torsion;
  std::optional<ParameterNumber> distance;
};

/// How an atom follows another: as a member of the rigid group that `parent` heads, or riding on `parent`.
struct RidingLink {
  AtomIndex parent = 0;
  GroupParameters group;
};

struct AtomParameters {
  bool coordinates_refined = true;   ///< not held by BLOC or OMIT in this cycle
  bool displacement_refined = true;  ///< the same for the occupancy and the displacement parameters
  std::optional<AtomIndex> exyz_partner;
  std::optional<AtomIndex> eadp_partner;
  std::optional<RidingLink> riding_link;
  std::array<std::optional<ParameterNumber>, quantity::count> own;

  /// The atom from which this one borrows quantity `q`.
  std::optional<AtomIndex> partner_for(std::size_t q) const {
    return q <= quantity::z ? exyz_partner : q >= quantity::u11 ? eadp_partner : std::nullopt;
  }
};

/// What the BLOC block of a cycle refines. It is `everything` also without a block, and for a block of both
/// signs.
enum class BlockKind { everything, coordinates, displacements };

/// One of the values that SUMP can name.
struct OverallVariable {
  double value = 0;
  std::optional<ParameterNumber> parameter;  ///< none for a HOPE coefficient that is held
};

struct ParameterList {
  std::vector<Parameter> parameters;
  std::vector<AtomParameters> atoms;
  std::size_t total_parameter_count = 0;  ///< of the whole model, whichever block this cycle refines
  BlockKind active_block = BlockKind::everything;

  /// The free variables, the BASF values with the HOPE coefficients, then EXTI, or g and U of SWAT.
  std::vector<OverallVariable> overall_variables;

  std::size_t size() const { return parameters.size(); }
  const Parameter& operator[](ParameterNumber number) const { return parameters[number]; }

  /// The first parameter of this kind.
  std::optional<ParameterNumber> find(ParameterKind kind) const;
};

/// Links the riding atoms and numbers the parameters of a list that select_atoms() began.
void number_parameters(ParameterList& list, const Model& model, Twinning twinning);

}  // namespace korvan
