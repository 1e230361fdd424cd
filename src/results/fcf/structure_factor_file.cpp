/*
 * Writes the reflection file in the layout that the LIST code selects. LIST 3, 4 and 6 begin with
 * a CIF header whose last item is the loop of column names, so the header has to come first, then
 * the reflections, then the terminator. LIST 4 takes its lines from the blocks of the final pass,
 * the other codes from the merged reflections. Both kinds go through write_blocks(), which formats
 * in parallel but writes in order.
 */
#include "results/fcf/structure_factor_file.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "results/cif/cif_writer.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// The LIST codes of the layouts that are written here.
enum ListCode {
  // write_merged_reflections() tests the codes as a range, so they must stay consecutive from
  // keyed_amplitudes to merged_intensities.
  keyed_amplitudes = 1,
  amplitudes_and_phases = 2,
  structure_factor_parts = 3,
  unmerged_intensities = 4,
  amplitude_pairs = 5,
  merged_intensities = 6,
};

void write_comment(CifWriter& fcf, int list_code) {
  fcf.line("#");
  if (list_code == structure_factor_parts) {
    fcf.line("# Unique observed reflections after correcting");
    fcf.line("# for dispersion and merging Friedel opposites");
  } else if (list_code == unmerged_intensities) {
    fcf.line("# h,k,l, Fc-squared, Fo-squared, sigma(Fo-squared) and status flag");
  } else {
    // Only LIST 6 gets here, since write_fcf_header() returns early for the codes without a
    // header.
    fcf.line("# h,k,l, Fo-squared, sigma(Fo-squared), Fc and phi(calc)");
  }
  fcf.line("#");
}

void write_summary(CifWriter& fcf, const RefinedStructure& structure) {
  const Model& model = structure.model;
  std::string_view title = without_trailing_blanks(model.title_text);
  // In a title of blanks alone nothing is found and the position is npos; the minimum then removes
  // the whole text, leaving it empty.
  title.remove_prefix(std::min(title.find_first_not_of(' '), title.size()));
  // Bragg's law, d = λ/(2 sin θ): a wavelength of 0.7 and a largest sin²θ of 0.25 give 0.35/0.5 =
  // 0.7.
  const double resolution = 0.5 * model.wavelength / std::sqrt(structure.data.statistics.sin2theta_max);

  fcf.line("_korva_title " + cif_quoted(title));
  fcf.line("_korva_refln_list_code" + SI<11>(structure.settings.list_code));
  fcf.line("_korva_F_calc_maximum" + SF<12, 2>(std::sqrt(structure.outcome.agreement.largest_fc2)));
  fcf.line("_exptl_crystal_F_000" + SF<13, 2>(model.contents.f000));
  fcf.line("_reflns_d_resolution_high" + SF<8, 4>(resolution));
  fcf.blank_line();
}

void write_cell(CifWriter& fcf, const UnitCell& cell) {
  fcf.line("_cell_length_a" + SF<11, 4>(cell.edges().x()));
  fcf.line("_cell_length_b" + SF<11, 4>(cell.edges().y()));
  fcf.line("_cell_length_c" + SF<11, 4>(cell.edges().z()));
  fcf.line("_cell_angle_alpha" + SF<8, 3>(cell.angles().x()));
  fcf.line("_cell_angle_beta" + SF<9, 3>(cell.angles().y()));
  fcf.line("_cell_angle_gamma" + SF<8, 3>(cell.angles().z()));
  fcf.blank_line();
}

// The names must keep the order in which unmerged_lines() and merged_line() write their values:
// LIST 4 has Fc² before Fo², while LIST 6 begins with Fo².
void write_column_names(CifWriter& fcf, int list_code) {
  const auto after_indices = [&](auto... names) {
    fcf.loop_header({"_refln_index_h", "_refln_index_k", "_refln_index_l", names...});
  };
  if (list_code == structure_factor_parts) {
    after_indices("_refln_F_meas", "_refln_F_sigma", "_refln_A_calc", "_refln_B_calc");
  } else if (list_code == unmerged_intensities) {
    after_indices("_refln_F_squared_calc", "_refln_F_squared_meas", "_refln_F_squared_sigma",
                  "_refln_observed_status");
  } else {
    after_indices("_refln_F_squared_meas", "_refln_F_squared_sigma", "_refln_F_calc", "_refln_phase_calc");
  }
}

/// Writes `text_of(0)` to `text_of(count - 1)`, each the lines of a block of reflections.
template <typename BlockText>
void write_blocks(TextFile& fcf, std::size_t count, const BlockText& text_of) {
  constexpr std::size_t fewest_for_threads = 8;
  // Each block fills its own string, so the threads share no output and the file comes out the
  // same for any number of them. `text_of` must allow simultaneous calls, and the whole text is in
  // memory before the first write.
  std::vector<std::string> texts(count);
#pragma omp parallel for schedule(dynamic) if (count >= fewest_for_threads)
  for (std::size_t block = 0; block < count; ++block) texts[block] = text_of(block);
  for (const std::string& text : texts) fcf.write(text);
}

/// The indices of the plain lists, which are read by their columns.
std::string index_fields(const Miller& hkl) { return I<4>(hkl.h) + I<4>(hkl.k) + I<4>(hkl.l); }

/// The indices of the lists that are read as numbers between blanks.
std::string separated_index_fields(const Miller& hkl) { return SI<4>(hkl.h) + SI<4>(hkl.k) + SI<4>(hkl.l); }

/// The places of a block's reflections by ascending indices. This comb sort fixes the order of equal ones.
void sort_by_indices(std::vector<std::size_t>& places, const FinalReflectionBlock& block) {
  bool swapped = true;
  // The gap shrinks by 10/13 each pass, from 100 places to 76, 58, 44 and so on, and passes at gap
  // 1 repeat until one swaps nothing. Another sorting algorithm could order equivalents with equal
  // indices differently and so change the file.
  for (std::size_t gap = places.size(); gap > 1 || swapped;) {
    gap = std::max<std::size_t>(gap * 10 / 13, 1);
    // Gaps of 9 and 10 are replaced by 11, from which the sequence goes on as 8, 6, 4, 3, 2, 1.
    if (gap == 9 || gap == 10) gap = 11;
    swapped = false;
    for (std::size_t i = 0; i + gap < places.size(); ++i) {
      if (block.reflections[places[i + gap]].hkl < block.reflections[places[i]].hkl) {
        std::swap(places[i], places[i + gap]);
        swapped = true;
      }
    }
  }
}

std::string unmerged_lines(const FinalReflectionBlock& block, const RefinedStructure& structure) {
  // Sorting moves these places and not the reflections, because a place also tells whether its
  // reflection is a working one: those come first in the block. With MERG 0 the order of the block
  // is kept.
  std::vector<std::size_t> places(block.reflections.size());
  std::iota(places.begin(), places.end(), 0);
  if (structure.data.merg_code != 0) sort_by_indices(places, block);

  const double multiplier = structure.settings.list_multiplier;
  std::string lines;
  for (const std::size_t place : places) {
    const FinalReflection& reflection = block.reflections[place];
    const double fo2 = reflection.fo2 / structure.model.osf_squared;
    const double sigma = std::abs(reflection.sigma) / structure.model.osf_squared;
    // The flag for a reflection outside the working set: '<' if it falls below the OMIT threshold,
    // otherwise 'x'. With omit_s = -2 and σ = 3 the threshold is -6, so an Fo² of -7 gets '<'.
    const char left_out = fo2 >= structure.settings.limits.omit_s * sigma ? 'x' : '<';
    // Fc² is on the absolute scale already, so only Fo² and σ were divided by the squared scale
    // factor.
    fmt::format_to(std::back_inserter(lines), "{}{}{}{} {} \n", separated_index_fields(reflection.hkl),
                   SF<12, 2>(multiplier * reflection.fc2), SF<12, 2>(multiplier * fo2),
                   SF<10, 2>(multiplier * sigma), place < block.working_count ? 'o' : left_out);
  }
  return lines;
}

/// `fields` without their padding, one blank between each two.
template <typename... Fields>
std::string squeezed(const Fields&... fields) {
  return fmt::format("{}\n", fmt::join(std::array{without_blanks(fields)...}, " "));
}

std::string merged_line(const MergedReflection& reflection, const Settings& settings) {
  const Miller& hkl = reflection.hkl;
  // The multiplier applies to intensities, so amplitudes take its root: a multiplier of 4 doubles
  // Fo and Fc.
  const double scale = std::sqrt(settings.list_multiplier);
  const double fo = scale * reflection.fo();
  const double fc = scale * reflection.fc();
  // σ(Fo²)/Fo grows without bound as Fo nears 0, so the root of σ(Fo²) caps it. At a scale of 1
  // and σ = 4, Fo = 10 gives 0.4/√2 = 0.28, and Fo = 0 gives 2/√2 = 1.41. The 1e-4 prevents a
  // division by 0.
  const double sigma_fo =
      scale / std::numbers::sqrt2 *
      std::min(reflection.sigma / std::max(reflection.fo(), 1e-4), std::sqrt(reflection.sigma));
  // The small offset keeps a phase of 0 from showing as 360, and one of 180 as 179.
  const double phase = std::fmod(degrees(std::arg(reflection.f_calc)) + 720.003, 360);

  switch (settings.list_code) {
    case keyed_amplitudes:
      return squeezed("index", SI<4>(hkl.h), SI<4>(hkl.k), SI<4>(hkl.l), "fobs", SF<12, 2>(fo), "fcalc",
                      SF<12, 2>(fc), SF<8, 1>(phase));
    case amplitudes_and_phases:
      // From 10000.00 on, two decimals would fill all eight columns and leave no blank before the
      // number, so Fo and its σ both drop them.
      return fmt::format("{}{}{} \n", index_fields(hkl),
                         fo > 9999.99 ? F<8, 0>(fo) + F<8, 0>(sigma_fo) : F<8, 2>(fo) + F<8, 2>(sigma_fo),
                         I<4>(truncated(phase)));
    case structure_factor_parts:
      return fmt::format("{}{}{}{}{} \n", separated_index_fields(hkl), SF<12, 4>(fo), SF<12, 4>(sigma_fo),
                         SF<12, 4>(scale * reflection.f_calc.real()),
                         SF<12, 4>(scale * reflection.f_calc.imag()));
    case amplitude_pairs:
      return fmt::format("{}{}{}{} \n", index_fields(hkl), F<10, 2>(fo), F<10, 2>(fc), F<7, 2>(phase));
    default:
      // LIST 6 prints the merged Fo² itself and not the square of fo(), so negative measurements
      // stay negative.
      return squeezed(SI<5>(hkl.h), SI<5>(hkl.k), SI<5>(hkl.l),
                      SF<14, 2>(settings.list_multiplier * reflection.fo2),
                      SF<14, 2>(settings.list_multiplier * reflection.sigma), SF<14, 2>(fc), SF<7, 1>(phase));
  }
}

}  // namespace

void write_fcf_header(Job& job, const RefinedStructure& structure) {
  const int code = structure.settings.list_code;
  // The other layouts are plain lists that start directly with their reflections.
  if (code != structure_factor_parts && code != unmerged_intensities && code != merged_intensities) return;

  CifWriter fcf(job.fcf);
  write_comment(fcf, code);
  fcf.data_block(job.file_stem);
  write_summary(fcf, structure);
  fcf.symmetry_loop(structure.model.symmetry);
  write_cell(fcf, structure.model.cell);
  if (code == unmerged_intensities) {
    fcf.line("_korva_F_squared_multiplier" + SF<10, 3>(structure.settings.list_multiplier));
    fcf.blank_line();
  }
  write_column_names(fcf, code);
}

void write_unmerged_reflections(TextFile& fcf, const RefinedStructure& structure) {
  if (structure.settings.list_code != unmerged_intensities) return;
  const std::vector<FinalReflectionBlock>& blocks = structure.outcome.blocks;
  // Blocks are sorted one at a time, so indices ascend within a block but not necessarily across
  // the file.
  write_blocks(fcf, blocks.size(),
               [&](std::size_t block) { return unmerged_lines(blocks[block], structure); });
}

void write_merged_reflections(TextFile& fcf, const Settings& settings,
                              std::span<const MergedReflection> merged) {
  const int code = settings.list_code;
  if (code < keyed_amplitudes || code > merged_intensities || code == unmerged_intensities) return;

  constexpr std::size_t block_length = ReflectionBlock::capacity;
  // The division rounds up so that a partly filled last block is written too. With a capacity of
  // 128, 300 reflections make 427/128 = 3 blocks, the last holding 256 to 299. An empty list makes
  // none.
  write_blocks(fcf, (merged.size() + block_length - 1) / block_length, [&](std::size_t block) {
    std::string lines;
    const std::size_t end = std::min((block + 1) * block_length, merged.size());
    for (std::size_t i = block * block_length; i < end; ++i) lines += merged_line(merged[i], settings);
    return lines;
  });
}

void write_fcf_terminator(TextFile& fcf, int list_code) {
  // The end is marked by a line of blanks. For LIST 2 its width is that of three indices, two
  // amplitudes and a phase: 3·4 + 2·8 + 4 = 32. Codes that are not in the table get no such line.
  constexpr std::pair<ListCode, std::size_t> terminator_widths[] = {{amplitudes_and_phases, 32},
                                                                    {structure_factor_parts, 52},
                                                                    {unmerged_intensities, 48},
                                                                    {merged_intensities, 1}};
  for (const auto& [code, width] : terminator_widths) {
    if (code == list_code) CifWriter(fcf).line(std::string(width, ' '));
  }
}

}  // namespace korvan
