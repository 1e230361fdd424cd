#pragma once

// Takes instruction text as far as the restraint list, without files, and shows the results as labels.

#include <string>
#include <string_view>

#include "model/model.h"
#include "model/restraint_list.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan::testing {

struct ConnectedModel {
  explicit ConnectedModel(const std::string& instructions);

  /// Such as "C1 O2_$1".
  std::string labels(const auto& atoms) const {
    return joined(atoms, " ", [this](AtomRef atom) { return label(atom); });
  }

  /// Such as "C1-C2 C1-C3".
  std::string pairs(const auto& list) const {
    return joined(list, " ",
                  [this](const auto& pair) { return label(pair.first) + '-' + label(pair.second); });
  }

  /// The atoms or the pairs of each record, with " | " between the records.
  std::string records(const auto& list) const {
    return joined(list, " | ", [this](const auto& record) {
      if constexpr (requires { record.pairs; }) {
        return pairs(record.pairs);
      } else {
        return labels(record.atoms);
      }
    });
  }

  std::string label(AtomRef atom) const;
  const AtomRecord& atom(std::string_view wanted_label) const;
  std::string neighbours_of(std::string_view wanted_label) const {
    return labels(atom(wanted_label).neighbours);
  }

  static std::string joined(const auto& items, std::string_view separator, const auto& text_of) {
    std::string text;
    for (const auto& item : items) text.append(separator).append(text_of(item));
    return text.erase(0, separator.size());
  }

  Job job;
  Settings settings;
  Model model;
  RestraintList restraints;
};

/// A job with these cards in a cubic cell of 100 Å without symmetry, for the elements C, H, N and O.
std::string in_large_cell(std::string_view cards);

/// An atom line for that cell. The first letter of the name is the element.
std::string atom_at(std::string_view name, const Cartesian& position);

/// A zigzag chain along x, with bonds of 1.44 Å. Chains in different rows are 5 Å apart. A hydrogen atom
/// stands 1 Å above the atom before it.
std::string chain(std::string_view names, double row = 0);

/// The message with which these cards in the large cell stop the run; empty if they do not.
std::string refusal_of(std::string_view cards);

}  // namespace korvan::testing
