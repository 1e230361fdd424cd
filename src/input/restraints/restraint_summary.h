/*
 * Writes restraints to the listing in readable form, one public function for each kind. Whether
 * anything is written is settled once, in the constructor, so callers can call these functions
 * without a test of their own. The object remembers the last heading between calls, so one object
 * has to serve the whole summary; a second one would print the title again.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/restraint_list.h"
#include "model/settings.h"
#include "run/text_file.h"

namespace korvan {

/// The "Summary of restraints" that MORE 2 asks for. A heading appears only when a line follows it.
class RestraintSummary {
 public:
  RestraintSummary(TextFile& listing, const Settings& settings, const Model& model)
      : listing_(listing), model_(model), wanted_(settings.detail() >= 2) {}

  void list_unrestrained(const std::vector<AtomPair>& pairs);
  void list_ncsy_equal_u(const std::vector<DisplacementPair>& pairs);
  void list_sump(const std::vector<SumRestraint>& restraints);
  void list_distances(const std::vector<DistanceRestraint>& groups);
  void list_equal_distances(const std::vector<EqualDistanceRestraint>& groups);
  void list_flat(const std::vector<FlatRestraint>& restraints);
  void list_chiv(const ChiralRestraint& restraint);
  void list_delu(const std::vector<DisplacementPair>& pairs);
  void list_simu(const std::vector<DisplacementPair>& pairs);
  void list_isor(const std::vector<IsotropyRestraint>& restraints);

 private:
  using Items = std::vector<std::string>;

  void line(std::string_view heading, std::string_view text);
  void wrapped(std::string_view heading, std::string text, const std::string& continuation,
               const Items& items, std::size_t width);
  void list_displacement_pairs(std::string_view heading, const std::vector<DisplacementPair>& pairs);
  std::string pair_item(const AtomPair& pair) const;
  Items pair_items(const std::vector<AtomPair>& pairs) const;
  // Defined in the source file, so this template can be used only there.
  Items atom_items(const auto& atoms) const;

  // The listing and the model are held by reference and must outlive the summary.
  TextFile& listing_;
  const Model& model_;
  bool wanted_;
  // Empty until the first line is written.
  std::string last_heading_;
};

}  // namespace korvan
