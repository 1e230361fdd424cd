#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/clock.h"
#include "run/fatal_error.h"
#include "run/input_file.h"
#include "run/text_file.h"

namespace korvan {

/// One run: its name, its threads, its clock and the files that it writes.
struct Job {
  std::string file_stem;
  int thread_count = 1;
  TimeProfile time_profile;

  TextFile console;
  TextFile listing;
  TextFile results;
  TextFile cif;
  TextFile fcf;
  TextFile pdb;
  TextFile matrix;

  /// Writes `line` to the console and, after an empty line, to the listing.
  void announce(std::string_view line);

  /// The job's own file with this extension, such as ".hkl", which must exist.
  InputFile open_input(std::string_view extension) const;

  /// Deletes the stop file, and tells whether there was one.
  bool take_stop_file() const;
};

/// Fixes the thread count, prints the banner, takes the job's name from the last argument, opens its files
/// and writes the title box. Returns the instruction file.
InputFile start_job(Job& job, std::span<char*> arguments);

/// Closes the files, with the time profile and the closing box.
void finish_job(Job& job);

/// Reports `error` and closes the run as far as that is still possible.
void abandon_job(Job& job, const FatalError& error);

}  // namespace korvan
