/*
 * Prints the finished geometry tables to the listing: bonds with their angles, torsions, RTAB
 * quantities and hydrogen bonds, in that order. The values arrive already calculated, and the work
 * here is selection and layout in columns of fixed width. Torsions and most RTAB records share one
 * line format. A hydrogen bond that is not suitable is reported on the console as well.
 */
#include "results/tables/geometry_listing.h"

#include <algorithm>
#include <map>

#include "model/labels.h"
#include "results/tables/shown_geometry.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// The esd in parentheses after a blank; nothing when there is none.
template <int width, int decimals>
std::string esd_field(const GeometryPair& quantity) {
  // The blank and the parentheses add 3 to the width, so a field of 4 takes 7 characters and one
  // of 6 takes 9. Callers that print more columns after it pad the result, so that a missing esd
  // does not shift them.
  return quantity.esd ? " (" + F<width, decimals>(*quantity.esd) + ')' : "";
}

std::string labels(const Model& model, std::span<const AtomRef> atoms, std::string_view separator = " - ") {
  return joined_texts(atoms, separator, [&](AtomRef atom) { return atom_label(model, atom); });
}

/// A triangle of angles, with the distances down its side and the labels of its columns beneath.
void list_bond_record(TextFile& listing, const Model& model, const BondRecord& record) {
  // A bond takes 27 characters and each angle 14, so seven angles make a line of 125. Further
  // angles are not printed.
  constexpr std::size_t angle_columns = 7;
  const std::string centre = ' ' + atom_label(model, record.centre) + " -";
  listing.line("\n{}Distance       Angles", A<13>(centre));

  for (const BondedAtom& bonded : record.bonded) {
    std::string line = fmt::format(" {}{}{:10}", A<9>(atom_label(model, bonded.atom)),
                                   F<7, 4>(bonded.distance.value), esd_field<6, 4>(bonded.distance));
    // The count is cut to the size first, because taking more elements than a span holds is
    // undefined.
    for (const GeometryPair& angle :
         std::span(bonded.angles).first(std::min(bonded.angles.size(), angle_columns))) {
      line += F<7, 2>(angle.value) + A<7>(esd_field<4, 2>(angle));
    }
    listing.line("{}", line);
  }

  std::string footer = record.bonded.empty() ? "" : A<14>(centre);
  // The last atom gets no column label, since no later row forms an angle with it: four bonded
  // atoms have three columns. Writing the bound as k + 1 keeps it valid for an empty record, where
  // size - 1 would wrap round.
  for (std::size_t k = 0; k + 1 < record.bonded.size() && k < angle_columns; ++k) {
    // One blank and 13 characters match the 14 of an angle column above.
    footer += ' ' + A<13>(atom_label(model, record.bonded[k].atom));
  }
  listing.line("{:14}{}", "", footer);
}

// Also used for torsions, dihedral angles and chiral volumes, which all have two decimals.
void list_angle(TextFile& listing, const GeometryPair& angle, std::string_view atoms) {
  listing.line("{}{}  {}", F<9, 2>(angle.value), esd_field<5, 2>(angle), atoms);
}

void list_torsions(TextFile& listing, const Model& model, std::span<const ConfRecord> records) {
  if (!records.empty()) listing.line("\n\n\n Selected torsion angles\n");
  for (const ConfRecord& record : records) {
    for (std::size_t i = 0; i < record.torsions.size(); ++i) {
      list_angle(listing, record.torsions[i], labels(model, torsion_atoms(record, i)));
    }
  }
}

/// What an RTAB record holds, by its number of atoms.
struct RtabKind {
  std::string_view title;
  std::size_t key_atom = 0;  ///< the one whose residue is named
};

RtabKind kind_of(const RtabRecord& record) {
  constexpr std::array<RtabKind, 4> kinds = {
      {{"Chiral volume", 0}, {"Distance", 0}, {"Angle", 1}, {"Dihedral angle", 2}}};
  // The record must have one to four atoms. Three atoms, for example, select entry 2, an angle,
  // whose key atom 1 is the one in the middle.
  return kinds[record.atoms.size() - 1];
}

std::string residue_prefix(const Model& model, AtomRef ref) {
  const AtomRecord& atom = model.source(ref);
  // Symmetry copies and atoms of residue 0 get no prefix.
  if (ref.is_copy() || atom.residue_number == 0) return "";
  return fmt::format("{}_{}  ", atom.residue_class.capitalized(), atom.residue_number);
}

void list_rtab(TextFile& listing, const Model& model, const RtabRecord& record) {
  const GeometryPair& quantity = record.quantity;
  const std::string atoms =
      residue_prefix(model, record.atoms[kind_of(record).key_atom]) + labels(model, record.atoms);
  // Three or four atoms are an angle or a dihedral angle, and two are a distance, shown with four
  // decimals. A single atom is a chiral volume, followed by its neighbours in brackets; without
  // such neighbours no line is written.
  if (record.atoms.size() > 2) {
    list_angle(listing, quantity, atoms);
  } else if (record.atoms.size() == 2) {
    listing.line("  {}{}  {}", F<10, 4>(quantity.value), esd_field<6, 4>(quantity), atoms);
  } else if (const auto neighbours = model.chiral_neighbours(record.atoms.front())) {
    list_angle(listing, quantity, fmt::format("{} [ {} ]", atoms, labels(model, *neighbours, " ")));
  }
}

/// One table for the records of each label and kind, in the order in which these first occur.
void list_rtabs(TextFile& listing, const Model& model, std::span<const RtabRecord> records) {
  // The number of atoms belongs to the key because one label may serve for both distances and
  // angles, which need separate titles. The pointers refer to the caller's records, which stay in
  // place meanwhile.
  std::map<std::pair<NameWord, std::size_t>, std::vector<const RtabRecord*>> tables;
  for (const RtabRecord& record : records) tables[{record.label, record.atoms.size()}].push_back(&record);

  for (const RtabRecord& first : records) {
    const std::vector<const RtabRecord*>& table = tables[{first.label, first.atoms.size()}];
    // The map is sorted by label, so the order of the output comes from this loop over the
    // records. A table is printed at its first record and skipped at the others: for labels A, B,
    // A of one kind, A is printed with both its records, then B, and the third record is passed
    // over.
    if (table.front() != &first) continue;
    listing.line("\n\n {} {}\n", kind_of(first).title, first.label.field());
    for (const RtabRecord* record : table) list_rtab(listing, model, *record);
  }
}

void list_hydrogen_bond(Job& job, const Model& model, const HtabRecord& bond) {
  const std::string donor = atom_label(model, bond.donor);
  const std::string acceptor = atom_label(model, bond.acceptor);
  // Without a suitable bond the message replaces the table line, and it names only the donor and
  // the acceptor with their distance.
  if (!is_suitable(bond)) {
    for (TextFile* file : {&job.listing, &job.console}) {
      file->line(" ** No suitable H-bond found for {}...{} = {} A **", donor, acceptor,
                 value_esd_text(bond.donor_acceptor, -3));
    }
    return;
  }
  job.listing.line("  {:12} {}-{}...{}", fmt::join(hydrogen_bond_texts(bond), " "), donor,
                   atom_label(model, bond.hydrogen), acceptor);
}

}  // namespace

void list_geometry(Job& job, const Model& model, const GeometryTables& geometry) {
  // Each heading depends on its table having entries, so an empty one leaves no trace in the
  // listing.
  if (!geometry.bonds.empty()) job.listing.line("\n\n\n Bond lengths and angles");
  for (const BondRecord& record : geometry.bonds) list_bond_record(job.listing, model, record);
  list_torsions(job.listing, model, geometry.torsions);
  list_rtabs(job.listing, model, geometry.rtabs);

  if (!geometry.hydrogen_bonds.empty()) {
    job.listing.line("\n\n\n Specified hydrogen bonds (with esds except fixed and riding H)\n");
    job.listing.line("  D-H          H...A        D...A        <(DHA)\n");
  }
  for (const HtabRecord& bond : geometry.hydrogen_bonds) list_hydrogen_bond(job, model, bond);
}

}  // namespace korvan
