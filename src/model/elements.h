#pragma once

#include <string_view>

#include "model/scattering_type.h"

namespace korvan {

/// How an atom answers to X-rays of one wavelength.
struct RadiationResponse {
  Dispersion dispersion;
  double cross_section = 0;  ///< for absorption, in barns
};

struct Element {
  std::string_view symbol;     ///< in upper case
  double covalent_radius = 0;  ///< in Å
  double mass = 0;
  FormFactor form_factor;
  RadiationResponse copper;
  RadiationResponse molybdenum;
  RadiationResponse silver;

  /// The values of the Kα line whose range holds `wavelength`: Cu from 1.0 Å, Mo from 0.6 Å, and Ag below.
  const RadiationResponse& response_at(double wavelength) const {
    return wavelength >= 1.0 ? copper : wavelength >= 0.6 ? molybdenum : silver;
  }
};

/// One of the elements from H to Pu, or null.
const Element* find_element(std::string_view symbol);

}  // namespace korvan
