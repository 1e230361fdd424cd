/*
 * Holds the instruction reader to the exact wording of its refusals. The tests pair faulty cards
 * with the message that reader_refusal must return, compared in full, padding blanks included.
 * Tables with a message for each case go through expect_refusals, which puts a shared head before
 * the cards; lists that share one message go through expect_each_refused, which passes each card
 * through after_unit itself. A mismatch does not stop the loops, so the later cases are still
 * checked.
 */
#include <gtest/gtest.h>

#include "support/read_job.h"

namespace korvan::testing {
namespace {

// The cards stand without the head that expect_refusals adds. Names inside a message are often
// padded to four characters, so C1 is followed by two extra blanks and these must be kept when a
// case is edited.
struct Refusal {
  std::string cards;
  std::string message;
};

// Head and cards are joined without a separator, so a head that is not empty has to end its last
// line itself. The cards shown on failure are cut to 200 characters because some cases repeat a
// line up to 62500 times.
void expect_refusals(const std::string& head, std::initializer_list<Refusal> refusals) {
  for (const Refusal& refusal : refusals) {
    EXPECT_EQ(reader_refusal(head + refusal.cards), refusal.message) << refusal.cards.substr(0, 200);
  }
}

// Each card is read as a job of its own, so nothing set by one entry carries over to the next.
void expect_each_refused(const std::string& message, std::initializer_list<const char*> cards) {
  for (const char* card : cards) EXPECT_EQ(reader_refusal(after_unit(card)), message) << card;
}

// The text must bring its own line breaks, as nothing is put between the copies. A count of zero
// gives an empty string.
std::string repeated(std::string_view text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// Ends in a line break so that a case can append its next card directly; cell + cell is therefore
// two complete CELL cards.
const std::string cell = "CELL 0.71073 10 10 10 90 90 90\n";
const std::string wrong_count = "WRONG NUMBER OF NUMERICAL PARAMETERS";
const std::string out_of_range = "PARAMETER OUT OF RANGE";

// The cases fix the order in which the first cards are demanded: LATT and SFAC need a CELL, SFAC
// also needs a ZERR, and UNIT needs an SFAC. Where both ZERR and SFAC are absent before UNIT, it
// is the SFAC that is reported. Ordinary cards and even empty input end in UNIT MISSING.
TEST(ReaderRefusals, CellAndTheOrderOfTheFirstCards) {
  // CELL takes a wavelength, three lengths and three angles, so six numbers are too few. Some
  // angles cannot close a cell: 120 120 120 add up to 360 and leave it flat, and with 30 40 100
  // the third exceeds the sum of the other two, 70.
  expect_refusals("", {
                          {"", "UNIT MISSING"},
                          {"MORE 3", "UNIT MISSING"},
                          {"C1 1 0 0 0", "UNIT MISSING"},
                          {"LATT 1", "CELL MISSING"},
                          {"SFAC C", "CELL MISSING"},
                          {"CELL 10 10 10 90 90 90", "BAD CELL"},
                          {"CELL 0 10 10 10 90 90 90", "BAD CELL"},
                          {"CELL 1 10 0.05 10 90 90 90", "BAD CELL"},
                          {"CELL 1 10 10 10 120 120 120", "BAD CELL"},
                          {"CELL 1 10 10 10 30 40 100", "BAD CELL"},
                          {"CELL 1 10 10 10 90 90 180", "BAD CELL"},
                          {cell + cell, "REPEATED CELL INSTRUCTION"},
                          {cell + "SFAC C", "ZERR MISSING"},
                          {cell + "ZERR 0", out_of_range},
                          {cell + "ZERR 1 0 0 0 0 0 0 0", wrong_count},
                          {cell + "UNIT 1", "SFAC MISSING"},
                      });
}

// The inconsistent cases come from group theory. Applying -Y,X,Z twice gives -X,-Y,Z, which no
// card supplies, so the set is not closed. The other two repeat an operator that LATT already
// implies: the inversion of a centric lattice, which is also the default, and the C centring of
// LATT 7.
TEST(ReaderRefusals, SymmetryAndScatteringTypes) {
  // CELL and ZERR are in place here, so the cases can go straight to LATT. A LATT that comes after
  // SFAC is reported as repeated even though it is the first one written. UNIT needs one number
  // for each SFAC type, which is why C H with a single number is refused.
  expect_refusals(cell + "ZERR 2\n",
                  {
                      {"LATT 8", out_of_range},
                      {"LATT 2\nLATT 2", "REPEATED LATT INSTRUCTION"},
                      {"SFAC C\nLATT 1", "REPEATED LATT INSTRUCTION"},
                      {"SFAC C\nSYMM -X,Y,-Z", "MISPLACED SYMM INSTRUCTION"},
                      {"SYMM 1/12+X,Y,Z", "BAD SYMMETRY OPERATOR"},
                      {"SYMM 1/8+X,Y,Z", "BAD SYMMETRY OPERATOR"},
                      {"SYMM X/2,Y,Z", "BAD SYMMETRY OPERATOR"},
                      {"SYMM X,Y,Z+1/", "BAD SYMMETRY OPERATOR"},
                      {"SYMM -X,Y\nSFAC C", "BAD SYMMETRY OPERATOR"},
                      {"SYMM -X,Y, =\n -Z", "CONTINUATION LINE NOT ALLOWED AFTER SYMM"},
                      {"LATT -1\nSYMM -Y,X,Z\nSFAC C", "INCONSISTENT LATT/SYMM"},
                      {"SYMM -X,-Y,-Z\nSFAC C", "INCONSISTENT LATT/SYMM"},
                      {"LATT 7\nSYMM 1/2+X,1/2+Y,Z\nSFAC C", "INCONSISTENT LATT/SYMM"},
                      {"SFAC C XX", "UNKNOWN ELEMENT"},
                      {"SFAC 6.6 0 0 0.77 12", "NO ELEMENT NAME FOR SFAC"},
                      {"SFAC C 6.6 0 0 0.77", wrong_count},
                      {"SFAC C 6.6 0 0 0.77 0", out_of_range},
                      {"DISP C 0.1", "DISP MUST COME BETWEEN SFAC AND UNIT"},
                      {"SFAC C\nUNIT 1\nDISP C 0.1", "DISP MUST COME BETWEEN SFAC AND UNIT"},
                      {"SFAC C\nDISP 0.1", "DISP REQUIRES ATOM TYPES"},
                      {"SFAC C\nDISP C", wrong_count},
                      {"SFAC C\nDISP $Fe 0.1", "UNKNOWN ELEMENT FE   FOR DISP"},
                      {"SFAC C H\nUNIT 1", wrong_count},
                      {"SFAC C\nUNIT 1\nUNIT 1", "REPEATED UNIT INSTRUCTION"},
                      {"SFAC C\nUNIT 1\nHFIX 43 C1", "H SFAC REQUIRED FOR HFIX"},
                  });
}

// The two long cases make 126 x 10 = 1260 numbers and 63 x 10 = 630 names. Their last line still
// ends in the continuation sign, so the limit has to be noticed before the reader finds that the
// next line is absent. In the shorter DFIX case C3 C4 is no continuation because it does not begin
// with a blank.
TEST(ReaderRefusals, Syntax) {
  // Expected as it stands when EQIV has no code at all. Otherwise the case adds the offending code
  // and the command it was found on, as in ": $A ON DFIX".
  const std::string bad_code = "EQIV MUST BE FOLLOWED BY $n THEN SYMMETRY OPERATOR";
  // An exclamation mark starts a remark, so the > before it has no right-hand name and counts as
  // misplaced. The nested file name is shown as the reader uses it, without the blank and in small
  // letters. Residue references and the keyword END are padded to four characters in their
  // messages.
  expect_refusals(after_unit(""),
                  {
                      {"END 1", "BAD END"},
                      {"DFIX 1.5 C1 C2 =", "END OF FILE INSTEAD OF CONTINUATION LINE"},
                      {"DFIX 1.5 C1 C2 =\nC3 C4", "BAD CONTINUATION LINE"},
                      {"FVAR =\n" + repeated(" 1 1 1 1 1 1 1 1 1 1 =\n", 126), "TOO MANY NUMBERS IN COMMAND"},
                      {"SIMU =\n" + repeated(" A B C D E F G H I J =\n", 63), "TOO MANY NAMES IN COMMAND"},
                      {"ANIS C1>C4", "SPACE NEEDED BEFORE AND AFTER < OR >"},
                      {"ANIS > C4", "MISPLACED < OR >"},
                      {"ANIS C1 >  ! C4", "MISPLACED < OR >"},
                      {"HFIX 43 > C4", "BADLY PLACED > ON HFIX INSTRUCTION"},
                      {"FLAT C4 < C1", "< NOT ALLOWED HERE"},
                      {"SADI C1 > C4", "> NOT ALLOWED HERE"},
                      {"FLAT $C", "$ NOT ALLOWED HERE"},
                      {"SAME C1 C2_$1", "$ NOT ALLOWED HERE"},
                      {"SIMU C1 N_+", "+ NOT ALLOWED HERE"},
                      {"DFIX_- 1.5 C1 C2", "- NOT ALLOWED HERE"},
                      {"DFIX 1.5 C1 C2_$A", bad_code + ": $A ON DFIX"},
                      {"DFIX 1.5 C1 C2_+1", "ILLEGAL REFERENCE TO RESIDUE +1  "},
                      {"DFIX 1.5 C1 C2_ALA", "ILLEGAL REFERENCE TO RESIDUE ALA "},
                      {"ISOR $C_*", "ILLEGAL REFERENCE TO RESIDUE *   "},
                      {"C1_2 1 0 0 0", "ILLEGAL REFERENCE TO RESIDUE 2   "},
                      {"ANIS C1 _2", "RESIDUE REFERENCE MUST IMMEDIATELY FOLLOW COMMAND OR ATOM NAME"},
                      {"PLAN C1", "ATOM NAMES NOT ALLOWED"},
                      {"C12AB 1 0 0 0", "ATOM NAMES NOT ALLOWED"},
                      {"EQIV -X,Y,Z", bad_code},
                      {"EQIV $1 X,X,Z", "BAD SYMMETRY OPERATOR"},
                      {"EQIV $0 -X,Y,Z", "SYMMETRY CODE $0   OUTSIDE ALLOWED RANGE OF $1 - $1256"},
                      // Codes of four digits or more, which a name cannot hold: cut to four characters, they
                      // would name another operator.
                      {"EQIV $1256 -X+1/2,-Y+2,Z-1/2", bad_code + ": $1256 ON EQIV"},
                      {"EQIV $1256-X+1/2,-Y+2,Z-1/2", bad_code + ": $1256 ON EQIV"},
                      {"EQIV $0012 -X,Y,Z", bad_code + ": $0012 ON EQIV"},
                      {"EQIV $1000,-X,Y,Z", bad_code + ": $1000 ON EQIV"},
                      // The digits of an operator that touches the code count as its own.
                      {"EQIV $1251/2-X,-Y,1/2+Z", bad_code + ": $1251 ON EQIV"},
                      {"DFIX 1.5 C1 C2_$1256", bad_code + ": $1256 ON DFIX"},
                      {"HTAB O9_$12345 N1", bad_code + ": $12345 ON HTAB"},
                      {"RTAB_$1000 Dist C1 C2", bad_code + ": $1000 ON RTAB"},
                      {"+no such.INC", "CANNOT OPEN NESTED INPUT FILE nosuch.inc"},
                      {"FRAG\nANIS", "ANIS NOT ALLOWED IN FRAG...FEND SECTION"},
                      {"FRAG\nEND", "END  NOT ALLOWED IN FRAG...FEND SECTION"},
                  });
}

// SUMP takes a target, a deviation and then pairs of coefficient and variable number. With 1 0.1 1
// the first pair is left half finished, and with 1 0.1 1 2 1 the second is, so both are refused
// although one has more numbers than the other.
TEST(ReaderRefusals, WrongNumberOfNumbers) {
  // Numbers are counted apart from names. EADP 1 C1 C2 fails for a number beside its names, while
  // DFIX C1 C2 and HFIX C1 fail because they have none. TWIN 1 0 0 gives three of the nine matrix
  // elements.
  expect_each_refused(wrong_count, {"WPDB 1 2",
                                    "WGHT 1 2 3 4 5 6 7",
                                    "GRID 1 2 3 4 5 6 7",
                                    "FMAP 2 3 4 5",
                                    "OMIT 1 2 3 4",
                                    "OMIT 1 C1",
                                    "MERG 1 2",
                                    "SHEL 10",
                                    "STIR",
                                    "L.S. 1 2 3 4 5",
                                    "ACTA 50 1",
                                    "DAMP 1 2 3",
                                    "LIST 4 1 1",
                                    "LIST 9 1 1",  // LIST counts its numbers before it looks at them
                                    "HKLF 4 1 1",
                                    "HOPE 1 1",
                                    "SIZE 0.1 0.2",
                                    "BUMP 1 1",
                                    "DEFS 1 1 1 1 1 1",
                                    "HTAB 2 2",
                                    "HTAB 2 N1 O1",
                                    "CONN",
                                    "CONN 4 1.2",
                                    "TWIN 1 0 0",
                                    "MOVE 0 0 0 1 1",
                                    "AFIX 1 2 3 4 5",
                                    "FRAG 17 1",
                                    "PART 1 2 3",
                                    "RESI ALA",
                                    "ANIS 1 2",
                                    "BASF",
                                    "SUMP 1 0.1 1",
                                    "SUMP 1 0.1 1 2 1",
                                    "EADP 1 C1 C2",
                                    "DFIX C1 C2",
                                    "SIMU 1 2 3 4",
                                    "HFIX C1"});
}

// Several entries sit just past a limit or break it in one place. TEMP -274 lies below absolute
// zero at -273.15 degrees, OMIT -2 190 asks for a two-theta above 180, and the last angle of 0
// leaves the FRAG cell without volume. The second TWIN has an acceptable matrix, so it is the
// component count of 1 that is refused.
TEST(ReaderRefusals, NumbersOutOfRange) {
  // When a card has both a bad value and too many numbers, the order of the two checks decides the
  // message. Swapping them in the reader would move such entries to the list for wrong counts.
  expect_each_refused(out_of_range, {"MOVE 0 0 0 2",
                                     "WGHT -1",
                                     "FMAP 9",
                                     "FMAP 1",
                                     "FMAP 9 1 1 1",  // the range before the count, here and below
                                     "PLAN 1000",
                                     "PLAN 1000 1 1 1",
                                     "PLAN -5 -1",
                                     "OMIT -2 190",
                                     "MERG 5",
                                     "MERG 5 1",
                                     "ACTA 0.5",
                                     "DAMP 1 -1",
                                     "LIST 8",
                                     "HKLF 7",
                                     "HKLF 7 1 1 0 0 0 1 0 0 0 1 1 0 1",
                                     "HKLF 7 1 1 0 0 0 1 0 0 0 1 1 0 1 1",
                                     "TEMP -274",
                                     "DEFS 0.02 0",
                                     "TWIN 1 0 0 0 1 0 0 0 2",
                                     "TWIN 0 1 0 1 0 0 0 0 -1 1",
                                     "AFIX 43 10",
                                     "FRAG 17 0 1 1",
                                     "FRAG 17 1 1 1 90 90 0",
                                     "RESI 10000",
                                     "RESI -1",
                                     "MOLE 100",
                                     "NCSY 0.5 C1",
                                     "NCSY 100 -1 C1",
                                     "DFIX 0 C1 C2",
                                     "MPLA 2 C1 C2 C3",
                                     "HFIX 46 C1",
                                     "HFIX 63 C1",
                                     "HFIX -63 C1",
                                     "HFIX 173 C1"});
}

// The number of names can be wrong in either direction: BIND takes two atoms and CONF at least
// four. The first name of RTAB is its label, so RTAB Dist has no atom and RTAB Five has five, one
// more than a torsion angle needs. DFIX works on pairs and cannot use a single name.
TEST(ReaderRefusals, WrongNumberOfNames) {
  expect_each_refused(
      "WRONG NUMBER OF ATOM NAMES",
      {"DFIX 1.5 C1", "FREE", "BIND C1 C2 C3", "SAME C1", "CONF C1 C2 C3", "RTAB Dist",
       "RTAB Five C1 C2 C3 C4 C5", "FLAT C1 C2", "SADI", "HTAB N1", "HFIX 43", "RESI ALA GLY 1"});
}

// A bare ACTA is refused because the number of cycles is 0 until L.S. or CGLS sets it, so the
// cases that aim at OMIT or FMAP first add L.S. 1. EXTI and SWAT are tried in both orders to show
// that it does not matter which one completes the pair.
TEST(ReaderRefusals, SettingsThatExcludeEachOther) {
  // FMAP codes lose their decimals instead of being rounded: 1.95 is reported as 1 beside ACTA,
  // where rounding would have given the permitted 2, and -1.95 is out of range as -1. The HKLF
  // matrix has a last row of zeros, so its determinant is 0.
  expect_refusals(after_unit(""),
                  {
                      {"EXTI\nSWAT", "EXTI and SWAT may not be used together"},
                      {"SWAT\nEXTI", "EXTI and SWAT may not be used together"},
                      {"TWIN\nTWIN", "REPEATED TWIN INSTRUCTION"},
                      {"WPDB -1\nMORE -1", "WPDB NOT ALLOWED WITH NEGATIVE MORE"},
                      {"HKLF 4 1 1 0 0 0 1 0 0 0 0", "HKLF MATRIX SINGULAR"},
                      {"CGLS 5\nDAMP 1.5", "DAMP out of range for CGLS (shift multiplier > 1)"},
                      {"ACTA\nCGLS 5", "CGLS INCOMPATIBLE WITH ACTA"},
                      {"ACTA", "L.S. 0 INCOMPATIBLE WITH ACTA"},
                      {"ACTA\nL.S. 1\nOMIT 2", "OMIT INCOMPATIBLE WITH ACTA"},
                      {"ACTA\nL.S. 1\nFMAP 5", "FMAP  5 INCOMPATIBLE WITH ACTA"},
                      {"ACTA\nL.S. 1\nFMAP 1.95", "FMAP  1 INCOMPATIBLE WITH ACTA"},
                      {"FMAP -1.95", out_of_range},
                      {"FVAR 0", "BAD OVERALL SCALE"},
                      {"HTAB N1_$1 O1", "SYMMETRY TRANSFORMATION NOT PERMITTED FOR FIRST HTAB ATOM"},
                  });
}

// PART 2 and PART -2 count as the same part when duplicates are sought, so the second C1 in
// residue 12 clashes with the first. A residue number also belongs to one class, which is why 7
// cannot be GLY after it was ALA.
TEST(ReaderRefusals, Atoms) {
  // A line that is neither a known card nor a well-formed atom gets this one message. The type
  // number must be a whole number that names a scattering type, which 0, 1.5 and 5 do not, and an
  // atom has one U or six, not three.
  expect_each_refused("BAD ATOM OR UNKNOWN INSTRUCTION",
                      {"WHGT 0.1", "C1 5 0 0 0", "C1 0 0 0 0", "C1 1.5 0 0 0", "C1 1 0 0 0 11 0.1 0.1 0.1"});
  // MOVE multiplies a coordinate by its sign and adds the shift: 1 - (-4.3) = 5.3. A value between
  // 5 and 15 is a fixed one with 10 added, so 10.25 stands for 0.25 and becomes 5.25 after a shift
  // of 5, and 14.99999 becomes 5.99999. From 15 on the value refers to a free variable and cannot
  // be moved. For occupancies, 21 is free variable 2 and -21 is one minus it, so 1.2 gives 1 - 1.2
  // = -0.2.
  expect_refusals(
      after_unit(""),
      {
          {atom_lines("C1") + "TEMP -100", "TEMP MUST PRECEDE ALL ATOMS"},
          {"MOVE 1\nC1 1 20.5 0 0", "FREE VARIABLE REFERENCE PREVENTS MOVE"},
          // A place of 5 or more would read as a code.
          {"RESI 7\nMOVE 0 4 0\nC1 1 .1 1.2 .3", "Y OF ATOM C1_7 = 5.2 TOO LARGE FOR RES FILE"},
          {"MOVE 1 1 1 -1\n" + atom_lines("C1") + "C2 1 -4.3 .2 .3",
           "X OF ATOM C2 = 5.3 TOO LARGE FOR RES FILE"},
          {"MOVE 0 0 -5\nC1 1 .1 .2 -.1", "Z OF ATOM C1 = -5.1 TOO LARGE FOR RES FILE"},
          {"MOVE 0 0 5\nC1 1 .1 .2 10.25", "Z OF ATOM C1 = 5.25 TOO LARGE FOR RES FILE"},
          {"MOVE -1 0 0\nC1 1 5.5 .2 .3", "X OF ATOM C1 = -5.5 TOO LARGE FOR RES FILE"},
          {"MOVE 1\nC1 1 14.99999 0 0", "X OF ATOM C1 = 5.99999 TOO LARGE FOR RES FILE"},
          {"FVAR 1 0.6\nMOVE 1\nC1 1 15 0 0", "FREE VARIABLE REFERENCE PREVENTS MOVE"},
          {"FVAR 1 0.6\nMOVE 0 0 0 -1\nC1 1 0 -15 0", "FREE VARIABLE REFERENCE PREVENTS MOVE"},
          {"C1 1 0 0 0 21", "UNSET FREE VARIABLE FOR ATOM C1  "},
          {"FVAR 1 1.2\nC1 1 0 0 0 -21", "NEGATIVE OCCUPANCY FOR ATOM C1  "},
          {"RESI ALA 7\n" + atom_lines("C1") + "RESI GLY 7", "RESIDUE 7    ALREADY DEFINED AS CLASS ALA "},
          {repeated("RESI 1 2\n", 1256), "TOO MANY RESIDUE ALIASES"},
          {"RESI 12\nPART 2\n" + atom_lines("C1") + "PART -2\n" + atom_lines("C1"),
           "DUPLICATE ATOM C1   IN RESIDUE 12   WITH PART NUMBER 2   "},
          {"MORE 0\n" + repeated(atom_lines("H1"), 62500), "PROBLEM TOO LARGE FOR CURRENT ARRAY DIMENSIONS"},
      });
}

// AFIX 176 looks for fragment 17, the number a bare FRAG gets, so FRAG 18 does not serve it. An
// empty fragment offers no points to fit, and the one with A, B and C in a straight line leaves
// the rotation about that line open.
TEST(ReaderRefusals, RigidGroups) {
  // One atom short of the six-membered ring of AFIX 66. What follows the five decides the message:
  // the end of the cards, another AFIX, AFIX 0, or a sixth atom whose x of 11.5 is held fixed.
  const std::string five = atom_lines("C1 C2 C3 C4 C5");
  // In the AFIX 56 case the three atoms at 0 0 0 count as having no position yet, which leaves C1
  // and C2 as the only points for the fit.
  expect_refusals(
      after_unit(""),
      {
          {"AFIX 66\n" + five, "INCOMPLETE AFIX GROUP"},
          {"AFIX 66\n" + five + "AFIX 66", "CONFLICTING AFIX BEFORE END OF FITTED GROUP"},
          {"AFIX 66\n" + five + "AFIX 23\n" + atom_lines("H5") + "AFIX 0",
           "CONFLICTING AFIX BEFORE END OF FITTED GROUP"},
          {"AFIX 66\n" + five + "AFIX 0", "FITTED GROUP STARTING C1   INCOMPLETE"},
          {"AFIX 66\n" + five + "C6 1 11.5 0 0",
           "CONSTRAINED XYZ FOR C6   CANNOT BE FITTED TO GROUP STARTING C1  "},
          {"AFIX 56\n" + atom_lines("C1 C2") + "C3 1 0 0 0\nC4 1 0 0 0\nC5 1 0 0 0",
           "CANNOT FIT GROUP STARTING C1   TO LESS THAN 3 ATOMS"},
          {"FRAG 18\nFEND\nAFIX 176", "AFIX REFERS TO UNKNOWN FRAG"},
          {"FRAG\nFEND\nAFIX 176\n" + five, "CANNOT FIT GROUP STARTING C1   TO LESS THAN 3 ATOMS"},
          {"FRAG\nA 1 0 0 0\nB 1 1 0 0\nC 1 2 0 0\nFEND\nAFIX 176\nC1 1 .1 .1 .1\nC2 1 .1 .2 .1\nC3 1 .1 .3 "
           ".1",
           "GROUP STARTING WITH C1   CANNOT BE FITTED"},
      });
}

TEST(ReaderRefusals, LaueTables) {
  // The closing blank line is left off on purpose, since a blank line ends the table. A case can
  // thus add another row, or end the table itself by starting with a line break.
  const std::string table = "LAUE $O\nheading\n  0.500   0.100   0.200\n";
  // Expected when the cards stop inside a table, and also when HKLF 2 follows without a blank
  // line, because that card is then taken for a row.
  const std::string unreadable = "ERROR OR END OF FILE READING DISPERSION FACTORS (LAUE)";
  // With no atoms at all the card is refused for its place, before the unfinished table is
  // noticed. The cases below therefore have O1 in their head.
  EXPECT_EQ(reader_refusal(after_unit(table)), "LAUE MUST FOLLOW ALL ATOMS");
  // The rows must rise in wavelength, so 0.400 after 0.500 is refused.
  expect_refusals(after_unit(atom_lines("O1")),
                  {
                      {table + "\n" + atom_lines("O2"), "LAUE MUST FOLLOW ALL ATOMS"},
                      {"LAUE", "LAUE REQUIRES ONE $EL TO SPECIFY ELEMENT"},
                      {"LAUE $S\n\n", "NO SFAC FOR LAUE ELEMENT"},
                      {"LAUE $O\n\n\n", wrong_count},
                      {table, unreadable},
                      {table + "HKLF 2", unreadable},
                      {table + "  0.400\n", "WAVELENGTHS NOT IN ASCENDING ORDER FOR LAUE O   "},
                      {table + "\n" + table, "TWO LAUE INSTRUCTIONS FOR O   "},
                      {table + "\nMERG 2", "MERG NOT COMPATIBLE WITH LAUE"},
                  });
}

}  // namespace
}  // namespace korvan::testing
