#pragma once

#include <vector>

#include "input/instructions/card.h"
#include "input/instructions/lattice.h"
#include "model/model.h"
#include "run/text_file.h"

namespace korvan {

/// CELL, ZERR, LATT, SYMM, SFAC, DISP and UNIT: the instructions that come before all others.
class CrystalCards {
 public:
  CrystalCards(TextFile& listing, Model& model) : listing_(listing), model_(model) {}

  /// Tells whether the card was one of these.
  bool read(const Card& card);

  bool has_unit() const { return has_unit_; }

 private:
  /// What one atom of a scattering type adds to the contents of the cell.
  struct BulkProperties {
    double mass = 0;
    double electrons = 0;
    double cross_section = 0;  ///< in barns
  };

  void read_cell(const Card& card);
  void read_zerr(const Card& card);
  void read_latt(const Card& card);
  void read_symm(const Card& card);
  void read_sfac(const Card& card);
  void add_element(NameWord name);
  void add_explicit_type(const Card& card);
  void read_disp(const Card& card);
  void read_unit(const Card& card);

  bool has_cell() const { return model_.wavelength > 0; }

  TextFile& listing_;
  Model& model_;
  Lattice lattice_;
  std::vector<SymmetryOperator> operators_ = {SymmetryOperator()};
  std::vector<BulkProperties> bulk_properties_;  ///< of each scattering type
  bool has_sfac_ = false;
  bool has_unit_ = false;
};

}  // namespace korvan
