#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "model/model.h"
#include "model/reflections.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// The layouts of a reflection file, by their HKLF codes.
enum class HklfFormat { none, condensed, laue, amplitudes, intensities, twin_components, overlaps };

inline HklfFormat format_of(const Hklf& hklf) { return static_cast<HklfFormat>(std::abs(hklf.code)); }

/// What one line says, as Fo² and its σ on the scale that HKLF asks for. The indices are still those of the
/// file.
struct ReflectionLine {
  ReflectionRecord reflection;
  bool marked_for_test = false;  ///< by a negative batch number
};

/// Decodes a reflection file of any layout.
class ReflectionFile {
 public:
  ReflectionFile(Job& job, InputFile file, const Settings& settings, const Model& model);

  /// Roughly how many reflections are still to come.
  std::size_t expected_count() const {
    constexpr std::size_t usual_line_length = 29;
    return file_.rest().size() / usual_line_length;
  }

  /// Nothing at the end of the data.
  std::optional<ReflectionLine> next();

 private:
  /// Where the reading of condensed data stands.
  struct Condensed {
    static constexpr std::size_t fields_per_line = 20;
    std::array<int, fields_per_line> fields{};
    std::size_t next_field = fields_per_line;
    long long packed_index = 0;
    int checksum = 0;
  };

  bool advance();
  std::optional<ReflectionLine> next_in_columns();
  void take_batch_number(int written, ReflectionLine& line) const;
  std::optional<ReflectionLine> next_condensed();
  int condensed_field();
  void verify_checksum();
  [[gnu::noinline]] void report_lines_after_blank_end() const;
  [[noreturn, gnu::noinline]] void refuse_line() const;

  Job& job_;
  InputFile file_;
  const Hklf& hklf_;
  HklfFormat format_;
  double cell_wavelength_;
  int largest_batch_;
  bool marks_test_set_;
  std::string_view line_;
  std::size_t line_count_ = 0;
  Condensed condensed_;
};

}  // namespace korvan
