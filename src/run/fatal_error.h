#pragma once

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

}  // namespace korvan
