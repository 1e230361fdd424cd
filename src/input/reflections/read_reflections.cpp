/*
 * Leads the reflections from the input to finished blocks. The batch scales, the twinning and the
 * MERG code are settled first, because the reduction depends on them. Each line then passes the
 * sieve and goes straight to the block builder, or into the merger when the MERG code is at least
 * 2, in which case the means reach the builder. With TWIN the components are generated before the
 * sieve reduces the indices if nothing is merged, and from the means otherwise. The counts kept by
 * sieve, merger and builder supply the statistics and the listing.
 */
#include "input/reflections/read_reflections.h"

#include <algorithm>
#include <utility>

#include "input/reflections/batch_scales.h"
#include "input/reflections/block_builder.h"
#include "input/reflections/floating_origin.h"
#include "input/reflections/merger.h"
#include "input/reflections/reflection_file.h"
#include "input/reflections/reindexing.h"
#include "input/reflections/sieve.h"
#include "model/word_count.h"
#include "run/columns.h"

namespace korvan {
namespace {

// Relies on the batch scales being set up already, so that HOPE coefficients given on BASF are no
// longer among them.
void check_compatibility(const Settings& settings, const Model& model) {
  const HklfFormat format = format_of(settings.hklf);
  if (format == HklfFormat::none) return;

  const bool has_basf = !model.batch_scales.empty();
  if (settings.twin) {
    if (format != HklfFormat::amplitudes && format != HklfFormat::intensities) {
      throw FatalError("ILLEGAL TWIN/HKLF COMBINATION");
    }
    // A twin of four components needs three BASF values, the first fraction following from the
    // others. Without any BASF the test is passed over.
    if (has_basf && settings.twin->component_count != std::ssize(model.batch_scales) + 1) {
      throw FatalError("WRONG NUMBER OF BASF COEFFICIENTS FOR TWIN");
    }
  }
  if (format == HklfFormat::overlaps && has_basf) throw FatalError("BASF CANNOT BE USED WITH HKLF 6");
  if (format != HklfFormat::laue && model.has_laue_table()) throw FatalError("LAUE REQUIRES HKLF 2");
}

Twinning twinning_of(const Settings& settings) {
  const HklfFormat format = format_of(settings.hklf);
  if (format == HklfFormat::overlaps) return Twinning::multiplicities;
  return settings.twin || format == HklfFormat::twin_components ? Twinning::components : Twinning::none;
}

/// Lines whose batch numbers mean something must stay as they are.
int applied_merg_code(Job& job, const Settings& settings, const Model& model) {
  const bool uses_batch_numbers = twinning_of(settings) != Twinning::none || !model.batch_scales.empty();
  // TWIN keeps its MERG code, since its components can be derived from the means after merging.
  // Batch numbers read from the file would be lost in a mean.
  if (settings.twin || !uses_batch_numbers || settings.merg_code == 0) return settings.merg_code;
  job.announce(" ** MERG code changed to 0 for compatibility with HKLF and BASF parameters **");
  return 0;
}

/// Takes the lines of the reflection file through the sieve into blocks.
class DataReduction {
 public:
  // The sieve takes the MERG code from `data` here, so the code must be final before construction.
  DataReduction(Job& job, const Instructions& instructions, ReflectionData& data, std::size_t model_words)
      : job_(job),
        settings_(instructions.settings),
        model_(instructions.model),
        data_(data),
        model_words_(model_words),
        components_(twin_components(settings_.twin)),
        sieve_(job.listing, settings_, model_, data.merg_code, instructions.store.omitted_reflections),
        builder_(settings_) {}

  void read_unmerged(ReflectionFile file) {
    while (std::optional<ReflectionLine> line = file.next()) {
      // Without TWIN the number of components starts from BASF and grows with the file: a batch of
      // 3 raises a count of 1 to 3.
      if (data_.twinning == Twinning::components && !settings_.twin) {
        data_.component_count = std::max(data_.component_count, line->reflection.batch);
      }
      if (!sieve_.admit(line->reflection)) {
        // When the line that ends a group is refused, the components already added have no
        // measurement to belong to and go too. A refused line within a group is merely left out.
        if (line->reflection.ends_group) builder_.discard_group();
      } else if (settings_.twin) {
        for_each_component(line->reflection, [&](const ReflectionRecord& component) {
          store_unmerged({component, line->marked_for_test});
        });
      } else {
        store_unmerged(*line);
      }
    }
    const BlockBuilder::Totals& totals = builder_.totals();
    // With TWIN one line can yield several components, so the groups are counted instead of the
    // components.
    data_.statistics = sieve_.report(settings_.twin ? totals.measurements : totals.components);
    // The sieve's report replaces the whole statistics, so R(sigma) can only be filled in after
    // it.
    data_.statistics.r_sigma = totals.r_sigma();
    job_.listing.line("\n{}  Data suppressed,     R(sigma) ={}", I<8>(totals.suppressed),
                      F<7, 4>(totals.r_sigma()));
    job_.listing.line("{}", memory_report(0));
    data_.blocks = builder_.finish();
  }

  void read_merged(ReflectionFile file) {
    Merger merger(file.expected_count());
    while (std::optional<ReflectionLine> line = file.next()) {
      // The reduction runs only on admitted lines, and must come before the merger, which
      // recognises equivalents by identical indices.
      if (sieve_.admit(line->reflection) && sieve_.reduce(line->reflection) == Sieve::Verdict::kept) {
        merger.add(*line);
      }
    }
    data_.statistics = sieve_.report(merger.measurement_count());
    // The receiver feeds the builder while the merge runs, so the builder's totals are complete
    // only after this call.
    const MergeStatistics merged = merger.merge(job_.listing, settings_.detail(),
                                                [this](const ReflectionLine& mean) { store_merged(mean); });
    data_.statistics.r_int = merged.r_int;
    data_.statistics.r_sigma = builder_.totals().r_sigma();
    report_merging(merged);
    data_.blocks = builder_.finish();
    if (data_.blocks.empty()) throw FatalError("NO REFLECTION DATA");
  }

 private:
  /// The reflections of the twin's domains that fall on `observed`.
  template <typename Visitor>
  void for_each_component(ReflectionRecord observed, Visitor visit) const {
    // The measured indices are copied because `observed` is overwritten for each component.
    const Miller hkl = observed.hkl;
    for (const TwinComponent& component : components_) {
      const std::optional<Miller> indices = component.number == 1 ? hkl : reindexed(component.matrix, hkl);
      if (!indices) continue;
      observed.hkl = *indices;
      observed.batch = component.number;
      // Component 1 keeps the measured indices and closes the group, so components visited after
      // it would fall into the next group. A component without valid indices is skipped.
      observed.ends_group = component.number == 1;
      visit(observed);
    }
  }

  /// When the last component is systematically absent the others account for the measurement. When it is
  /// omitted they go with it.
  void store_unmerged(ReflectionLine line) {
    const Sieve::Verdict verdict = sieve_.reduce(line.reflection);
    if (verdict == Sieve::Verdict::kept) builder_.add(line.reflection);
    if (!line.reflection.ends_group) return;
    // After a discard the group is empty and closing it does nothing. If component 1 is absent and
    // component 2 was kept, closing makes component 2 the end of the group, and it carries the
    // measurement.
    if (verdict == Sieve::Verdict::omitted) builder_.discard_group();
    builder_.close_group(line.marked_for_test);
  }

  void store_merged(ReflectionLine mean) {
    // The merger does not keep wavelengths, so the mean gets that of the model.
    mean.reflection.wavelength = model_.wavelength;
    if (settings_.twin) {
      const SpaceGroup& symmetry = model_.symmetry;
      for_each_component(mean.reflection, [&](const ReflectionRecord& component) {
        // The means are not put through the sieve again, so absences among the generated
        // components are caught here. If all are absent, the group is empty and closing it has no
        // effect.
        if (symmetry.absent_by_centring(component.hkl) || symmetry.absent_by_symmetry(component.hkl)) return;
        builder_.add(component);
      });
    } else {
      builder_.add(mean.reflection);
    }
    builder_.close_group(mean.marked_for_test);
  }

  // Both R values and the counts come from finished sums, so the merge has to be over before this
  // is called.
  void report_merging(const MergeStatistics& merged) const {
    const BlockBuilder::Totals& totals = builder_.totals();
    const std::string r_int = F<7, 4>(merged.r_int);
    const std::string r_sigma = F<7, 4>(totals.r_sigma());
    job_.console.line(" Data:{} unique,{} suppressed   R(int) ={}   R(sigma) ={}", I<8>(totals.measurements),
                      I<7>(totals.suppressed), r_int, r_sigma);
    job_.console.line(" Systematic absence violations:{}    Bad equivalents:{}",
                      I<5>(sieve_.absence_violations()), I<5>(merged.inconsistent_count));
    job_.listing.line("\n{}  Inconsistent equivalents", I<8>(merged.inconsistent_count));
    job_.listing.line("\n{}  Unique reflections, of which{}  suppressed", I<8>(totals.measurements),
                      I<7>(totals.suppressed));
    job_.listing.line("\n R(int) ={}     R(sigma) ={}      Friedel opposites{}merged", r_int, r_sigma,
                      merges_friedel_opposites(data_.merg_code, model_.symmetry) ? " " : " not ");
    job_.listing.line("{}\n", memory_report(merged.working_words));
  }

  std::string memory_report(std::size_t working_words) const {
    return fmt::format("\n Maximum memory for data reduction ={} /{}", I<6>(model_words_),
                       I<8>(working_words));
  }

  Job& job_;
  const Settings& settings_;
  const Model& model_;
  ReflectionData& data_;
  std::size_t model_words_;
  std::vector<TwinComponent> components_;
  Sieve sieve_;
  BlockBuilder builder_;
};

}  // namespace

ReflectionData read_reflections(Job& job, Instructions& instructions, RestraintList& restraints) {
  const Settings& settings = instructions.settings;
  Model& model = instructions.model;
  job.time_profile.switch_to(Stage::read_reflections);
  // Without a positive HKLF code the data are the rest of the instruction input. It is moved out
  // of `instructions` and cannot be read from there again.
  InputFile input = settings.hklf.code > 0 ? job.open_input(".hkl") : std::move(instructions.after_hklf);

  // This comes before the word count, the compatibility check and the twinning, all of which look
  // at the batch scales in the model.
  set_up_batch_scales(settings, instructions.store.basf, model, restraints);
  const std::size_t model_words =
      words::through_batch_scales(model, restraints) + 3 * instructions.store.omitted_reflections.size();
  if (model_words > words::array_a) throw FatalError("ARRAY A TOO SMALL FOR THIS PROBLEM");

  ReflectionData data;
  if (settings.least_squares.gives_esds()) data.polar_projector = polar_projector(model);
  if (!data.polar_projector.isZero()) job.listing.line("\n\n Floating origin restraints generated\n");

  check_compatibility(settings, model);
  data.twinning = twinning_of(settings);
  if (data.twinning == Twinning::components) {
    // Without TWIN two batch scales mean three components. This is a starting value that reading
    // without merging may raise.
    data.component_count =
        settings.twin ? settings.twin->component_count : static_cast<int>(model.batch_scales.size()) + 1;
  }
  data.merg_code = applied_merg_code(job, settings, model);

  // The reduction holds a reference to `data` and fills in the blocks and statistics through it.
  DataReduction reduction(job, instructions, data, model_words);
  if (data.merg_code >= 2) {
    reduction.read_merged(ReflectionFile(job, std::move(input), settings, model));
  } else {
    reduction.read_unmerged(ReflectionFile(job, std::move(input), settings, model));
  }
  job.time_profile.switch_to(Stage::set_up_constraints);
  return data;
}

}  // namespace korvan
