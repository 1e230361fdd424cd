/*
 * Works out structure factors, their derivatives by the parameters of a scatterer, and Fourier
 * sums, one vector of reflections at a time. tabulate() must come first, since the other kernels
 * read its tables; differentiate() and fourier_sum() also need by_a and by_b. They all share
 * Source::for_each_image(), which forms amplitude, cosine and sine for each symmetry image and
 * hands them to a visitor that does the summing. Highway compiles the kernels once per instruction
 * set, and the functions at the end choose among them at run time.
 */
#include "kernels/structure_factors.h"

#include <numbers>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/structure_factors.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace korvan::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

using Tag = hn::CappedTag<float, bundle_size>;
using Vec = hn::Vec<Tag>;
constexpr Tag tag;
constexpr std::size_t width = hn::MaxLanes(tag);

constexpr float two_pi = 2 * std::numbers::pi_v<float>;
// exp(x) is 2 to the power x·log2(e), so exponents are multiplied by this before they reach
// power_of_two().
constexpr float log2_e = std::numbers::log2e_v<float>;

HWY_INLINE Vec all(float x) { return hn::Set(tag, x); }
HWY_INLINE Vec load(const BundleValues& values, std::size_t lane) { return hn::Load(tag, &values[lane]); }
HWY_INLINE void store(Vec v, BundleValues& values, std::size_t lane) { hn::Store(v, tag, &values[lane]); }

/// The coefficients begin with the constant one.
template <typename... Rest>
HWY_INLINE Vec polynomial(Vec x, float first, Rest... rest) {
  if constexpr (sizeof...(rest) == 0) {
    return all(first);
  } else {
    // Horner's scheme, unrolled at compile time: coefficients a, b, c give a + x·(b + x·c).
    return hn::MulAdd(polynomial(x, rest...), x, all(first));
  }
}

/// A number as the nearest integer, which stands in the lowest bits of `whole`, and what is left over.
struct Split {
  hn::Vec<hn::RebindToSigned<Tag>> whole;
  Vec rest;
};

HWY_INLINE Split split(Vec x) {
  // Floats between 2^23 and 2^24 are spaced by one, so adding 1.5·2^23 rounds x to an integer; the
  // half leaves room for negative x. For 2.75 the sum is 12582915, whose lowest bits hold 3, and
  // the rest is -0.25. This holds while |x| stays below 2^22, and the compiler must not reorder
  // the sums, or the rounding would cancel out.
  const Vec no_room_for_fraction = all(0x1.8p23F);
  const Vec shifted = x + no_room_for_fraction;
  return {hn::BitCast(hn::RebindToSigned<Tag>(), shifted), x - (shifted - no_room_for_fraction)};
}

/// Exponents stop at ±50: a displacement that is not positive definite must not overflow, and a very large
/// one must not lead to subnormal numbers, which are slow.
HWY_INLINE Vec power_of_two(Vec exponent) {
  // The rest lies within ±0.5, the range in which the polynomial has to approximate a power of
  // two. An exponent of 3.25 splits into 3 and 0.25, and 2^0.25 ≈ 1.189 is then multiplied by 8.
  const auto [whole, rest] = split(hn::Min(hn::Max(exponent, all(-50)), all(50)));
  const Vec mantissa = polynomial(rest, 1.00000008F, 0.693147188F, 0.240221075F, 0.0555035711F,
                                  0.00967603192F, 0.00133908634F);
  // Adding to the exponent field multiplies by 2^whole. The shift pushes out the high bits that
  // the rounding constant left in `whole`, and negative numbers work by two's complement.
  return hn::BitCast(tag, hn::BitCast(hn::RebindToSigned<Tag>(), mantissa) + hn::ShiftLeft<23>(whole));
}

/// amplitude·cos φ and amplitude·sin φ, kept as their factors.
struct Wave {
  Vec amplitude;
  Vec cos;
  Vec sin;
};

/// The phase is in half turns, so that its reduction is exact: every whole one changes the sign.
HWY_INLINE Wave wave(Vec amplitude, Vec half_turns) {
  // The rest covers a quarter turn to either side, where one short polynomial each is enough. At
  // 1.25 half turns, whole is 1 and rest 0.25: cosine and sine are both 0.707, and the negated
  // amplitude makes both products negative, as they are at 225°.
  const auto [whole, rest] = split(half_turns);
  const Vec square = rest * rest;
  // The lowest bit of `whole` moves to the sign bit, so an odd number negates the amplitude. The
  // sign is therefore missing from cos and sin, which are only right when multiplied by this
  // amplitude.
  return {hn::Xor(amplitude, hn::BitCast(tag, hn::ShiftLeft<31>(whole))),
          polynomial(square, 0.999999953F, -4.9347928F, 4.05841079F, -1.33187297F, 0.219682424F),
          rest * polynomial(square, 3.14159264F, -5.16771008F, 2.55007739F, -0.598290411F, 0.0776559123F)};
}

/// A scatterer spread over the lanes of vectors.
template <bool anisotropic>
class Source {
 public:
  HWY_INLINE explicit Source(const Scatterer& scatterer) {
#pragma GCC unroll 3
    // A phase of 2π·h·x is 2·h·x half turns, hence the factor 2.
    for (std::size_t i = 0; i < 3; ++i) half_turns_[i] = all(2 * scatterer.position[i]);
#pragma GCC unroll 6
    for (std::size_t i = 0; i < 6; ++i) exponent_[i] = all(log2_e * scatterer.exponent[i]);
  }

  /// Calls visit(image, T·exp(iφ)) for every image of the reflections of one vector.
  template <typename Visitor>
  HWY_INLINE void for_each_image(const ReflectionBundle& bundle, std::size_t lane, Visitor visit) const {
    Vec displacement = all(0);
    // A rotation of the indices leaves s² as it is, so one isotropic factor serves all images and
    // is worked out before the loop.
    if constexpr (!anisotropic) displacement = power_of_two(exponent_[0] * load(bundle.s_squared, lane));
    for (const ReflectionBundle::Image& image : bundle.images) {
      if constexpr (anisotropic) {
        // The anisotropic factor depends on the rotated indices and has to be found anew for each
        // image.
        Vec exponent = exponent_[0] * load(image.products[0], lane);
#pragma GCC unroll 5
        for (std::size_t i = 1; i < 6; ++i)
          exponent = hn::MulAdd(exponent_[i], load(image.products[i], lane), exponent);
        displacement = power_of_two(exponent);
      }
      Vec phase = load(image.phase, lane);
#pragma GCC unroll 3
      for (std::size_t i = 0; i < 3; ++i)
        phase = hn::MulAdd(half_turns_[i], load(image.indices[i], lane), phase);
      visit(image, wave(displacement, phase));
    }
  }

 private:
  Vec half_turns_[3];
  Vec exponent_[6];
};

void tabulate_image(ReflectionBundle::Image& image, const ReflectionBundle& bundle, const IndexRotation& op,
                    std::size_t lane) {
  // A lambda does not inherit the target attributes of the function around it, so HWY_ATTR states
  // them again for the vector operations inside.
  const auto indices_times = [&](float for_h, float for_k, float for_l) HWY_ATTR {
    return all(for_h) * load(bundle.indices[0], lane) + all(for_k) * load(bundle.indices[1], lane) +
           all(for_l) * load(bundle.indices[2], lane);
  };
  for (std::size_t i = 0; i < 3; ++i) {
    // The indices are a row vector to the left of the matrix, so new index i takes column i of the
    // rotation.
    store(indices_times(op.rotation[0][i], op.rotation[1][i], op.rotation[2][i]), image.indices[i], lane);
  }
  const Vec turns = indices_times(op.translation[0], op.translation[1], op.translation[2]);
  // Whole turns are dropped before the doubling, which keeps the phase within ±1 half turn: 1.75
  // turns leave -0.25, stored as -0.5.
  store(all(2) * split(turns).rest, image.phase, lane);

  // The pairs follow the order of Scatterer::exponent: hh, kk, ll, kl, hl, hk. Changing one order
  // alone would pair exponents with the wrong products.
  constexpr std::size_t factors[6][2] = {{0, 0}, {1, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  for (std::size_t i = 0; i < 6; ++i) {
    store(load(image.indices[factors[i][0]], lane) * load(image.indices[factors[i][1]], lane),
          image.products[i], lane);
  }
}

// Reads the indices, s², operators and types but not the scatterers, so the tables stay valid
// while only atoms change.
void tabulate(ReflectionBundle& bundle, const ScatteringModel& model) {
  bundle.images.resize(model.operators.size());
  bundle.scattering_factors.resize(model.types.size());
  for (std::size_t lane = 0; lane < bundle_size; lane += width) {
    for (std::size_t i = 0; i < model.operators.size(); ++i) {
      tabulate_image(bundle.images[i], bundle, model.operators[i], lane);
    }
    for (std::size_t i = 0; i < model.types.size(); ++i) {
      const Gaussians& type = model.types[i];
      Vec f = all(type.c);
      for (std::size_t k = 0; k < type.a.size(); ++k) {
        f = hn::MulAdd(all(type.a[k]), power_of_two(all(-log2_e * type.b[k]) * load(bundle.s_squared, lane)),
                       f);
      }
      store(f, bundle.scattering_factors[i].real, lane);
      store(all(type.imaginary), bundle.scattering_factors[i].imaginary, lane);
    }
  }
}

template <bool centrosymmetric>
HWY_INLINE void sum_vector(ReflectionBundle& bundle, std::span<const Scatterer> scatterers,
                           std::size_t lane) {
  Vec real_cos = all(0);
  Vec real_sin = all(0);
  Vec imaginary_cos = all(0);
  Vec imaginary_sin = all(0);
  for (const Scatterer& scatterer : scatterers) {
    Vec cos = all(0);
    Vec sin = all(0);
    const auto add = [&](const ReflectionBundle::Image&, const Wave& term) HWY_ATTR {
      cos = hn::MulAdd(term.amplitude, term.cos, cos);
      // Without this step sin stays zero, and so do both sine sums of the bundle.
      if constexpr (!centrosymmetric) sin = hn::MulAdd(term.amplitude, term.sin, sin);
    };
    if (scatterer.anisotropic) {
      Source<true>(scatterer).for_each_image(bundle, lane, add);
    } else {
      Source<false>(scatterer).for_each_image(bundle, lane, add);
    }
    // The scattering factor and occupancy are the same for all images, so they multiply the
    // finished sums over images instead of each term.
    const ReflectionBundle::ScatteringFactor& f = bundle.scattering_factors[scatterer.type];
    const Vec real = all(scatterer.occupancy) * load(f.real, lane);
    const Vec imaginary = all(scatterer.occupancy) * load(f.imaginary, lane);
    real_cos = hn::MulAdd(real, cos, real_cos);
    real_sin = hn::MulAdd(real, sin, real_sin);
    imaginary_cos = hn::MulAdd(imaginary, cos, imaginary_cos);
    imaginary_sin = hn::MulAdd(imaginary, sin, imaginary_sin);
  }
  store(real_cos, bundle.real_cos, lane);
  store(real_sin, bundle.real_sin, lane);
  store(imaginary_cos, bundle.imaginary_cos, lane);
  store(imaginary_sin, bundle.imaginary_sin, lane);
}

void sum_scatterers(ReflectionBundle& bundle, const ScatteringModel& model) {
  for (std::size_t lane = 0; lane < bundle_size; lane += width) {
    if (model.centrosymmetric) {
      sum_vector<true>(bundle, model.scatterers, lane);
    } else {
      sum_vector<false>(bundle, model.scatterers, lane);
    }
  }
}

constexpr std::size_t occupancy_row = 3;
constexpr std::size_t first_exponent_row = 4;

/// The derivatives of one vector of reflections, still without their constant factors.
template <bool anisotropic>
HWY_INLINE void derivative_sums(const Source<anisotropic>& source, unsigned type,
                                const ReflectionBundle& bundle, std::size_t lane, bool centrosymmetric,
                                Vec (&sums)[10]) {
  // A term adds T·(of_cos·cos φ + of_sin·sin φ) to what is being differentiated.
  const Vec real = load(bundle.scattering_factors[type].real, lane);
  const Vec imaginary = load(bundle.scattering_factors[type].imaginary, lane);
  const Vec by_a = load(bundle.by_a, lane);
  const Vec by_b = load(bundle.by_b, lane);
  // With A = Σ T·(real·cos - imaginary·sin) and B = Σ T·(real·sin + imaginary·cos), collecting
  // by_a·A + by_b·B by cosine and sine gives these two factors. Occupancy is left out here.
  const Vec of_cos = hn::MulAdd(by_a, real, by_b * imaginary);
  const Vec of_sin = centrosymmetric ? all(0) : hn::NegMulAdd(by_a, imaginary, by_b * real);

#pragma GCC unroll 10
  for (Vec& sum : sums) sum = all(0);
  source.for_each_image(bundle, lane, [&](const ReflectionBundle::Image& image, const Wave& term) HWY_ATTR {
    const Vec value = term.amplitude * hn::MulAdd(of_cos, term.cos, of_sin * term.sin);
    // The derivative of `value` by the phase. Multiplied by a rotated index it becomes the
    // derivative by that coordinate, apart from the 2π that differentiate_as() supplies.
    const Vec by_phase = term.amplitude * hn::NegMulAdd(of_cos, term.sin, of_sin * term.cos);
#pragma GCC unroll 3
    for (std::size_t i = 0; i < 3; ++i) sums[i] = hn::MulAdd(by_phase, load(image.indices[i], lane), sums[i]);
    sums[occupancy_row] += value;
    if constexpr (anisotropic) {
#pragma GCC unroll 6
      for (std::size_t i = 0; i < 6; ++i) {
        sums[first_exponent_row + i] =
            hn::MulAdd(value, load(image.products[i], lane), sums[first_exponent_row + i]);
      }
    }
  });
  // All images share s², so the sum of the values is multiplied by it once.
  if constexpr (!anisotropic) sums[first_exponent_row] = sums[occupancy_row] * load(bundle.s_squared, lane);
}

template <bool anisotropic>
void differentiate_as(const Scatterer& scatterer, std::span<const ReflectionBundle> run, bool centrosymmetric,
                      const std::array<float, 6>& exponent_factors, ScattererDerivatives& derivatives) {
  // An isotropic scatterer fills five rows; the other five of `derivatives` are left untouched.
  constexpr std::size_t row_count = first_exponent_row + (anisotropic ? 6 : 1);
  const float per_turn = two_pi * scatterer.occupancy;
  // The occupancy row has factor 1, because its sum was formed without the occupancy.
  std::array<float, 10> factors = {per_turn, per_turn, per_turn, 1};
  for (std::size_t i = 0; i < 6; ++i)
    factors[first_exponent_row + i] = scatterer.occupancy * exponent_factors[i];

  const Source<anisotropic> source(scatterer);
  for (const ReflectionBundle& bundle : run) {
    // The first bundle at a place overwrites what the rows held, so they need no clearing, and
    // directly following ones with the same place add to it. Were such bundles not adjacent, the
    // later one would wipe out the earlier. The test against run.data() keeps the look back inside
    // the run.
    const bool further_component = &bundle != run.data() && (&bundle - 1)->place == bundle.place;
    for (std::size_t lane = 0; lane < bundle_size; lane += width) {
      Vec sums[10];
      derivative_sums(source, scatterer.type, bundle, lane, centrosymmetric, sums);
      const std::size_t place = bundle.place + lane;
#pragma GCC unroll 10
      for (std::size_t row = 0; row < row_count; ++row) {
        const Vec before = further_component ? hn::Load(tag, &derivatives[row][place]) : all(0);
        hn::Store(hn::MulAdd(all(factors[row]), sums[row], before), tag, &derivatives[row][place]);
      }
    }
  }
}

void differentiate(const Scatterer& scatterer, std::span<const ReflectionBundle> run, bool centrosymmetric,
                   const std::array<float, 6>& exponent_factors, ScattererDerivatives& derivatives) {
  const auto kernel = scatterer.anisotropic ? differentiate_as<true> : differentiate_as<false>;
  kernel(scatterer, run, centrosymmetric, exponent_factors, derivatives);
}

float fourier_sum(std::span<const ReflectionBundle> run, const std::array<float, 3>& point) {
  // Only the position is set; the exponents stay zero, which makes the amplitude one to within
  // rounding.
  const Source<false> source({.position = point});
  Vec sum = all(0);
  for (const ReflectionBundle& bundle : run) {
    for (std::size_t lane = 0; lane < bundle_size; lane += width) {
      source.for_each_image(bundle, lane, [&](const ReflectionBundle::Image&, const Wave& term) HWY_ATTR {
        // The amplitude cannot be dropped although its size is one, since it carries the sign from
        // wave().
        sum += term.amplitude * (load(bundle.by_a, lane) * term.cos + load(bundle.by_b, lane) * term.sin);
      });
    }
  }
  // The lanes hold separate partial sums until here; an empty run gives zero.
  return hn::GetLane(hn::SumOfLanes(tag, sum));
}

}  // namespace
}  // namespace korvan::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvan {

HWY_EXPORT(tabulate);
HWY_EXPORT(sum_scatterers);
HWY_EXPORT(differentiate);
HWY_EXPORT(fourier_sum);

void tabulate(ReflectionBundle& bundle, const ScatteringModel& model) {
  HWY_DYNAMIC_DISPATCH(tabulate)(bundle, model);
}

void sum_scatterers(ReflectionBundle& bundle, const ScatteringModel& model) {
  HWY_DYNAMIC_DISPATCH(sum_scatterers)(bundle, model);
}

void differentiate(const Scatterer& scatterer, std::span<const ReflectionBundle> run, bool centrosymmetric,
                   const std::array<float, 6>& exponent_factors, ScattererDerivatives& derivatives) {
  HWY_DYNAMIC_DISPATCH(differentiate)(scatterer, run, centrosymmetric, exponent_factors, derivatives);
}

float fourier_sum(std::span<const ReflectionBundle> run, const std::array<float, 3>& point) {
  return HWY_DYNAMIC_DISPATCH(fourier_sum)(run, point);
}

}  // namespace korvan
#endif
