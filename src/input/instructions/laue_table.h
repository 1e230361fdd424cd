#pragma once

#include "input/instructions/card_reader.h"
#include "model/model.h"
#include "model/settings.h"

namespace korvan {

/// LAUE $El, with the lines after it: a heading, then wavelength, f' and f'' in fixed columns up to a line
/// without a wavelength.
void read_laue(const Card& card, CardReader& reader, Settings& settings, Model& model);

}  // namespace korvan
