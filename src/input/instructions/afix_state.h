#pragma once

#include <optional>
#include <vector>

#include "input/instructions/card.h"
#include "model/afix.h"
#include "model/unit_cell.h"

namespace korvan {

/// The models between FRAG and FEND, to which AFIX codes with m from 17 on refer.
class Fragments {
 public:
  static constexpr int first_code = 17;

  void read_frag(const Card& card);

  /// Adds an atom to the fragment that was begun last.
  void read_atom(const Card& card);

  /// The atoms of the first fragment with this code.
  const std::vector<Cartesian>& positions(int code) const;

 private:
  struct Fragment {
    int code = 0;
    UnitCell cell;
    std::vector<Cartesian> positions;
  };

  std::vector<Fragment> fragments_;
};

/// The AFIX instruction in force, and how far its group has come.
class AfixState {
 public:
  void read_afix(const Card& card, const Fragments& fragments);

  /// The code of the next atom, which is thereby counted.
  AfixCode take_code();

  /// What AFIX gives to all its atoms in place of their own values.
  std::optional<double> sof() const { return sof_; }
  std::optional<double> u_iso() const { return u_iso_; }

  bool group_is_complete() const { return group_.atoms_to_come == 0; }

 private:
  struct Group {
    int m = 0;
    std::size_t atoms_to_come = 0;
  };

  void begin_group(const Fragments& fragments);

  AfixCode code_;
  Group group_;
  std::optional<Group> interrupted_group_;  ///< a ring whose hydrogen atoms stand between its own
  std::optional<double> sof_;
  std::optional<double> u_iso_;
};

}  // namespace korvan
