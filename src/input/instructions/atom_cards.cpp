/*
 * Turns atom lines into atom records, together with the cards that shape them. Cards without names
 * change what the following atoms inherit, while cards with names go to the selections and are
 * applied to each matching atom as it is added. Such a card therefore acts only on atoms that come
 * after it. A new atom passes through AFIX, the parameter codes and the selected cards, and its
 * generated hydrogen atoms directly follow it in the table.
 */
#include "input/instructions/atom_cards.h"

#include <array>
#include <cmath>

#include "input/instructions/hfix.h"
#include "model/labels.h"
#include "model/word_count.h"
#include "run/numbers.h"

namespace korvan {
namespace {

constexpr double largest_radius = 99;

/// An atom line has its scattering type before its quantities.
constexpr std::size_t place_of(std::size_t quantity) { return quantity + 1; }

bool is_anisotropic(const Card& card) { return card.numbers.size() == place_of(quantity::count); }

int bond_limit(const Card& conn) { return truncated(std::abs(conn.number(0))); }

// The factor lifts a value that lies just below a whole number: 4.99999 becomes 5.00004 and gives
// 5. Even 9999 grows by less than 0.1, so no number in range is pushed to the next.
int residue_number_from(double written) { return truncated(written * 1.00001); }

/// The kind of code of a number on an atom line: 0 for a plain value, m for 10m + p and −m for −10m + p.
int code_kind(double written) {
  // Here p runs from −5 up to 5: 4.9 gives 0, 5 and 10.25 give 1, and −21.5 gives −2.
  const int m = truncated(std::abs(written) / 10 + 0.5);
  return written < 0 ? -m : m;
}

/// The coordinate that a number of an atom line gives, plain or fixed.
double coordinate_of(double written) { return std::fmod(written + 5, 10) - 5; }

void apply_conn(const Card& card, AtomRecord& atom) {
  atom.max_bonds = bond_limit(card);
  atom.covalent_radius = std::clamp(card.number(1, atom.covalent_radius), -largest_radius, largest_radius);
}

}  // namespace

bool AtomCards::read(const Card& card) {
  if (card.is_atom()) {
    read_atom(card);
    return true;
  }
  // clang-format off
  switch (*card.keyword) {
    case Keyword::afix: afix_.read_afix(card, fragments_); return true;
    case Keyword::frag: fragments_.read_frag(card); return true;
    // There is nothing to do, but the card must count as read, or it would be stored.
    case Keyword::fend: return true;
    case Keyword::spec: inherited_.spec_tolerance = card.number(0, 0.2); return true;
    case Keyword::move: read_move(card); return true;
    case Keyword::part: read_part(card); return true;
    case Keyword::resi: read_resi(card); return true;
    case Keyword::mole: read_mole(card); return true;
    case Keyword::anis: read_anis(card); return true;
    case Keyword::conn: read_conn(card); return true;
    case Keyword::hfix: read_hfix(card); return true;
    case Keyword::omit: return read_omit(card);
    default: return false;
  }
  // clang-format on
}

void AtomCards::finish() const { require(afix_.group_is_complete(), "INCOMPLETE AFIX GROUP"); }

void AtomCards::read_move(const Card& card) {
  move_ = {card.triple(0), card.number(3, 1)};
  require_in_range(std::abs(std::abs(move_.sign) - 1) <= 0.0001);
  card.expect_numbers(at_most(4));
}

void AtomCards::read_part(const Card& card) {
  card.expect_numbers(at_most(2));
  inherited_.part = truncated(card.number(0));
  part_sof_ = card.given(1);
}

// Sets number and class for the atoms that follow. A second number above zero is stored as an
// alias of the residue; zero or less stores none.
void AtomCards::read_resi(const Card& card) {
  constexpr double largest_number = 9999.1;
  card.expect_names(at_most(1));
  card.expect_numbers({1, 2});
  require_in_range(card.number(0) >= -0.1 &&
                   std::max(card.number(0), std::abs(card.number(1))) <= largest_number);
  const int number = residue_number_from(card.number(0));
  inherited_.residue_number = number;
  inherited_.residue_class = card.names.empty() ? NameWord() : card.names.front().name;

  if (const int alias = residue_number_from(card.number(1)); alias > 0) {
    store_.residue_aliases.push_back({number, alias});
    require(store_.residue_aliases.size() < words::vector, "TOO MANY RESIDUE ALIASES");
  }
  // Classes are recorded by read_atom, so a conflict arises only with a residue number that
  // already has an atom.
  const auto earlier = residue_classes_.find(number);
  if (earlier != residue_classes_.end() && earlier->second != inherited_.residue_class) {
    throw refusal("RESIDUE {} ALREADY DEFINED AS CLASS {}", NameWord::of_number(number), earlier->second);
  }
}

void AtomCards::read_mole(const Card& card) {
  inherited_.mole_number = truncated(std::abs(card.number(0)));
  require_in_range(inherited_.mole_number <= 99);
}

void AtomCards::read_anis(const Card& card) {
  constexpr int all_atoms = 64000;
  card.expect_numbers(at_most(1));
  if (!card.names.empty()) return selections_.add_card(card);
  // A bare ANIS covers the next 64000 atoms that qualify, ANIS 3 only the next three.
  anis_count_ = truncated(std::abs(card.number(0, all_atoms)) + 0.1);
}

void AtomCards::read_conn(const Card& card) {
  card.expect_numbers({1, 2});
  // With names, CONN may also give a radius. Without names it sets the bond limit of the following
  // atoms and nothing else.
  if (!card.names.empty()) return selections_.add_card(card);
  card.expect_numbers(exactly(1));
  inherited_.max_bonds = bond_limit(card);
}

void AtomCards::read_hfix(const Card& card) {
  check_hfix(card, model_);
  selections_.add_card(card);
}

bool AtomCards::read_omit(const Card& card) {
  // Numbers without names do not concern atoms, so the card is left to the readers that come
  // after.
  if (card.names.empty() && !card.numbers.empty()) return false;
  card.expect_numbers(exactly(0));
  selections_.add_card(card);
  return true;
}

void AtomCards::read_atom(const Card& card) {
  // The steps build on each other: the radius is looked up by the scattering type, and set_codes
  // needs to know whether the atom is anisotropic. The AFIX code must be taken exactly once for
  // each atom line, because taking it counts the atom.
  AtomRecord atom = inherited_;
  atom.name = card.first_word;
  atom.scattering_type = scattering_type_of(card);
  require(!model_.has_laue_table(), "LAUE MUST FOLLOW ALL ATOMS");
  atom.covalent_radius = std::min(model_.type_of(atom).covalent_radius, largest_radius);
  atom.anisotropic = is_anisotropic(card);
  atom.afix_code = afix_.take_code();
  set_codes(card, atom);

  // Hydrogen atoms and atoms that are already anisotropic do not use up the count.
  if (anis_count_ > 0 && !atom.anisotropic && !model_.is_hydrogen(atom)) {
    --anis_count_;
    atom.awaits_anis = true;
  }
  residue_classes_.try_emplace(atom.residue_number, atom.residue_class);
  // Noted before the atom is added, since generated hydrogen atoms may follow it into the table at
  // once.
  const AtomIndex index = model_.atoms.size();
  add_selected(std::move(atom));
  // The check comes last because its message takes the atom's label from the table.
  check_moved_places(card, index);
}

std::size_t AtomCards::scattering_type_of(const Card& card) const {
  const int type = rounded(card.number(0));
  // A seventh number, such as the height of a peak, is passed over.
  const bool right_count = CountRange{4, 7}.contains(card.numbers.size()) || is_anisotropic(card);
  require(right_count && std::abs(card.number(0) - type) <= 0.0001 && type >= 1 &&
              type <= std::ssize(model_.scattering_types),
          "BAD ATOM OR UNKNOWN INSTRUCTION");
  return static_cast<std::size_t>(type - 1);
}

void AtomCards::set_codes(const Card& card, AtomRecord& atom) const {
  using namespace quantity;
  // In the form 10m + p this is m = 1 and p = 1, a value held at 1.
  constexpr double fixed_at_one = 11;
  for (const std::size_t axis : {x, y, z}) {
    atom.codes[axis] =
        parameter_code(move_.applied_to(card.number(place_of(axis)), static_cast<Eigen::Index>(axis)));
  }
  // An occupancy on PART goes before one on AFIX, and that before the atom's own. An atom line
  // without one gets 11.
  atom.codes[sof] =
      parameter_code(part_sof_.value_or(afix_.sof().value_or(card.number(place_of(sof), fixed_at_one))));
  if (atom.anisotropic) {
    for (std::size_t u = u11; u <= u12; ++u) atom.codes[u] = parameter_code(card.number(place_of(u)));
  } else {
    // AFIX replaces an isotropic U only; an anisotropic atom keeps the six values of its line.
    atom.codes[u11] = uiso_code(afix_.u_iso().value_or(card.number(place_of(u11), default_u_iso())));
  }
}

double AtomCards::Move::applied_to(double written, Eigen::Index axis) const {
  // Without a move the number goes through untouched, so that coordinates tied to free variables
  // stay allowed.
  if (shift.lpNorm<1>() + std::abs(sign - 1) < 0.0001) return written;
  // From 15 on, the number ties the coordinate to a free variable.
  require(std::abs(written) < 15, "FREE VARIABLE REFERENCE PREVENTS MOVE");
  // A fixed coordinate keeps its 10.
  return written + coordinate_of(written) * (sign - 1) + shift[axis];
}

double AtomCards::Move::moved_coordinate(double written, Eigen::Index axis) const {
  return coordinate_of(written) * sign + shift[axis];
}

void AtomCards::check_moved_places(const Card& card, AtomIndex index) const {
  constexpr std::array axis_names = {"X", "Y", "Z"};
  for (const std::size_t axis : {quantity::x, quantity::y, quantity::z}) {
    const double written = card.number(place_of(axis));
    const double moved = move_.applied_to(written, static_cast<Eigen::Index>(axis));
    // From 5 on a plain coordinate would be read as a fixed one, and a fixed one from 15 on as tied to a free
    // variable. The place is the job's own, so it is named as the results file names such places.
    if (code_kind(moved) != code_kind(written)) {
      throw UnwritableValue(fmt::format("{} OF ATOM {}", axis_names[axis], atom_label(model_, index)),
                            move_.moved_coordinate(written, static_cast<Eigen::Index>(axis)));
    }
  }
}

double AtomCards::default_u_iso() const {
  // The limits belong to the warmer side: −80 gives 0.04 and −40 gives 0.05.
  return settings_.temperature < -80 ? 0.03 : settings_.temperature < -40 ? 0.04 : 0.05;
}

void AtomCards::add_selected(AtomRecord atom) {
  const std::vector<const Card*> cards = selections_.cards_naming(atom, model_);
  selections_.add_atom(atom);

  // Without a value no HFIX has been met. An empty list means that one was met and gave no
  // hydrogen atoms, which still shuts out the later ones.
  std::optional<std::vector<AtomRecord>> hydrogen_group;
  for (const Card* card : cards) {
    if (card->keyword == Keyword::anis) atom.awaits_anis = !atom.anisotropic;
    if (card->keyword == Keyword::conn) apply_conn(*card, atom);
    if (card->keyword == Keyword::omit) atom.omitted = true;
    // Only the first HFIX counts, so that HFIX 0 can exempt an atom from a later, more general one.
    if (card->keyword == Keyword::hfix && !hydrogen_group) {
      hydrogen_group = hydrogen_atoms(*card, atom, model_, selections_);
    }
  }
  // The atom must enter the table before its hydrogen atoms, because riding atoms are looked for
  // directly behind their pivot.
  model_.atoms.push_back(std::move(atom));
  if (hydrogen_group && !hydrogen_group->empty()) add_hydrogen_atoms(*hydrogen_group);
}

// These atoms have no cards of their own, so the copy stream gets a record for each, between one
// AFIX that opens the group and one that closes it. They are added directly and do not pass
// through add_selected, so the cards that name atoms are not applied to them here.
void AtomCards::add_hydrogen_atoms(const std::vector<AtomRecord>& group) {
  copies_.push_back({CardRecord::Kind::afix});
  for (const AtomRecord& hydrogen : group) {
    selections_.add_atom(hydrogen);
    model_.atoms.push_back(hydrogen);
    copies_.push_back({CardRecord::Kind::atom});
  }
  copies_.push_back({CardRecord::Kind::afix});
}

}  // namespace korvan
