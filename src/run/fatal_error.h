#pragma once

#include <fmt/format.h>

#include <stdexcept>
#include <string>

namespace korvan {

/// The one way in which a run fails. It is caught in main() and must not leave a parallel region.
class FatalError : public std::runtime_error {
 public:
  enum class Ending {
    closing_box,  ///< the message is framed by "**" in listing and console, and the run is closed as usual
    console_only  ///< the message goes to the console as it stands, and nothing follows it
  };

  explicit FatalError(const std::string& message, Ending ending = Ending::closing_box)
      : std::runtime_error(message), ending_(ending) {}

  Ending ending() const { return ending_; }

 private:
  Ending ending_;
};

/// A number of WGHT, EXTI, SWAT, BASF or FVAR that has no room in its field of the results file, named as
/// "FVAR 2" names the second number of FVAR, or a place of an atom that would read as a code, as
/// "X OF ATOM H6" names it.
class UnwritableValue : public FatalError {
 public:
  UnwritableValue(const std::string& what, double value)
      : FatalError(fmt::format("{} = {:.9G} TOO LARGE FOR RES FILE", what, value)) {}
};

}  // namespace korvan
