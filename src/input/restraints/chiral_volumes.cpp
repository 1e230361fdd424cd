/*
 * Turns CHIV records into restraints, one for each set of three neighbours that can be present
 * together around a centre. The sets are gathered PART by PART, and a centre with too few or too
 * many neighbours is marked as bad. Each bad centre gets a line in the listing, while the console
 * gets one total.
 */
#include "input/restraints/chiral_volumes.h"

#include <algorithm>
#include <set>

#include "model/labels.h"
#include "run/columns.h"

namespace korvan {
namespace {

struct ChiralCentre {
  std::vector<std::array<AtomRef, 3>> neighbour_sets;
  bool bad = false;  ///< it has too few neighbours, or too many in some PART
};

// A centre outside PART 0 looks only at its own PART. For one in PART 0, a negative PART counts as
// 0 here, and examine then leaves such neighbours out.
std::set<int> parts_around(const Model& model, const AtomRecord& centre) {
  std::set<int> parts = {centre.part};
  if (centre.part != 0) return parts;
  for (const AtomRef neighbour : centre.neighbours) parts.insert(std::max(model.source(neighbour).part, 0));
  return parts;
}

ChiralCentre examine(const Model& model, const AtomRecord& atom) {
  ChiralCentre centre{.bad = atom.neighbours.size() < 3};
  // If the centre, A and B are in PART 0, C in PART 1 and D in PART 2, then PART 0 gives no set,
  // PART 1 gives A, B, C and PART 2 gives A, B, D.
  for (const int part : parts_around(model, atom)) {
    std::vector<AtomRef> present = atom.neighbours;
    std::erase_if(present, [&](AtomRef neighbour) {
      return model.source(neighbour).part != 0 && model.source(neighbour).part != part;
    });
    if (present.size() > 3) centre.bad = true;
    // Sets found for lower PARTs are kept, so a bad centre may still have restraints.
    if (centre.bad) break;
    if (present.size() == 3)
      centre.neighbour_sets.push_back(model.by_name({present[0], present[1], present[2]}));
  }
  return centre;
}

void list_bad_chiv(TextFile& listing, const Model& model, AtomIndex centre) {
  constexpr std::size_t full_text = 65;
  const std::vector<AtomRef>& neighbours = model.atoms[centre].neighbours;
  listing.line(" ** Bad CHIV: {} bonds to{} - ignored **", atom_label(model, centre),
               neighbours.empty() ? " no atoms" : with_labels("", model, neighbours, full_text));
}

}  // namespace

std::vector<ChiralRestraint> generate_chiv(Job& job, const Model& model,
                                           const std::vector<ChivRecord>& records,
                                           RestraintSummary& summary) {
  std::vector<ChiralRestraint> restraints;
  std::size_t bad_count = 0;
  for (const ChivRecord& record : records) {
    for (const AtomIndex atom : record.atoms) {
      const ChiralCentre centre = examine(model, model.atoms[atom]);
      for (const std::array<AtomRef, 3>& neighbours : centre.neighbour_sets) {
        restraints.push_back({record.volume, record.sigma, atom, neighbours});
        summary.list_chiv(restraints.back());
      }
      if (centre.bad) {
        list_bad_chiv(job.listing, model, atom);
        ++bad_count;
      }
    }
  }
  if (bad_count > 0) job.console.line(" ** Warning:{} bad CHIV instructions ignored **", I<5>(bad_count));
  return restraints;
}

}  // namespace korvan
