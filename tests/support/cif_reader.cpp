/*
 * Reads the text of a CIF file in three passes: check_characters() refuses what may not stand in a
 * line, tokens_of() cuts the text into tokens, and the CifBlock constructor gathers values under
 * their names. Faults go through require(), which throws, so that a CifBlock that exists was read
 * to its end. Data names are folded to lower case when they are stored and again when they are
 * looked up, while values keep their case. cif_number() works apart from this, on the text of a
 * single value.
 */
#include "support/cif_reader.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

#include "run/columns.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

constexpr std::string_view white_space = " \t\n";
constexpr std::size_t longest_line = 2048;
constexpr std::size_t longest_name = 75;

// The text is what the parser needs, without delimiters: a value without its quotes, a block name
// without data_, a data name in lower case. A default token is the end mark.
struct Token {
  enum class Kind { block, loop, name, value, end };
  Kind kind = Kind::end;
  std::string text;
};

void require(bool condition, std::string_view fault, std::string_view context) {
  // Callers pass all the text that is left as context, so only its first 80 characters go into the
  // message.
  if (!condition) throw std::runtime_error(std::string(fault) + ": " + std::string(context.substr(0, 80)));
}

// The position may equal the size of the text, which counts as an end, but must not lie beyond it.
bool ends_token(std::string_view text, std::size_t position) {
  return position == text.size() || white_space.find(text[position]) != std::string_view::npos;
}

void check_characters(std::string_view text) {
  for (const std::string& line : lines_of(text)) {
    require(line.size() <= longest_line, "line too long", line);
    require(std::ranges::all_of(line, [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); }),
            "character not allowed", line);
  }
}

// Each of these takes its token from the front of `rest`.

Token take_text_field(std::string_view& rest) {
  // The first line that starts with a semicolon closes the field, and the line break before it is
  // not part of the value: ";ab\n;" gives "ab". The search starts at the opening semicolon, so
  // that ";\n;" gives an empty value.
  const std::size_t end = rest.find("\n;");
  require(end != std::string_view::npos && ends_token(rest, end + 2), "text field not closed", rest);
  const std::string value(rest.substr(1, end - 1));
  rest.remove_prefix(end + 2);
  return {Token::Kind::value, value};
}

Token take_quoted(std::string_view& rest) {
  std::size_t end = 1;
  for (;; ++end) {
    require(end < rest.size() && rest[end] != '\n', "quote not closed", rest);
    // A quote closes the value only with white space or the end of the text behind it, so that
    // 'a'b' is the value a'b.
    if (rest[end] == rest[0] && ends_token(rest, end + 1)) break;
  }
  const std::string value(rest.substr(1, end - 1));
  rest.remove_prefix(end + 1);
  return {Token::Kind::value, value};
}

Token take_word(std::string_view& rest) {
  // The caller has skipped white space, so the word has at least one character and word[0] below
  // exists. At the end of the text find_first_of() gives npos, and substr() takes all that is
  // left.
  const std::string word(rest.substr(0, rest.find_first_of(white_space)));
  rest.remove_prefix(word.size());
  const std::string folded = lower_case(word);
  if (folded == "loop_") return {Token::Kind::loop, word};
  if (folded.starts_with("data_")) {
    require(word.size() > 5 && word.size() <= longest_name, "bad block name", word);
    return {Token::Kind::block, word.substr(5)};
  }
  if (word[0] == '_') {
    require(word.size() > 1 && word.size() <= longest_name, "bad data name", word);
    return {Token::Kind::name, folded};
  }
  // Only the first character counts here: a$ is an ordinary value, $a is refused.
  require(word.find_first_of("$[]") != 0, "reserved character", word);
  require(!folded.starts_with("save_") && folded != "stop_" && folded != "global_", "reserved word", word);
  return {Token::Kind::value, word};
}

std::vector<Token> tokens_of(std::string_view text) {
  std::vector<Token> tokens;
  for (std::string_view rest = text; !rest.empty();) {
    // A semicolon opens a text field only as the first character of a line; anywhere else it
    // begins a word.
    const bool starts_line = rest.size() == text.size() || text[text.size() - rest.size() - 1] == '\n';
    if (ends_token(rest, 0)) {
      rest.remove_prefix(1);
    } else if (rest[0] == '#') {
      // A comment on the last line may have no line break, and then min() turns npos into the rest
      // of the text. A # inside a word never gets here, since take_word() takes the word whole.
      rest.remove_prefix(std::min(rest.find('\n'), rest.size()));
    } else if (rest[0] == ';' && starts_line) {
      tokens.push_back(take_text_field(rest));
    } else {
      tokens.push_back(rest[0] == '\'' || rest[0] == '"' ? take_quoted(rest) : take_word(rest));
    }
  }
  // This end mark lets the parser look at the current token without checking for the end of the
  // vector.
  tokens.emplace_back();
  return tokens;
}

}  // namespace

CifNumber cif_number(std::string_view text) {
  // The parts are the number, its decimals and the esd. The lookahead asks for a digit, with or
  // without a point before it, so that a point alone is refused; an exponent is refused too.
  static const std::regex form(R"(([-+]?(?=\.?\d)\d*(?:\.(\d*))?)(?:\((\d+)\))?)");
  std::match_results<std::string_view::const_iterator> parts;
  require(std::regex_match(text.begin(), text.end(), parts, form), "not a number", text);
  // For 1.234(5) there are three decimals, so that the last place is 0.001 and the esd 5 · 0.001 =
  // 0.005. Without decimals the length is 0 and the last place 1, so that 12(3) has the esd 3.
  CifNumber number{.value = std::stod(parts[1]), .last_place = std::pow(10.0, -parts[2].length())};
  if (parts[3].matched) number.esd = std::stod(parts[3]) * number.last_place;
  return number;
}

CifBlock::CifBlock(std::string_view text) {
  check_characters(text);
  const std::vector<Token> tokens = tokens_of(text);
  auto token = tokens.begin();
  require(token->kind == Token::Kind::block, "data block expected", token->text);
  name_ = (token++)->text;

  while (token->kind != Token::Kind::end) {
    const bool looped = token->kind == Token::Kind::loop;
    if (looped) ++token;
    std::vector<std::string> names;
    for (; token->kind == Token::Kind::name; ++token) {
      // The map covers the whole block, so a name is refused both within one loop and in a later
      // item.
      require(items_.try_emplace(token->text).second, "item given twice", token->text);
      names.push_back(token->text);
    }
    // A second data block, a second loop_ in a row and a stray value all end up here, since none
    // of them is a name.
    require(!names.empty(), "data name expected", token->text);

    std::size_t count = 0;
    for (; token->kind == Token::Kind::value; ++token) {
      // Values go round the names row by row: with three names the fifth value has count 4, and 4
      // % 3 = 1 puts it under the second name.
      items_[names[count++ % names.size()]].push_back(token->text);
    }
    // A loop needs full rows and at least one of them. Outside a loop there must be one value, and
    // as it must also fill a row, there can be only one name.
    require(count > 0 && count % names.size() == 0 && (looped || count == 1), "wrong number of values",
            names.front());
  }
}

bool CifBlock::has(std::string_view data_name) const { return items_.contains(lower_case(data_name)); }

std::vector<std::string> CifBlock::names() const {
  std::vector<std::string> names;
  for (const auto& item : items_) names.push_back(item.first);
  return names;
}

const std::vector<std::string>& CifBlock::column(std::string_view data_name) const {
  require(has(data_name), "no such item", data_name);
  return items_.at(lower_case(data_name));
}

const std::string& CifBlock::text(std::string_view data_name) const {
  require(column(data_name).size() == 1, "not a single value", data_name);
  return column(data_name).front();
}

}  // namespace korvan::testing
