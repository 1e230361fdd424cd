#pragma once

#include <span>

#include "model/model.h"
#include "refine/parameters/parameter_list.h"

namespace korvan {

/// Works out the current values of one atom from its codes and its partners. A riding Uiso is left as it is.
void decode_atom(Model& model, AtomIndex index, const AtomParameters& sharing);

/// The occupancy that the atom's sof code gives. Its current value is kept above zero, and may hide a
/// negative one.
double coded_occupancy(const Model& model, const AtomRecord& atom);

/// The same for all atoms, with their riding Uiso.
void decode_atoms(Model& model, std::span<const AtomParameters> sharing);

/// Gives the atoms that ANIS marked the tensor of their present Uiso.
void convert_to_anisotropic(Model& model);

}  // namespace korvan
