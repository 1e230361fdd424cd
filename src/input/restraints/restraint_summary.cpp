/*
 * Formats each kind of restraint as text and sends it through `line`, which puts headings where
 * they are needed. Lists with a fixed start, such as a sigma, are broken by `wrapped` before an
 * item that would not fit. The unrestrained distances and the displacement pairs are instead
 * broken after the item that fills the line. Each public function returns at once if no summary is
 * wanted or leaves that test to the function it calls.
 */
#include "input/restraints/restraint_summary.h"

#include <utility>

#include "input/restraints/sigma_classes.h"
#include "model/labels.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// The longest line, with its leading blank.
constexpr std::size_t page_width = 120;

std::string blanks_like(const std::string& text) { return std::string(text.size(), ' '); }

}  // namespace

void RestraintSummary::line(std::string_view heading, std::string_view text) {
  // An empty last heading means that nothing has been written yet, so the title appears once,
  // before the first line. Headings must therefore not be empty.
  if (last_heading_.empty()) listing_.line("\n\n\n Summary of restraints for {}", model_.title_text);
  // Successive calls with the same heading continue one block, which lets list_chiv be called for
  // one restraint at a time. A heading that returns after another one is printed again.
  if (heading != last_heading_) {
    listing_.line("\n\n {}\n", heading);
    last_heading_ = heading;
  }
  listing_.line("{}", text);
}

/// Appends the items to `text`, and begins a new line before one that would pass `width`.
void RestraintSummary::wrapped(std::string_view heading, std::string text, const std::string& continuation,
                               const Items& items, std::size_t width) {
  for (const std::string& item : items) {
    // The full line is written and `text` starts again from the continuation. With a width of 120,
    // a start of 19 characters and items of 20, five items fill the line to 119 and the sixth
    // begins a new one.
    if (text.size() + item.size() > width) line(heading, std::exchange(text, continuation));
    text += item;
  }
  // After the loop `text` holds at least the last item, so this line is always due. Without items
  // nothing is written, not even the start.
  if (!items.empty()) line(heading, text);
}

std::string RestraintSummary::pair_item(const AtomPair& pair) const {
  return "   " + atom_label(model_, pair.first) + " - " + atom_label(model_, pair.second);
}

RestraintSummary::Items RestraintSummary::pair_items(const std::vector<AtomPair>& pairs) const {
  Items items;
  for (const AtomPair& pair : pairs) items.push_back(pair_item(pair));
  return items;
}

RestraintSummary::Items RestraintSummary::atom_items(const auto& atoms) const {
  Items items;
  for (const AtomRef atom : atoms) items.push_back(' ' + atom_label(model_, atom));
  return items;
}

void RestraintSummary::list_unrestrained(const std::vector<AtomPair>& pairs) {
  if (!wanted_) return;
  constexpr std::string_view heading = "Following 1,2- or 1,3-distances involving residues not restrained";
  constexpr std::size_t full_line = 98;
  std::string text;
  for (const AtomPair& pair : pairs) {
    text += atom_label(model_, pair.first) + ' ' + atom_label(model_, pair.second) + "   ";
    // The last pair is recognised by its address, so the loop variable has to remain a reference.
    // The test follows the append, so a line may run past the limit by part of one pair.
    if (text.size() > full_line || &pair == &pairs.back()) {
      line(heading, fmt::format(" {}", without_trailing_blanks(text)));
      text.clear();
    }
  }
}

void RestraintSummary::list_sump(const std::vector<SumRestraint>& restraints) {
  if (!wanted_) return;
  constexpr std::string_view heading =
      "c, sigma, c1, #fv1, c2, #fv2, ... for SUMP:  c = c1*fv1 + c2*fv2 + ...";
  constexpr std::size_t terms_per_line = 5;
  for (const SumRestraint& sump : restraints) {
    std::string text = F<10, 5>(sump.target) + F<10, 5>(sump.sigma);
    for (std::size_t i = 0; i < sump.terms.size(); ++i) {
      // Twelve terms are set out as 5, 5 and 2. The test for `i > 0` keeps the target and sigma on
      // the line of the first terms.
      if (i > 0 && i % terms_per_line == 0) line(heading, std::exchange(text, {}));
      text += F<12, 5>(sump.terms[i].coefficient) + F<6, 0>(sump.terms[i].variable);
    }
    line(heading, text);
  }
}

void RestraintSummary::list_distances(const std::vector<DistanceRestraint>& groups) {
  if (!wanted_) return;
  for (const DistanceRestraint& group : groups) {
    // The numbers stand on the first line of a group only; blanks of the same length keep the
    // pairs below in line.
    const std::string numbers = ' ' + F<10, 4>(group.distance) + F<8, 4>(group.sigma);
    wrapped("Distance, sigma and atom pairs for DFIX and DANG", numbers, blanks_like(numbers),
            pair_items(group.pairs), page_width);
  }
}

void RestraintSummary::list_equal_distances(const std::vector<EqualDistanceRestraint>& groups) {
  if (!wanted_) return;
  for (const EqualDistanceRestraint& group : groups) {
    const std::string sigma = ' ' + F<8, 4>(group.sigma);
    wrapped("Sigma and equivalent (non)bonds for SAME, SADI and NCSY", sigma, blanks_like(sigma),
            pair_items(group.pairs), page_width);
  }
}

void RestraintSummary::list_flat(const std::vector<FlatRestraint>& restraints) {
  if (!wanted_) return;
  constexpr std::size_t width = 115;
  for (const FlatRestraint& flat : restraints) {
    const std::string sigma = F<8, 4>(flat.sigma) + "  ";
    wrapped("Sigma and atoms for FLAT", sigma, blanks_like(sigma), atom_items(flat.atoms), width);
  }
}

void RestraintSummary::list_chiv(const ChiralRestraint& restraint) {
  if (!wanted_) return;
  std::string text =
      ' ' + atom_label(model_, restraint.centre) + F<10, 4>(restraint.volume) + F<8, 4>(restraint.sigma);
  for (const AtomRef neighbour : restraint.neighbours) text += "  " + atom_label(model_, neighbour);
  line("Atom, chiral volume, sigma and bonded atoms for CHIV", text);
}

void RestraintSummary::list_isor(const std::vector<IsotropyRestraint>& restraints) {
  if (!wanted_) return;
  constexpr std::size_t width = 119;
  for (const IsotropyRestraint& isor : restraints) {
    const std::string sigma = F<8, 4>(isor.sigma) + "  ";
    // The sigma is also the continuation here, so it is repeated on each line of the restraint.
    wrapped("Sigma and atoms for isotropic restraints (ISOR)", sigma, sigma, atom_items(isor.atoms), width);
  }
}

void RestraintSummary::list_ncsy_equal_u(const std::vector<DisplacementPair>& pairs) {
  list_displacement_pairs("Sigma and atom pairs for non-crystallographic symmetry equal-U restraints", pairs);
}

void RestraintSummary::list_delu(const std::vector<DisplacementPair>& pairs) {
  list_displacement_pairs("Sigma and atom pairs for delta-U (DELU) restraints", pairs);
}

void RestraintSummary::list_simu(const std::vector<DisplacementPair>& pairs) {
  list_displacement_pairs("Sigma and atom pairs for similar-Uij (SIMU) restraints", pairs);
}

void RestraintSummary::list_displacement_pairs(std::string_view heading,
                                               const std::vector<DisplacementPair>& pairs) {
  if (!wanted_) return;
  constexpr double sigma_tolerance = 1e-4;
  constexpr double too_weak_to_list = 99.8;
  constexpr std::size_t full_line = 92;  ///< with the leading blank
  // Pairs whose sigmas agree within the tolerance are listed together under one sigma. The members
  // are positions in `pairs`.
  for (const auto& [sigma, members] : sigma_classes(pairs, sigma_tolerance)) {
    // Leaving the loop, rather than skipping one class, relies on the classes coming by increasing
    // sigma.
    if (sigma >= too_weak_to_list) break;
    const std::string start = ' ' + F<8, 4>(sigma);
    std::string text = start;
    for (const std::size_t member : members) {
      text += pair_item({pairs[member].first, pairs[member].second});
      // A line is written when it is full or when the class ends, and the next one starts with the
      // sigma again. With a start of 9 characters and items of 20, four items reach 89 and the
      // fifth completes the line.
      if (text.size() >= full_line || member == members.back()) line(heading, std::exchange(text, start));
    }
  }
}

}  // namespace korvan
