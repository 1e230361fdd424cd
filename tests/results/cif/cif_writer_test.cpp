/*
 * Checks the CIF writer by reading its output back with CifBlock, and checks that this reader is
 * strict enough for such a test to mean something.
 */
#include "results/cif/cif_writer.h"

#include <gtest/gtest.h>

#include "support/cif_reader.h"

namespace korvan::testing {
namespace {

TEST(CifWriter, AnyTextIsReadBackAsOneValue) {
  // The last text has both kinds of quote followed by a blank, so neither can enclose it and it
  // needs a text field.
  const std::vector<std::string> texts = {"C1'", "'C1", "_C1",  "#1",     "$1",    "[C]",    ";C",
                                          "",    "a b", "a' b", "DATA_1", "loop_", "SAVE_2", "a' b\" c"};
  std::vector<std::string> rows;
  for (const std::string& text : texts) rows.push_back(cif_value(text));
  TextFile file;
  CifWriter cif(file);
  cif.data_block("job");
  // A loop without rows must leave no header behind, since the reader refuses one without values.
  cif.loop({"_empty"}, {});
  cif.loop({"_text"}, rows);
  cif.item("_foreign", cif_value("\xc3\x85\t"));

  const CifBlock block(file.text());
  EXPECT_EQ(block.column("_text"), texts);
  EXPECT_EQ(block.text("_foreign"), "???");
  EXPECT_EQ(rows.front(), "C1'");
}

TEST(CifWriter, AnyJobNameMakesABlockName) {
  TextFile file;
  CifWriter(file).data_block("my j\xc3\xb6" + std::string(100, 'b'));
  // The blank and both bytes of the ö become underscores, and the name is cut to 70 characters.
  EXPECT_EQ(CifBlock(file.text()).name(), "my_j__" + std::string(64, 'b'));
}

TEST(CifReader, RefusesWhatIsNotCif) {
  // Names are compared without regard to case, so _A repeats _a.
  for (const char* text : {"_a 1", "data_x _a", "data_x _a 1 2", "data_x _a 1 _A 2", "data_x loop_ _a",
                           "data_x loop_ _a _b 1 2 3", "data_x _a 'it' s'", "data_x _a 'open\n'",
                           "data_x _a $1", "data_x _a \xc3\x85", "data_x _a\n;open", "data_x _a save_1"}) {
    EXPECT_THROW(CifBlock{text}, std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace korvan::testing
