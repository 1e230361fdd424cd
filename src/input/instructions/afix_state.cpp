/*
 * Keeps track of the AFIX instruction in force and of the fragments it can refer to. AfixState
 * counts down the atoms of a group as take_code hands out their codes, and it can set one
 * unfinished group aside while hydrogen atoms are placed in between.
 */
#include "input/instructions/afix_state.h"

#include <cmath>

#include "run/numbers.h"

namespace korvan {

void Fragments::read_frag(const Card& card) {
  const std::size_t count = card.numbers.size();
  require_number_count(count <= 1 || count == 4 || count == 7);
  // Without a cell the edges are 1 and the angles 90, so the coordinates of the fragment are taken
  // as Cartesian.
  const CellParameters cell{card.triple(1, {1, 1, 1}), card.triple(4, {90, 90, 90})};
  require_in_range(cell.edges.minCoeff() >= 0.1 && UnitCell::encloses_volume(cell.angles));
  fragments_.push_back({truncated(card.number(0, first_code)), UnitCell(cell)});
}

void Fragments::read_atom(const Card& card) {
  Fragment& fragment = fragments_.back();
  fragment.positions.push_back(fragment.cell.orthogonalize(card.triple(1)));
}

const std::vector<Cartesian>& Fragments::positions(int code) const {
  const auto found = std::ranges::find(fragments_, code, &Fragment::code);
  require(found != fragments_.end(), "AFIX REFERS TO UNKNOWN FRAG");
  return found->positions;
}

void AfixState::read_afix(const Card& card, const Fragments& fragments) {
  card.expect_numbers(at_most(4));
  code_ = AfixCode::of(truncated(std::abs(card.number(0)) + 0.1), card.number(1));
  sof_ = card.given(2);
  u_iso_ = card.given(3);
  if (!group_is_complete()) {
    require(!interrupted_group_ && !code_.is_fitted_group(), "CONFLICTING AFIX BEFORE END OF FITTED GROUP");
    interrupted_group_ = group_;
  }
  require_in_range(code_.distance >= 0 && code_.distance <= 9);
  begin_group(fragments);
}

void AfixState::begin_group(const Fragments& fragments) {
  const bool fragment = code_.m >= Fragments::first_code;
  group_ = {code_.m, fragment ? fragments.positions(code_.m).size() : code_.group_size()};
  // A ring of six that was interrupted after two atoms goes on with four to come. A fragment goes
  // on only under its own m; another one starts with its full count.
  if (!interrupted_group_ || !code_.is_fitted_group()) return;
  if (!fragment || interrupted_group_->m == code_.m) group_.atoms_to_come = interrupted_group_->atoms_to_come;
  interrupted_group_.reset();
}

AfixCode AfixState::take_code() {
  const AfixCode taken = code_;
  if (code_.heads_group()) code_.n = AfixMotion::group_member;
  // The atoms after a complete group go on moving in its way, but are no part of its geometry.
  if (!group_is_complete() && --group_.atoms_to_come == 0) code_.m = 0;
  return taken;
}

}  // namespace korvan
