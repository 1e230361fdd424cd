#include "model/atom.h"

namespace korvan {

Vector6 AtomRecord::u_aniso() const { return Vector6::Map(&current_values[quantity::u11]); }

}  // namespace korvan
