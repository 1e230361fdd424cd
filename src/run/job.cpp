/*
 * Starts a run and brings it to one of its endings. start_job() comes first, as it gives the job
 * its console, name, listing and results file. finish_job() closes a run, and abandon_job() goes
 * through that same closing after a FatalError unless the error is for the console only.
 */
#include "run/job.h"

#include <omp.h>
#include <unistd.h>

#include <csignal>

#include "run/columns.h"

namespace korvan {
namespace {

int fix_thread_count() {
  constexpr int most_threads = 8;
  // Otherwise the OpenMP runtime could give a parallel region fewer threads than the count set
  // below.
  omp_set_dynamic(0);
  const int allowed = omp_get_max_threads();
  // A limit of 4 stays 4, while 16 becomes 8.
  const int thread_count = allowed < 1 || allowed > most_threads ? most_threads : allowed;
  omp_set_num_threads(thread_count);
  return thread_count;
}

void print_banner(Job& job) {
  const std::string rule(66, '-');
  job.console.line("{}", rule);
  job.console.line(" Korvan crystal structure refinement, parallel edition");
  job.console.line(" Multiprocessor build: up to 8 threads, set by OMP_NUM_THREADS");
  job.console.line(" Built for 64-bit Linux; vector instructions chosen at run time");
  job.console.line("{}\n", rule);
  job.console.line(" > running{} threads on{} processors", I<2>(job.thread_count), I<2>(omp_get_num_procs()));
}

std::string file_stem_from(std::span<char*> arguments) {
  constexpr std::size_t longest_name = 80;
  // The first argument is the program itself, so a name needs at least two.
  const std::string_view name = arguments.size() > 1 ? arguments.back() : "";
  std::string stem = lower_case(without_blanks(name.substr(0, longest_name)));
  if (stem.empty()) throw FatalError("\n   ** BAD COMMAND LINE **\n", FatalError::Ending::console_only);
  return stem;
}

void write_title_box(Job& job) {
  const std::string edge(66, '+');
  const std::string started =
      fmt::format(" +  {}  started at {} on {}  +", A<24>(job.file_stem), time_of_day(), date_text());
  for (TextFile* file : {&job.listing, &job.console}) {
    file->line("\n {}", edge);
    file->line(" +  KORVAG-97 - CRYSTAL STRUCTURE REFINEMENT - HUGE UNIX VERSION  +");
    file->line(" +  {}  +", A<60>("Least squares against measured intensities       Release 1.0"));
    file->line("{}\n {}\n", started, edge);
  }
}

std::string closing_box(const Job& job) {
  return fmt::format("\n {0}\n +  {1} finished at {2}   Total CPU time:{3} secs  +\n {0}\n",
                     std::string(77, '+'), A<17>(job.file_stem), time_of_day(),
                     F<10, 1>(job.time_profile.seconds_since_start()));
}

}  // namespace

void Job::announce(std::string_view line) {
  listing.line("\n{}", line);
  console.line("{}", line);
}

InputFile Job::open_input(std::string_view extension) const {
  const std::string name = file_stem + std::string(extension);
  std::optional<InputFile> file = InputFile::open(name);
  if (!file) throw cannot_open_file(name);
  return std::move(*file);
}

// unlink() looks and deletes in one step, so a stop file is reported only once.
bool Job::take_stop_file() const { return ::unlink((file_stem + ".fin").c_str()) == 0; }

InputFile start_job(Job& job, std::span<char*> arguments) {
  // A closed pipe or a file size limit then shows as a failed write instead of killing the run.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  job.console.attach_to_console();
  job.thread_count = fix_thread_count();
  print_banner(job);
  job.file_stem = file_stem_from(arguments);

  // Opened before any file is created: when it is missing, the run stops with the .lst and .res of
  // an earlier run untouched.
  InputFile instruction_file = job.open_input(".ins");
  job.listing.create(job.file_stem + ".lst");
  job.results.create(job.file_stem + ".res");
  // Only the deletion matters here: a stop file left over from before must not be found later in
  // this run.
  job.take_stop_file();
  write_title_box(job);
  return instruction_file;
}

void finish_job(Job& job) {
  // These are closed while the listing is still open, since a failing close throws and
  // abandon_job() then wants to put the message there. close() passes over a file that was never
  // created.
  for (TextFile* file : {&job.results, &job.cif, &job.fcf, &job.pdb, &job.matrix}) file->close();
  job.time_profile.write(job.listing);
  // Made once, so that listing and console show the same time.
  const std::string box = closing_box(job);
  job.listing.write(box);
  job.listing.close();
  job.console.write(box);
}

void abandon_job(Job& job, const FatalError& error) {
  // Files already open are left to ~TextFile, which writes out what is pending and throws nothing.
  if (error.ending() == FatalError::Ending::console_only) {
    job.console.line("{}", error.what());
    return;
  }
  try {
    job.console.line("\n ** {} **", error.what());
    job.listing.line("\n ** {} **\n", error.what());
    finish_job(job);
  } catch (const FatalError& failed_write) {
    // A file fails only once, so this comes to an end.
    abandon_job(job, failed_write);
  }
}

}  // namespace korvan
