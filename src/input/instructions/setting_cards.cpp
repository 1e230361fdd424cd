/*
 * Turns a card that sets options into values in the job's settings or model. read_setting looks up
 * the keyword in one table, hands the forms that name atoms or reflections back to its caller,
 * checks the count of numbers and then calls the reader of that row. A reader fetches its numbers
 * by position, with fallbacks for missing ones. Some fallbacks are the current settings, so the
 * order of cards can matter.
 */
#include "input/instructions/setting_cards.h"

#include <cmath>

#include "run/numbers.h"

namespace korvan {
namespace {

using Target = const SettingTarget&;

constexpr const char* exti_with_swat = "EXTI and SWAT may not be used together";

/// Nine numbers, row by row, with the identity's for those that are missing.
Matrix3 matrix_from(const Card& card, std::size_t place) {
  Matrix3 matrix;
  for (int row = 0; row < 3; ++row, place += 3)
    matrix.row(row) = card.triple(place, Eigen::Vector3d::Unit(row));
  return matrix;
}

void read_swat(const Card& card, Target to) {
  // read_exti makes the same test the other way round, since the two cards may come in either
  // order: whichever is read second is refused.
  require(!to.model.exti, exti_with_swat);
  to.model.swat = Swat{std::max(card.number(0, 0.8), 0.0), card.number(1, 5)};
}

void read_exti(const Card& card, Target to) {
  require(!to.model.swat, exti_with_swat);
  to.model.exti = std::max(card.number(0), 0.0);
}

void read_wght(const Card& card, Target to) {
  const WeightingScheme usual;
  const double a = card.number(0, usual.a);
  // The notice goes out before the range check below, so a negative first number is reported
  // before it is refused. A small one, such as 0.005, draws the notice only on a card of three or
  // four numbers.
  if (a < 0 || (a <= 0.011 && CountRange{3, 4}.contains(card.numbers.size()))) {
    for (TextFile* file : {&to.job.listing, &to.job.console}) {
      file->line("\n ** KORVA-76/QMB weights are inappropriate for refinement against F-squared **\n");
    }
  }
  require_in_range(a >= 0);
  to.settings.weights = {
      a, card.number(1), card.number(2), card.number(3), card.number(4), card.number(5, usual.f)};
}

void read_grid(const Card& card, Target to) {
  Grid& grid = to.settings.grid;
  // The whole new grid is built before the assignment, so the fallbacks still read the old values.
  grid = {card.number(0),
          truncated(card.number(1, grid.start_a)),
          truncated(card.number(2, grid.start_b)),
          card.number(3, grid.section_step),
          truncated(card.number(4, grid.step_a)),
          truncated(card.number(5, grid.step_b))};
}

void read_fmap(const Card& card, Target to) {
  const double code = card.number(0, 2);
  require_in_range(std::abs(code) >= 1.9 && std::abs(code) <= 6.1);
  card.expect_numbers(at_most(3));
  Fmap& fmap = to.settings.fmap;
  fmap = {truncated(code), rounded(card.number(1, fmap.axis)), truncated(card.number(2, fmap.sections))};
}

void read_plan(const Card& card, Target to) {
  require_in_range(std::abs(card.number(0)) <= 999.5);
  const double number = card.number(0, 20);
  const bool molecules = number <= -0.5;
  // The fallbacks depend on the sign of the first number: 20 alone gives 0 and 3, while -20 alone
  // gives 0.5 and 2.
  to.settings.plan = {number, card.number(1, molecules ? 0.5 : 0), card.number(2, molecules ? 2 : 3)};
  require_in_range(!molecules || to.settings.plan.d1 >= 0);
  card.expect_numbers(at_most(3));
}

void read_omit_limits(const Card& card, Target to) {
  to.settings.limits.omit_s = card.number(0) / 2;
  if (const std::optional<double> two_theta = card.given(1)) {
    require_in_range(*two_theta >= 0.0001 && *two_theta <= 180);
    // The limit is kept as the squared sine of half the angle: 60 degrees gives 0.25 and 180 gives
    // 1. Without a second number the earlier limit stands.
    to.settings.limits.omit_sin2max = squared(std::sin(radians(*two_theta / 2)));
  }
}

void read_merg(const Card& card, Target to) {
  const double code = std::abs(card.number(0, 2));
  require_in_range(code <= 4.1);
  card.expect_numbers(at_most(1));
  // Code 4 acts at once on the scattering types already in the model, and is then stored as 3.
  // Types added by later cards are not touched here.
  if (rounded(code) == 4) {
    for (ScatteringType& type : to.model.scattering_types) type.dispersion.imaginary = 0;
  }
  to.settings.merg_code = std::min(rounded(code), 3);
  require(code < 1.1 || !to.model.has_laue_table(), "MERG NOT COMPATIBLE WITH LAUE");
}

void read_shel(const Card& card, Target to) {
  for (const std::size_t i : {0, 1}) {
    // Bragg's law needs the wavelength, so it must be known before this card is read. A wavelength
    // of 1 and a spacing of 1 give 0.5, stored as 0.25. The floor of 0.0001 avoids a division by
    // zero.
    const double sin_theta = to.model.wavelength / (2 * std::max(card.number(i), 0.0001));
    to.settings.limits.shel_limits[i] = std::min(1.0, squared(sin_theta));
  }
}

void read_stir(const Card& card, Target to) {
  to.settings.stir = {card.number(0), card.number(1, to.settings.stir.step)};
}

void read_least_squares(const Card& card, Target to) {
  constexpr int shortest_vector = 8;
  LeastSquares& plan = to.settings.least_squares;
  // One number serves two settings by its sign: a second number of 2 asks for 2 isotropic cycles
  // and an interval of 0, and -10 for no isotropic cycles and an interval of 10. The 0.1 added
  // before truncation makes 3.9999 count as 4 cycles.
  plan = {
      .method = card.keyword == Keyword::cgls ? Method::conjugate_gradient : Method::full_matrix,
      .cycles = truncated(std::abs(card.number(0)) + 0.1),
      .isotropic_cycles = std::max(truncated(card.number(1)), 0),
      .test_set_interval = std::max(rounded(-card.number(1)), 0),
      .extra_parameters = card.number(2),
      .vector_length_limit = std::max(truncated(card.number(3, plan.vector_length_limit)), shortest_vector)};
}

void read_acta(const Card& card, Target to) {
  to.settings.acta = card.number(0, 180);
  require_in_range(to.settings.acta >= 1);
}

void read_damp(const Card& card, Target to) {
  to.settings.damp = card.number(0, to.settings.damp);
  to.settings.damp_limit = card.number(1, to.settings.damp_limit);
  require_in_range(to.settings.damp >= 0 && to.settings.damp_limit >= 0);
}

void read_list(const Card& card, Target to) {
  const double code = std::abs(card.number(0, 4));
  require_in_range(code <= 7.5);
  to.settings.list_code = truncated(code);
  to.settings.list_multiplier = std::abs(card.number(1, to.settings.list_multiplier));
}

void read_hklf(const Card& card, Target to) {
  require_in_range(std::abs(card.number(0)) <= 6.1);
  card.expect_numbers(at_most(14));
  // The matrix fills positions 2 to 10, so a card of 3 to 9 numbers would break off inside it.
  // With one or two numbers the matrix is the identity.
  require_number_count(!CountRange{3, 9}.contains(card.numbers.size()));
  to.settings.hklf = {.code = truncated(card.number(0)),
                      .scale = card.number(1, 1),
                      .matrix = matrix_from(card, 2),
                      .sigma_factor = card.number(11, 1),
                      .first_packed_index = truncated(card.number(12))};
}

void read_size(const Card& card, Target to) {
  // The copy checks no bounds of its own; the table row has already made sure of exactly three
  // numbers.
  std::ranges::copy(card.numbers, to.settings.crystal_size.begin());
}

void read_temp(const Card& card, Target to) {
  require(to.model.atoms.empty(), "TEMP MUST PRECEDE ALL ATOMS");
  require_in_range(card.number(0) >= -273.9);
  to.settings.temperature = card.number(0);
}

void read_twin(const Card& card, Target to) {
  if (to.settings.twin) throw card.repeated();
  to.settings.twin = TwinLaw();
  if (card.numbers.empty()) return;

  card.expect_numbers({9, 10});
  const Matrix3 matrix = matrix_from(card, 0);
  const int components = truncated(card.number(9, 2));
  require_in_range(std::abs(components) >= 2 && std::abs(std::abs(matrix.determinant()) - 1) <= 0.01);
  const bool is_inversion = (matrix + Matrix3::Identity()).lpNorm<1>() < 0.01;
  // The default law set above stays, so a matrix of -1 on the diagonal and zeros elsewhere has the
  // same effect as TWIN without numbers. A tenth number has been checked by then but is not kept.
  if (is_inversion) return;
  to.settings.twin = {matrix, std::abs(components), components < 0, false};
}

void read_wpdb(const Card& card, Target to) { to.settings.wpdb_code = rounded(card.number(0, 2)); }
void read_more(const Card& card, Target to) { to.settings.more_level = rounded(card.number(0)); }
void read_time(const Card& card, Target to) { to.settings.time_limit = card.number(0); }
void read_hope(const Card& card, Target to) { to.settings.hope = truncated(card.number(0, 1)); }
void read_htab_search(const Card& card, Target to) { to.settings.htab_dh = card.number(0, 2); }
void read_all_torsions(const Card&, Target to) { to.settings.all_torsions = true; }

void read_all_bonds(const Card& card, Target to) {
  if (!card.names.empty()) {
    to.settings.bond_tables = BondTables::with_hydrogen;
  } else if (to.settings.bond_tables == BondTables::named_atoms) {
    to.settings.bond_tables = BondTables::all_atoms;
  }
}

struct SettingRow {
  Keyword keyword;
  CountRange numbers;
  void (*read)(const Card&, Target);
};

/// For the cards that check their first numbers before they count them.
constexpr CountRange counted_when_read = any_count;

constexpr SettingRow setting_table[] = {
    {Keyword::acta, at_most(1), read_acta},          {Keyword::bond, any_count, read_all_bonds},
    {Keyword::cgls, at_most(4), read_least_squares}, {Keyword::conf, any_count, read_all_torsions},
    {Keyword::damp, at_most(2), read_damp},          {Keyword::exti, any_count, read_exti},
    {Keyword::fmap, counted_when_read, read_fmap},   {Keyword::grid, at_most(6), read_grid},
    {Keyword::hklf, counted_when_read, read_hklf},   {Keyword::hope, at_most(1), read_hope},
    {Keyword::htab, at_most(1), read_htab_search},   {Keyword::list, at_most(2), read_list},
    {Keyword::ls, at_most(4), read_least_squares},   {Keyword::merg, counted_when_read, read_merg},
    {Keyword::more, any_count, read_more},           {Keyword::omit, {1, 2}, read_omit_limits},
    {Keyword::plan, counted_when_read, read_plan},   {Keyword::shel, exactly(2), read_shel},
    {Keyword::size, exactly(3), read_size},          {Keyword::stir, {1, 2}, read_stir},
    {Keyword::swat, any_count, read_swat},           {Keyword::temp, any_count, read_temp},
    {Keyword::time, any_count, read_time},           {Keyword::twin, any_count, read_twin},
    {Keyword::wght, at_most(6), read_wght},          {Keyword::wpdb, at_most(1), read_wpdb},
};

/// Some keywords are settings in one form and name atoms or reflections in another.
bool has_setting_form(const Card& card) {
  // OMIT with three numbers names a reflection and is left to the caller. Four or more still count
  // as a setting, so that the row's limit of one or two refuses them.
  if (card.keyword == Keyword::omit)
    return card.names.empty() && !card.numbers.empty() && card.numbers.size() != 3;
  if (card.names.empty() || card.keyword == Keyword::temp) return true;
  return card.keyword == Keyword::bond && card.names.front().name == "$H";
}

}  // namespace

bool read_setting(const Card& card, const SettingTarget& target) {
  if (card.is_atom()) return false;
  const SettingRow* row = std::ranges::find(setting_table, *card.keyword, &SettingRow::keyword);
  // The form is tested before the numbers are counted; otherwise an OMIT card for a reflection
  // would be refused for its three numbers instead of being handed back.
  if (row == std::end(setting_table) || !has_setting_form(card)) return false;
  card.expect_numbers(row->numbers);
  row->read(card, target);
  return true;
}

}  // namespace korvan
