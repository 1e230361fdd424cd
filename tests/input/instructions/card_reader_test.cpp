/*
 * Covers how lines become cards: splitting into numbers and names, continuation lines, the echo in
 * the listing, the copy kept for the results file, and include files. Most tests wrap a few cards
 * with after_unit, read them with ReadJob and look at its store, its model or its two text
 * outputs. Warnings about lines lost behind an empty continuation line go through expect_warning,
 * which checks the listing and the console alike. The include tests share a fixture that works in
 * a scratch folder, because the cards name their files without a path.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "support/read_job.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

/// The copied cards after UNIT, with "|" between them.
std::string copied_cards(const ReadJob& read) {
  std::vector<std::string> cards;
  for (const CardRecord& card : read.card_copy_stream) {
    using enum CardRecord::Kind;
    // Atoms and AFIX cards show as bare tags, while a group card keeps its text behind the tag.
    cards.push_back(card.kind == atom         ? "<atom>"
                    : card.kind == afix       ? "<afix>"
                    : card.kind == atom_group ? "<group>" + card.text
                                              : card.text);
    // Clearing after the push drops the UNIT card itself along with the header before it.
    if (card.text.starts_with("UNIT")) cards.clear();
  }
  return fmt::format("{}", fmt::join(cards, "|"));
}

std::string names_on(const std::string& cards) {
  const ReadJob read(after_unit(cards));
  std::vector<std::string> names;
  // Only the first record is looked at, and at() throws if the card made none.
  for (const CardName& name : read.store.records.at(0).names) {
    names.push_back(name.name.text() + (name.suffix.blank() ? "" : '_' + name.suffix.text()));
  }
  return fmt::format("{}", fmt::join(names, " "));
}

TEST(CardReader, NumbersEndAtAnyOtherCharacter) {
  const auto numbers_in = [](const std::string& text) {
    return ReadJob(after_unit("BASF" + text)).store.basf;
  };
  // A sign ends one number and begins the next.
  EXPECT_THAT(numbers_in("1,.5\t-2.+3-.25"), ElementsAre(1, 0.5, -2, 3, -0.25));
  // E is a plain separator, not an exponent, and a minus followed by a blank is no sign.
  EXPECT_THAT(numbers_in(" 1E5 - 7"), ElementsAre(1, 5, 7));
  // A slash ends the reading of the line, whereas a comma only separates.
  EXPECT_THAT(numbers_in(" 1/2 3"), ElementsAre(1));
  // What follows = on its line is lost, and an = behind ! asks for no further line.
  EXPECT_THAT(numbers_in(" 1= 2\n  3 ! 4 ="), ElementsAre(1, 3));
  // BASF, the 1 and the blanks fill 79 columns, so the 2 stands in column 80 and the 3 beyond it
  // is not read.
  EXPECT_THAT(numbers_in(" 1" + std::string(73, ' ') + "23"), ElementsAre(1, 2));
}

TEST(CardReader, NamesHaveFourCharactersAndASuffix) {
  EXPECT_EQ(names_on("dfix 1.5 c1',C12AB N_+ o1_12 C2_$3 X"), "C1' C12A N_+ O1_12 C2_$3 X");
  EXPECT_EQ(names_on("DFIX 1.5 C1 C2 =\n C3 C4"), "C1 C2 C3 C4");
  // An = directly behind a name does not continue the card, though one directly behind a number
  // does.
  EXPECT_EQ(names_on("DFIX 1.5 C1 C2=\n C3 C4"), "C1 C2");
  EXPECT_EQ(names_on("DELU $C_* C1 > LAST"), "$C_* C1 > LAST");
  // An operator code has at most three digits, and the A after $123 is dropped.
  EXPECT_EQ(names_on("DFIX 1.5 O9_$125 C2_$1,O1_$123A N1"), "O9_$125 C2_$1 O1_$123 N1");
}

TEST(CardReader, EchoesLinesUntilMoreZero) {
  const ReadJob read("titl In its own Case ! remark\n" +
                     after_unit("\n C1 1 0 0 0\nFVAR 1 =\n 2\nMORE 0\nREM unseen"));
  // The title is padded to 76 characters, here 16 of text and 60 blanks; the remark behind ! does
  // not count.
  EXPECT_EQ(read.model.title_text, " In its own Case" + std::string(60, ' '));
  EXPECT_TRUE(read.model.atoms.empty());
  EXPECT_THAT(read.job.listing.text(), StartsWith(" titl In its own Case ! remark\n CELL"));
  EXPECT_THAT(read.job.listing.text(), EndsWith("\n  \n  C1 1 0 0 0\n FVAR 1 =\n  2\n MORE 0\n"));
}

TEST(CardReader, CopiesWhatTheResultsFileNeeds) {
  const std::string atom = atom_lines("H1");
  // A run of empty lines shrinks to one, and an empty line between two atoms goes. Cards such as
  // FVAR and STIR are left out together with their continuation lines, while those of WPDB and
  // RESI are kept. In the HFIX case the two new atoms stand between an opening and a closing
  // <afix>.
  const std::pair<std::string, std::string> cases[] = {
      {"rem a = b\n! comment\n comment\nDANG 2 A B ! why\nEND\nPLAN 5", "rem a = b|DANG 2 A B ! why|HKLF 4"},
      {"MOVE\nSWAT\nBASF 1\nFVAR 1 =\n 2\nWGHT\nSTIR 2 =\n 1\nANIS\nFRAG\nA 1 0 0 0\nFEND\nHKLF 3", "HKLF 3"},
      {"\n\n\n" + atom + "\n" + atom + "AFIX =\n 0\n\n", "|<atom>|<atom>|<afix>||HKLF 4"},
      {"WPDB =\n 1\nRESI 1 =\n ALA\nPART 1\nMOLE 2\nHKLF 4 =\n 10",
       "WPDB =| 1|<group>RESI 1 =| ALA|<group>PART 1|<group>MOLE 2|HKLF 4 =| 10"},
      {"HFIX 23 C1\nC1 1 0 0 =\n 0\nHKLF =\n -4", "<atom>|<afix>|<atom>|<atom>|<afix>"},
      {atom + "LAUE $H\nheading\n  0.500   0.100\n\nHKLF 2",
       "<atom>|LAUE $H|heading|  0.500   0.100||HKLF 2"},
  };
  for (const auto& [cards, copied] : cases) EXPECT_EQ(copied_cards(ReadJob(after_unit(cards))), copied);
}

TEST(CardReader, CrlfLineEndsChangeNothing) {
  const std::string text = "TITL two\n" + after_unit("\nDFIX 1.5 C1 =\n C2\nC1 1 0.1 0.2 0.3\nHKLF 4\n");
  std::string with_crlf;
  for (const std::string& line : lines_of(text)) with_crlf += line + "\r\n";
  const ReadJob plain(text);
  const ReadJob read(with_crlf);
  EXPECT_EQ(read.job.listing.text(), plain.job.listing.text());
  // A carriage return left on the line would count as a character of the padded title.
  EXPECT_EQ(read.model.title_text, plain.model.title_text);
  EXPECT_EQ(copied_cards(read), copied_cards(plain));
}

/// Lines after an empty continuation line, and what the warning says of them: nothing for no warning.
struct IgnoredLines {
  std::string text;
  // Both hold the text exactly as the message has it, with numbers right-aligned in eight columns.
  std::string count, first_place;
};

/// The listing and the console give the warning once, or no warning.
void expect_warning(const IgnoredLines& lines) {
  SCOPED_TRACE(lines.text);
  const ReadJob read(lines.text);
  const std::string warning =
      fmt::format(" ** Warning:{} after an empty continuation line ignored, from line{} **\n", lines.count,
                  lines.first_place);
  for (const TextFile* file : {&read.job.listing, &read.job.console}) {
    const std::string& text = file->text();
    // Equal positions mean at most one warning; without any, both searches give npos.
    EXPECT_EQ(text.find("Warning"), text.rfind("Warning"));
    if (lines.count.empty()) {
      EXPECT_THAT(text, Not(HasSubstr("Warning")));
    } else {
      EXPECT_THAT(text, HasSubstr(warning));
    }
  }
}

TEST(CardReader, SaysHowManyLinesAfterAnEmptyContinuationLineAreIgnored) {
  const auto double_spaced = [](const std::string& text, std::string_view line_end) {
    std::string spaced;
    for (const std::string& line : lines_of(text)) spaced += line + std::string(line_end);
    return spaced;
  };
  // Once double-spaced, the continuations stand in lines 11 and 15.
  const std::string cards = after_unit("DFIX 1.5 C1 C2 =\n C3 C4\nFVAR 1 =\n 2 ! two\nHKLF 4\n");
  const IgnoredLines cases[] = {
      {double_spaced(cards, "\n\n"), "       2 lines", "      11"},
      {double_spaced(cards, "\r\r"), "       2 lines", "      11"},
      {double_spaced(cards, "\r\n\r\n"), "       2 lines", "      11"},
      {double_spaced(cards, "\n\r\n\r"), "       2 lines", "      11"},
      {cards, "", ""},
      {after_unit("FVAR 1 =\n\t\n 2\n"), "       1 line", "       7"},
      // Behind any number of empty lines and comments, and through the lines that a lost line continues.
      {after_unit("FVAR 1 =\n\n\n  ! two\n!2\n_2\n \n 2\n"), "       1 line", "      12"},
      {after_unit("FVAR 1 =\n  ! the second\n 2\n"), "       1 line", "       7"},
      {double_spaced(after_unit("DFIX 1.5 C1 C2 =\n C3 C4 =\n C5 C6\nFVAR 1 =\n 2\n"), "\n\n\n"),
       "       3 lines", "      16"},
      {after_unit("DFIX 1.5 C1 C2 =\n\n C3 C4 =\n C5 =\n\n C6\n"), "       3 lines", "       7"},
      // No item follows, or a card comes first, or the lost line asks for no continuation.
      {after_unit("FVAR 1 =\n\n ! two\n\nFVAR 1 =\n\n!2\n"), "", ""},
      {after_unit("FVAR 1 =\n\nMORE 1\n 2\n"), "", ""},
      {after_unit("FVAR 1 =\n\n 2\n\n 3\n 4 =\n 5\n"), "       1 line", "       7"},
      {after_unit("FVAR 1 =\n\n C1= 2\n 3\n"), "       1 line", "       7"},
  };
  for (const IgnoredLines& lines : cases) expect_warning(lines);
}

TEST(CardReader, CountsTheLostLinesBeforeTheCardThatTheyCutStopsTheRun) {
  // The cut CELL keeps only its wavelength, and the cut UNIT has two numbers for four elements.
  // Both errors end the run, so the warning has to come out before them.
  const std::pair<std::string, std::string> cases[] = {
      {"TITL t\nCELL 0.71073 =\n\n\n  ! the cell\n 10 10 10 90 90 90\nZERR 2\nSFAC C\nUNIT 8\n", "BAD CELL"},
      {"CELL 0.71073 10 10 10 90 90 90\nZERR 2\nSFAC C H N O\nUNIT 8 8 =\n\n 2 2\n",
       "WRONG NUMBER OF NUMERICAL PARAMETERS"},
  };
  for (const auto& [text, message] : cases) {
    const RunResult run = run_job(text + "C1 1 0 0 0\nHKLF 4\n", "   1   2   3   10.00    1.00\n");
    const std::size_t warning =
        run.console.find(" ** Warning:       1 line after an empty continuation line");
    EXPECT_LT(warning, run.console.find("** " + message + " **")) << run.console;
  }
}

// Runs a test inside the scratch folder, so that bare file names are found there. Members are
// initialised before the constructor body, so former_folder_ holds the folder from before the
// change. The destructor body goes back there before scratch_ is destroyed.
class IncludeFiles : public ::testing::Test {
 protected:
  IncludeFiles() { std::filesystem::current_path(scratch_.folder()); }
  ~IncludeFiles() override { std::filesystem::current_path(former_folder_); }

  const std::filesystem::path former_folder_ = std::filesystem::current_path();
  const ScratchJob scratch_;
};

TEST_F(IncludeFiles, AreReadInPlaceAndCopiedOnlyByName) {
  scratch_.write("myfile.inc", "DFIX 1.1 A B\n+inner\n+inner\nDFIX 1.3 A B\nEND\nDFIX 1.9 A B\n");
  scratch_.write("inner", "\nFRAG\nA 1 0 0 0\nFEND\nDFIX 1.2 A =\n B");
  scratch_.write("atoms", "A 1 0 0 0");
  // The name loses its blanks and capitals and so opens myfile.inc. END in that file ends it
  // alone: 1.9 is not read, but 1.4 after the include is. Reading inner twice in a row is allowed,
  // since the first reading is over by then.
  const ReadJob read(after_unit("+ My File.INC\nFRAG 18\n+atoms\nFEND\nDFIX 1.4 A B"));

  std::vector<double> distances;
  for (const InstructionRecord& record : read.store.records) distances.push_back(record.numbers[0]);
  EXPECT_THAT(distances, ElementsAre(1.1, 1.2, 1.2, 1.3, 1.4));
  EXPECT_EQ(copied_cards(read), "+myfile.inc|DFIX 1.4 A B|HKLF 4");
}

TEST_F(IncludeFiles, MayHoldHklfAndTheReflections) {
  scratch_.write("data", "HKLF -3\n   1   0   0\n");
  const ReadJob read(after_unit("+data\nnever read"));
  EXPECT_EQ(read.settings.hklf.code, -3);
  // The reflections are taken from where HKLF stood, inside the include file, and the line after
  // +data is not reached.
  EXPECT_EQ(read.after_hklf.rest(), "   1   0   0\n");
  EXPECT_EQ(copied_cards(read), "+data|END");
}

TEST_F(IncludeFiles, NameTheFileOfTheFirstLineAfterAnEmptyContinuationLine) {
  scratch_.write("cards.inc", "DFIX 1.5 C1 C2 =\n\n C3 C4\n");
  scratch_.write("last.inc", "DFIX 1.5 C1 C2 =\n\n");
  // The count runs over both files, while the place is that of the first lost line and names a
  // file only if that line was in an include file.
  const IgnoredLines cases[] = {
      {after_unit("+cards.inc\nFVAR 1 =\n\n 2\n"), "       2 lines", "       3 of cards.inc"},
      {after_unit("FVAR 1 =\n\n 2\n+cards.inc\n"), "       2 lines", "       7"},
      // The empty line ends the include file too, and the next line is no part of it.
      {after_unit("+last.inc\n C3 C4\n"), "", ""},
  };
  for (const IgnoredLines& lines : cases) expect_warning(lines);
}

TEST_F(IncludeFiles, HoldNoModelAndNeverThemselves) {
  // An open file is refused under another spelling too, as ./outer shows, and so is the main file.
  // The DFIX case fails although the next line of outer, C1 C2, would fit: a continuation must
  // stand in the same file.
  const std::pair<std::string, std::string> cases[] = {
      {"WGHT 0.1", "WGHT NOT ALLOWED IN INCLUDE FILE"},
      {"C1 1 0 0 0", "C1   NOT ALLOWED IN INCLUDE FILE"},
      {"DFIX 1.5 =", "END OF FILE INSTEAD OF CONTINUATION LINE"},
      {"+inner", "CANNOT OPEN NESTED INPUT FILE inner"},
      {"+./outer", "CANNOT OPEN NESTED INPUT FILE ./outer"},
      {"+job.ins", "CANNOT OPEN NESTED INPUT FILE job.ins"},
  };
  const std::string text = after_unit("+outer\n");
  scratch_.write("job.ins", text);
  scratch_.write("outer", "+inner\n C1 C2\n");
  for (const auto& [inner, message] : cases) {
    scratch_.write("inner", inner);
    EXPECT_EQ(reader_refusal(text), message);
  }
}

}  // namespace
}  // namespace korvan::testing
