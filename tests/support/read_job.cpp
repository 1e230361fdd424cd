/*
 * Runs the instruction reader on text held in memory and turns what it finds into short strings
 * that a test can compare. The constructor does all the reading; the queries then walk the atoms
 * in model order and change nothing. Two free functions build input for it, and another reports
 * the reader's refusal as plain text.
 */
#include "support/read_job.h"

#include <cmath>
#include <stdexcept>

#include "support/scratch_job.h"

namespace korvan::testing {

ReadJob::ReadJob(const std::string& text) {
  job.file_stem = "job";
  // The base is assigned here and not in an initializer list, because a base is built before the
  // member `job`, which the reader needs.
  Instructions::operator=(read_instructions(job, InputFile(text)));
}

const AtomRecord& ReadJob::atom(std::string_view name) const {
  const auto found = std::ranges::find(model.atoms, NameWord(name), &AtomRecord::name);
  if (found == model.atoms.end()) throw std::runtime_error("no atom " + std::string(name));
  return *found;
}

std::string ReadJob::atoms_with(bool AtomRecord::*flag) const {
  return each_atom([flag](const AtomRecord& record) { return record.*flag ? record.name.text() : ""; });
}

std::string ReadJob::atom_names() const {
  return each_atom([](const AtomRecord& record) { return record.name.text(); });
}

std::string ReadJob::afix_codes() const {
  return each_atom([](const AtomRecord& record) { return std::to_string(record.afix_code.mn()); });
}

std::string after_unit(std::string_view cards) {
  return "CELL 0.71073 10 10 10 90 90 90\nZERR 2\nSFAC C H N O\nUNIT 8 8 2 2\n" + std::string(cards);
}

std::string atom_lines(std::string_view names) {
  std::string lines;
  for (const std::string& name : words_of(names)) {
    // The code of the last character serves as an angle in radians on a circle, which no line
    // meets more than twice. "C1" has '1' = 49 and lands at 0.2921 0.1165. Names that end in the
    // same character share a place.
    const double angle = name.back();
    // The index into "CHNO" plus one is the place in the SFAC line of after_unit, so O gives 4.
    lines += fmt::format("{} {} {:.4f} {:.4f} 0.25\n", name, std::string_view("CHNO").find(name[0]) + 1,
                         0.25 + 0.14 * std::cos(angle), 0.25 + 0.14 * std::sin(angle));
  }
  return lines;
}

std::string reader_refusal(const std::string& text) {
  // Only a FatalError counts as a refusal; other exceptions go on to the test.
  try {
    const ReadJob read(text);
  } catch (const FatalError& error) {
    return error.what();
  }
  return "";
}

}  // namespace korvan::testing
