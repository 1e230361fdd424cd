#pragma once

#include <optional>

#include "run/name_word.h"

namespace korvan {

/// The instructions of the language. Reports that go through the keywords take them in this order.
// clang-format off
enum class Keyword {
  end, move, swat, wpdb, basf, exti, fvar, wght, frag, fend, rem, cell, zerr, latt, symm, sfac, unit, grid,
  mole, fmap, plan, afix, twin, spec, omit, merg, sump, resi, shel, stir, more, time, ls, cgls, acta, damp,
  list, part, disp, hklf, hope, size, ncsy, eqiv, exyz, eadp, bond, free, bind, dfix, dang, same, conf, rtab,
  mpla, flat, chiv, bloc, delu, simu, isor, sadi, anis, conn, hfix, laue, bump, temp, defs, htab, titl,
};
// clang-format on

/// As it is written in the instruction file.
NameWord keyword_name(Keyword keyword);

/// Nothing for a word that is no instruction, and so begins an atom line.
std::optional<Keyword> find_keyword(NameWord word);

}  // namespace korvan
