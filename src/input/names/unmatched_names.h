#pragma once

#include <map>
#include <string>
#include <vector>

#include "input/instruction_store.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// The keyword by which messages about names know an instruction: DANG is a DFIX and HTAB an RTAB.
Keyword reported_keyword(Keyword keyword);

/// The names on instructions for which no atom was found. They are worth a warning, not the end of the run.
class UnmatchedNames {
 public:
  /// A name without a suffix is noted with `residue_number`.
  void add(Keyword keyword, const CardName& name, int residue_number);

  void report(Job& job, const Settings& settings) const;

 private:
  std::map<Keyword, std::vector<std::string>> labels_;
  std::size_t count_ = 0;
};

}  // namespace korvan
