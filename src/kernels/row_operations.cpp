/*
 * Scales, adds and multiplies rows of floats with Highway vectors. The foreach_target include
 * compiles the kernels again for each enabled instruction set, in a namespace of its own, while
 * the functions under HWY_ONCE are compiled once and pass each call to the variant that suits the
 * running processor. The loops step by whole vectors and have no scalar tail, so a length that is
 * not a multiple of the vector width would touch elements beyond it.
 */
#include "kernels/row_operations.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/row_operations.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace korvan::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr hn::CappedTag<float, bundle_size> tag;
constexpr std::size_t width = hn::MaxLanes(tag);

// Each vector is loaded before its place is written, so `row` may be `other` itself, which scales
// it in place.
void set_multiple(RunValues& row, float factor, const RunValues& other, std::size_t length) {
  for (std::size_t i = 0; i < length; i += width)
    hn::Store(hn::Set(tag, factor) * hn::Load(tag, &other[i]), tag, &row[i]);
}

void add_multiple(RunValues& row, float factor, const RunValues& other, std::size_t length) {
  for (std::size_t i = 0; i < length; i += width) {
    hn::Store(hn::MulAdd(hn::Set(tag, factor), hn::Load(tag, &other[i]), hn::Load(tag, &row[i])), tag,
              &row[i]);
  }
}

RowProducts dot_products(const RunValues& row, const RunValues& first, const RunValues& second,
                         std::size_t length) {
  // Every lane keeps its own partial sum: with 8 lanes, lane 0 gathers elements 0, 8, 16 and so
  // on. The lanes are added up only after the loop, and a length of zero gives three zeros.
  auto with_first = hn::Zero(tag);
  auto with_second = hn::Zero(tag);
  auto with_itself = hn::Zero(tag);
  for (std::size_t i = 0; i < length; i += width) {
    const auto values = hn::Load(tag, &row[i]);
    with_first = hn::MulAdd(values, hn::Load(tag, &first[i]), with_first);
    with_second = hn::MulAdd(values, hn::Load(tag, &second[i]), with_second);
    with_itself = hn::MulAdd(values, values, with_itself);
  }
  return {hn::GetLane(hn::SumOfLanes(tag, with_first)), hn::GetLane(hn::SumOfLanes(tag, with_second)),
          hn::GetLane(hn::SumOfLanes(tag, with_itself))};
}

}  // namespace
}  // namespace korvan::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvan {

HWY_EXPORT(set_multiple);
HWY_EXPORT(add_multiple);
HWY_EXPORT(dot_products);

void set_multiple(RunValues& row, float factor, const RunValues& other, std::size_t length) {
  HWY_DYNAMIC_DISPATCH(set_multiple)(row, factor, other, length);
}

void add_multiple(RunValues& row, float factor, const RunValues& other, std::size_t length) {
  HWY_DYNAMIC_DISPATCH(add_multiple)(row, factor, other, length);
}

RowProducts dot_products(const RunValues& row, const RunValues& first, const RunValues& second,
                         std::size_t length) {
  return HWY_DYNAMIC_DISPATCH(dot_products)(row, first, second, length);
}

}  // namespace korvan
#endif
