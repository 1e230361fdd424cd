/*
 * Reads the instruction file card by card up to HKLF and then completes the model as a whole. Each
 * card is offered to one reader after another until one takes it, and what none of them takes is
 * stored for later. The readers share the model and settings inside the Instructions being filled.
 * Work that needs the full atom table waits for complete_model, which must therefore run after
 * read_up_to_hklf.
 */
#include "input/instructions.h"

#include "input/instructions/atom_cards.h"
#include "input/instructions/card_reader.h"
#include "input/instructions/crystal_cards.h"
#include "input/instructions/free_variables.h"
#include "input/instructions/group_fitting.h"
#include "input/instructions/laue_table.h"
#include "input/instructions/name_checks.h"
#include "input/instructions/setting_cards.h"
#include "input/instructions/setting_checks.h"
#include "input/instructions/stored_cards.h"
#include "model/word_count.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// The results file holds the outcome of these cards. From an include file they would be read a second time.
bool belongs_in_main_file(const Card& card) {
  using enum Keyword;
  return card.is_atom() ||
         card.is_any_of({wght, fvar, basf, swat, exti, resi, part, mole, move, anis, afix, hfix});
}

/// An atom and a generated hydrogen atom for each line. Room that stays empty costs nothing, while moving a
/// large atom table as it grows takes longer than reading it.
std::size_t likely_atom_limit(const InputFile& file) {
  // With 500 lines left there is room for 1000 atoms, unless the word limit of the atom table is
  // lower.
  return std::min(2 * file.lines_left(), words::array_a / words::per_atom);
}

/// Hands each card to the reader of its kind.
class InstructionReader {
 public:
  InstructionReader(Job& job, InputFile instruction_file, Instructions& instructions)
      : job_(job),
        instructions_(instructions),
        settings_(instructions.settings),
        model_(instructions.model),
        cards_(job, std::move(instruction_file), settings_, instructions.card_copy_stream),
        crystal_(job.listing, model_),
        atoms_(settings_, model_, instructions.store, instructions.card_copy_stream),
        stored_(settings_, instructions.store) {}

  void read_up_to_hklf() {
    try {
      Card card;
      do {
        check_size();
        // The residue number is asked for anew each time, since the card before may have been a
        // RESI.
        card = cards_.next_card(atoms_.residue_number());
        obey(card);
      } while (card.keyword != Keyword::hklf);
    } catch (const FatalError&) {
      // A card that an empty continuation line cut short is refused for what it lacks: say why first.
      cards_.count_lines_after_empty_continuation();
      cards_.report_lines_after_empty_continuations();
      throw;
    }
    // This comes before finish(), so that the report is made even if an incomplete AFIX group ends
    // the run there.
    cards_.report_lines_after_empty_continuations();
    atoms_.finish();
    instructions_.after_hklf = cards_.take_rest();
  }

  void complete_model() {
    reconcile_settings(job_, model_, settings_);
    job_.time_profile.switch_to(Stage::fit_rigid_groups);
    fit_rigid_groups(job_.listing, settings_, atoms_.fragments(), model_);
    job_.time_profile.switch_to(Stage::interpret_restraints);
    set_up_free_variables(stored_.fvar_numbers(), model_);
    // A name may refer to an atom that is read later, so only now can it be called unknown.
    report_unknown_atoms(job_, atoms_.selections(), model_);
    instructions_.store.eqiv_table = make_eqiv_table(job_, stored_.equivalences());
    link_namesakes(model_);
  }

 private:
  // The order of the tests carries the rules. TITL and the crystal cards may come before UNIT, all
  // others need it.
  void obey(const Card& card) {
    if (card.keyword == Keyword::titl) {
      model_.title_text = A<76>(card.text);
      return;
    }
    if (crystal_.read(card)) return;
    require(crystal_.has_unit(), "UNIT MISSING");
    // Tested before the rule for include files, which would refuse any atom: the atoms of a
    // fragment may stand in an include file.
    if (card.is_atom() && cards_.in_fragment()) return atoms_.read_fragment_atom(card);
    if (!cards_.in_main_file() && belongs_in_main_file(card)) {
      throw refusal("{} NOT ALLOWED IN INCLUDE FILE", card.first_word);
    }
    if (card.keyword == Keyword::laue) return read_laue(card, cards_, settings_, model_);
    if (read_setting(card, {job_, settings_, model_}) || atoms_.read(card)) return;
    // The size of the table is the index that the next atom will get, which the record keeps as
    // the place where SAME begins.
    stored_.read(card, model_.atoms.size());
    stored_words_ += words::instruction_record(card.numbers.size(), card.names.size());
  }

  void check_size() const {
    constexpr std::size_t margin = 1000;
    const std::size_t last_atom_word = words::through_atoms(model_) - words::per_atom + 1;
    // Checked before each card is read, with 1000 words kept in hand in both arrays for what that
    // card adds.
    if (last_atom_word + margin > words::array_a || stored_words_ + margin > words::array_b) {
      throw problem_too_large();
    }
  }

  Job& job_;
  Instructions& instructions_;
  Settings& settings_;
  Model& model_;
  CardReader cards_;
  CrystalCards crystal_;
  AtomCards atoms_;
  StoredCards stored_;
  std::size_t stored_words_ = 0;
};

}  // namespace

Instructions read_instructions(Job& job, InputFile instruction_file) {
  job.console.line(" Read instructions and data");
  Instructions instructions;
  // The lines left must be counted before the file is moved into the reader.
  instructions.model.atoms.reserve(likely_atom_limit(instruction_file));
  InstructionReader reader(job, std::move(instruction_file), instructions);
  reader.read_up_to_hklf();
  reader.complete_model();
  return instructions;
}

}  // namespace korvan
