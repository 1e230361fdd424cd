#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/instructions/card.h"
#include "input/instructions/line_source.h"
#include "model/card_copy.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// Turns the lines of the instruction file into cards. On the way it echoes them in the listing, and copies
/// those that belong in the results file.
class CardReader {
 public:
  CardReader(Job& job, InputFile instruction_file, const Settings& settings, CardCopyStream& copies);

  /// The next card, whose qualifier is `residue_number` unless it has its own. Comments, include lines and
  /// END are dealt with here; the end of the instruction file gives "HKLF 4".
  Card next_card(int residue_number);

  /// The next line as it stands, for a table that follows a card. Nothing at the end of the file.
  std::optional<std::string> next_table_line();

  bool in_main_file() const { return source_.in_main_file(); }

  /// Whether the last card stood between FRAG and FEND.
  bool in_fragment() const { return in_fragment_; }

  InputFile take_rest() { return source_.take_rest(); }

  /// Says how many lines stood right after an empty continuation line, which ends the card, and were ignored
  /// though they held items: a file with an extra line end after every line loses its continuations so.
  void report_lines_after_empty_continuations();

  /// Reads on through the lines that an empty continuation line left to be ignored, only to count them: a
  /// card that the empty line cut short may stop the run before they are reached.
  void count_lines_after_empty_continuation();

 private:
  /// The ignored lines that followed an empty continuation line, and where the first one stands.
  struct LinesAfterEmptyContinuations {
    std::size_t count = 0;
    std::size_t first_line_number = 0;
    std::string first_file_name;  ///< empty in the instruction file itself
  };

  /// Nothing for a line that begins no card.
  std::optional<Card> read_line(const std::string& line, int residue_number);

  void open_include_file(const std::string& line);
  void pass_blank_line();
  void note_line_after_empty_continuation(const std::string& line);
  void track_fragment(const Card& card);

  /// Tokenizes the card, and returns the continuation lines that this took.
  std::vector<std::string> read_items(Card& card);

  void echo(const std::string& line);
  void copy(const Card& card, const std::string& line, const std::vector<std::string>& continuation_lines);
  void copy_text(const std::string& line);
  Card implied_hklf();

  Job& job_;
  const Settings& settings_;
  CardCopyStream& copies_;
  LineSource source_;
  bool in_fragment_ = false;
  bool blank_line_due_ = true;  ///< a run of blank lines is copied as one, and not again between atoms
  /// The lines since the last card are left to be ignored by an empty continuation line.
  bool after_empty_continuation_ = false;
  LinesAfterEmptyContinuations lines_after_empty_continuations_;
};

}  // namespace korvan
