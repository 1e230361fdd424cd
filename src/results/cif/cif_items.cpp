/*
 * Writes the opening part of the CIF, from the data block name to the agreement factors, out of a
 * finished refinement. write_cif_items hands each helper the part of the structure it needs, and
 * the helper prints straight to the shared writer, so the order of the calls is the order of the
 * items in the file. Numbers become text through value_esd_text, directly or by way of number_text
 * and count_text. What the program cannot know is written as "?", which keeps the item present.
 */
#include "results/cif/cif_items.h"

#include <algorithm>
#include <array>

#include "model/labels.h"
#include "results/cif/chemical_formula.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// For values without an esd.
std::string number_text(double value, int decimals) { return value_esd_text(value, std::nullopt, decimals); }

/// For numbers that are whole as a rule, such as Z and F(000).
std::string count_text(double value) {
  // Adding 0.005 before the truncation lets a value just below a whole number count as whole:
  // 3.998 is compared with 4, differs by 0.002 and gets no decimals. 4.5 differs from 4 by 0.5 and
  // gets two.
  return number_text(value, std::abs(value - std::trunc(value + 0.005)) > 0.005 ? 2 : 0);
}

std::string temperature_text(const Settings& settings) {
  // Converts from degrees Celsius to kelvin with a fixed esd of 2: a setting of -100 gives 173
  // with esd 2.
  return value_esd_text(settings.temperature + 273, 2, 0);
}

std::string_view radiation_type(double wavelength) {
  constexpr std::array<std::pair<double, std::string_view>, 3> tubes = {
      {{1.54178, R"(CuK\a)"}, {0.71073, R"(MoK\a)"}, {0.56086, R"(AgK\a)"}}};
  for (const auto& [k_alpha, name] : tubes) {
    // The tolerance admits rounded wavelengths, such as 0.7107 for molybdenum. Any other
    // wavelength gives "?".
    if (std::abs(wavelength - k_alpha) <= 0.001) return name;
  }
  return "?";
}

// The argument is the square of sin(theta), not the sine of 2 theta: 0.25 gives the roots 0.5 and
// 0.866 and so 30 degrees. The absolute value keeps the second root real when rounding lifts the
// argument slightly above 1.
double theta_of(double sin2theta) {
  return degrees(std::atan2(std::sqrt(sin2theta), std::sqrt(std::abs(1 - sin2theta))));
}

/// An estimate for a crystal of this thickness, in mm.
double transmission(double thickness, double mu) { return std::exp(-1 / (1 / (thickness * mu) + 0.2)); }

void write_chemistry(CifWriter& cif, const Model& model) {
  cif.text_item("_chemical_name_systematic", {"?"});
  cif.unknown_items({"_chemical_name_common", "_chemical_melting_point", "_chemical_formula_moiety"});
  cif.long_item("_chemical_formula_sum", cif_quoted(chemical_formula(model)));
  // The weight of the cell contents divided by Z is that of one formula unit, in line with the
  // formula above.
  cif.item("_chemical_formula_weight", model.contents.cell_weight / model.z_formula, 2);
  cif.blank_line();

  std::vector<std::string> rows;
  for (const ScatteringType& type : model.scattering_types) {
    rows.push_back(fmt::format(" {}  {} {:>8} {:>8}", cif_quoted(type_symbol(type)),
                               cif_quoted(element_symbol(type)), number_text(type.dispersion.real, 4),
                               number_text(type.dispersion.imaginary, 4)));
    // The fifth value of the row stands on a line of its own. CIF separates values by any white
    // space, so two lines still fill one row of the five columns below.
    rows.emplace_back(" 'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'");
  }
  cif.loop({"_atom_type_symbol", "_atom_type_description", "_atom_type_scat_dispersion_real",
            "_atom_type_scat_dispersion_imag", "_atom_type_scat_source"},
           rows);
}

void write_symmetry_and_cell(CifWriter& cif, const Model& model, const Settings& settings) {
  cif.unknown_items({"_symmetry_cell_setting", "_symmetry_space_group_name_H-M"});
  cif.blank_line();
  cif.symmetry_loop(model.symmetry);

  const UnitCell& cell = model.cell;
  const CellParameters& esd = model.cell_esd;
  // The counter ties each name to its axis, so the names must stay in the order a, b, c.
  for (int i = 0; const char* name : {"_cell_length_a", "_cell_length_b", "_cell_length_c"}) {
    cif.item(name, value_esd_text(cell.edges()[i], esd.edges[i], -3));
    ++i;
  }
  for (int i = 0; const char* name : {"_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"}) {
    cif.item(name, value_esd_text(cell.angles()[i], esd.angles[i], -2));
    ++i;
  }
  // Combines the relative esds of the three edges as independent errors; the esds of the angles do
  // not enter. With edges of 10 and esds of 0.001 each, a volume of 1000 gets 1000 * sqrt(3) *
  // 0.0001 = 0.17.
  const double volume_esd = cell.volume() * esd.edges.cwiseQuotient(cell.edges()).norm();
  cif.item("_cell_volume", value_esd_text(cell.volume(), volume_esd, -1));
  cif.item("_cell_formula_units_Z", count_text(model.z_formula));
  cif.item("_cell_measurement_temperature", temperature_text(settings));
  cif.unknown_items(
      {"_cell_measurement_reflns_used", "_cell_measurement_theta_min", "_cell_measurement_theta_max"});
  cif.blank_line();
}

void write_crystal(CifWriter& cif, const CellContents& contents, std::array<double, 3> size) {
  // The array is a copy, so sorting it leaves the settings as they are. The ascending order is
  // what gives the three names below their meaning.
  std::ranges::sort(size);
  const auto [smallest, middle, largest] = size;
  // The largest dimension decides for all three: when it is practically zero no size was given,
  // and every size and transmission becomes "?".
  const bool measured = largest >= 1e-4;
  const bool absorbs = measured && contents.mu >= 1e-4;
  const auto size_text = [&](double length) { return measured ? number_text(length, 2) : "?"; };
  // For a thickness of 0.2 and mu of 1 the exponent is -1 / (5 + 0.2) = -0.192, which gives 0.825.
  // The 0.2 also bounds the exponent at -5, so even a thick, strongly absorbing crystal keeps a
  // transmission above 0.0067.
  const auto transmission_text = [&](double length) {
    return absorbs ? number_text(transmission(length, contents.mu), 4) : "?";
  };

  cif.unknown_items({"_exptl_crystal_description", "_exptl_crystal_colour"});
  cif.item("_exptl_crystal_size_max", size_text(largest));
  cif.item("_exptl_crystal_size_mid", size_text(middle));
  cif.item("_exptl_crystal_size_min", size_text(smallest));
  cif.item("_exptl_crystal_density_meas", "?");
  cif.item("_exptl_crystal_density_diffrn", contents.density, 3);
  // The single quotes are part of the value: it contains a blank, and item() does not quote.
  cif.item("_exptl_crystal_density_method", "'not measured'");
  cif.item("_exptl_crystal_F_000", count_text(contents.f000));
  cif.item("_exptl_absorpt_coefficient_mu", contents.mu, 3);
  cif.item("_exptl_absorpt_correction_type", "?");
  // The longest path absorbs most, so the largest dimension gives the minimum transmission and the
  // smallest gives the maximum.
  cif.item("_exptl_absorpt_correction_T_min", transmission_text(largest));
  cif.item("_exptl_absorpt_correction_T_max", transmission_text(smallest));
  cif.item("_exptl_absorpt_process_details", "?");
  cif.blank_line();
  cif.text_item("_exptl_special_details", {"?"});
  cif.blank_line();
}

void write_experiment(CifWriter& cif, const Model& model, const Settings& settings) {
  cif.item("_diffrn_ambient_temperature", temperature_text(settings));
  cif.item("_diffrn_radiation_wavelength", model.wavelength, 5);
  cif.item("_diffrn_radiation_type", radiation_type(model.wavelength));
  // The source and the monochromator are fixed texts that do not depend on the wavelength.
  cif.item("_diffrn_radiation_source", "'fine-focus sealed tube'");
  cif.item("_diffrn_radiation_monochromator", "graphite");
  cif.unknown_items({"_diffrn_measurement_device_type", "_diffrn_measurement_method",
                     "_diffrn_detector_area_resol_mean", "_diffrn_standards_number",
                     "_diffrn_standards_interval_count", "_diffrn_standards_interval_time",
                     "_diffrn_standards_decay_%"});
}

void write_data(CifWriter& cif, const ReflectionStatistics& statistics, const FinalAgreement& agreement) {
  cif.item("_diffrn_reflns_number", statistics.reflections_used);
  cif.item("_diffrn_reflns_av_R_equivalents", statistics.r_int, 4);
  cif.item("_diffrn_reflns_av_sigmaI/netI", statistics.r_sigma, 4);
  cif.item("_diffrn_reflns_limit_h_min", statistics.smallest_indices.h);
  cif.item("_diffrn_reflns_limit_h_max", statistics.largest_indices.h);
  cif.item("_diffrn_reflns_limit_k_min", statistics.smallest_indices.k);
  cif.item("_diffrn_reflns_limit_k_max", statistics.largest_indices.k);
  cif.item("_diffrn_reflns_limit_l_min", statistics.smallest_indices.l);
  cif.item("_diffrn_reflns_limit_l_max", statistics.largest_indices.l);
  // The limits are stored as squared sines, which theta_of turns into angles in degrees.
  cif.item("_diffrn_reflns_theta_min", theta_of(statistics.sin2theta_min), 2);
  cif.item("_diffrn_reflns_theta_max", theta_of(statistics.sin2theta_max), 2);
  // These two counts come from the final agreement, not from the data statistics that supply the
  // items above.
  cif.item("_reflns_number_total", agreement.reflection_count);
  cif.item("_reflns_number_gt", agreement.strong_count);
  cif.item("_reflns_threshold_expression", ">2sigma(I)");
  cif.blank_line();
}

void write_programs(CifWriter& cif) {
  cif.unknown_items(
      {"_computing_data_collection", "_computing_cell_refinement", "_computing_data_reduction"});
  cif.item("_computing_structure_solution", "'KORVAP-97 (anonymous, 1990)'");
  cif.item("_computing_structure_refinement", "'KORVAN-97 (anonymous, 1997)'");
  cif.unknown_items({"_computing_molecular_graphics", "_computing_publication_material"});
  cif.blank_line();
}

void write_weighting_details(CifWriter& cif, const WeightingScheme& w) {
  const std::string a = number_text(w.a, 4);
  const std::string b = number_text(w.b, 4);
  cif.line("_refine_ls_weighting_details");
  // The standard scheme needs only a and b and fits on one quoted line. Every other scheme is
  // written in full as a text field.
  if (w.is_standard()) {
    cif.line(fmt::format(R"( 'calc w=1/[\s^2^(Fo^2^)+({}P)^2^+{}P] where P=(Fo^2^+2Fc^2^)/3')", a, b));
    return;
  }
  // A semicolon delimits a text field only in the first column. The lines between the two
  // semicolons therefore start with a blank.
  cif.line("; calc");
  cif.line(fmt::format(R"( [{}+{}exp({}(sin\q/\l)^2^)]/)", number_text(w.q_constant(), 5),
                       number_text(w.q_exponential(), 5), number_text(w.c, 2)));
  // The arguments follow the formula and not the alphabet: d, b, a, e.
  cif.line(fmt::format(R"(   [\s^2^(Fo^2^)+{}+{}*P+({}P)^2^+{}sin\q/\l])", number_text(w.d, 4), b, a,
                       number_text(w.e, 4)));
  // The two shares add up to 1. With f at one third they read 0.33333 and 0.66667, which is the P
  // of the standard form.
  cif.line(fmt::format(" where P = {}Fo^2^ + {}Fc^2^", number_text(w.f, 5), number_text(1 - w.f, 5)));
  cif.line(";");
}

void write_method(CifWriter& cif, const Settings& settings) {
  cif.text_item("_refine_special_details",
                {"Refinement of F^2^ against ALL reflections.  The weighted R-factor wR and",
                 "goodness of fit S are based on F^2^, conventional R-factors R are based",
                 "on F, with F set to zero for negative F^2^. The threshold expression of",
                 "F^2^ > 2sigma(F^2^) is used only for calculating R-factors(gt) etc. and is",
                 "not relevant to the choice of reflections for refinement.  R-factors based",
                 "on F^2^ are statistically about twice as large as those based on F, and R-",
                 "factors based on ALL data will be even larger."});
  cif.blank_line();
  cif.item("_refine_ls_structure_factor_coef", "Fsqd ");
  // A positive bloc_period is reported as "fullcycle", zero or less as "full".
  cif.item("_refine_ls_matrix_type", settings.bloc_period > 0 ? "fullcycle" : "full");
  cif.item("_refine_ls_weighting_scheme", "calc ");
  write_weighting_details(cif, settings.weights);
  cif.item("_atom_sites_solution_primary", "direct");
  cif.item("_atom_sites_solution_secondary", "difmap");
  cif.item("_atom_sites_solution_hydrogens", "geom");
  cif.item("_refine_ls_hydrogen_treatment", "mixed");
}

// An empty exti means that extinction was not refined: the method is then "none", the coefficient
// "?", the esd is ignored and the expression is left out.
void write_extinction(CifWriter& cif, std::optional<double> exti, double esd) {
  cif.item("_refine_ls_extinction_method", exti ? "KORVAN" : "none");
  cif.item("_refine_ls_extinction_coef", exti ? value_esd_text(*exti, esd, -5) : "?");
  if (exti) {
    cif.long_item("_refine_ls_extinction_expression", R"('Fc^*^=kFc[1+0.001xFc^2^\l^3^/sin(2\q)]^-1/4^')");
  }
}

void write_absolute_structure(CifWriter& cif, const std::optional<FlackParameter>& flack) {
  // Bounds the printed value and its esd, so a poorly determined parameter of 12.3 with esd 15
  // appears as 9.99 with esd 9.99.
  constexpr double limit = 9.99;
  cif.long_item("_refine_ls_abs_structure_details", "'Flack H D (1983), Acta Cryst. A39, 876-881'");
  cif.item(
      "_refine_ls_abs_structure_Flack",
      flack ? value_esd_text(std::clamp(flack->x, -limit, limit), std::min(flack->esd, limit), -2) : "?");
}

void write_agreement(CifWriter& cif, const FinalAgreement& agreement, const ShiftStatistics& shifts) {
  cif.item("_refine_ls_number_reflns", agreement.reflection_count);
  cif.item("_refine_ls_number_parameters", agreement.parameter_count);
  cif.item("_refine_ls_number_restraints", agreement.restraint_count);
  cif.item("_refine_ls_R_factor_all", agreement.r1_all, 4);
  cif.item("_refine_ls_R_factor_gt", agreement.r1_strong, 4);
  cif.item("_refine_ls_wR_factor_ref", agreement.wr2, 4);
  cif.item("_refine_ls_wR_factor_gt", agreement.wr2_strong, 4);
  cif.item("_refine_ls_goodness_of_fit_ref", agreement.goof, 3);
  cif.item("_refine_ls_restrained_S_all", agreement.restrained_goof, 3);
  // The largest shift carries a sign, but the CIF item is a magnitude: -0.012 is written as 0.012.
  cif.item("_refine_ls_shift/su_max", std::abs(shifts.largest), 3);
  cif.item("_refine_ls_shift/su_mean", shifts.mean, 3);
  cif.blank_line();
}

}  // namespace

void write_cif_items(CifWriter& cif, std::string_view job_name, const RefinedStructure& structure) {
  const Model& model = structure.model;
  const Settings& settings = structure.settings;
  const Outcome& outcome = structure.outcome;

  cif.blank_line();
  // The block name has to come before the first item, since CIF items must belong to a data block.
  cif.data_block(job_name);
  cif.blank_line();
  cif.item("_audit_creation_method", "KORVAN-97");
  write_chemistry(cif, model);
  write_symmetry_and_cell(cif, model, settings);
  write_crystal(cif, model.contents, settings.crystal_size);
  write_experiment(cif, model, settings);
  write_data(cif, structure.data.statistics, outcome.agreement);
  write_programs(cif);
  write_method(cif, settings);
  write_extinction(cif, model.exti, outcome.exti_esd);
  // The absolute structure has no meaning for a centrosymmetric crystal, so these items are then
  // omitted altogether. In other crystals a missing parameter still gives "?".
  if (!model.symmetry.centrosymmetric()) write_absolute_structure(cif, outcome.flack);
  write_agreement(cif, outcome.agreement, outcome.shift_stats);
}

}  // namespace korvan
