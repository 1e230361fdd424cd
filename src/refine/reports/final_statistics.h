#pragma once

#include "model/outcome.h"
#include "model/settings.h"
#include "refine/agreement.h"
#include "refine/pass/final_pass.h"
#include "run/job.h"

namespace korvan {

FinalAgreement final_agreement(const FinalSums& sums, const Agreement& agreement, std::size_t parameter_count,
                               std::size_t restraint_count, double restrained_goof);

void list_flat_deviation(TextFile& listing, const GeometryTables& geometry);

/// The R factors for the listing and the console, and the summary lines of the results file.
void report_agreement(Job& job, const Model& model, const Settings& settings, const FinalSums& sums,
                      const FinalAgreement& agreement);

}  // namespace korvan
