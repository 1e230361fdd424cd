/*
 * Collects the names that found no atom, grouped by reported keyword, and writes them as one
 * warning and, if enough detail is wanted, as lists of labels.
 */
#include "input/names/unmatched_names.h"

#include "model/word_count.h"
#include "run/columns.h"

namespace korvan {
namespace {

constexpr std::size_t most_names = words::vector;

void list_labels(TextFile& listing, const std::vector<std::string>& labels) {
  constexpr std::size_t full_line = 110;
  std::string text;
  for (const std::string& label : labels) {
    text += label + ' ';
    // The length is tested after adding, so a line can pass the limit by part of a label. The
    // address comparison writes out the remainder at the last label.
    if (text.size() > full_line || &label == &labels.back()) {
      listing.line(" {}", text);
      text.clear();
    }
  }
}

}  // namespace

Keyword reported_keyword(Keyword keyword) {
  if (keyword == Keyword::dang) return Keyword::dfix;
  return keyword == Keyword::htab ? Keyword::rtab : keyword;
}

void UnmatchedNames::add(Keyword keyword, const CardName& name, int residue_number) {
  // Creates the entry before the limit is tested, so the warning names the keyword even if no
  // label could be kept.
  std::vector<std::string>& labels = labels_[reported_keyword(keyword)];
  if (count_ == most_names) return;
  ++count_;
  const NameWord residue = name.suffix.blank() ? NameWord::of_number(residue_number) : name.suffix;
  // A name C1 without a suffix gives C1_3 in residue 3 and plain C1 in residue 0.
  labels.push_back(residue == "0" ? name.name.text() : name.name.text() + '_' + residue.text());
}

void UnmatchedNames::report(Job& job, const Settings& settings) const {
  if (count_ == 0) return;
  std::string keywords = " ";
  for (const auto& [keyword, labels] : labels_) keywords += keyword_name(keyword).text() + ' ';
  job.announce(fmt::format(" ** Warning: no match for{} atoms in {} **", I<5>(count_), keywords));
  if (settings.detail() < 1) return;

  for (const auto& [keyword, labels] : labels_) {
    job.listing.line("\n Following atoms could not be matched for particular residues for {}:\n",
                     keyword_name(keyword).field());
    list_labels(job.listing, labels);
  }
  if (count_ == most_names) job.listing.line("\n The list(s) of unresolved atoms may be incomplete");
}

}  // namespace korvan
