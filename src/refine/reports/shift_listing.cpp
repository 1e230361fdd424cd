/*
 * Reports what a refinement cycle did to the parameters, reading a CycleResult whose shifts are
 * already in the model. list_shifts_with_esds divides by esds and so needs a covariance;
 * list_shifts does without one. list_largest_changes and list_refined_xh_distances accept either
 * kind of cycle and look at atoms and bonds instead of single parameters. The detail setting and
 * last_cycle decide how much reaches the listing.
 */
#include "refine/reports/shift_listing.h"

#include <algorithm>

#include "model/labels.h"
#include "run/columns.h"

namespace korvan {
namespace {

constexpr std::string_view column_heads = "\n     N      value        esd    shift/esd  parameter\n\n";
// Caps the esd in print only; shift/esd is worked out from the uncapped one.
constexpr double largest_printed_esd = 9.99999;

/// The shift/esd from which an atom's parameter is listed; nothing when there is no list.
std::optional<double> listing_threshold(const CycleResult& cycle) {
  // Detail 1 lists from 3.0, or from 1.0 in the last cycle; detail 2 from 1.0, or from 0.333. The
  // 0 for detail 3 and above is a threshold that every ratio meets, unlike nullopt, which
  // suppresses the list.
  const int detail = cycle.settings.detail();
  if (detail == 0) return cycle.last_cycle ? std::optional(3.0) : std::nullopt;
  if (detail >= 3) return 0;
  return (detail == 1 ? 3.0 : 1.0) / (cycle.last_cycle ? 3 : 1);
}

// Shift and esd must be in the same unit: either both as converted by CycleResult, or both raw
// from the least squares. The floor of 1e-6 avoids division by a zero esd.
double shift_over_esd(const CycleResult& cycle, ParameterNumber j) {
  const Parameter& parameter = cycle.parameters[j];
  const bool in_own_unit = parameter.kind == ParameterKind::overall_scale || parameter.belongs_to_atom();
  if (in_own_unit) return cycle.change(j) / std::max(cycle.esd(j), 1e-6);
  return cycle.shifts[j] / std::max(cycle.covariance->esd(j), 1e-6);
}

void write_parameter(TextFile& file, const CycleResult& cycle, ParameterNumber j, double ratio) {
  file.line("{}{}{}{}   {}", I<6>(j + 1), F<12, 5>(cycle.value(j)),
            F<12, 5>(std::min(cycle.esd(j), largest_printed_esd)), F<10, 3>(ratio), cycle.label(j));
}

// Compares magnitudes but keeps the sign. The first candidate is taken even if its change is 0,
// and a later tie does not replace it.
struct LargestChange {
  std::optional<AtomIndex> atom;
  double amount = 0;

  void consider(AtomIndex candidate, double change) {
    if (!atom || std::abs(change) > std::abs(amount)) *this = {candidate, change};
  }
};

// Follows the atoms from `first` on for as long as they share its AFIX code, so it relies on the
// atoms of a group standing together in the model.
std::string bonds_text(const Model& model, AtomIndex pivot, AtomIndex first) {
  constexpr std::size_t longest_text = 70;
  std::string text = atom_label(model, pivot);
  for (AtomIndex i = first;
       i < model.atoms.size() && model.atoms[i].afix_code == model.atoms[first].afix_code; ++i) {
    text += " - " + atom_label(model, i) + "  ";
    if (text.size() > longest_text) return text + "etc.";
  }
  return text;
}

}  // namespace

ShiftStatistics list_shifts_with_esds(Job& job, const CycleResult& cycle) {
  const std::size_t count = cycle.parameters.size();
  const std::optional<double> threshold = listing_threshold(cycle);
  const bool matrix_file = cycle.last_cycle && cycle.settings.wants_matrix_file();
  if (threshold) job.listing.write(fmt::format("\n{}", column_heads));
  if (matrix_file) {
    job.matrix.line("\n{}\n\n{} Parameters refined in final cycle", cycle.model.title_text, I<6>(count));
    job.matrix.write(column_heads);
  }

  ShiftStatistics statistics;
  ParameterNumber with_largest = 0;
  for (ParameterNumber j = 0; j < count; ++j) {
    const double ratio = shift_over_esd(cycle, j);
    statistics.mean += std::abs(ratio) / static_cast<double>(count);
    // On a tie the later parameter wins, so if no parameter shifts, the last one is named.
    if (std::abs(ratio) >= std::abs(statistics.largest)) {
      statistics.largest = ratio;
      with_largest = j;
    }
    // Parameters that belong to no atom are listed whatever their ratio, once there is a list at
    // all.
    if (threshold && (!cycle.parameters[j].belongs_to_atom() || std::abs(ratio) >= *threshold))
      write_parameter(job.listing, cycle, j, ratio);
    if (matrix_file) write_parameter(job.matrix, cycle, j, ratio);
  }

  statistics.mean = std::min(statistics.mean, 1e4);
  const std::string line =
      fmt::format(" Mean shift/esd ={}    Maximum ={} for {}", F<8, 3>(statistics.mean),
                  F<12, 3>(std::clamp(statistics.largest, -1e4, 1e4)), A<14>(cycle.label(with_largest)));
  job.listing.line("\n{}", line);
  job.console.line("{}  at {}", line, time_of_day());
  // Cut again after printing: a maximum of 12000 is printed as 10000.000 but returned as 9999.999.
  statistics.largest = std::clamp(statistics.largest, -9999.999, 9999.999);
  return statistics;
}

void list_shifts(TextFile& listing, const CycleResult& cycle) {
  constexpr std::size_t entry_width = 30;
  constexpr std::size_t entries_per_line = 4;
  if (!cycle.last_cycle && cycle.settings.detail() == 0) return;

  std::string line = " Parameter shifts / values:";
  // The heading takes the first of the four places, so the first line has room for three entries.
  std::size_t entries = 1;
  for (ParameterNumber j = 0; j < cycle.parameters.size(); ++j) {
    const Parameter& parameter = cycle.parameters[j];
    // Stopping here, instead of skipping, relies on the parameters of atoms coming after the
    // overall ones.
    if (parameter.belongs_to_atom() && cycle.settings.detail() < 3) break;
    // A full line is written only when another entry is due, so the line left after the loop is
    // never empty.
    if (entries == entries_per_line) {
      listing.line("{}", std::exchange(line, ""));
      entries = 0;
    }
    std::string numbers = F<12, 5>(cycle.change(j));
    if (!parameter.belongs_to_atom() || parameter.kind == ParameterKind::atom_quantity)
      numbers += '/' + F<11, 5>(cycle.value(j));
    // Entries start at columns 1, 31, 61 and 91, unless the text before has overrun: a line of 64
    // characters moves the third entry from 61 to 66.
    const std::size_t column = std::max(entries * entry_width + 1, line.empty() ? 1 : line.size() + 2);
    place(line, column, cycle.label(j) + ' ' + without_blanks(numbers));
    ++entries;
  }
  listing.line("{}", line);
}

// `old_values` is indexed like model.atoms and must cover all of them. Atoms that take their
// coordinates or U from a partner are passed over.
void list_largest_changes(Job& job, const CycleResult& cycle, std::span<const AtomValues> old_values) {
  const Model& model = cycle.model;
  LargestChange shift;
  LargestChange u_change;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    const AtomParameters& refined = cycle.parameters.atoms[i];
    if (refined.coordinates_refined && !refined.exyz_partner) {
      shift.consider(i, model.cell.distance(atom.position(), Eigen::Vector3d::Map(old_values[i].data())));
    }
    if (refined.displacement_refined && !refined.eadp_partner) {
      const Vector6 change = atom.u_aniso() - Vector6::Map(&old_values[i][quantity::u11]);
      // Ueq is linear in the Uij, so its coefficients can be applied to the differences directly.
      // An isotropic atom has its U in the first element.
      u_change.consider(i, atom.anisotropic ? model.cell.ueq_coefficients().dot(change) : change[0]);
    }
  }
  if (!shift.atom && !u_change.atom) return;

  std::string text;
  if (shift.atom)
    text = fmt::format(" Max. shift ={} A for {}", F<6, 3>(shift.amount), atom_label(model, *shift.atom));
  if (u_change.atom) {
    // A shift text of 28 characters puts dU at column 35; from 31 characters on the column stays
    // at 38.
    place(text, shift.atom ? std::min<std::size_t>(text.size() + 7, 38) : 2,
          fmt::format("Max. dU ={} for {}", F<6, 3>(u_change.amount), atom_label(model, *u_change.atom)));
  }
  job.listing.line("\n{}", A<67>(text));
  // With a covariance the time is left out, as list_shifts_with_esds puts it on its own console
  // line.
  job.console.line("{}", cycle.covariance != nullptr ? A<78>(text) : A<67>(text) + "at " + time_of_day());
}

void list_refined_xh_distances(TextFile& listing, const CycleResult& cycle) {
  const int detail = cycle.settings.detail();
  // Detail 1 and 2 give this table in the last cycle only, and without a refined distance not even
  // its heading is written.
  if (detail == 0 || (detail < 3 && !cycle.last_cycle) || !cycle.parameters.find(ParameterKind::distance))
    return;

  const Model& model = cycle.model;
  listing.line("\n\n Constrained refinement of X-H distances\n\n Distance   esd   AFIX   Bond(s)\n");
  for (ParameterNumber j = 0; j < cycle.parameters.size(); ++j) {
    if (cycle.parameters[j].kind != ParameterKind::distance) continue;
    const AtomIndex hydrogen = cycle.parameters[j].owner;
    // The owner of a distance parameter must have a riding link, which is followed here unchecked.
    const AtomIndex pivot = cycle.parameters.atoms[hydrogen].riding_link->parent;
    const double distance = model.cell.distance(model.position(hydrogen), model.position(pivot));
    // The esd of the parameter is relative to the bond length: 0.02 on a bond of 0.95 prints as
    // 0.019. Without a covariance the column stays blank.
    const std::string esd =
        cycle.covariance != nullptr ? F<8, 3>(std::min(cycle.esd(j), largest_printed_esd) * distance) : "";
    listing.line("{}{}{}   {}", F<8, 3>(distance), A<8>(esd), I<5>(model.atoms[hydrogen].afix_code.mn()),
                 bonds_text(model, pivot, hydrogen));
  }
}

}  // namespace korvan
