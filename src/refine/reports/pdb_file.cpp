#include "refine/reports/pdb_file.h"

#include <algorithm>
#include <ranges>

#include "model/elements.h"
#include "model/labels.h"
#include "run/columns.h"
#include "run/numbers.h"
#include "run/text_file.h"

namespace korvan {
namespace {

void write_cell(TextFile& file, const UnitCell& cell) {
  file.line("CRYST1{}{}", F<9, 3>(cell.edges()), F<7, 2>(cell.angles()));
  for (int row = 0; row < 3; ++row) {
    file.line("SCALE{}    {}{}", row + 1, F<10, 6>(cell.inverse_ortho_matrix().row(row)), F<15, 6>(0.0));
  }
}

/// Atoms without a residue that come after the first residue are taken for water, each a residue of its own.
/// They are numbered on from the largest residue number of the file, wherever they stand, so that no number
/// names two residues; those before the first residue keep 0. Numbers past 9999 go on in base 36, from A000.
class ResidueNumbering {
 public:
  explicit ResidueNumbering(int largest_residue_number) : water_number_(largest_residue_number) {}

  std::string columns(const AtomRecord& atom) {
    const bool water = atom.residue_number == 0 && after_residue_;
    after_residue_ |= atom.residue_number != 0;
    const int number = water ? ++water_number_ : atom.residue_number;
    return fmt::format("{} {}", water ? "HOH " : atom.residue_class.field(), H<4>(number));
  }

  /// Once every atom has been numbered.
  int largest_residue_number() const { return water_number_; }

 private:
  bool after_residue_ = false;
  int water_number_;
};

std::string name_columns(const AtomRecord& atom, bool with_part) {
  constexpr std::string_view part_letters = " ABCDEFGHIJKLMNOPQRSTUVW$";
  const std::size_t part =
      with_part ? std::min<std::size_t>(std::abs(atom.part), part_letters.size() - 1) : 0;
  return A<4>((atom.name[1] == ' ' ? " " : "") + std::string(atom.name.field())) + part_letters[part];
}

/// A reader that finds no element in columns 77 and 78 takes it from the name: CA for calcium, OG for
/// oganesson. The element is that of the type's name, or of its first letter when the name is no element
/// (OW for the oxygen of a water); a type that names no element leaves the columns blank. `end` is the last
/// column written before.
std::string element_columns(const ScatteringType& type, std::size_t end) {
  constexpr std::size_t last_column = 78;
  const std::string_view name = type.name.field();
  const Element* element = find_element(name.substr(0, 2));
  if (element == nullptr) element = find_element(name.substr(0, 1));
  if (element == nullptr) return "";
  return fmt::format("{:>{}}", element->symbol, last_column - end);
}

std::string anisou_columns(const Model& model, const AtomRecord& atom) {
  const Matrix3 u = 1e4 * model.cell.cartesian_displacement(atom.u_aniso());
  std::string columns;
  for (const double value : {u(0, 0), u(1, 1), u(2, 2), u(0, 1), u(0, 2), u(1, 2)})
    columns += I<7>(rounded(value));
  return columns;
}

}  // namespace

PdbFile pdb_file(const Model& model, int wpdb_code) {
  constexpr std::size_t end_of_atom = 66;
  constexpr std::size_t end_of_anisou = 70;
  TextFile file;
  write_cell(file, model.cell);
  // Hydrogen atoms are written with a negative code only.
  auto written = model.atoms | std::views::filter([&](const AtomRecord& atom) {
                   return wpdb_code <= 0 || !model.is_hydrogen(atom);
                 });
  int largest_residue_number = 0;
  for (const AtomRecord& atom : written)
    largest_residue_number = std::max(largest_residue_number, atom.residue_number);

  ResidueNumbering residues(largest_residue_number);
  PdbFile pdb;
  // Serial numbers stay decimal: array A holds fewer than 62,500 atoms, and PLAN adds at most 999 waters.
  int serial = 0;
  for (const AtomRecord& atom : written) {
    const std::string identity = fmt::format(
        "{} {}{}", I<5>(++serial), name_columns(atom, std::abs(wpdb_code) <= 2), residues.columns(atom));
    const ScatteringType& type = model.type_of(atom);
    // Cells of some hundred Å put atoms far out below -999.999 Å.
    const std::string place = F<8, 3>(model.cell.orthogonalize(atom.position()));
    const std::string b = F<6, 2>(eight_pi_squared * model.u_equivalent(atom));
    if ((place + b).find('*') != std::string::npos) {
      if (pdb.overflowing_atoms++ == 0) {
        pdb.first_overflowing_atom = atom_label(model, static_cast<AtomIndex>(&atom - model.atoms.data()));
      }
    }
    file.line("ATOM  {}    {}{}{}{}", identity, place, F<6, 3>(atom.occupancy()), b,
              element_columns(type, end_of_atom));
    if (atom.anisotropic && std::abs(wpdb_code) == 2)
      file.line("ANISOU{}  {}{}", identity, anisou_columns(model, atom),
                element_columns(type, end_of_anisou));
  }
  pdb.text = file.text();
  pdb.largest_residue_number = residues.largest_residue_number();
  return pdb;
}

void warn_of_overflowing_atoms(Job& job, const PdbFile& pdb) {
  if (pdb.overflowing_atoms == 0) return;
  job.announce(fmt::format(
      " ** Warning: {} {} of the PDB file with asterisks for coordinates or B, the first {} **",
      pdb.overflowing_atoms, pdb.overflowing_atoms == 1 ? "atom" : "atoms", pdb.first_overflowing_atom));
}

}  // namespace korvan
