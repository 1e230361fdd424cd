/*
 * Reads the wavelength table behind a LAUE card into the scattering type that the card names. The
 * heading line is skipped, then rows are added until one has no wavelength. An element can have
 * just one table, which must ascend and hold at least one row.
 */
#include "input/instructions/laue_table.h"

#include "input/column_reader.h"
#include "model/word_count.h"

namespace korvan {
namespace {

constexpr const char* unreadable = "ERROR OR END OF FILE READING DISPERSION FACTORS (LAUE)";
constexpr double wavelength_resolution = 1e-6;

/// Nothing for the line that ends the table.
std::optional<LaueTableRow> read_row(CardReader& reader) {
  const std::optional<std::string> line = reader.next_table_line();
  require(line.has_value(), unreadable);
  ColumnReader columns(*line);
  // Braced initialisers are evaluated from left to right, which keeps the reads in the order of
  // the columns. One test of good() afterwards covers all three.
  const LaueTableRow row{columns.real(7, 3), {columns.real(8, 3), columns.real(8, 3)}};
  require(columns.good(), unreadable);
  return row.wavelength > wavelength_resolution ? std::optional(row) : std::nullopt;
}

}  // namespace

void read_laue(const Card& card, CardReader& reader, Settings& settings, Model& model) {
  require(!model.atoms.empty(), "LAUE MUST FOLLOW ALL ATOMS");
  require(!card.names.empty(), "LAUE REQUIRES ONE $EL TO SPECIFY ELEMENT");
  settings.merg_code = 1;
  require(reader.next_table_line().has_value(), unreadable);

  const NameWord element = without_dollar(card.names.front().name);
  const std::optional<std::size_t> type = model.find_scattering_type(element);
  require(type.has_value(), "NO SFAC FOR LAUE ELEMENT");
  std::vector<LaueTableRow>& table = model.scattering_types[*type].laue_table;
  if (!table.empty()) throw refusal("TWO LAUE INSTRUCTIONS FOR {}", element);

  while (const std::optional<LaueTableRow> row = read_row(reader)) {
    // Equal wavelengths are refused too: a row must exceed the one before by more than the
    // resolution.
    if (!table.empty() && row->wavelength - table.back().wavelength <= wavelength_resolution) {
      throw refusal("WAVELENGTHS NOT IN ASCENDING ORDER FOR LAUE {}", element);
    }
    table.push_back(*row);
    // Tested after each row, so that an oversized table stops the reading early.
    if (words::through_free_variables(model) > words::array_a) throw problem_too_large();
  }
  require_number_count(!table.empty());
}

}  // namespace korvan
