/*
 * Turns the input into one reflection per call, from fixed columns or from condensed data in which
 * steps of a packed index alternate with coded weights and amplitudes. Columns end with the input
 * or at indices 0 0 0, condensed data at a zero field with a checksum after it. The line count is
 * shared by the error message and the checksum weights. Unreadable lines are shown to the user
 * before the run stops.
 */
#include "input/reflections/reflection_file.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "input/column_reader.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

constexpr std::size_t integer_width = 4;
constexpr std::size_t real_width = 8;

/// BASF sets the number of batches or twin components, unless its values belong to TWIN.
int largest_batch(const Settings& settings, const Model& model) {
  constexpr int widest_field = 9999;
  if (model.batch_scales.empty() || settings.twin) return widest_field;
  // Two batch scales allow batch numbers up to 3, as the first batch has no scale of its own.
  return static_cast<int>(model.batch_scales.size()) + 1;
}

/// Indices that do not end in columns 4, 8 and 12 betray a file in some other layout.
bool indices_aligned(std::string_view line) {
  // The length is tested first, which keeps the look at column 12 within the line. A shorter line
  // is not aligned.
  return line.size() >= 3 * integer_width && std::ranges::none_of(std::array{1, 2, 3}, [line](int field) {
           return ColumnReader::is_blank(line[field * integer_width - 1]);
         });
}

bool is_blank_line(std::string_view line) {
  // An empty line counts as blank too.
  return std::ranges::all_of(line, [](char c) { return ColumnReader::is_blank(c); });
}

/// A line that holds END and blanks, with which some files close, as an instruction file does.
bool is_lone_end(std::string_view line) {
  while (!line.empty() && ColumnReader::is_blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && ColumnReader::is_blank(line.back())) line.remove_suffix(1);
  return upper_case(line) == "END";
}

void square_amplitude(ReflectionRecord& reflection) {
  const double sigma = std::max(reflection.sigma, 0.01);
  // An F of 20 with sigma 0.5 gives an intensity of 400 with sigma 20. For an F smaller than its
  // sigma, the sigma takes the place of F, so that the result does not shrink to nothing. F is
  // still needed here and may be squared only afterwards.
  reflection.sigma = 2 * sigma * std::max(sigma, std::abs(reflection.fo2));
  reflection.fo2 = squared(reflection.fo2);
}

/// Condensed data hold 10000h + 100k + l, with k and l between -50 and 50.
Miller unpacked_indices(long long packed_index) {
  const double packed = std::abs(static_cast<double>(packed_index));
  // Rounding to the nearest copes with negative k and l: 29703 gives h = 3, leaving -297, hence k
  // = -3 and l = 3. Since the absolute value is unpacked, h is never negative.
  const int h = rounded(packed / 10000);
  const int k = rounded((packed - 10000.0 * h) / 100);
  return {h, k, rounded(packed - 10000.0 * h - 100.0 * k)};
}

}  // namespace

ReflectionFile::ReflectionFile(Job& job, InputFile file, const Settings& settings, const Model& model)
    : job_(job),
      file_(std::move(file)),
      hklf_(settings.hklf),
      format_(format_of(hklf_)),
      cell_wavelength_(model.wavelength),
      largest_batch_(largest_batch(settings, model)),
      marks_test_set_(settings.least_squares.test_set_interval == 1),
      condensed_{.packed_index = hklf_.first_packed_index} {}

std::optional<ReflectionLine> ReflectionFile::next() {
  std::optional<ReflectionLine> line =
      format_ == HklfFormat::condensed ? next_condensed() : next_in_columns();
  // Merging divides by sigma, so a zero or tiny one is replaced. This follows the squaring of
  // amplitudes, and so applies to the sigma of the intensity.
  if (line && line->reflection.sigma < 1e-4) line->reflection.sigma = 0.1;
  return line;
}

bool ReflectionFile::advance() {
  const std::optional<std::string_view> line = file_.next_line();
  if (!line) return false;
  line_ = *line;
  ++line_count_;
  return true;
}

[[gnu::flatten]] std::optional<ReflectionLine> ReflectionFile::next_in_columns() {
  if (format_ == HklfFormat::none || !advance()) return std::nullopt;

  ReflectionLine line;
  ReflectionRecord& reflection = line.reflection;
  ColumnReader columns(line_);
  // The values in braces are evaluated from left to right, so h, k and l are read in the order of
  // their columns.
  reflection.hkl = {columns.integer(integer_width), columns.integer(integer_width),
                    columns.integer(integer_width)};
  reflection.fo2 = columns.real(real_width) * hklf_.scale;
  reflection.sigma = std::abs(columns.real(real_width) * hklf_.sigma_factor * hklf_.scale);
  const int batch = columns.integer(integer_width);
  // The wavelength stands after the batch number, which therefore has to be read first.
  reflection.wavelength = format_ == HklfFormat::laue ? columns.real(real_width, 4) : cell_wavelength_;

  if (!columns.good()) refuse_line();
  // The end must be recognised before the alignment is tested, because a blank line would fail
  // that test.
  if (reflection.hkl == Miller()) {
    if (is_blank_line(line_)) report_lines_after_blank_end();
    return std::nullopt;
  }
  if (!indices_aligned(line_)) refuse_line();
  if (reflection.wavelength < 1e-4) throw FatalError("MISSING OR BAD WAVELENGTH(S) FOR LAUE DATA (HKLF 2)");
  take_batch_number(batch, line);
  if (format_ == HklfFormat::amplitudes) square_amplitude(reflection);
  return line;
}

void ReflectionFile::take_batch_number(int written, ReflectionLine& line) const {
  // With two batch scales, -3 to 3 is accepted. A zero is refused only for twin components and
  // otherwise becomes batch 1.
  if (std::abs(written) > largest_batch_ || (written == 0 && format_ == HklfFormat::twin_components)) {
    refuse_line();
  }
  line.reflection.batch = std::max(std::abs(written), 1);
  if (format_ == HklfFormat::twin_components || format_ == HklfFormat::overlaps) {
    // A negative number says that the group goes on: -2 followed by 1 makes two components of one
    // measurement.
    line.reflection.ends_group = written >= 0;
  } else {
    // The sign marks the test set only at an interval of 1. Otherwise it is dropped here.
    line.marked_for_test = written < 0 && marks_test_set_;
  }
}

std::optional<ReflectionLine> ReflectionFile::next_condensed() {
  const auto summed_field = [this] {
    const int field = condensed_field();
    const int line_weight = static_cast<int>((line_count_ - 1) % 99) + 1;
    condensed_.checksum = (condensed_.checksum + line_weight * field) % 10000;
    return field;
  };

  // Fields below 1000 only step the index. A larger one holds a last step and the weight, and F follows it.
  int field = summed_field();
  for (; field < 1000; field = summed_field()) {
    if (field == 0) {
      // Noted before the checksum is read, since that may fetch another line.
      const bool blank = is_blank_line(line_);
      verify_checksum();
      if (blank) report_lines_after_blank_end();
      return std::nullopt;
    }
    // A field of -7 moves the index on by 7, and a field of 12 by 1200, which is twelve steps in
    // k.
    condensed_.packed_index += field < 0 ? -field : 100 * field;
  }
  condensed_.packed_index += field / 1000;
  // For 3456 the index moves by 3 and the weight is 56 * 10^(4 - 5) = 5.6.
  const double weight = field % 100 * std::pow(10.0, field / 100 % 10 - 5);
  const int coded_amplitude = summed_field();
  // A field of 5123 stands for 123 * 10^(5 - 4) = 1230.
  const double f = coded_amplitude % 1000 * std::pow(10.0, coded_amplitude / 1000 - 4);

  // The variance of F is kept between F / 1000 and 100 F. A weight of zero takes the upper bound
  // without a division.
  const double variance = weight > 0 ? std::min(std::max(1 / weight, f / 1000), 100 * f) : 100 * f;
  const double sigma_f = hklf_.scale * hklf_.sigma_factor * std::sqrt(std::abs(variance));
  return ReflectionLine{{.hkl = unpacked_indices(condensed_.packed_index),
                         .fo2 = squared(hklf_.scale * f),
                         .sigma = std::abs(2 * hklf_.scale * f * sigma_f),
                         .wavelength = cell_wavelength_}};
}

int ReflectionFile::condensed_field() {
  if (condensed_.next_field == Condensed::fields_per_line) {
    // Condensed data must close with a zero field, so running out of lines is an error here.
    if (!advance()) throw FatalError("BAD CONDENSED DATA");
    ColumnReader columns(line_);
    for (int& field : condensed_.fields) field = columns.integer(integer_width);
    if (!columns.good()) refuse_line();
    condensed_.next_field = 0;
  }
  return condensed_.fields[condensed_.next_field++];
}

void ReflectionFile::verify_checksum() {
  // The checksum is read without being added to the sum. A zero means that none was given, and
  // nothing is compared.
  const int checksum = condensed_field();
  if (checksum == 0) return;
  if (checksum != condensed_.checksum) throw FatalError("BAD CONDENSED DATA");
  job_.listing.line("\n Checksum O.K.");
}

// A blank line where the data go on may be a slip, or an extra line end of each line.
void ReflectionFile::report_lines_after_blank_end() const {
  // Lines without text and a lone END are not counted, so a file that closes with them gives no
  // warning.
  const std::size_t unread = file_.lines_left_to_last(
      [](std::string_view line) { return InputFile::holds_text(line) && !is_lone_end(line); });
  if (unread == 0) return;
  job_.announce(fmt::format(" ** Warning: reflection data end at a blank line;{} {} after it not read **",
                            SI<8>(unread), unread == 1 ? "line" : "lines"));
}

void ReflectionFile::refuse_line() const {
  constexpr std::string_view ruler = "   1111222233334444444455555555666677777777";
  std::string cleaned(line_);
  // Whatever counts as blank is shown as a space, so that the columns stay under the ruler.
  std::ranges::replace_if(
      cleaned, [](char c) { return ColumnReader::is_blank(c); }, ' ');
  std::string_view shown = without_trailing_blanks(cleaned);

  for (TextFile* file : {&job_.listing, &job_.console}) {
    if (format_ != HklfFormat::condensed) {
      // Three indices, two reals and the batch number fill 32 columns, and a wavelength adds 8.
      // The ruler is 3 longer for the mark before the line.
      const std::size_t columns = format_ == HklfFormat::laue ? 40 : 32;
      file->line("\n{}", ruler.substr(0, 3 + columns));
      shown = shown.substr(0, columns);
    }
    file->line(" >>{}<< ??", shown);
  }
  throw FatalError(fmt::format("REFLECTION{}  HAS WRONG FORMAT", I<8>(line_count_)));
}

}  // namespace korvan
