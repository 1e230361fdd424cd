#pragma once

#include <map>

#include "model/model.h"
#include "model/settings.h"
#include "results/molecules/site_table.h"
#include "run/text_file.h"

namespace korvan {

/// By molecule number: how many members have been counted.
using MoleculeCounts = std::map<int, int>;

/// Gives bonded sites the same molecule number. An atom joins a molecule where it stands; a peak is moved to
/// the image that is bonded.
MoleculeCounts assemble_molecules(SiteTable& sites, const Model& model, const Settings& settings,
                                  TextFile& listing);

}  // namespace korvan
