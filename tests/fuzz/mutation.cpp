// Most changes to single bytes end at the reader's first refusal. These changes to whole numbers, names and
// lines get further, and libFuzzer's own are used beside them.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "support/scratch_job.h"

// Defined by libFuzzer itself: it changes the bytes in place and returns their new number, at most
// `max_size`.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

using korvan::testing::lines_of;
using korvan::testing::words_of;
using Lines = std::vector<std::string>;

constexpr std::array numbers = {
    "0",   "1",   "-1",   "2",     "3",     "4",         "5",         "6",
    "7",   "-2",  "0.5",  "0.25",  "0.1",   "-0.1",      "0.3333",    "0.0001",
    "1.5", "4.9", "-4.9", "10",    "11",    "10.5",      "21",        "-21",
    "31",  "90",  "120",  "179.9", "13",    "23",        "33",        "43",
    "56",  "66",  "83",   "93",    "116",   "127",       "138",       "147",
    "153", "163", "999",  "-9999", "99999", "0.0000001", "999999999", "99999999999999999999"};
// Each is four characters wide, so that it can overwrite a four-column field without shifting the
// columns after it.
constexpr std::array fields = {"9999", "-999", "   0", "   1", "  -1", "  -2", "1E30", "E-30", "    "};

template <typename List>
auto& any_of(List& list, std::mt19937& random) {
  // The list must not be empty, or the remainder would divide by zero.
  return list[random() % list.size()];
}

Lines lines_in(const std::uint8_t* data, std::size_t size) {
  Lines lines = lines_of({reinterpret_cast<const char*>(data), size});
  // At least one line is kept, as any_of() and any_card() need one to choose from.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

/// One of the lines before the reflections.
Lines::iterator any_card(Lines& lines, std::mt19937& random) {
  // Without a "%%" all lines are cards. With "%%" as the very first line the count is 0, and the
  // lower limit of 1 makes that line itself the choice.
  const std::ptrdiff_t count = std::ranges::find(lines, "%%") - lines.begin();
  return lines.begin() + static_cast<std::ptrdiff_t>(random()) % std::max<std::ptrdiff_t>(count, 1);
}

std::size_t store(const Lines& lines, std::uint8_t* data, std::size_t max_size) {
  // copy() stops at `max_size`, so a text that has grown too long loses its end, possibly in the
  // middle of a line.
  return fmt::format("{}\n", fmt::join(lines, "\n")).copy(reinterpret_cast<char*>(data), max_size);
}

/// Gives a card a new item after its keyword, in addition or in place of one.
void put_item(std::string& card, const std::string& item, std::mt19937& random) {
  Lines words = words_of(card);
  // Place 0, the keyword, is never chosen. A card of 3 words gives places 1 to 3: 1 and 2 replace
  // an item, 3 adds one. An empty card gets an empty keyword and the item at place 1.
  const std::size_t place = 1 + random() % std::max<std::size_t>(words.size(), 1);
  words.resize(std::max(words.size(), place + 1));
  words[place] = item;
  card = fmt::format("{}", fmt::join(words, " "));
}

void mutate(Lines& lines, std::mt19937& random) {
  const auto card = any_card(lines, random);
  // A copy, so it stays whole whatever happens to the lines below.
  const std::string other = *any_card(lines, random);
  // Drawn from all lines, so unlike `card` it can also be a reflection.
  std::string& line = any_of(lines, random);
  // clang-format off
  switch (random() % 8) {
    case 0: lines.erase(card); break;
    case 1: lines.insert(card, other); break;
    case 2: std::swap(*card, *any_card(lines, random)); break;
    case 3: put_item(*card, other.substr(0, other.find(' ')), random); break;
    // The start is rounded down to a multiple of 4: a line of 10 characters gives 0, 4 or 8. At 8
    // only two characters are left to replace, and the line grows to 12.
    case 4: line.replace(random() % (line.size() + 1) / 4 * 4, 4, any_of(fields, random)); break;
    // Takes 3 of the 8 draws, so numbers are changed more often than anything else.
    default: put_item(*card, any_of(numbers, random), random);
  }
  // clang-format on
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned seed) {
  std::mt19937 random(seed);
  // One call in four goes to the byte changes of libFuzzer. All choices come from `seed`, so the
  // same seed repeats them.
  if (random() % 4 == 0) return LLVMFuzzerMutate(data, size, max_size);
  Lines lines = lines_in(data, size);
  mutate(lines, random);
  return store(lines, data, max_size);
}

/// The first job with a card of the second.
extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* first, std::size_t first_size,
                                                 const std::uint8_t* second, std::size_t second_size,
                                                 std::uint8_t* out, std::size_t max_size, unsigned seed) {
  std::mt19937 random(seed);
  Lines lines = lines_in(first, first_size);
  Lines donor = lines_in(second, second_size);
  // The donor's card goes in before the chosen one, which stays.
  lines.insert(any_card(lines, random), *any_card(donor, random));
  return store(lines, out, max_size);
}
