// Faults that the files of real jobs once showed, each with the job that showed it. The files are read as
// outside programs read them.

#include <gmock/gmock.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>

#include "run/columns.h"
#include "run/numbers.h"
#include "support/cif_reader.h"
#include "support/peptide.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

using Files = std::map<std::string, std::string>;  ///< by name, job.ins and job.hkl among them

std::string example_with(const std::string& from, const std::string& to) {
  return replaced(project_file("examples/serinamide.ins"), from, to);
}

Files example(const std::string& instructions = project_file("examples/serinamide.ins")) {
  return {{"job.ins", instructions}, {"job.hkl", project_file("examples/serinamide.hkl")}};
}

/// The job's files, after a run.
class FinishedJob {
 public:
  explicit FinishedJob(const Files& files) {
    for (const auto& [name, text] : files) job_.write(name, text);
    result_ = job_.run();
  }

  const RunResult& result() const { return result_; }
  std::string file(const std::string& extension) const { return job_.read("job" + extension); }

 private:
  ScratchJob job_;
  RunResult result_;
};

std::string with_line_ends(std::string_view text, std::string_view line_end) {
  std::string changed;
  for (const char c : text) c == '\n' ? changed += line_end : changed += c;
  return changed;
}

/// The line of the listing that holds `marker`.
std::string listing_line(std::string_view listing, std::string_view marker) {
  const std::size_t start = listing.rfind('\n', listing.find(marker)) + 1;
  return std::string(listing.substr(start, listing.find('\n', start) - start));
}

// The CIF. Any reader looks atoms up by their labels.

std::vector<std::string> site_labels(const FinishedJob& run) {
  return CifBlock(run.file(".cif")).column("_atom_site_label");
}

/// Every atom-site label names one atom, and every label of another loop one of those atoms. Readers compare
/// labels without regard to case.
void expect_labels_name_atoms(const CifBlock& cif) {
  std::set<std::string> atoms;
  for (const std::string& label : cif.column("_atom_site_label")) atoms.insert(upper_case(label));
  EXPECT_EQ(atoms.size(), cif.column("_atom_site_label").size());

  std::size_t loops = 0;
  for (const std::string& name : cif.names()) {
    if (name == "_atom_site_label" ||
        !(name.find("_atom_site_label_") != std::string::npos || name == "_atom_site_aniso_label")) {
      continue;
    }
    ++loops;
    for (const std::string& label : cif.column(name))
      EXPECT_TRUE(atoms.contains(upper_case(label))) << name << ' ' << label;
  }
  EXPECT_EQ(loops, 1 + 2 + 3 + 4 + 3);  // aniso, bonds, angles, torsion angles, hydrogen bonds
}

// The coordinate file, as a reader of the format takes it.

struct PdbAtom {
  std::string name;
  std::string residue;  ///< chain, number and insertion code: what tells residues apart
  std::string residue_class;
  std::string element;
  std::string chain;
  std::optional<int> residue_number;  ///< none when the columns hold no number
};

std::string columns(const std::string& line, std::size_t first, std::size_t last) {
  return line.size() < first ? "" : line.substr(first - 1, last - first + 1);
}

/// The four columns of a residue number: decimal up to 9999, then base 36 with the digits 0-9 and A-Z, where
/// A000 is 10000, and after ZZZZ the same with a-z, from a000 on.
std::optional<int> residue_number_in(const std::string& field) {
  constexpr int place = 36 * 36 * 36;
  const std::string text = without_blanks(field);
  if (field.size() != 4 || text.empty()) return std::nullopt;
  const bool upper = std::isupper(static_cast<unsigned char>(text[0])) != 0;
  const bool lower = std::islower(static_cast<unsigned char>(text[0])) != 0;
  if (!upper && !lower) {
    const std::string magnitude = text.substr(text[0] == '-' ? 1 : 0);
    const bool decimal = !magnitude.empty() && magnitude.find_first_not_of("0123456789") == std::string::npos;
    return decimal ? std::optional(std::stoi(text)) : std::nullopt;
  }
  if (text.size() != 4) return std::nullopt;
  const std::string digits =
      upper ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789abcdefghijklmnopqrstuvwxyz";
  int value = 0;
  for (const char c : text) {
    const std::size_t digit = digits.find(c);
    if (digit == std::string::npos) return std::nullopt;
    value = 36 * value + static_cast<int>(digit);
  }
  return value - 10 * place + 10000 + (lower ? 26 * place : 0);
}

std::vector<PdbAtom> pdb_atoms(std::string_view file) {
  std::vector<PdbAtom> atoms;
  for (const std::string& line : lines_of(file)) {
    if (!line.starts_with("ATOM  ") && !line.starts_with("HETATM")) continue;
    atoms.push_back({without_blanks(columns(line, 13, 16)), columns(line, 22, 27),
                     without_blanks(columns(line, 18, 20)), without_blanks(columns(line, 77, 78)),
                     columns(line, 22, 22), residue_number_in(columns(line, 23, 26))});
  }
  return atoms;
}

constexpr std::size_t waters = 4;
constexpr std::size_t waters_in_model = 2;

std::vector<Fractional> grid_points() {
  std::vector<Fractional> points;
  for (int i = 0; i < 1000; ++i) points.emplace_back(i / 100 * 0.1, i / 10 % 10 * 0.1, i % 10 * 0.1);
  return points;
}

/// The first candidate at least 3.4 Å from every site taken but `beside`, so that the map takes a peak there
/// for water.
std::optional<Fractional> free_site(const UnitCell& cell, const std::vector<Fractional>& taken,
                                    const std::vector<Fractional>& candidates,
                                    const std::optional<Fractional>& beside = std::nullopt) {
  for (const Fractional& site : candidates) {
    const bool free = std::ranges::all_of(taken, [&](const Fractional& other) {
      return other == beside || cell.squared_lattice_distance(site - other) > squared(3.4);
    });
    if (free) return site;
  }
  return std::nullopt;
}

/// 2.8 Å from the first oxygen atom of the chain that has room for a water.
Fractional water_site(const UnitCell& cell, const std::vector<PeptideAtom>& chain,
                      const std::vector<Fractional>& taken) {
  for (const PeptideAtom& atom : chain) {
    if (atom.name[0] != 'O') continue;
    std::vector<Fractional> candidates;
    for (const Fractional& point : grid_points()) {
      const Cartesian direction = (point.array() * 10 - 4.5).matrix();
      candidates.push_back(atom.position + cell.fractionalize(2.8 * direction.normalized()));
    }
    if (const std::optional<Fractional> site = free_site(cell, taken, candidates, atom.position))
      return *site;
  }
  throw std::runtime_error("no room for water");
}

/// A short peptide in a large cell, a chloride ion without residue before it, and waters beside its oxygen
/// atoms: the first `waters_in_model` follow it in the model as atoms without residue, or come before its
/// last residue, and the others are left for the map to find. The residues are numbered from 1, or so that
/// the last one has `last_residue_number`.
Files hydrated_peptide(bool waters_before_last_residue = false, int last_residue_number = 0) {
  const std::string crystal =
      "TITL hydrated peptide\nCELL 1.54184 15 15 15 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT -1\n"
      "SFAC C N O CL\nUNIT 20 5 10 1\n";
  const Model empty_cell = read_model(crystal);
  const UnitCell& cell = empty_cell.cell;
  std::vector<PeptideAtom> chain = grow_peptide(empty_cell, 4);
  if (last_residue_number > 0) {
    const int shift = last_residue_number - chain.back().residue_number;
    for (PeptideAtom& atom : chain) atom.residue_number += shift;
  }
  std::vector<Fractional> taken;
  for (const PeptideAtom& atom : chain) taken.push_back(atom.position);

  const Fractional ion = free_site(cell, taken, grid_points()).value();
  taken.push_back(ion);
  std::string model_waters = "RESI 0\n";
  std::string other_waters;
  for (std::size_t i = 0; i < waters; ++i) {
    const Fractional site = water_site(cell, chain, taken);
    taken.push_back(site);
    (i < waters_in_model ? model_waters : other_waters) +=
        fmt::format("O{}W 3 {:.6f} 11 0.03\n", i + 1, fmt::join(site, " "));
  }
  std::string residues = atom_cards(cell, chain, {});
  const std::size_t last_residue = residues.rfind("RESI ");
  residues.insert(waters_before_last_residue ? last_residue : residues.size(), model_waters);
  const std::string atoms = fmt::format("CL1 4 {:.6f} 11 0.03\n", fmt::join(ion, " ")) + residues;
  return {{"job.ins", crystal + "L.S. 2\nWPDB 1\nFMAP 2\nPLAN 2 2.3 3\n" + atoms + "HKLF 4\n"},
          {"job.hkl", simulate_reflections(read_model(crystal + atoms + other_waters), {.resolution = 1.2})}};
}

std::string element_by_name(const std::string& name) {
  return name == "CL1" ? "CL" : name == "W" ? "O" : name.substr(0, 1);
}

/// Each atom of the coordinate file has its element, each residue is one run of atoms, and each water is a
/// residue of its own, numbered after the peptide; the ion before the peptide has no residue.
void expect_pdb_residues_and_elements(const std::string& file) {
  EXPECT_EQ(file.find('*'), std::string::npos);
  const std::vector<PdbAtom> atoms = pdb_atoms(file);
  for (const PdbAtom& atom : atoms) {
    EXPECT_EQ(atom.chain, " ") << atom.name << " in residue " << atom.residue;
    ASSERT_TRUE(atom.residue_number.has_value()) << atom.name << " in residue " << atom.residue;
  }
  std::map<std::string, std::size_t> residue_sizes;
  std::map<int, std::size_t> residue_runs;  ///< by number, which no two residues may share
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    ++residue_sizes[atoms[i].residue];
    if (i == 0 || atoms[i].residue != atoms[i - 1].residue) ++residue_runs[*atoms[i].residue_number];
  }
  for (const auto& [residue, runs] : residue_runs) EXPECT_EQ(runs, 1) << "residue " << residue;
  EXPECT_EQ(atoms.at(0).residue, "    0 ");

  std::vector<std::string> elements;
  std::vector<std::string> named_elements;
  std::vector<std::size_t> water_residue_sizes;
  std::vector<int> water_residue_numbers;
  int last_peptide_residue = 0;
  for (const PdbAtom& atom : atoms) {
    if (atom.residue_class != "HOH")
      last_peptide_residue = std::max(last_peptide_residue, *atom.residue_number);
  }
  for (const PdbAtom& atom : atoms) {
    elements.push_back(atom.name + ' ' + atom.element);
    named_elements.push_back(atom.name + ' ' + element_by_name(atom.name));
    if (atom.residue_class != "HOH") continue;
    water_residue_sizes.push_back(residue_sizes[atom.residue]);
    water_residue_numbers.push_back(*atom.residue_number);
  }
  EXPECT_EQ(elements, named_elements);
  EXPECT_EQ(water_residue_sizes, std::vector<std::size_t>(waters, 1));
  std::vector<int> after_peptide(waters);
  std::iota(after_peptide.begin(), after_peptide.end(), last_peptide_residue + 1);
  EXPECT_EQ(water_residue_numbers, after_peptide);
}

struct Mend {
  std::string what;  ///< the job, and what its files showed before the mend
  Files files;
  std::function<void(const FinishedJob&)> expect;
};

std::vector<Mend> mends() {
  // A hydrogen bond that the CIF lists, and the carbonyl oxygen atom O3 in two PARTs.
  const auto with_hydrogen_bond = [](const std::string& instructions) {
    return replaced(instructions, "HTAB\n", "HTAB\nEQIV $1 X, Y, Z+1\nHTAB O2 O1_$1\n");
  };
  const auto split_o3 = [&](int first, int second) {
    const std::string atoms = fmt::format(
        "PART {}\nO3 4 0.347 0.083 0.251 21 0.03\nPART {}\nO3 4 0.352 0.090 0.262 -21 0.03\nPART 0\n", first,
        second);
    return with_hydrogen_bond(replaced(
        example_with("O3    4    0.347    0.083    0.251   11   0.03\n", atoms), "FVAR 1\n", "FVAR 1 0.6\n"));
  };
  // Continuation lines in both files, which a line end that reads as two lost.
  Files included = example(replaced(example_with("ACTA\nBOND $H\nCONF\nHTAB\n", "+cards.inc\n"),
                                    "0.251   11   0.03\n", "0.251 =\n   11   0.03\n"));
  included["cards.inc"] = "ACTA\nBOND $H\nCONF\nHTAB\nSADI 0.02 C1 C2 =\n C2 C3\n";

  // No Flack parameter is estimated where the data hold no Friedel differences, and the listing says so.
  const auto without_flack_parameter = [](const FinishedJob& run) {
    EXPECT_EQ(CifBlock(run.file(".cif")).text("_refine_ls_abs_structure_Flack"), "?");
    EXPECT_THAT(run.result().listing, Not(HasSubstr("Flack x parameter")));
    EXPECT_THAT(run.result().listing, HasSubstr("Absolute structure cannot be determined reliably"));
  };
  const std::string no_anomalous_scattering = "DISP C 0 0\nDISP H 0 0\nDISP N 0 0\nDISP O 0 0\nUNIT";

  std::vector<Mend> mends = {
      {"TWIN without BASF wrote a Flack parameter of 0.00", example(example_with("HKLF", "TWIN\nHKLF")),
       [](const FinishedJob& run) {
         EXPECT_EQ(CifBlock(run.file(".cif")).text("_refine_ls_abs_structure_Flack"), "?");
       }},
      {"Friedel opposites merged by MERG 4 wrote a Flack parameter of 0(10)",
       example(example_with("ACTA\n", "ACTA\nMERG 4\n")), without_flack_parameter},
      {"Friedel opposites averaged by MERG 3 wrote a Flack parameter near 0.5 whatever the hand",
       example(example_with("ACTA\n", "ACTA\nMERG 3\n")), without_flack_parameter},
      {"f″ = 0 for every element wrote a Flack parameter of 0(10)",
       example(example_with("UNIT", no_anomalous_scattering)), without_flack_parameter},
      {"a chain with waters gave two waters one residue, and no atom its element", hydrated_peptide(),
       [](const FinishedJob& run) { expect_pdb_residues_and_elements(run.file(".pdb")); }},
      {"waters before the last residue of a chain took its number", hydrated_peptide(true),
       [](const FinishedJob& run) { expect_pdb_residues_and_elements(run.file(".pdb")); }},
      {"a chain that ends at residue 9998 wrote its waters past 9999 as asterisks and those of the map with "
       "a digit in the chain column",
       hydrated_peptide(false, 9998),
       [](const FinishedJob& run) { expect_pdb_residues_and_elements(run.file(".pdb")); }},
  };

  // Atoms of one name had one CIF label in PART 1 and 2 at first, then where a PART was not positive or
  // above 26, or where hydrogen atoms shared their PART; then namesakes whose elements wrote the name in
  // another case had labels that differed in case alone, and the second of two H9 took the label of an atom
  // named H9.2 where two were. Each case gives the labels that take the place of O3 and those added at the
  // end of the atom list, where atoms without a bond are fixed in a void of the structure.
  struct Namesakes {
    std::string what;
    std::string instructions;
    std::vector<std::string> in_place_of_o3, added;
  };
  // Other atoms than hydrogen are anisotropic there, with fixed U, so that ANIS leaves them alone.
  const auto in_void = [](const std::string& name, int type) {
    return fmt::format("{} {} 10 10.25 10.5 10.05 10.05{}\n", name, type,
                       type == 2 ? "" : " 10.05 10.05 10 10 10");
  };
  const std::string hydrogen_atoms_h9 = in_void("H9", 2), hydrogen_atoms_h9_2 = in_void("H9.2", 2);
  const auto isolated = [&](const std::string& atoms) {
    return with_hydrogen_bond(example_with("HKLF", atoms + "PART 0\nHKLF"));
  };
  const auto one_name = [](const std::string& parts) {
    return "atoms of one name in " + parts + " had one CIF label";
  };
  const Namesakes namesakes[] = {
      {one_name("PART 1 and 2"), split_o3(1, 2), {"O3_a", "O3_b"}, {}},
      {one_name("PART -1 and -2"), split_o3(-1, -2), {"O3_m1", "O3_m2"}, {}},
      {one_name("PART 26 and 27"), split_o3(26, 27), {"O3_z", "O3_p27"}, {}},
      {one_name("PART 0 and -1"),
       isolated(hydrogen_atoms_h9 + "PART -1\n" + hydrogen_atoms_h9),
       {"O3"},
       {"H9", "H9_m1"}},
      {one_name("one PART"), isolated(hydrogen_atoms_h9 + hydrogen_atoms_h9), {"O3"}, {"H9", "H9.2"}},
      {"a chlorine and a carbon atom named CL1 had labels that differed in case alone",
       replaced(isolated("PART 1\n" + in_void("CL1", 5) + "PART 2\n" + in_void("CL1", 1)),
                "SFAC C H N O\nUNIT 20 40 8 12\n", "SFAC C H N O CL\nUNIT 20 40 8 12 4\n"),
       {"O3"},
       {"Cl1_a", "CL1_b"}},
      {"the second of two H9 took the label of the first of two atoms named H9.2",
       isolated(hydrogen_atoms_h9 + hydrogen_atoms_h9 + hydrogen_atoms_h9_2 + hydrogen_atoms_h9_2),
       {"O3"},
       {"H9", "H9.3", "H9.2", "H9.2.2"}},
      {"two atoms named H9.2 before two H9 took other labels than after them",
       isolated(hydrogen_atoms_h9_2 + hydrogen_atoms_h9_2 + hydrogen_atoms_h9 + hydrogen_atoms_h9),
       {"O3"},
       {"H9.2", "H9.2.2", "H9", "H9.3"}},
  };
  for (const auto& [what, instructions, in_place_of_o3, added] : namesakes) {
    mends.push_back({what, example(instructions), [in_place_of_o3, added](const FinishedJob& run) {
                       const CifBlock cif(run.file(".cif"));
                       expect_labels_name_atoms(cif);
                       std::vector<std::string> expected = site_labels(FinishedJob(example()));
                       expected.insert(expected.erase(std::ranges::find(expected, "O3")),
                                       in_place_of_o3.begin(), in_place_of_o3.end());
                       expected.insert(expected.end(), added.begin(), added.end());
                       EXPECT_EQ(cif.column("_atom_site_label"), expected);
                       EXPECT_THAT(cif.column("_geom_bond_atom_site_label_2"),
                                   Contains(in_place_of_o3.back()));
                     }});
  }

  // A lone CR ended no line, so that a whole file was one line; then the CRs of a file converted to CRLF
  // twice ended a line each, and LF CR gave a line and an empty one; a byte-order mark made the first line
  // wrong. Each reader must find the same lines, whatever ends them.
  std::vector<std::pair<std::string, Files>> jobs = {{"the example", example()},
                                                     {"the example with an include file", included}};
  if (const auto ins = measured_file("glyala.ins"), hkl = measured_file("glyala.hkl"); ins && hkl) {
    jobs.push_back({"glyala", {{"job.ins", *ins}, {"job.hkl", *hkl}}});
  }
  const std::pair<std::string_view, std::string_view> line_ends[] = {
      {"\r", "CR"}, {"\r\n", "CRLF"}, {"\r\r\n", "CR CR LF"}, {"\n\r", "LF CR"}, {"\r\n\r", "CR LF CR"}};
  std::vector<std::pair<std::function<std::string(const std::string&)>, std::string>> forms;
  for (const auto& [line_end, called] : line_ends) {
    forms.emplace_back([line_end](const std::string& text) { return with_line_ends(text, line_end); },
                       fmt::format("with lines ending in {}", called));
  }
  forms.emplace_back([](const std::string& text) { return "\xEF\xBB\xBF" + text; },
                     "after a byte-order mark");
  for (const auto& [job, files] : jobs) {
    // The line of the listing and the results of the job as written, from its one run for all its forms.
    const auto as_written = std::make_shared<std::optional<std::pair<std::string, std::string>>>();
    for (const auto& [change, called] : forms) {
      for (const auto& [name, text] : files) {
        Files changed = files;
        changed[name] = change(text);
        mends.push_back(
            {fmt::format("{}: {} {}", job, name, called), changed,
             [files, as_written](const FinishedJob& run) {
               if (!*as_written) {
                 const FinishedJob first(files);
                 *as_written = {listing_line(first.result().listing, "Reflections read"), first.file(".res")};
               }
               EXPECT_EQ(listing_line(run.result().listing, "Reflections read"), (*as_written)->first);
               EXPECT_EQ(run.file(".res"), (*as_written)->second);
             }});
      }
    }
  }
  return mends;
}

TEST(WrittenFiles, FaultsOfRealJobsAreGone) {
  for (const Mend& mend : mends()) {
    SCOPED_TRACE(mend.what);
    const FinishedJob run(mend.files);
    EXPECT_EQ(run.result().status, 0) << run.result().console;
    if (run.result().status == 0) mend.expect(run);
  }
}

}  // namespace
}  // namespace korvan::testing
