/*
 * Turns cards for restraints, tables and lists of numbers into stored data. StoredCards::read
 * sends the lists to small readers and everything else to read_named_atoms, which tests the
 * counts, then the values, and then adds records to the shared store. Missing numbers are filled
 * in from the DEFS values in force at that moment, so a later DEFS card does not change records
 * already kept.
 */
#include "input/instructions/stored_cards.h"

#include <cmath>

#include "run/numbers.h"

namespace korvan {
namespace {

using enum Keyword;

/// What an instruction that names atoms must look like.
struct CardShape {
  Keyword keyword;
  CountRange numbers;
  CountRange names;
  bool names_in_pairs = false;
};

constexpr bool in_pairs = true;

// clang-format off
constexpr CardShape card_shapes[] = {
    {ncsy, at_most(3), any_count},
    {exyz, exactly(0), any_count},
    {eadp, exactly(0), any_count},
    {bond, any_count,  any_count},
    {free, exactly(0), at_least(2), in_pairs},
    {bind, exactly(0), at_least(2), in_pairs},
    {dfix, {1, 2},     any_count,   in_pairs},
    {dang, {1, 2},     any_count,   in_pairs},
    {same, at_most(2), at_least(2)},
    {conf, exactly(0), at_least(4)},
    {rtab, exactly(0), {2, 5}},
    {mpla, at_most(1), at_most(418)},
    {flat, at_most(1), at_least(3)},
    {chiv, at_most(2), any_count},
    {bloc, at_most(2), any_count},
    {delu, at_most(2), any_count},
    {simu, at_most(3), any_count},
    {isor, at_most(2), any_count},
    {sadi, at_most(1), at_least(1)},
    {htab, exactly(0), exactly(2)},
};
// clang-format on

void check_shape(const Card& card) {
  // A keyword without a row here passes with no check of its counts.
  for (const CardShape& shape : card_shapes) {
    if (shape.keyword != card.keyword) continue;
    card.expect_numbers(shape.numbers);
    card.expect_names(shape.names);
    require_name_count(!shape.names_in_pairs || card.names.size() % 2 == 0);
  }
}

std::vector<double> numbers_with_defaults(const Card& card, const DefaultSigmas& sigmas) {
  const auto first = [&card](double fallback) { return card.number(0, fallback); };
  const auto second = [&card](double fallback) { return card.number(1, fallback); };
  // clang-format off
  switch (*card.keyword) {
    case ncsy: return {first(0), second(5 * sigmas.distance), card.number(2, sigmas.similar_u)};
    case dfix: return {first(0), second(sigmas.distance)};
    case dang: return {first(0), second(2 * sigmas.distance)};
    case sadi: return {first(sigmas.distance)};
    // The second fallback follows the first number as given: with the standard 0.02 a bare SAME
    // yields 0.02 and 0.04, and SAME 0.03 yields 0.03 and 0.06.
    case same: return {first(sigmas.distance), second(2 * first(sigmas.distance))};
    case flat: return {first(sigmas.volume)};
    case chiv: return {first(0), second(sigmas.volume)};
    case delu: return {first(sigmas.rigid_bond), second(first(sigmas.rigid_bond))};
    case simu: return {first(sigmas.similar_u), second(2 * first(sigmas.similar_u)), card.number(2, 1.7)};
    case isor: return {first(0.1), second(first(0.1))};
    case mpla: return {first(0)};
    case bloc: return {first(0), second(0)};
    default: return {};
  }
  // clang-format on
}

void check_values(const Card& card) {
  const double first = card.number(0);
  if (card.keyword == ncsy) {
    // Truncation turns 0.5 into 0, so the first number must reach 1 in size.
    require_in_range(truncated(first) != 0 && std::min(card.number(1), card.number(2)) >= -0.0001);
  } else if (card.is_any_of({dfix, dang})) {
    require_in_range(std::abs(first) >= 0.0001);
  } else if (card.keyword == mpla) {
    // Refuses sizes between 0.1 and 2.9, hence 1 and 2, while 0 and 3 pass because both lie 1.5
    // away from the middle.
    const bool too_few_for_a_plane = std::abs(std::abs(first) - 1.5) < 1.4;
    require_in_range(!too_few_for_a_plane);
  } else if (card.keyword == htab) {
    // check_shape has already demanded two names, so there is a first one to look at. This test
    // leaves the second free to carry a symmetry code.
    require(card.names.front().suffix[0] != '$', "SYMMETRY TRANSFORMATION NOT PERMITTED FOR FIRST HTAB ATOM");
  }
}

void append(std::vector<double>& list, const std::vector<double>& numbers) {
  list.insert(list.end(), numbers.begin(), numbers.end());
}

}  // namespace

void StoredCards::read(const Card& card, AtomIndex next_atom) {
  // clang-format off
  switch (*card.keyword) {
    case defs: return read_defs(card);
    case bump: return read_bump(card);
    case basf: return read_basf(card);
    case sump: return read_sump(card);
    case omit: return read_omitted_reflection(card);
    case eqiv: return equivalences_.push_back(parse_eqiv(card));
    case fvar: return append(fvar_numbers_, card.numbers);
    default: return read_named_atoms(card, next_atom);
  }
  // clang-format on
}

void StoredCards::read_defs(const Card& card) {
  card.expect_numbers(at_most(5));
  // Numbers left out keep the value of an earlier DEFS card, or the built-in one if there was
  // none.
  defs_ = {card.number(0, defs_.distance), card.number(1, defs_.volume), card.number(2, defs_.rigid_bond),
           card.number(3, defs_.similar_u)};
  require_in_range(std::min({defs_.distance, defs_.volume, defs_.rigid_bond, defs_.similar_u}) > 0);
  settings_.max_sof = card.number(4, settings_.max_sof);
}

void StoredCards::read_bump(const Card& card) {
  card.expect_numbers(at_most(1));
  // The fallback is the DEFS value at this point, so a DEFS card after BUMP does not alter it.
  settings_.bump_sigma = card.number(0, defs_.distance);
}

void StoredCards::read_basf(const Card& card) {
  card.expect_numbers(at_least(1));
  append(store_.basf, card.numbers);
}

void StoredCards::read_sump(const Card& card) {
  // Two leading numbers are followed by pairs: 1, 0.001, 1, 2, 1, 3 gives the target 1, the sigma
  // 0.001 and the terms (1, 2) and (1, 3). The even count keeps i + 1 inside the list.
  require_number_count(card.numbers.size() >= 4 && card.numbers.size() % 2 == 0);
  SumRestraint sum{.target = card.number(0), .sigma = card.number(1)};
  for (std::size_t i = 2; i < card.numbers.size(); i += 2) {
    sum.terms.push_back({card.number(i), truncated(card.number(i + 1))});
  }
  store_.sump.push_back(std::move(sum));
}

void StoredCards::read_omitted_reflection(const Card& card) {
  store_.omitted_reflections.push_back(
      {rounded(card.number(0)), rounded(card.number(1)), rounded(card.number(2))});
}

void StoredCards::read_named_atoms(const Card& card, AtomIndex next_atom) {
  check_shape(card);
  check_values(card);
  InstructionRecord record{.keyword = *card.keyword,
                           .numbers = numbers_with_defaults(card, defs_),
                           .command_qualifier = card.command_qualifier,
                           .names = card.names,
                           .next_atom = next_atom};
  // CHIV is split into one record for each name, so a CHIV card without names stores nothing.
  if (record.keyword == chiv) return store_for_each_name(record);
  if (record.keyword == rtab) {
    // The first name of RTAB is the label of the table rather than an atom. The shape asks for two
    // to five names, which leaves one to four.
    record.label = record.names.front().name;
    record.names.erase(record.names.begin());
  } else if (record.keyword == bloc) {
    for (const double block : record.numbers) {
      // The period only grows, and the sign of a block number does not count: -3 and 5 on one card
      // make it at least 5.
      settings_.bloc_period = std::max(settings_.bloc_period, truncated(std::abs(block)));
    }
  }
  store_.records.push_back(std::move(record));
}

void StoredCards::store_for_each_name(const InstructionRecord& record) {
  for (const CardName& name : record.names) {
    store_.records.push_back({.keyword = record.keyword,
                              .numbers = record.numbers,
                              .command_qualifier = residue_of(name, record.command_qualifier),
                              .names = {name},
                              .next_atom = record.next_atom});
  }
}

}  // namespace korvan
