/*
 * Finds structs with std::function members by scanning characters and braces, without a full C++
 * parser. SeamStructs first strips the comments, then walks the text once with a stack of open
 * braces, from which it builds qualified names. A struct body at namespace level goes to
 * ParseBody, which splits it into statements and reports where it stopped, so that the walk
 * resumes behind it.
 */
#include "tools/hook_list/seam_structs.h"

#include <cctype>

namespace velmo::hook_list {

namespace {

bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// `text` without comments (a string literal is kept as it stands).
std::string WithoutComments(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      // The literal is copied in one go, so a "//" inside it starts no comment; without a closing
      // quote it runs to the end of the text.
      const std::size_t end = text.find('"', i + 1);
      const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
      out.append(text, i, stop - i);
      i = stop - 1;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
      out += '\n';
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::size_t SkipSpace(const std::string& t, std::size_t i) {
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  return i;
}

std::string WordAt(const std::string& t, std::size_t i) {
  // "::" counts as part of the word, so "velmo::chart" comes back whole; any other character at
  // `i` gives an empty word.
  std::size_t e = i;
  while (e < t.size() && (IsIdent(t[e]) || t.compare(e, 2, "::") == 0)) e += t.compare(e, 2, "::") == 0 ? 2 : 1;
  return t.substr(i, e - i);
}

// The function members of the struct body starting after `open` (its "{");
// `end` is left on the body's closing "}".
SeamStruct ParseBody(const std::string& t, std::size_t open, std::size_t& end) {
  SeamStruct s;
  int depth = 0;
  std::string statement;
  std::size_t i = open + 1;
  for (; i < t.size(); ++i) {
    const char ch = t[i];
    // Tested before the depth drops: a "}" at depth 0 is the struct's own.
    if (ch == '}' && depth == 0) break;
    if (ch == '{' || ch == '(') ++depth;
    if (ch == '}' || ch == ')') --depth;
    statement += ch;
    // In "Braced{};" a ";" follows the "}", so the declaration runs on to it instead of ending
    // twice.
    const std::size_t next = SkipSpace(t, i + 1);
    // A declaration ends at its ";", a member function's body at its "}".
    const bool ends = depth == 0 && (ch == ';' || (ch == '}' && next < t.size() && t[next] != ';' && t[next] != ','));
    if (!ends) continue;
    const std::size_t start = SkipSpace(statement, 0);
    if (statement.compare(start, 14, "std::function<") == 0) {
      int angle = 0;
      // Starts on the "<" itself: for "std::function<void(const std::function<void()>&)>" `angle`
      // goes 1, 2, 1, 0, and the name is sought after the last ">".
      std::size_t j = start + 13;
      for (; j < statement.size(); ++j) {
        if (statement[j] == '<') ++angle;
        if (statement[j] == '>' && --angle == 0) break;
      }
      const std::size_t b = SkipSpace(statement, j + 1);
      std::size_t e = b;
      while (e < statement.size() && IsIdent(statement[e])) ++e;
      if (e > b && !std::isdigit(static_cast<unsigned char>(statement[b])))
        s.Members.push_back(statement.substr(b, e - b));
      else
        ++s.Unnamed;
    }
    statement.clear();
  }
  end = i;
  return s;
}

}  // namespace

std::vector<SeamStruct> SeamStructs(const std::string& raw) {
  const std::string t = WithoutComments(raw);
  std::vector<SeamStruct> found;
  std::vector<std::string> scopes;  // the open braces: a namespace's name, or "" for any other
  std::string pendingNamespace;
  bool pending = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool boundary = i == 0 || !IsIdent(t[i - 1]);
    if (boundary && t.compare(i, 10, "namespace ") == 0) {
      const std::size_t n = SkipSpace(t, i + 10);
      pendingNamespace = WordAt(t, n);
      // False for an alias such as "namespace fs = ...", which opens no scope.
      pending = t[SkipSpace(t, n + pendingNamespace.size())] == '{';
      i = n + pendingNamespace.size() - 1;
      continue;
    }
    if (boundary && t.compare(i, 7, "struct ") == 0) {
      const std::size_t n = SkipSpace(t, i + 7);
      const std::string name = WordAt(t, n);
      std::size_t after = SkipSpace(t, n + name.size());
      if (t.compare(after, 5, "final") == 0) after = SkipSpace(t, after + 5);
      bool atNamespace = true;
      // An unnamed namespace is pushed as "" too, so its structs are passed over like those inside
      // a class or function.
      for (const std::string& s : scopes) atNamespace = atNamespace && !s.empty();
      if (!name.empty() && after < t.size() && t[after] == '{' && atNamespace) {
        std::size_t end = after;
        SeamStruct s = ParseBody(t, after, end);
        std::string q;
        for (const std::string& scope : scopes) q += scope + "::";
        s.Name = name;
        s.Qualified = q + name;
        if (!s.Members.empty() || s.Unnamed > 0) found.push_back(std::move(s));
        i = end;  // the body's braces are its own
        continue;
      }
      // One short of the name's end, as the loop adds 1; a "{" further on is then stacked as an
      // ordinary scope.
      i = n + name.size() - 1;
      continue;
    }
    if (t[i] == '{') {
      // "namespace velmo::chart {" pushes one entry for its one brace, so one "}" removes the
      // whole name.
      scopes.push_back(pending ? pendingNamespace : std::string());
      pending = false;
    } else if (t[i] == '}') {
      if (!scopes.empty()) scopes.pop_back();
    } else if (t[i] == ';') {
      pending = false;
    }
  }
  return found;
}


}  // namespace velmo::hook_list
