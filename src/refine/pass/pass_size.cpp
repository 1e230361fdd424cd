/*
 * Checks whether a pass fits into two arrays of fixed size, counted in words, and derives how many
 * reflections can be handled at once. The first array must hold the model with its esd records,
 * the second the normal equations and the work space per reflection. What does not fit stops the
 * run, except the shift history, which is merely reported as not fitting.
 */
#include "refine/pass/pass_size.h"

#include <algorithm>

#include "model/word_count.h"
#include "run/columns.h"
#include "run/fatal_error.h"

namespace korvan {
namespace {

constexpr std::size_t most_full_matrix_parameters = 3750;
constexpr std::size_t shortest_vector = 8;

std::size_t words_through_esd_records(const Model& model, const Settings& settings,
                                      const RestraintList& restraints) {
  std::size_t count = words::through_batch_scales(model, restraints);
  if (settings.least_squares.cycles == 0) return count;
  // Ten anisotropic and five isotropic atoms add 10·12 + 5·6 = 150 words. Atoms about to become
  // anisotropic already count as such.
  for (const AtomRecord& atom : model.atoms) count += atom.anisotropic || atom.awaits_anis ? 12 : 6;
  return count;
}

// Groups are counted within a block, so none may continue into the next. Without twinning the
// answer is 1.
std::size_t largest_twin_group(const ReflectionData& data) {
  std::size_t largest = 1;
  if (data.twinning == Twinning::none) return largest;
  for (const ReflectionBlock& block : data.blocks) {
    std::size_t members = 0;
    for (const ReflectionRecord& reflection : block.reflections) {
      largest = std::max(largest, ++members);
      if (reflection.ends_group) members = 0;
    }
  }
  return largest;
}

}  // namespace

PassSize size_pass(TextFile& listing, const Model& model, const Settings& settings,
                   const RestraintList& restraints, const ReflectionData& data, std::size_t parameter_count,
                   int cycle_counter) {
  const std::size_t model_words = words_through_esd_records(model, settings, restraints);
  if (model_words > words::array_a) throw FatalError("ARRAY A TOO SMALL FOR THIS PROBLEM");

  const std::size_t n = parameter_count;
  const bool full_matrix = settings.least_squares.full_matrix();
  // One of n and n + 5 is even, so the halving is exact. For n = 100 this is 5250 words, against
  // 300 without the full matrix.
  const std::size_t equation_words = full_matrix ? n * (n + 5) / 2 : 3 * n;
  const std::size_t words_per_reflection = 2 * model.scattering_types.size() + 2 * n + 37;
  // The inner minimum keeps the unsigned difference from wrapping. Equations that are too large
  // give a length of 0, which fails the test below.
  const std::size_t longest =
      (words::array_b - std::min(equation_words, words::array_b)) / words_per_reflection;
  const bool too_many = full_matrix && n > most_full_matrix_parameters;
  if (too_many || longest < shortest_vector) {
    listing.line(
        "\n\n{} l.s. parameters for cycle{}  - use BLOC to reduce number or redimension array B to at "
        "least{}",
        I<6>(n), I<5>(cycle_counter),
        I<12>(equation_words + std::max(shortest_vector * words_per_reflection, 3 * n + 1)));
    throw FatalError(too_many ? "TOO MANY PARAMETERS - MAXIMUM ALLOWED" + I<6>(most_full_matrix_parameters)
                              : "ARRAY B TOO SMALL FOR THIS PROBLEM");
  }

  std::size_t length =
      std::min({ReflectionBlock::capacity,
                static_cast<std::size_t>(settings.least_squares.vector_length_limit), longest});
  // Rounds down to a multiple of 8, so 77 becomes 72, but leaves the full capacity as it is.
  if (length < ReflectionBlock::capacity) length -= length % shortest_vector;
  // A twin group cannot be split, so the largest must fit into one vector.
  if (largest_twin_group(data) > length) throw FatalError("ARRAY B TOO SMALL FOR THIS PROBLEM");

  const bool history_fits = model_words + n <= words::array_a;
  return {length, model_words + (history_fits ? n : 0), words_per_reflection * length + equation_words,
          history_fits};
}

}  // namespace korvan
