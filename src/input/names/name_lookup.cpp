/*
 * Turns the names on an instruction into atoms, one residue at a time. `match` sends each entry to
 * a helper for a range, an element or a single atom, and these hand what they find to `add_match`,
 * which makes a symmetry copy when the suffix asks for one. An entry that finds nothing leaves a
 * gap, except that an RTAB or HTAB is then given up with an empty result. Copies and unmatched
 * names outlast a call, so one object should serve all instructions.
 */
#include "input/names/name_lookup.h"

#include <algorithm>

#include "input/symmetry_code.h"

namespace korvan {
namespace {

constexpr std::size_t most_matches = 30'000;
constexpr int highest_named_residue = 9998;

bool is_range_operator(NameWord name) { return name == "<" || name == ">"; }

/// As a name "$C" stands for an element, as a suffix "$1" for a symmetry operation.
bool begins_with_dollar(NameWord word) { return word[0] == '$'; }

/// The residue number that each alias stands for. A number that is a later alias is translated again.
std::unordered_map<int, int> aliased_residues(const std::vector<ResidueAlias>& aliases) {
  // Going backwards, later entries are already resolved when an earlier one needs them. If alias
  // 20 of residue 10 is followed by alias 10 of residue 3, 10 becomes 3 first and 20 then becomes
  // 3 too, so one lookup is enough afterwards. For an alias given twice the first entry wins, as
  // it is written last.
  std::unordered_map<int, int> numbers;
  for (auto entry = aliases.rbegin(); entry != aliases.rend(); ++entry) {
    const auto later = numbers.find(entry->residue_number);
    const int number = later == numbers.end() ? entry->residue_number : later->second;
    numbers[entry->alias] = number;
  }
  return numbers;
}

// An operator needs a name on both sides, and the one after it cannot be an element, which does
// not say at which atom to end. An element before it is accepted: the range then starts from the
// last atom found.
void check_range_placement(const std::vector<CardName>& names, std::size_t position) {
  const auto misplaced = [](NameWord name) { return FatalError(fmt::format("MISPLACED {}", name.field())); };
  if (position == 0 || position + 1 == names.size()) throw misplaced(names[position].name);
  const NameWord next = names[position + 1].name;
  if (is_range_operator(next) || begins_with_dollar(next)) throw misplaced(next);
}

std::string keyword_text(const InstructionRecord& record) {
  return keyword_name(reported_keyword(record.keyword)).text();
}

}  // namespace

// The directory keeps positions in the atom table, so the atoms must be in their final order
// before this runs.
NameLookup::NameLookup(const InstructionStore& store, Model& model)
    : store_(store),
      model_(model),
      directory_(model.atoms),
      aliased_residues_(aliased_residues(store.residue_aliases)),
      model_words_(words::Array::a, words::through_equivalent_atoms(model)) {}

std::vector<ResidueSpan> NameLookup::residues_of(NameWord command_qualifier) const {
  if (const std::optional<int> number = command_qualifier.leading_number()) {
    // Returned even if no atom has this number. The span only bounds the search, so its users must
    // still compare residue numbers.
    return {{.number = *number, .end = model_.atoms.size()}};
  }
  if (command_qualifier == "*") return directory_.residues();

  std::vector<ResidueSpan> of_class;
  std::ranges::copy_if(directory_.residues(), std::back_inserter(of_class),
                       [&](const ResidueSpan& span) { return span.residue_class == command_qualifier; });
  return of_class;
}

AtomIndex NameLookup::same_start_atom(const InstructionRecord& record) const {
  std::optional<AtomIndex> start;
  for (const ResidueSpan& span : directory_.residues()) {
    if (span.residue_class != record.command_qualifier) continue;
    // The upper bound drops to the atom just found, which ends this loop and limits later residues
    // to earlier atoms. The result is thus the lowest match from `next_atom` on, even where
    // residues interleave: after a find at 40, a residue starting at 35 is scanned only up to 39.
    for (AtomIndex i = std::max(span.begin, record.next_atom); i < start.value_or(span.end); ++i) {
      const AtomRecord& atom = model_.atoms[i];
      if (atom.residue_number == span.number && atom.name == record.names.front().name) start = i;
    }
  }
  return start.value_or(record.next_atom);
}

Matches NameLookup::match(const InstructionRecord& record, const ResidueSpan& residue) {
  Search search{record, residue};
  search.matches.reserve(record.names.size());
  for (std::size_t position = 0; position < record.names.size(); ++position) {
    const CardName& name = record.names[position];
    const std::size_t matched_before = search.matches.size();
    if (is_range_operator(name.name)) {
      // The increment skips the name after the operator, which `match_range` takes as the end of
      // the range.
      match_range(search, position++);
    } else if (begins_with_dollar(name.name)) {
      match_element(search, name);
    } else {
      match_name(search, name);
    }
    if (search.matches.size() > matched_before) continue;

    // With "*" a name need not occur in every residue, so its absence is not reported.
    if (record.command_qualifier != "*") unmatched_.add(record.keyword, name, residue.number);
    if (reported_keyword(record.keyword) == Keyword::rtab) return {};
    search.matches.emplace_back();
  }
  return std::move(search.matches);
}

std::optional<int> NameLookup::residue_number(const Search& search, NameWord suffix) const {
  const int step = suffix == "+" ? 1 : suffix == "-" ? -1 : 0;
  int number = suffix.leading_number().value_or(search.residue.number + step);
  // Aliases are applied to relative numbers too: in residue 4 a "-" gives 3, and if 3 is an alias
  // of 12 the result is 12. The limit is tested after that, on the translated number.
  if (const auto alias = aliased_residues_.find(number); alias != aliased_residues_.end()) {
    number = alias->second;
  }
  if (number > highest_named_residue) return std::nullopt;
  return number;
}

void NameLookup::match_name(Search& search, const CardName& name) {
  std::optional<AtomIndex> atom;
  if (name.name == "LAST") {
    if (!model_.atoms.empty()) atom = model_.atoms.size() - 1;
  } else if (const std::optional<int> number = residue_number(search, name.suffix)) {
    atom = directory_.find(name.name, *number);
  }

  if (atom) {
    add_match(search, *atom, name.suffix);
  } else if (begins_with_dollar(name.suffix)) {
    // Comes first so that an undefined operation is reported as such and not as a missing atom.
    require_eqiv(name.suffix);
    throw FatalError(fmt::format("CANNOT FIND ATOM {} IN RESIDUE {} FOR OPERATION {}", name.name.field(),
                                 search.record.command_qualifier.field(), name.suffix.field()));
  }
}

void NameLookup::match_element(Search& search, const CardName& name) {
  const std::string_view element = name.name.field().substr(1);
  const auto is_element = [element](const ScatteringType& type) {
    return type.name.field().starts_with(element);
  };
  // An element unknown to the whole model is fatal, while one that merely has no atom in this
  // residue leaves the entry unmatched.
  if (std::ranges::none_of(model_.scattering_types, is_element)) {
    throw FatalError(fmt::format("UNKNOWN SFAC ELEMENT {}", name.name.field()));
  }

  const bool any_residue = name.suffix == "*";
  const std::optional<int> number = residue_number(search, name.suffix);
  if (!any_residue && !number) return;
  const ResidueSpan span = any_residue ? search.residue : directory_.residue(*number);
  for (AtomIndex i = span.begin; i < span.end; ++i) {
    const AtomRecord& atom = model_.atoms[i];
    if ((any_residue || atom.residue_number == span.number) && is_element(model_.type_of(atom))) {
      add_match(search, i, name.suffix);
    }
  }
}

void NameLookup::match_range(Search& search, std::size_t operator_position) {
  const std::vector<CardName>& names = search.record.names;
  check_range_placement(names, operator_position);
  const NameWord direction = names[operator_position].name;
  const CardName& end = names[operator_position + 1];
  const std::optional<int> end_residue = residue_number(search, end.suffix);

  // The start is already in the list and is not added again. A gap or a symmetry copy cannot start
  // a range, since neither gives a place in the table from which to walk.
  if (const std::optional<AtomRef> start = search.matches.back(); start && !start->is_copy()) {
    const bool forwards = direction == ">";
    const AtomIndex last = model_.atoms.size() - 1;
    for (AtomIndex i = start->index(); i != (forwards ? last : 0);) {
      i = forwards ? i + 1 : i - 1;
      const AtomRecord& atom = model_.atoms[i];
      // Tested before the hydrogen check, so a range may end at a hydrogen although those on the
      // way are skipped: with C1, H1, C2, H2 in the table, C1 > H2 gives C1, C2, H2. Only the end
      // atom takes the suffix; those between are never copies.
      if (end.name == "LAST" ? i == last : atom.name == end.name && atom.residue_number == end_residue) {
        return add_match(search, i, end.suffix);
      }
      if (!model_.is_hydrogen(atom)) add_match(search, i, NameWord());
    }
  }
  throw FatalError(fmt::format("CANNOT RESOLVE {} .. {} {} {}", keyword_text(search.record),
                               names[operator_position - 1].name.field(), direction.text(),
                               end.name.field()));
}

void NameLookup::add_match(Search& search, AtomIndex atom, NameWord suffix) {
  if (search.matches.size() >= most_matches) {
    throw FatalError("TOO MANY ATOMS REFERENCED IN A SINGLE " + keyword_text(search.record) + " INSTRUCTION");
  }
  search.matches.emplace_back(begins_with_dollar(suffix) ? symmetry_copy(atom, suffix) : atom);
}

AtomRef NameLookup::symmetry_copy(AtomIndex atom, NameWord code_text) {
  require_eqiv(code_text);
  const int code = symmetry_code_number(code_text);
  if (model_.atoms[atom].next_namesake) {
    throw FatalError(fmt::format("AMBIGUOUS ATOM {}_{} FOR SYMMETRY TRANSFORMATION",
                                 model_.atoms[atom].name.field(), code_text.field()));
  }
  // The reference names the place that a new copy will get, so the atom must be appended exactly
  // when the entry is new. Naming the same atom and operation again returns the first copy.
  const auto [copy, is_new] =
      copies_.try_emplace({atom, code}, AtomRef::copy(model_.equivalent_atoms.size()));
  if (is_new) {
    model_words_.add(words::per_equivalent_atom);
    model_.equivalent_atoms.push_back({atom, store_.eqiv_table.at(code), code});
  }
  return copy->second;
}

void NameLookup::require_eqiv(NameWord code_text) const {
  if (!store_.eqiv_table.contains(symmetry_code_number(code_text))) {
    throw FatalError(fmt::format("NO EQIV INSTRUCTION FOR SYMMETRY OPERATION {}", code_text.field()));
  }
}

}  // namespace korvan
