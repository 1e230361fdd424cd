#pragma once

// The restraints on displacement parameters. Each function counts what it makes into `model_words`.

#include <vector>

#include "input/names/resolved_records.h"
#include "model/model.h"
#include "model/word_count.h"

namespace korvan {

/// The pairs of atoms that are one or two bonds apart.
std::vector<DisplacementPair> generate_delu(const Model& model, const std::vector<DeluRecord>& records,
                                            words::Tally& model_words);

/// The pairs of atoms that are near each other, whether they are bonded or not.
std::vector<DisplacementPair> generate_simu(const Model& model, const std::vector<SimuRecord>& records,
                                            words::Tally& model_words);

/// Two restraints for each record: for its atoms with several bonds, and for the others.
std::vector<IsotropyRestraint> generate_isor(const Model& model, const std::vector<IsorRecord>& records,
                                             words::Tally& model_words);

}  // namespace korvan
